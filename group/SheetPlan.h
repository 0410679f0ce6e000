#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

// The plan of a sheet: the points of its two networks read back from the
// sheet's own text, so that a drawing of them never disagrees with what the
// sheet prints, the scale they are drawn at and where their numbers go. It
// does not draw; of the page it knows only the square a plan is drawn into
// and, for the numbers, the size of the font's characters.

struct TPlanPoint {
  double X = 0;
  double Y = 0;
};

// One network: the points of an X line paired with those of the Y line below
// it, numbered from 1 in the sheet's order.
struct TPlanNetwork {
  std::string LabelUtf8;  // as the sheet names it: "Н.В. сеть", "В. сеть"
  std::vector<TPlanPoint> Points;
};

// Both networks, or none when a cell cannot be read.
struct TSheetPlan {
  std::vector<TPlanNetwork> Networks;
  std::size_t ProblemLine = 0;  // 1-based; 0 when both networks were read
  std::string Problem;          // what is wrong on that line
};

// Reads the networks from a sheet's lines (UTF-8, without their ends): the 8
// points of "Н.В. сеть" from lines 13 (X) and 14 (Y), the 6 of "В. сеть"
// from lines 20 and 21. Each line must begin with its label and hold exactly
// that many cells, each a decimal number ("407", " 2.5") at most 1000000 away
// from 0; anything else is a problem named by its line, with the cell's
// control characters shown as \xNN.
TSheetPlan ReadSheetPlan(const std::vector<std::string>& linesUtf8);

// A decimal number as a sheet cell holds it: an optional "-", digits, and
// optionally "." and more digits. False for anything else.
bool ReadCellNumber(std::string_view cell, double& value);

// The range that both axes of one plan share, so that the plan keeps its
// proportions, in grid steps of 1, 2 or 5 times a power of ten, at most 10 of
// them: from 0 (lower for a negative value) up to usualUpper or further, to
// take in every point. Upper - Lower is a whole number of steps. The points
// are those ReadSheetPlan reads, at most 1000000 away from 0.
struct TAxisScale {
  double Lower = 0;
  double Upper = 0;
  double Step = 0;
};

TAxisScale PlanScale(const std::vector<TPlanPoint>& points, double usualUpper);

// Where a plan is drawn: a square, in points (1/72 inch) from the page's
// top-left corner, the page's y growing downwards.
struct TPlotArea {
  double Left = 0;
  double Top = 0;
  double Side = 0;
};

struct TPagePoint {
  double X = 0;
  double Y = 0;
};

// The place on the page of a plan point: Lower of the scale at the square's
// left and bottom edges, Upper at its right and top edges, the plan's Y
// growing upwards.
TPagePoint PlanToPage(const TPlotArea& area, const TAxisScale& scale, TPlanPoint point);

// The points' numbers on a plan, laid out so that they can be read: points
// that coincide share one label, their numbers in rising order ("3,5"); no
// label lies on another point's marker where a free place can be found; and
// markers and labels stay inside bounds, which the drawing sets clear of the
// plan's frame, title and axis figures. Deterministic, so that a page drawn
// twice is the same page.
struct TPageBox {
  double Left = 0;
  double Top = 0;
  double Right = 0;
  double Bottom = 0;
};

// What the layout knows of the drawing: markers are discs of MarkerRadius,
// labels are set CharWidth a character (the font is monospace) and reach
// Ascent above their baseline and Descent below it (the comma's tail), and
// keep Distance from their marker's centre across and along.
struct TLabelMetrics {
  double MarkerRadius = 0;
  double Distance = 0;
  double CharWidth = 0;
  double Ascent = 0;
  double Descent = 0;
};

struct TPointLabel {
  std::string Text;     // "3" or "3,5"
  TPagePoint Marker;    // the marker's centre
  TPagePoint Baseline;  // where the label's text starts
  TPageBox Box;         // what the label covers, as the metrics estimate it
};

// One label per place a point is drawn at, in the order of the points'
// first numbers. Each label goes to the first free place of: up and to the
// right of its marker (where a plan without crowding has all its labels),
// right, above, left, below, and the other three diagonals; a place that
// would cross the bounds is first moved inside them. A place is free when it
// covers no marker and no label placed before it; failing that, one that
// covers no marker; failing that, the first place.
std::vector<TPointLabel> LayOutPointLabels(const std::vector<TPlanPoint>& points, const TPlotArea& area,
                                           const TAxisScale& scale, const TPageBox& bounds,
                                           const TLabelMetrics& metrics);
