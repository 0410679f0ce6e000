#include "group/SheetPlan.h"

#include <gtest/gtest.h>

#include <cairo-pdf.h>
#include <cairo.h>

#include <algorithm>
#include <clocale>
#include <cstdio>
#include <string>

#include "group/PlanPicture.h"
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
            (std::vector<std::string>{"(407, 166)", "(444, 243)", "(422, 500)", "(87, 81)", "(387, 361)", "(333, 498)",
                                      "(26, 410)", "(243, 245)"}));
  EXPECT_EQ(plan.Networks[1].LabelUtf8, "В. сеть");
  EXPECT_EQ(Described(plan.Networks[1].Points),
            (std::vector<std::string>{"(2.5, 1)", "(8.5, 2)", "(8.5, 7)", "(9, 7)", "(8.5, 8.5)", "(7, 7.5)"}));
}

TEST(CliPlan, NamesTheLineThatCannotBeRead) {
  struct TCase {
    std::size_t Line;  // replaced, 1-based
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
      {14,
       "          < Y > :166   243   5\0"
       "00   81   361   498   410   245   "s,
       14, "cell 3, \"5\\x0000\", is not a number"},
      // Coordinates whose scale would overflow; a sheet holds up to 500.
      {14, "          < Y > :166   243   " + huge + "   81   361   498   410   245   ", 14,
       "cell 3, \"" + huge + "\", is more than 1000000 away from 0, too far to draw"},
      {13,
       "Н.В. сеть < X > :407   -9" + std::string(307, '0') + "   422   87   387   333   9" + std::string(307, '0') +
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
      {{0, 0}, {86, 772}},      {{500, 500}, {276, 582}},   {{500, 0}, {276, 772}},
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

// Labels laid out on a plot square of 100 from (0, 0), axes from 0 to 100, so
// that page x is plan x and page y is 100 - plan y; markers of radius 2,
// labels 3 from their marker, 4 a character, 5 above the baseline and 0.5
// below. The positions are worked out by hand from the order of places: up
// and right (baseline 3 right and 3 up), right (baseline 2.5 below the
// centre), above, left (box ends 3 left of the centre), below, then the other
// diagonals.
TEST(CliPlan, LabelsAreMergedKeptOffOtherMarkersAndInside) {
  struct TLabel {
    std::string Text;
    TPagePoint Marker;
    TPagePoint Baseline;
  };
  struct TCase {
    const char* Name;
    std::vector<TPlanPoint> Points;
    std::vector<TLabel> Expected;
  };
  const TCase cases[] = {
      {"apart: each label up and to the right of its point",
       {{10, 10}, {60, 30}},
       {{"1", {10, 90}, {13, 87}}, {"2", {60, 70}, {63, 67}}}},
      {"coinciding points share one label, numbers rising",
       {{10, 10}, {50, 50}, {10, 10}, {70, 20}, {50, 50}, {10, 10}},
       {{"1,3,6", {10, 90}, {13, 87}}, {"2,5", {50, 50}, {53, 47}}, {"4", {70, 80}, {73, 77}}}},
      // Point 2 lies on the place up and right of point 1, point 3 on the
      // one to the right, point 4 on the one above: the left is free.
      {"crowded: a label goes to the first place on no other marker",
       {{50, 50}, {55, 55}, {55, 48}, {50, 57}},
       {{"1", {50, 50}, {43, 52.5}}, {"2", {55, 45}, {58, 42}}, {"3", {55, 52}, {58, 49}}, {"4", {50, 43}, {53, 40}}}},
      // Up and right of point 2 is on no marker but on the label of point 1.
      {"a label keeps off the labels placed before it",
       {{50, 50}, {50, 45}},
       {{"1", {50, 50}, {53, 47}}, {"2", {50, 55}, {53, 57.5}}}},
      // A marker on each of the eight places of point 1; the others then
      // take the first place on no marker and no label before them: 3 right
      // (up and right is label 2's), 4 above, 5 left, 6 below, 7 above, 8
      // right, 9 left.
      {"no place free: the first place",
       {{50, 50}, {55, 55}, {55, 50}, {50, 55}, {45, 50}, {50, 44}, {45, 55}, {55, 44}, {45, 44}},
       {{"1", {50, 50}, {53, 47}},
        {"2", {55, 45}, {58, 42}},
        {"3", {55, 50}, {58, 52.5}},
        {"4", {50, 45}, {48, 42}},
        {"5", {45, 50}, {38, 52.5}},
        {"6", {50, 56}, {48, 64}},
        {"7", {45, 45}, {43, 42}},
        {"8", {55, 56}, {58, 58.5}},
        {"9", {45, 56}, {38, 58.5}}}},
      // The top right corner: up and right, right and above, moved inside
      // the bounds (2 beyond the square), would all lie on the point itself.
      {"the corner of the range: moved inside, then to the left",
       {{100, 100}, {0, 0}},
       {{"1", {100, 0}, {93, 3}}, {"2", {0, 100}, {3, 97}}}},
      {"a long label at the right edge: moved inside", {{100, 60}, {100, 60}}, {{"1,2", {100, 40}, {90, 37}}}},
      // PlanScale takes in every point; a point beyond the axes is drawn at
      // their end all the same.
      {"a marker beyond the bounds: moved inside", {{110, -5}}, {{"1", {100, 100}, {98, 97}}}},
  };
  const TPlotArea area{0, 0, 100};
  const TAxisScale scale{0, 100, 10};
  const TPageBox bounds{-2, -2, 102, 102};
  const TLabelMetrics metrics{2, 3, 4, 5, 0.5};
  for (const TCase& test : cases) {
    SCOPED_TRACE(test.Name);
    const std::vector<TPointLabel> labels = LayOutPointLabels(test.Points, area, scale, bounds, metrics);
    ASSERT_EQ(labels.size(), test.Expected.size());
    for (std::size_t i = 0; i < labels.size(); ++i) {
      SCOPED_TRACE(test.Expected[i].Text);
      EXPECT_EQ(labels[i].Text, test.Expected[i].Text);
      EXPECT_NEAR(labels[i].Marker.X, test.Expected[i].Marker.X, 1e-9);
      EXPECT_NEAR(labels[i].Marker.Y, test.Expected[i].Marker.Y, 1e-9);
      EXPECT_NEAR(labels[i].Baseline.X, test.Expected[i].Baseline.X, 1e-9);
      EXPECT_NEAR(labels[i].Baseline.Y, test.Expected[i].Baseline.Y, 1e-9);
      // The box is the text's: its width, 5 above the baseline, 0.5 below.
      EXPECT_NEAR(labels[i].Box.Left, test.Expected[i].Baseline.X, 1e-9);
      EXPECT_NEAR(labels[i].Box.Right, test.Expected[i].Baseline.X + 4.0 * test.Expected[i].Text.size(), 1e-9);
      EXPECT_NEAR(labels[i].Box.Top, test.Expected[i].Baseline.Y - 5, 1e-9);
      EXPECT_NEAR(labels[i].Box.Bottom, test.Expected[i].Baseline.Y + 0.5, 1e-9);
    }
  }
}

// No label lies on a marker nor leaves the bounds, on the page's own
// scale and metrics (DejaVu Sans Mono at 7 points): the golden sheet's
// networks, and the most crowded networks a sheet can hold, the 6 points of
// "В. сеть" half a unit (9.5 points on the page) apart in a block of 3 by 2,
// the 8 of "Н.В. сеть" 10 apart (3.8 on the page, their markers touching) in
// a row, and points at the corners of the range.
TEST(CliPlan, NoLabelOnAMarkerInCrowdedNetworks) {
  struct TCase {
    const char* Name;
    std::vector<TPlanPoint> Points;
    TAxisScale Scale;
  };
  const TSheetPlan golden = ReadSheetPlan(GoldenLines());
  ASSERT_EQ(golden.Networks.size(), 2u);
  const TCase cases[] = {
      {"golden Н.В. сеть", golden.Networks[0].Points, {0, 500, 50}},
      {"golden В. сеть", golden.Networks[1].Points, {0, 10, 1}},
      {"В. сеть in a block", {{4, 4}, {4.5, 4}, {5, 4}, {4, 4.5}, {4.5, 4.5}, {5, 4.5}}, {0, 10, 1}},
      // A sheet's "В. сеть" goes up to 9.5.
      {"В. сеть in the top right block", {{8.5, 9}, {9, 9}, {9.5, 9}, {8.5, 9.5}, {9, 9.5}, {9.5, 9.5}}, {0, 10, 1}},
      {"Н.В. сеть in the top right corner",
       {{500, 500}, {490, 500}, {500, 490}, {1, 1}, {1, 500}, {500, 1}},
       {0, 500, 50}},
      {"Н.В. сеть in a row",
       {{200, 250}, {210, 250}, {220, 250}, {230, 250}, {240, 250}, {250, 250}, {260, 250}, {270, 250}},
       {0, 500, 50}},
  };
  const TPlotArea area{86, 582, 190};
  const TPageBox bounds{83.8, 579.8, 278.2, 774.2};
  const TLabelMetrics metrics{2.2, 3.5, 4.214, 5.1, 1.2};
  for (const TCase& test : cases) {
    SCOPED_TRACE(test.Name);
    const std::vector<TPointLabel> labels = LayOutPointLabels(test.Points, area, test.Scale, bounds, metrics);
    ASSERT_EQ(labels.size(), test.Points.size());
    for (const TPointLabel& label : labels) {
      SCOPED_TRACE(label.Text);
      EXPECT_GE(label.Box.Left, bounds.Left);
      EXPECT_LE(label.Box.Right, bounds.Right);
      EXPECT_GE(label.Box.Top, bounds.Top);
      EXPECT_LE(label.Box.Bottom, bounds.Bottom);
      for (const TPointLabel& other : labels) {
        const double dx = std::clamp(other.Marker.X, label.Box.Left, label.Box.Right) - other.Marker.X;
        const double dy = std::clamp(other.Marker.Y, label.Box.Top, label.Box.Bottom) - other.Marker.Y;
        EXPECT_GE(dx * dx + dy * dy, 2.2 * 2.2) << "on the marker of " << other.Text;
      }
    }
  }
}

// The page's SVG puts the golden sheet's points where the PDF does:
// (407, 166) of "Н.В. сеть" at 86 + 407/500 * 190 across and 772 - 166/500 *
// 190 down, (2.5, 1) of "В. сеть" at 336 + 2.5/10 * 190 and 772 - 1/10 * 190;
// its grid steps of 50 and 1; its numbers with a point in a Russian locale
// too; and no picture without the networks.
TEST(CliPlan, SvgPutsThePointsWhereThePrintedPlansDo) {
  const TSheetPlan plan = ReadSheetPlan(GoldenLines());
  const std::string svg = PlanSvg(plan);
  std::size_t markers = 0;
  for (std::size_t at = svg.find("<circle"); at != std::string::npos; at = svg.find("<circle", at + 1)) ++markers;
  EXPECT_EQ(markers, 14u);
  EXPECT_NE(svg.find("cx=\"240.66\" cy=\"708.92\""), std::string::npos) << svg;
  EXPECT_NE(svg.find("cx=\"383.5\" cy=\"753\""), std::string::npos) << svg;
  EXPECT_NE(svg.find(">Н.В. сеть</text>"), std::string::npos);
  EXPECT_NE(svg.find(">шаг сетки 50</text>"), std::string::npos);
  EXPECT_NE(svg.find(">шаг сетки 1</text>"), std::string::npos);
  if (std::setlocale(LC_ALL, "ru_RU.UTF-8") != nullptr) {
    EXPECT_EQ(PlanSvg(plan), svg);
    std::setlocale(LC_ALL, "C");
  }
  EXPECT_EQ(PlanSvg(TSheetPlan{}), "");
}

// The SVG, which a browser draws, lays out its labels by DejaVu Sans Mono's
// measures; they must be the ones cairo measures for the PDF, or the two
// plans would number their points in different places.
TEST(CliPlan, SvgLabelsGoByTheFontMeasuresOfThePdf) {
  cairo_surface_t* surface = cairo_pdf_surface_create(nullptr, 595, 842);
  cairo_t* cr = cairo_create(surface);
  cairo_select_font_face(cr, kPageFont, CAIRO_FONT_SLANT_NORMAL, CAIRO_FONT_WEIGHT_NORMAL);
  cairo_set_font_size(cr, kPlanFigureSize);
  cairo_text_extents_t extents;
  cairo_text_extents(cr, "0,9", &extents);
  EXPECT_NEAR(kPageFontFigureMetrics.CharWidth, extents.x_advance / 3, 1e-4);
  EXPECT_NEAR(kPageFontFigureMetrics.Ascent, -extents.y_bearing, 1e-4);
  EXPECT_NEAR(kPageFontFigureMetrics.Descent, extents.height + extents.y_bearing, 1e-4);
  cairo_destroy(cr);
  cairo_surface_destroy(surface);
}

}  // namespace
