#pragma once

#include <map>
#include <string>
#include <vector>

#include "survey/Survey.h"

// Pictures of a survey as plain SVG, one per field: how often each value
// occurs (a bar per value, the value that only |sin| = 1 gives in red, a
// count axis with a few round ticks), and for the two networks where their
// points fall (a grid of cells shaded by how many points fall in each).

struct TPlot {
  std::string FileName;  // "house_count.svg", "lv_points.svg"
  std::string Svg;
};

// The words of the pictures, in the reader's language: the caller translates
// them, this library does not. In the texts "{field}", "{seeds}", "{cell}"
// and "{most}" stand for what the picture fills in. The defaults are English.
struct TPlotTexts {
  std::map<TDrawTarget, std::string> FieldNames;  // FieldName's for a field not named here
  std::string FieldTitle = "{field}: how often each value occurs ({seeds} seeds)";
  std::string CountAxis = "how often";
  std::string ValueAxis = "value";
  // Added to the value axis only when a picture has a red bar.
  std::string ValueAxisWithTop = "value (red: drawn only when |sin| = 1)";
  std::string LvPointsTitle = "low-voltage points: (lv_x i, lv_y i)";
  std::string HvPointsTitle = "high-voltage points: (hv_x i, hv_y i) as drawn";
  std::string Cells =
      "cells of {cell} by {cell}, shaded by the square root of their points: white none, darkest {most}";
  // The cities by CityIdx, in UTF-8, to label the city chart; numbers when empty.
  std::vector<std::string> Cities;
};

// Every picture of the survey: one per field in the sequence's order, then
// the low- and the high-voltage points.
std::vector<TPlot> SurveyPlots(const TSurveyResult& result, const TPlotTexts& texts = {});

// The file names SurveyPlots gives, without drawing anything.
std::vector<std::string> SurveyPlotNames();

// Round counts for an axis up to most: 0 and steps of 1, 2 or 5 times a power
// of ten, at most six ticks, none above most.
std::vector<std::uint64_t> CountTicks(std::uint64_t most);
