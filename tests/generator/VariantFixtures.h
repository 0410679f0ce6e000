#pragma once

#include <cstdint>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

// Whole variants drawn by the x87 generator on the processor the correction
// table was made on (tests/fixtures/x87-draws.txt): among them seeds that
// the rule alone would get wrong, in their first step and later.
struct TVariantFixture {
  std::int32_t Seed;
  std::vector<std::int64_t> Draws;
  std::uint64_t LastState;
};

inline std::vector<TVariantFixture> ReadVariantFixtures() {
  std::ifstream in(QUEST_FIXTURES_DIR "/x87-draws.txt");
  std::vector<TVariantFixture> fixtures;
  for (std::string line; std::getline(in, line);) {
    if (line.empty() || line[0] == '#') continue;
    std::istringstream fields(line);
    TVariantFixture f;
    std::string state;
    fields >> f.Seed >> state;
    f.LastState = std::stoull(state, nullptr, 16);
    for (std::int64_t d; fields >> d;) f.Draws.push_back(d);
    fixtures.push_back(f);
  }
  return fixtures;
}
