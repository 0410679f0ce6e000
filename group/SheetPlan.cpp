#include "group/SheetPlan.h"

#include <algorithm>
#include <charconv>
#include <cmath>

#include "group/Wording.h"
#include "group/Utf8.h"
#include "shell/files/DecimalText.h"
#include "sheet/TaskSheet.h"
#include "shell/files/Windows1251.h"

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
std::string ReadLine(std::string_view line, std::string_view prefix, std::size_t count,
                     std::vector<double>& values) {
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
      return Format(_("cell %zu, %s, is more than %.0f away from 0, too far to draw"), i + 1,
                    Quoted(cells[i]).c_str(), kFarthestCoordinate);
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
