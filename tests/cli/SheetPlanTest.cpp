#include "group/SheetPlan.h"

#include <gtest/gtest.h>

#include <cstdio>

#include "group/SheetCheck.h"
#include "cli/SheetPdf.h"
#include "tests/group/GroupSupport.h"

namespace {

using namespace std::string_literals;

std::vector<std::string> GoldenLines() { return PageLines(Fixture("sheet-23-ivanov.txt"), false); }

std::string Describe(const TPlanPoint& point) {
  char text[64];
  std::snprintf(text, sizeof text, "(%g, %g)", point.X, point.Y);
  return text;
}

std::vector<std::string> Described(const std::vector<TPlanPoint>& points) {
  std::vector<std::string> described;
  for (const TPlanPoint& point : points) described.push_back(Describe(point));
  return described;
}

// Lines 13, 14, 20 and 21 of the golden sheet, read by eye.
TEST(CliPlan, ReadsTheNetworksAsTheSheetPrintsThem) {
  const TSheetPlan plan = ReadSheetPlan(GoldenLines());
  ASSERT_EQ(plan.Networks.size(), 2u) << plan.ProblemLine << ": " << plan.Problem;
  EXPECT_EQ(plan.ProblemLine, 0u);
  EXPECT_EQ(plan.Networks[0].LabelUtf8, "Н.В. сеть");
  EXPECT_EQ(Described(plan.Networks[0].Points),
            (std::vector<std::string>{"(407, 166)", "(444, 243)", "(422, 500)", "(87, 81)", "(387, 361)",
                                      "(333, 498)", "(26, 410)", "(243, 245)"}));
  EXPECT_EQ(plan.Networks[1].LabelUtf8, "В. сеть");
  EXPECT_EQ(Described(plan.Networks[1].Points),
            (std::vector<std::string>{"(2.5, 1)", "(8.5, 2)", "(8.5, 7)", "(9, 7)", "(8.5, 8.5)", "(7, 7.5)"}));
}

TEST(CliPlan, NamesTheLineThatCannotBeRead) {
  struct TCase {
    std::size_t Line;         // replaced, 1-based
    std::string Replacement;
    std::size_t ProblemLine;
    std::string Problem;
  };
  const std::string huge = "17" + std::string(307, '0');  // 1.7e308, the largest double is 1.8e308
  const TCase cases[] = {
      {14, "          < Y > :166   243   4a1   81   361   498   410   245   ", 14, "cell 3, \"4a1\", is not a number"},
      {13, "Н.В. сеть < X > :407   444   422   87   387   333   26   ", 13, "holds 7 coordinates, not 8"},
      {13, "Н.В. сеть < X > :407   444   422   87   387   333   26   243   1   ", 13, "holds 9 coordinates, not 8"},
      {13, "Н.В. сеть < X > :", 13, "holds 0 coordinates, not 8"},
      {20, "В. сеть < Y > : 2.5   8.5   8.5   9.0   8.5   7.0  ", 20, "does not begin with \"В. сеть < X > :\""},
      {21, "        < Y > : 1,0   2.0   7.0   7.0   8.5   7.5  ", 21, "cell 1, \"1,0\", is not a number"},
      {21, "        < Y > : 1.0   2.0   7.0   7.0   8.5   .5  ", 21, "cell 6, \".5\", is not a number"},
      // Control bytes in a cell reach the terminal as verify shows them, not
      // as an escape sequence that clears the screen, nor a NUL that ends
      // the message there.
      {14, "          < Y > :166   243   \x1B[2J\x1B]0;owned\x07   81   361   498   410   245   ", 14,
       "cell 3, \"\\x1B[2J\\x1B]0;owned\\x07\", is not a number"},
      {14, "          < Y > :166   243   5\0""00   81   361   498   410   245   "s, 14,
       "cell 3, \"5\\x0000\", is not a number"},
      // Coordinates whose scale would overflow; a sheet holds up to 500.
      {14, "          < Y > :166   243   " + huge + "   81   361   498   410   245   ", 14,
       "cell 3, \"" + huge + "\", is more than 1000000 away from 0, too far to draw"},
      {13, "Н.В. сеть < X > :407   -9" + std::string(307, '0') + "   422   87   387   333   9" + std::string(307, '0') +
               "   243   ",
       13, "cell 2, \"-9" + std::string(307, '0') + "\", is more than 1000000 away from 0, too far to draw"},
      {13, "Н.В. сеть < X > :407   444   422   87   387   333   -1000000.5   243   ", 13,
       "cell 7, \"-1000000.5\", is more than 1000000 away from 0, too far to draw"},
  };
  for (const TCase& test : cases) {
    SCOPED_TRACE(test.Replacement);
    std::vector<std::string> lines = GoldenLines();
    lines[test.Line - 1] = test.Replacement;
    const TSheetPlan plan = ReadSheetPlan(lines);
    EXPECT_TRUE(plan.Networks.empty());
    EXPECT_EQ(plan.ProblemLine, test.ProblemLine);
    EXPECT_EQ(plan.Problem, test.Problem);
  }
  std::vector<std::string> cut = GoldenLines();
  cut.resize(20);
  EXPECT_EQ(ReadSheetPlan(cut).ProblemLine, 21u);
  EXPECT_EQ(ReadSheetPlan(cut).Problem, "is missing");
}

TEST(CliPlan, CellsAreDecimalNumbers) {
  const std::pair<const char*, double> numbers[] = {{"407", 407}, {"2.5", 2.5}, {"0", 0}, {"-3", -3}, {"10.25", 10.25}};
  for (const auto& [cell, expected] : numbers) {
    SCOPED_TRACE(cell);
    double value = -1;
    EXPECT_TRUE(ReadCellNumber(cell, value));
    EXPECT_EQ(value, expected);
  }
  for (const char* cell : {"", "-", "1.", ".5", "1e3", "4a1", "1,5", "+1", "inf", "nan", "0x1A", "1.2.3"}) {
    SCOPED_TRACE(cell);
    double value;
    EXPECT_FALSE(ReadCellNumber(cell, value));
  }
}

TEST(CliPlan, ScaleTakesInEveryPointInAtMostTenSteps) {
  struct TCase {
    std::vector<TPlanPoint> Points;
    double UsualUpper;
    double Lower, Upper, Step;
  };
  const TCase cases[] = {
      {{{407, 166}, {26, 500}}, 500, 0, 500, 50},
      {{{2.5, 1}, {9.5, 9.5}}, 10, 0, 10, 1},
      {{}, 500, 0, 500, 50},
      {{{501, 3}}, 500, 0, 600, 100},
      {{{-3, 20}}, 500, -100, 500, 100},
      {{{1, 10.5}}, 10, 0, 12, 2},
      {{{2500, 1}}, 500, 0, 2500, 500},
      // 10 steps of 1 from -1 to 10 would be 11: the next step size
      {{{-0.5, 1}}, 9.5, -2, 10, 2},
      // The farthest a sheet's cell may lie, either way.
      {{{-1000000, 1000000}}, 500, -1000000, 1000000, 200000},
  };
  for (const TCase& test : cases) {
    SCOPED_TRACE(testing::PrintToString(test.Upper));
    const TAxisScale scale = PlanScale(test.Points, test.UsualUpper);
    EXPECT_EQ(scale.Lower, test.Lower);
    EXPECT_EQ(scale.Upper, test.Upper);
    EXPECT_EQ(scale.Step, test.Step);
  }
}

TEST(CliPlan, PlanPointsGoUpAndRightInTheirSquare) {
  const TPlotArea area{86, 582, 190};
  const TAxisScale scale{0, 500, 50};
  const std::pair<TPlanPoint, TPagePoint> cases[] = {
      {{0, 0}, {86, 772}},     {{500, 500}, {276, 582}}, {{500, 0}, {276, 772}},
      {{250, 100}, {181, 734}}, {{60, 40}, {108.8, 756.8}},
  };
  for (const auto& [point, expected] : cases) {
    SCOPED_TRACE(Describe(point));
    const TPagePoint page = PlanToPage(area, scale, point);
    EXPECT_NEAR(page.X, expected.X, 1e-9);
    EXPECT_NEAR(page.Y, expected.Y, 1e-9);
  }
  const TPagePoint shifted = PlanToPage({10, 20, 100}, {-100, 500, 100}, {-100, 500});
  EXPECT_NEAR(shifted.X, 10, 1e-9);
  EXPECT_NEAR(shifted.Y, 20, 1e-9);
}

}  // namespace
