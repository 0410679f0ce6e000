#include "cli/PlanDrawing.h"

#include <charconv>
#include <cmath>
#include <iterator>
#include <string>

#include "shell/files/DecimalText.h"

namespace {

constexpr double kTitleSize = 9;
constexpr double kFigureSize = 7;
constexpr double kPointRadius = 2.2;

// An axis figure without trailing zeros: "500", "2.5", "-100". A point, as
// in the sheet's coordinates beside the plan, whatever the locale says.
std::string Figure(double value) {
  if (std::fabs(value) < 1e-9) value = 0;
  return GeneralDecimal(value, 10);
}

enum class TAlign { Left, Centre, Right };

void Text(cairo_t* cr, double x, double y, const std::string& text, TAlign align) {
  cairo_text_extents_t extents;
  cairo_text_extents(cr, text.c_str(), &extents);
  if (align == TAlign::Centre) x -= extents.x_advance / 2;
  if (align == TAlign::Right) x -= extents.x_advance;
  cairo_move_to(cr, x, y);
  cairo_show_text(cr, text.c_str());
}

void Line(cairo_t* cr, double x1, double y1, double x2, double y2) {
  cairo_move_to(cr, x1, y1);
  cairo_line_to(cr, x2, y2);
  cairo_stroke(cr);
}

}  // namespace

void DrawPlan(cairo_t* cr, const TPlanFrame& frame, const TPlanNetwork& network,
              const TAxisScale& scale) {
  cairo_save(cr);
  cairo_select_font_face(cr, kPageFont, CAIRO_FONT_SLANT_NORMAL, CAIRO_FONT_WEIGHT_NORMAL);
  const TPlotArea& plot = frame.Plot;
  const double right = plot.Left + plot.Side;
  const double bottom = plot.Top + plot.Side;
  const int steps = static_cast<int>(std::lround((scale.Upper - scale.Lower) / scale.Step));
  const auto at = [&](double x, double y) { return PlanToPage(plot, scale, {x, y}); };

  cairo_set_source_rgb(cr, 0, 0, 0);
  cairo_set_line_width(cr, 0.8);
  cairo_rectangle(cr, frame.Left, frame.Top, frame.Width, frame.Height);
  cairo_stroke(cr);
  cairo_set_font_size(cr, kTitleSize);
  Text(cr, plot.Left + plot.Side / 2, frame.Top + 14, network.LabelUtf8, TAlign::Centre);

  // The grid, one line per step, with its figures below and to the left.
  cairo_set_font_size(cr, kFigureSize);
  cairo_set_line_width(cr, 0.4);
  for (int i = 0; i <= steps; ++i) {
    const double value = scale.Lower + i * scale.Step;
    const TPagePoint p = at(value, value);
    cairo_set_source_rgb(cr, 0.8, 0.8, 0.8);
    Line(cr, p.X, plot.Top, p.X, bottom);
    Line(cr, plot.Left, p.Y, right, p.Y);
    cairo_set_source_rgb(cr, 0, 0, 0);
    Text(cr, p.X, bottom + 9, Figure(value), TAlign::Centre);
    Text(cr, plot.Left - 3, p.Y + 2.5, Figure(value), TAlign::Right);
  }
  // The axes where the grid crosses 0, which is its left and bottom edges
  // unless a point lies below 0.
  cairo_set_line_width(cr, 0.8);
  const TPagePoint origin = at(0, 0);
  Line(cr, origin.X, plot.Top, origin.X, bottom);
  Line(cr, plot.Left, origin.Y, right, origin.Y);
  cairo_set_line_width(cr, 0.5);
  cairo_rectangle(cr, plot.Left, plot.Top, plot.Side, plot.Side);
  cairo_stroke(cr);
  cairo_set_font_size(cr, kTitleSize);
  Text(cr, right + 5, bottom + 3, "X", TAlign::Left);
  Text(cr, plot.Left - 3, plot.Top - 6, "Y", TAlign::Right);
  cairo_set_font_size(cr, kFigureSize);
  Text(cr, plot.Left, frame.Top + frame.Height - 7, "шаг сетки " + Figure(scale.Step), TAlign::Left);

  for (std::size_t i = 0; i < network.Points.size(); ++i) {
    const TPagePoint p = at(network.Points[i].X, network.Points[i].Y);
    cairo_set_source_rgb(cr, 0.85, 0, 0);
    cairo_new_sub_path(cr);
    cairo_arc(cr, p.X, p.Y, kPointRadius, 0, 2 * M_PI);
    cairo_fill(cr);
    cairo_set_source_rgb(cr, 0, 0, 0);
    Text(cr, p.X + 3.5, p.Y - 3.5, std::to_string(i + 1), TAlign::Left);
  }
  cairo_restore(cr);
}
