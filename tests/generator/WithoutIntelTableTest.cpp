// A program built without the Intel table (the student's page): the default
// family draws as everywhere, and asking for the Intel family is refused in
// plain words instead of drawing with no corrections.
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>

#include "generator/IntelCorrections.h"
#include "generator/PortableGenerator.h"
#include "generator/SineCosineCorrections.h"

TEST(WithoutIntelTable, TheDefaultFamilyKeepsItsTable) {
  EXPECT_EQ(SineCosineCorrections(TRounding::Amd).MadeOn(), "AMD family 26");
  EXPECT_GT(SineCosineCorrections(TRounding::Amd).Size(), 0u);
}

TEST(WithoutIntelTable, TheIntelFamilyIsRefusedByName) {
  EXPECT_EQ(IntelCorrections(), nullptr);
  try {
    SineCosineCorrections(TRounding::Intel);
    FAIL() << "the Intel family was given a table";
  } catch (const std::invalid_argument& error) {
    EXPECT_NE(std::string(error.what()).find("no correction table for the Intel family"), std::string::npos)
        << error.what();
  }
  EXPECT_THROW(TPortableLanes<4>{TRounding::Intel}, std::invalid_argument);
}
