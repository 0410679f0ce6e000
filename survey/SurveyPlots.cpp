#include "survey/SurveyPlots.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <iterator>

#include "common/SvgText.h"
#include "common/DecimalText.h"

namespace {

constexpr int kWidth = 760;
constexpr int kHeight = 400;
constexpr int kLeft = 80;  // room for the count axis
constexpr int kRight = 20;
constexpr int kTop = 40;     // room for the title
constexpr int kBottom = 50;  // room for the value axis

std::string Format(const char* format, auto... values) {
  char text[512];
  std::snprintf(text, sizeof text, format, values...);
  return text;
}

// A coordinate with that many decimals, with a point: printf would
// follow the locale, and "12,50" is no number to an SVG renderer.
std::string Fixed(double value, int decimals) { return FixedDecimal(value, decimals); }

// Characters, not bytes, of UTF-8 text: room for a label.
std::size_t Characters(const std::string& text) {
  std::size_t count = 0;
  for (const char c : text) count += (static_cast<unsigned char>(c) & 0xC0) != 0x80;
  return count;
}

// The text with every "{name}" replaced by value.
std::string Filled(std::string text, const std::string& name, const std::string& value) {
  const std::string key = "{" + name + "}";
  for (std::size_t at = text.find(key); at != std::string::npos; at = text.find(key, at + value.size())) {
    text.replace(at, key.size(), value);
  }
  return text;
}

std::string Begin(int width, int height, const std::string& title) {
  return Format(
             "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"%d\" height=\"%d\" viewBox=\"0 0 %d %d\" "
             "font-family=\"sans-serif\" font-size=\"12\">\n",
             width, height, width, height) +
         Format("<rect width=\"%d\" height=\"%d\" fill=\"white\"/>\n", width, height) + "<text x=\"" +
         std::to_string(width / 2) + "\" y=\"22\" text-anchor=\"middle\" font-size=\"15\">" + SvgEscaped(title) +
         "</text>\n";
}

std::string Label(double x, double y, const std::string& text, const char* anchor = "middle") {
  return Format("<text x=\"%s\" y=\"%s\" text-anchor=\"%s\">", Fixed(x, 1).c_str(), Fixed(y, 1).c_str(), anchor) +
         SvgEscaped(text) + "</text>\n";
}

// A label turned by degrees about its anchor point.
std::string TurnedLabel(double x, double y, int degrees, const std::string& text, const char* anchor) {
  return Format("<text x=\"%s\" y=\"%s\" text-anchor=\"%s\" transform=\"rotate(%d %s %s)\">", Fixed(x, 1).c_str(),
                Fixed(y, 1).c_str(), anchor, degrees, Fixed(x, 1).c_str(), Fixed(y, 1).c_str()) +
         SvgEscaped(text) + "</text>\n";
}

std::string ValueText(const TDrawRow& row, std::int32_t value) {
  if (row.Kind == TRowKind::Letter) return std::string(1, static_cast<char>(value));
  return std::to_string(value);
}

std::string Count(std::uint64_t count) {
  // Thousands apart by thin spaces would not survive every renderer; plain digits.
  return std::to_string(count);
}

std::string FieldWords(TDrawTarget target, const TPlotTexts& texts) {
  const auto named = texts.FieldNames.find(target);
  return named != texts.FieldNames.end() ? named->second : FieldName(target);
}

// Bars for the values from the lowest ordinary one to the top one.
std::string FieldPlot(const TFieldStats& field, std::uint64_t seeds, const TPlotTexts& texts) {
  const TDrawRow& row = *field.Row;
  const std::vector<std::int32_t> ordinary = OrdinaryValues(row);
  const std::int32_t low = ordinary.front();
  const std::int32_t top = TopValue(row);
  const std::int32_t high = std::max(top, ordinary.back());
  std::uint64_t most = 1;
  for (std::int32_t v = low; v <= high; ++v) most = std::max(most, field.Counts[static_cast<std::size_t>(v)]);

  // The cities by name, turned so that long names do not run into each
  // other; the picture grows downwards to hold them.
  const bool cityNames = row.Target == TDrawTarget::CityIdx && !texts.Cities.empty();
  std::size_t longest = 0;
  if (cityNames) {
    for (const std::string& city : texts.Cities) longest = std::max(longest, Characters(city));
  }
  const int bottom = kBottom + static_cast<int>(longest) * 5;
  const int height = kHeight - kBottom + bottom;
  const int plotWidth = kWidth - kLeft - kRight;
  const int plotHeight = kHeight - kTop - kBottom;
  const double barWidth = static_cast<double>(plotWidth) / (high - low + 1);
  const std::string title =
      Filled(Filled(texts.FieldTitle, "field", FieldWords(row.Target, texts)), "seeds", Count(seeds));
  std::string svg = Begin(kWidth, height, title);
  // Light lines across at the round counts, under the bars.
  const std::vector<std::uint64_t> ticks = CountTicks(most);
  const auto countY = [&](std::uint64_t count) {
    return kTop + plotHeight - static_cast<double>(plotHeight) * static_cast<double>(count) / static_cast<double>(most);
  };
  svg += "<g stroke=\"#dddddd\">\n";
  for (const std::uint64_t tick : ticks) {
    if (tick != 0) {
      svg += Format("<path d=\"M%d %s H%d\"/>\n", kLeft, Fixed(countY(tick), 2).c_str(), kLeft + plotWidth);
    }
  }
  svg += "</g>\n";
  bool red = false;
  svg += "<g fill=\"#4a72b0\">\n";
  for (std::int32_t v = low; v <= high; ++v) {
    const std::uint64_t count = field.Counts[static_cast<std::size_t>(v)];
    if (count == 0) continue;
    const double h = static_cast<double>(plotHeight) * static_cast<double>(count) / static_cast<double>(most);
    const double x = kLeft + barWidth * (v - low);
    const bool exceptional = std::find(ordinary.begin(), ordinary.end(), v) == ordinary.end();
    red = red || exceptional;
    svg += Format("<rect x=\"%s\" y=\"%s\" width=\"%s\" height=\"%s\"%s/>\n", Fixed(x, 2).c_str(),
                  Fixed(kTop + plotHeight - h, 2).c_str(), Fixed(std::max(barWidth * 0.9, 0.5), 2).c_str(),
                  Fixed(h, 2).c_str(), exceptional ? " fill=\"#c03030\"" : "");
  }
  svg += "</g>\n";
  // Axes: counts up the left with their ticks, values along the bottom.
  svg += Format("<path d=\"M%d %d V%d H%d\" stroke=\"black\" fill=\"none\"/>\n", kLeft, kTop, kTop + plotHeight,
                kLeft + plotWidth);
  for (const std::uint64_t tick : ticks) {
    svg += Format("<path d=\"M%d %s h-4\" stroke=\"black\"/>\n", kLeft, Fixed(countY(tick), 2).c_str());
    svg += Label(kLeft - 7, countY(tick) + 4, Count(tick), "end");
  }
  svg += TurnedLabel(18, kTop + plotHeight / 2.0, -90, texts.CountAxis, "middle");
  if (cityNames) {
    for (std::int32_t v = low; v <= high; ++v) {
      const auto index = static_cast<std::size_t>(v);
      const std::string name = index < texts.Cities.size() ? texts.Cities[index] : std::to_string(v);
      svg += TurnedLabel(kLeft + barWidth * (v - low + 0.5) + 4, kTop + plotHeight + 12, -40, name, "end");
    }
  } else {
    const std::int32_t step = std::max(1, (high - low + 1) / 10);
    for (std::int32_t v = low; v <= high; v += step) {
      svg += Label(kLeft + barWidth * (v - low + 0.5), kTop + plotHeight + 16, ValueText(row, v));
    }
  }
  // The red bars are explained only where there is one.
  svg += Label(kLeft + plotWidth / 2.0, height - 12.0, red ? texts.ValueAxisWithTop : texts.ValueAxis);
  svg += "</svg>\n";
  return svg;
}

// The shade of a cell, 0 (no point) to 16 (the most points), by the square
// root of its count: the points crowd into the corner of the largest
// values, and a linear scale would leave the rest of the square white.
int Shade(std::uint64_t count, std::uint64_t most) {
  if (count == 0) return 0;
  return 1 + static_cast<int>(15.0 * std::sqrt(static_cast<double>(count) / static_cast<double>(most)));
}

// Cells shaded from white (no point) to dark blue (the most points); a row's
// neighbouring cells of one shade are drawn as one rectangle.
std::string PointPlot(const TPointGrid& grid, const std::string& title, const std::string& cells) {
  constexpr int kSize = 520;
  constexpr int kMargin = 60;
  std::uint64_t most = 1;
  for (const std::uint64_t count : grid.Counts) most = std::max(most, count);
  const double cell = static_cast<double>(kSize) / static_cast<double>(grid.Side);
  std::string svg = Begin(kSize + 2 * kMargin, kSize + 2 * kMargin, title);
  svg += "<g shape-rendering=\"crispEdges\">\n";
  for (std::size_t y = 0; y < grid.Side; ++y) {
    for (std::size_t x = 0; x < grid.Side;) {
      const int shade = Shade(grid.Counts[y * grid.Side + x], most);
      std::size_t end = x + 1;
      while (end < grid.Side && Shade(grid.Counts[y * grid.Side + end], most) == shade) ++end;
      if (shade != 0) {
        svg += Format("<rect x=\"%s\" y=\"%s\" width=\"%s\" height=\"%s\" fill=\"rgb(%d,%d,%d)\"/>\n",
                      Fixed(kMargin + cell * static_cast<double>(x), 2).c_str(),
                      Fixed(kMargin + kSize - cell * static_cast<double>(y + 1), 2).c_str(),
                      Fixed(cell * static_cast<double>(end - x), 2).c_str(), Fixed(cell, 2).c_str(), 240 - shade * 13,
                      245 - shade * 11, 255 - shade * 4);
      }
      x = end;
    }
  }
  svg += "</g>\n";
  svg += Format("<rect x=\"%d\" y=\"%d\" width=\"%d\" height=\"%d\" stroke=\"black\" fill=\"none\"/>\n", kMargin,
                kMargin, kSize, kSize);
  const std::string first = std::to_string(grid.Low);
  const std::string last = std::to_string(grid.Low + static_cast<std::int32_t>(grid.Side * grid.Cell) - 1);
  svg += Label(kMargin, kMargin + kSize + 16.0, first);
  svg += Label(kMargin + kSize, kMargin + kSize + 16.0, last);
  svg += Label(kMargin + kSize / 2.0, kMargin + kSize + 16.0, "x");
  svg += Label(kMargin - 6, kMargin + kSize, first, "end");
  svg += Label(kMargin - 6, kMargin + 10.0, last, "end");
  svg += Label(kMargin - 6, kMargin + kSize / 2.0, "y", "end");
  svg += Label(kMargin + kSize / 2.0, kMargin + kSize + 40.0,
               Filled(Filled(cells, "cell", std::to_string(grid.Cell)), "most", Count(most)));
  svg += "</svg>\n";
  return svg;
}

}  // namespace

