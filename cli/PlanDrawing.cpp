/*
 * Draws a plan on a cairo context. DrawPlan measures the font, lets PlanMarks lay out the plan
 * with those measures, then paints the marks in the order given, so later ones cover earlier ones.
 */
#include "cli/PlanDrawing.h"

#include <cmath>
#include <string>
#include <vector>

namespace {

void Text(cairo_t* cr, const TPlanMark& mark) {
  // The size must be set before measuring. From is on the baseline: with X 100 and an advance of
  // 30, centred text starts at 85 and right-aligned text at 70.
  cairo_set_font_size(cr, mark.Width);
  cairo_text_extents_t extents;
  cairo_text_extents(cr, mark.TextUtf8.c_str(), &extents);
  double x = mark.From.X;
  if (mark.Align == TTextAlign::Centre) x -= extents.x_advance / 2;
  if (mark.Align == TTextAlign::Right) x -= extents.x_advance;
  cairo_move_to(cr, x, mark.From.Y);
  cairo_show_text(cr, mark.TextUtf8.c_str());
}

}  // namespace

void DrawPlan(cairo_t* cr, const TPlanFrame& frame, const TPlanNetwork& network, const TAxisScale& scale) {
  cairo_save(cr);
  cairo_select_font_face(cr, kPageFont, CAIRO_FONT_SLANT_NORMAL, CAIRO_FONT_WEIGHT_NORMAL);
  // The labels are laid out by the font they are set in.
  cairo_set_font_size(cr, kPlanFigureSize);
  cairo_text_extents_t extents;
  cairo_text_extents(cr, "0,9", &extents);
  // The average advance of three characters, then the heights above and below the baseline.
  // Cairo's y grows downwards: a bearing of -7 and a height of 8 give 7 and 1.
  const TFigureMetrics figures{extents.x_advance / 3, -extents.y_bearing, extents.height + extents.y_bearing};
  for (const TPlanMark& mark : PlanMarks(frame, network, scale, figures)) {
    cairo_set_source_rgb(cr, mark.Colour.Red, mark.Colour.Green, mark.Colour.Blue);
    switch (mark.Kind) {
      case TPlanMark::TKind::Line:
        cairo_set_line_width(cr, mark.Width);
        cairo_move_to(cr, mark.From.X, mark.From.Y);
        cairo_line_to(cr, mark.To.X, mark.To.Y);
        cairo_stroke(cr);
        break;
      case TPlanMark::TKind::Rectangle:
        cairo_set_line_width(cr, mark.Width);
        // To holds the width and height here, not the opposite corner.
        cairo_rectangle(cr, mark.From.X, mark.From.Y, mark.To.X, mark.To.Y);
        cairo_stroke(cr);
        break;
      case TPlanMark::TKind::Disc:
        // Drops the current point that a text leaves behind, which the arc would otherwise join
        // with a line. Width is the radius.
        cairo_new_sub_path(cr);
        cairo_arc(cr, mark.From.X, mark.From.Y, mark.Width, 0, 2 * M_PI);
        cairo_fill(cr);
        break;
      case TPlanMark::TKind::Text: Text(cr, mark); break;
    }
  }
  cairo_restore(cr);
}
