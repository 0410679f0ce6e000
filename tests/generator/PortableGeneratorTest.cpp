#include "generator/PortableGenerator.h"
#include "tests/generator/VariantFixtures.h"

#include <gtest/gtest.h>

#include <bit>
#include <cstdint>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "generator/DrawSequence.h"
#include "tests/generator/WorkedExamplesSuite.h"
#include "generator/BitCast.h"

namespace {

std::uint64_t Bits(double d) { return BitCast<std::uint64_t>(d); }

INSTANTIATE_TYPED_TEST_SUITE_P(Portable, WorkedExamples, TPortableGenerator);

TEST(PortableGenerator, FollowsAStateChangedBehindItsBack) {
  // The generator keeps the sine of the last State; a State set from
  // outside between draws must not meet a kept value.
  double state = 0.0;
  TPortableGenerator generator(state);
  generator.SetSeed(23);
  generator.Draw(500, TAddOne::Yes);
  state = kSeed23[2].State;
  EXPECT_EQ(generator.Draw(500, TAddOne::Yes), kSeed23[3].Result);
  EXPECT_EQ(state, kSeed23[3].State);
  generator.SetSeed(23);
  EXPECT_EQ(generator.Draw(500, TAddOne::Yes), kSeed23[0].Result);
}

TEST(PortableGenerator, TwoGeneratorsSeededAlikeDrawAlike) {
  double a = 0.0;
  double b = 0.0;
  TPortableGenerator first(a);
  TPortableGenerator second(b);
  first.SetSeed(4783117);
  second.SetSeed(4783117);
  for (int i = 0; i < 100; ++i) {
    ASSERT_EQ(first.Draw(337), second.Draw(337)) << i;
    ASSERT_EQ(Bits(a), Bits(b)) << i;
  }
}

// Records every drawn integer as the generator returns it.
class TRecordingGenerator {
 public:
  explicit TRecordingGenerator(double& state) : Generator(state) {}
  std::int64_t Draw(std::int32_t scale, TAddOne addOne, const TCoefficients& coefficients) {
    Draws.push_back(Generator.Draw(scale, addOne, coefficients));
    return Draws.back();
  }
  TPortableGenerator Generator;
  std::vector<std::int64_t> Draws;
};

struct TNoSink {
  void Load(TDrawTarget) {}
  void Drawn(TDrawTarget, std::int32_t, std::int32_t) {}
  void Letter(TDrawTarget, char, std::int32_t) {}
};

TEST(PortableGenerator, DrawsWholeVariantsAsTheX87GeneratorDid) {
  const std::vector<TVariantFixture> fixtures = ReadVariantFixtures();
  ASSERT_GE(fixtures.size(), 20u);
  for (const TVariantFixture& f : fixtures) {
    SCOPED_TRACE(f.Seed);
    double state = 0.0;
    TRecordingGenerator generator(state);
    generator.Generator.SetSeed(f.Seed);
    TNoSink sink;
    RunDrawSequence(generator, sink);
    EXPECT_EQ(generator.Draws, f.Draws);
    EXPECT_EQ(Bits(state), f.LastState);
  }
}

}  // namespace
