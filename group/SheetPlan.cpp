#include "group/SheetPlan.h"

#include <algorithm>
#include <charconv>
#include <cmath>

#include "common/Wording.h"
#include "common/ShownText.h"
#include "common/DecimalText.h"
#include "sheet/TaskSheet.h"
#include "common/Windows1251.h"

namespace {

// One network's coordinates on the sheet: its label and its two rows, where
// the sheet writer puts them.
struct TNetworkLines {
  const char* Label;
  std::vector<TSheetCellsPlace> Rows;  // X, then Y; prefixes in UTF-8
};

const std::vector<TNetworkLines>& Networks() {
  static const std::vector<TNetworkLines> networks = [] {
    std::vector<TNetworkLines> all = {{"Н.В. сеть", LvCoordsPlaces()}, {"В. сеть", HvCoordsPlaces()}};
    for (TNetworkLines& network : all) {
      for (TSheetCellsPlace& row : network.Rows) row.Prefix = Windows1251ToUtf8(row.Prefix);
    }
    return all;
  }();
  return networks;
}

// A sheet holds coordinates up to 500 either way; a sheet edited by hand may
// go further and is still drawn, but not so far that the plan's scale, which
// spans both ends and rounds them outwards, could overflow.
constexpr double kFarthestCoordinate = 1e6;

// Text of the sheet in a message: control characters shown as \xNN, as
// verify shows them, so that none reaches the terminal.
std::string Quoted(std::string_view textUtf8) {
  std::string quoted = "\"";
  quoted += ShownWindows1251(Utf8ToWindows1251(textUtf8));
  quoted += '"';
  return quoted;
}

std::vector<std::string_view> Cells(std::string_view text) {
  std::vector<std::string_view> cells;
  std::size_t at = 0;
  while (true) {
    at = text.find_first_not_of(' ', at);
    if (at == std::string_view::npos) break;
    const std::size_t end = std::min(text.find(' ', at), text.size());
    cells.push_back(text.substr(at, end - at));
    at = end;
  }
  return cells;
}

// Reads the cells of one line into coordinates; an empty text when they are
// readable, else the problem.
std::string ReadLine(std::string_view line, std::string_view prefix, std::size_t count, std::vector<double>& values) {
  if (!line.starts_with(prefix)) return Format(_("does not begin with %s"), Quoted(prefix).c_str());
  const std::vector<std::string_view> cells = Cells(line.substr(prefix.size()));
  if (cells.size() != count) {
    return Format(_("holds %zu coordinates, not %zu"), cells.size(), count);
  }
  for (std::size_t i = 0; i < count; ++i) {
    double value;
    if (!ReadCellNumber(cells[i], value)) {
      return Format(_("cell %zu, %s, is not a number"), i + 1, Quoted(cells[i]).c_str());
    }
    if (std::fabs(value) > kFarthestCoordinate) {
      return Format(_("cell %zu, %s, is more than %.0f away from 0, too far to draw"), i + 1, Quoted(cells[i]).c_str(),
                    kFarthestCoordinate);
    }
    values.push_back(value);
  }
  return {};
}

// 1, 2 or 5 times a power of ten, the smallest not below least.
double NiceStep(double least) {
  double power = std::pow(10.0, std::floor(std::log10(least)));
  for (;; power *= 10) {
    for (const double factor : {1.0, 2.0, 5.0}) {
      if (factor * power >= least) return factor * power;
    }
  }
}

double NextStep(double step) {
  const double power = std::pow(10.0, std::floor(std::log10(step) + 1e-9));
  const double factor = std::round(step / power);
  return factor < 1.5 ? 2 * power : factor < 3 ? 5 * power : 10 * power;
}

bool CoversMarker(const TPageBox& box, TPagePoint centre, double radius) {
  const double dx = std::clamp(centre.X, box.Left, box.Right) - centre.X;
  const double dy = std::clamp(centre.Y, box.Top, box.Bottom) - centre.Y;
  return dx * dx + dy * dy < radius * radius;
}

bool Overlap(const TPageBox& a, const TPageBox& b) {
  return a.Left < b.Right && b.Left < a.Right && a.Top < b.Bottom && b.Top < a.Bottom;
}

// How far to move the span [low, high] to bring it between lowest and
// highest; to lowest when it is wider than that.
double IntoRange(double low, double high, double lowest, double highest) {
  if (low < lowest) return lowest - low;
  if (high > highest) return std::max(highest - high, lowest - low);
  return 0;
}

}  // namespace

bool ReadCellNumber(std::string_view cell, double& value) {
  std::size_t at = cell.starts_with('-') ? 1 : 0;
  const std::size_t digits = cell.find_first_not_of("0123456789", at);
  const std::size_t integerEnd = digits == std::string_view::npos ? cell.size() : digits;
  if (integerEnd == at) return false;
  if (integerEnd < cell.size()) {
    if (cell[integerEnd] != '.' || integerEnd + 1 == cell.size()) return false;
    if (cell.find_first_not_of("0123456789", integerEnd + 1) != std::string_view::npos) return false;
  }
  return ParseDecimal(cell, value) && std::isfinite(value);
}

