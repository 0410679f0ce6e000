#pragma once

#include <string>
#include <vector>

#include "survey/Survey.h"

// Pictures of a survey as plain SVG, one per field: how often each value
// occurs (a bar per value, the value that only |sin| = 1 gives in red), and
// for the two networks where their points fall (a grid of cells shaded by
// how many points fall in each).

struct TPlot {
  std::string FileName;  // "house_count.svg", "lv_points.svg"
  std::string Svg;
};

// Every picture of the survey: one per field in the sequence's order, then
// the low- and the high-voltage points.
std::vector<TPlot> SurveyPlots(const TSurveyResult& result);

// The file names SurveyPlots gives, without drawing anything.
std::vector<std::string> SurveyPlotNames();