std::vector<std::string> SurveyPlotNames() {
  std::vector<std::string> names;
  for (const TDrawRow& row : kDrawSequence) {
    if (row.Kind != TRowKind::Load) names.push_back(FieldName(row.Target) + ".svg");
  }
  names.push_back("lv_points.svg");
  names.push_back("hv_points.svg");
  return names;
}

std::vector<TPlot> SurveyPlots(const TSurveyResult& result, const TPlotTexts& texts) {
  std::vector<TPlot> plots;
  for (const TFieldStats& field : result.Fields) {
    plots.push_back({FieldName(field.Row->Target) + ".svg", FieldPlot(field, result.Seeds, texts)});
  }
  plots.push_back({"lv_points.svg", PointPlot(result.LvPoints, texts.LvPointsTitle, texts.Cells)});
  plots.push_back({"hv_points.svg", PointPlot(result.HvPoints, texts.HvPointsTitle, texts.Cells)});
  return plots;
}

std::vector<std::uint64_t> CountTicks(std::uint64_t most) {
  std::uint64_t step = 1;
  for (std::uint64_t power = 1;; power *= 10) {
    const std::uint64_t candidates[] = {power, 2 * power, 5 * power};
    const auto fits = std::find_if(std::begin(candidates), std::end(candidates),
                                   [&](std::uint64_t candidate) { return most / candidate <= 5; });
    if (fits != std::end(candidates)) {
      step = *fits;
      break;
    }
  }
  std::vector<std::uint64_t> ticks;
  for (std::uint64_t tick = 0; tick <= most; tick += step) ticks.push_back(tick);
  return ticks;
}