TSheetPlan ReadSheetPlan(const std::vector<std::string>& linesUtf8) {
  TSheetPlan plan;
  for (const TNetworkLines& lines : Networks()) {
    TPlanNetwork network;
    network.LabelUtf8 = lines.Label;
    std::vector<double> values[2];  // X, Y
    for (std::size_t r = 0; r < 2; ++r) {
      const TSheetCellsPlace& row = lines.Rows[r];
      std::string problem = row.Line <= linesUtf8.size()
                                ? ReadLine(linesUtf8[row.Line - 1], row.Prefix, row.Cells, values[r])
                                : std::string(_("is missing"));
      if (!problem.empty()) {
        plan.Networks.clear();
        plan.ProblemLine = row.Line;
        plan.Problem = std::move(problem);
        return plan;
      }
    }
    for (std::size_t i = 0; i < lines.Rows[0].Cells; ++i) network.Points.push_back({values[0][i], values[1][i]});
    plan.Networks.push_back(std::move(network));
  }
  return plan;
}

TAxisScale PlanScale(const std::vector<TPlanPoint>& points, double usualUpper) {
  double lowest = 0, highest = usualUpper;
  for (const TPlanPoint& point : points) {
    lowest = std::min({lowest, point.X, point.Y});
    highest = std::max({highest, point.X, point.Y});
  }
  TAxisScale scale;
  scale.Step = NiceStep((highest - lowest) / 10);
  // Rounding both ends outwards can make 11 steps; the next step size fits.
  while (true) {
    scale.Lower = std::floor(lowest / scale.Step) * scale.Step;
    scale.Upper = std::ceil(highest / scale.Step) * scale.Step;
    if (std::round((scale.Upper - scale.Lower) / scale.Step) <= 10) return scale;
    scale.Step = NextStep(scale.Step);
  }
}

TPagePoint PlanToPage(const TPlotArea& area, const TAxisScale& scale, TPlanPoint point) {
  const double span = scale.Upper - scale.Lower;
  return {area.Left + (point.X - scale.Lower) / span * area.Side,
          area.Top + area.Side - (point.Y - scale.Lower) / span * area.Side};
}

std::vector<TPointLabel> LayOutPointLabels(const std::vector<TPlanPoint>& points, const TPlotArea& area,
                                           const TAxisScale& scale, const TPageBox& bounds,
                                           const TLabelMetrics& metrics) {
  // Points that coincide are one place on the plan, with one label: the
  // numbers would otherwise be printed over each other.
  std::vector<TPointLabel> labels;
  std::vector<TPlanPoint> places;
  for (std::size_t i = 0; i < points.size(); ++i) {
    std::size_t at = 0;
    while (at < places.size() && !(places[at].X == points[i].X && places[at].Y == points[i].Y)) ++at;
    if (at == places.size()) {
      places.push_back(points[i]);
      labels.emplace_back();
    } else {
      labels[at].Text += ',';
    }
    labels[at].Text += std::to_string(i + 1);
  }

  const double r = metrics.MarkerRadius;
  for (std::size_t i = 0; i < places.size(); ++i) {
    const TPagePoint p = PlanToPage(area, scale, places[i]);
    labels[i].Marker = {std::clamp(p.X, bounds.Left + r, std::max(bounds.Left + r, bounds.Right - r)),
                        std::clamp(p.Y, bounds.Top + r, std::max(bounds.Top + r, bounds.Bottom - r))};
  }

  const double d = metrics.Distance;
  const double a = metrics.Ascent;
  for (std::size_t i = 0; i < labels.size(); ++i) {
    TPointLabel& label = labels[i];
    const double w = static_cast<double>(label.Text.size()) * metrics.CharWidth;
    const double x = label.Marker.X, y = label.Marker.Y;
    // Baselines: up-right first, where every label of an uncrowded plan goes.
    const TPagePoint tries[] = {
        {x + d, y - d},         {x + d, y + a / 2}, {x - w / 2, y - d}, {x - d - w, y + a / 2},
        {x - w / 2, y + d + a}, {x - d - w, y - d}, {x + d, y + d + a}, {x - d - w, y + d + a},
    };
    std::vector<TPointLabel> candidates;
    for (const TPagePoint& baseline : tries) {
      TPointLabel candidate;
      candidate.Baseline = baseline;
      candidate.Box = {baseline.X, baseline.Y - a, baseline.X + w, baseline.Y + metrics.Descent};
      const double dx = IntoRange(candidate.Box.Left, candidate.Box.Right, bounds.Left, bounds.Right);
      const double dy = IntoRange(candidate.Box.Top, candidate.Box.Bottom, bounds.Top, bounds.Bottom);
      candidate.Baseline = {baseline.X + dx, baseline.Y + dy};
      candidate.Box = {candidate.Box.Left + dx, candidate.Box.Top + dy, candidate.Box.Right + dx,
                       candidate.Box.Bottom + dy};
      candidates.push_back(candidate);
    }
    const auto coversMarker = [&](const TPointLabel& candidate) {
      for (const TPointLabel& other : labels) {
        if (CoversMarker(candidate.Box, other.Marker, r)) return true;
      }
      return false;
    };
    const auto coversLabel = [&](const TPointLabel& candidate) {
      for (std::size_t j = 0; j < i; ++j) {
        if (Overlap(candidate.Box, labels[j].Box)) return true;
      }
      return false;
    };
    const TPointLabel* chosen = nullptr;
    for (const TPointLabel& candidate : candidates) {
      if (!coversMarker(candidate) && !coversLabel(candidate)) {
        chosen = &candidate;
        break;
      }
    }
    for (std::size_t k = 0; chosen == nullptr && k < candidates.size(); ++k) {
      if (!coversMarker(candidates[k])) chosen = &candidates[k];
    }
    if (chosen == nullptr) chosen = &candidates.front();
    label.Baseline = chosen->Baseline;
    label.Box = chosen->Box;
  }
  return labels;
}
