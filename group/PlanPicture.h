#pragma once

#include <string>
#include <vector>

#include "group/SheetPlan.h"

// The picture of a sheet's plans as marks on an A4 page: the frame and label
// of each network, the grid with its axes and figures, the grid step, and the
// points, numbered. quest-cli print draws the marks with cairo and the page in
// a browser writes them as SVG (PlanSvg), so that both show the same plans.
// Where the plans stand on the page, in points (1/72 inch) from its top-left
// corner, the page's y growing downwards:
// - two frames of 245 by 245 with their tops at y = 560: "Н.В. сеть" at
//   x = 50, "В. сеть" at x = 300;
// - in each, the plot is a square of 190 whose top-left corner is 36 right of
//   and 22 below the frame's: (86, 582) and (336, 582);
// - points are red discs of radius 2.2 with their numbers beside;
// - with the values a sheet can hold, the axes run from 0 to 500 ("Н.В.
//   сеть") and from 0 to 10 ("В. сеть"); see PlanScale for the others.

// The one font of the printed sheet: monospace, so the sheet's columns line
// up, and with Cyrillic letters (Debian's fonts-dejavu-core).
inline constexpr const char* kPageFont = "DejaVu Sans Mono";

struct TPlanFrame {
  double Left = 0;  // the frame, in points from the page's top-left corner
  double Top = 0;
  double Width = 0;
  double Height = 0;
  TPlotArea Plot;  // inside the frame
};

// The frames of the two networks, in the sheet's order.
inline constexpr TPlanFrame kPlanFrames[] = {{50, 560, 245, 245, {86, 582, 190}},
                                             {300, 560, 245, 245, {336, 582, 190}}};

// The upper end of each network's axes for the values a sheet can hold.
inline constexpr double kUsualUpper[] = {500, 10};

// The font sizes of the plan's texts.
inline constexpr double kPlanTitleSize = 9;
inline constexpr double kPlanFigureSize = 7;

// What a point label's font measures at kPlanFigureSize, which the label
// layout goes by: the advance of a character, and how far "0,9" reaches above
// and below its baseline. A drawing that can measure its font measures it; the
// SVG, drawn by a browser, goes by DejaVu Sans Mono's own measures
// (kPageFontFigureMetrics).
struct TFigureMetrics {
  double CharWidth = 0;
  double Ascent = 0;
  double Descent = 0;
};
inline constexpr TFigureMetrics kPageFontFigureMetrics{4.21436, 5.19531, 0.98096};

struct TRgb {
  double Red = 0;
  double Green = 0;
  double Blue = 0;
};

enum class TTextAlign { Left, Centre, Right };

// One mark, drawn in this order after the marks before it.
struct TPlanMark {
  enum class TKind {
    Line,       // From to To, stroked Width wide
    Rectangle,  // From its top-left corner, To its width and height, stroked Width wide
    Disc,       // centred on From, Width its radius, filled
    Text,       // From on its baseline, aligned there as Align says, Width its font size
  };
  TKind Kind = TKind::Line;
  TPagePoint From;
  TPagePoint To;
  double Width = 0;
  TRgb Colour;
  TTextAlign Align = TTextAlign::Left;
  std::string TextUtf8;
};

// The marks of one network's plan in frame, at scale.
std::vector<TPlanMark> PlanMarks(const TPlanFrame& frame, const TPlanNetwork& network, const TAxisScale& scale,
                                 const TFigureMetrics& figures);

// The plans of a sheet as one SVG picture of the part of the page that the
// two frames take, in the page's points; numbers written with a point,
// whatever the locale. Empty when the plan has no networks.
std::string PlanSvg(const TSheetPlan& plan);
