#include "group/PlanPicture.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <iterator>

#include "common/SvgText.h"
#include "common/DecimalText.h"

namespace {

constexpr double kPointRadius = 2.2;
// From a point's centre to its label, across and along.
constexpr double kLabelDistance = 3.5;

constexpr TRgb kInk{0, 0, 0};
constexpr TRgb kGridInk{0.8, 0.8, 0.8};
constexpr TRgb kPointInk{0.85, 0, 0};

// An axis figure without trailing zeros: "500", "2.5", "-100". A point, as
// in the sheet's coordinates beside the plan, whatever the locale says.
std::string Figure(double value) {
  if (std::fabs(value) < 1e-9) value = 0;
  return GeneralDecimal(value, 10);
}

TPlanMark Line(double x1, double y1, double x2, double y2, double width, TRgb colour) {
  return {TPlanMark::TKind::Line, {x1, y1}, {x2, y2}, width, colour, TTextAlign::Left, {}};
}

TPlanMark Rectangle(double left, double top, double width, double height, double lineWidth) {
  return {TPlanMark::TKind::Rectangle, {left, top}, {width, height}, lineWidth, kInk, TTextAlign::Left, {}};
}

TPlanMark Text(double x, double y, std::string text, double size, TTextAlign align) {
  return {TPlanMark::TKind::Text, {x, y}, {}, size, kInk, align, std::move(text)};
}

// SVG's numbers: two decimals are a hundredth of a point, finer than any
// printer, and a point, not a locale's comma.
std::string Number(double value) {
  std::string text = FixedDecimal(value, 2);
  while (text.back() == '0') text.pop_back();
  if (text.back() == '.') text.pop_back();
  return text == "-0" ? "0" : text;
}

std::string Colour(const TRgb& rgb) {
  const auto byte = [](double part) { return static_cast<unsigned>(std::lround(part * 255)); };
  char text[8];
  std::snprintf(text, sizeof text, "#%02x%02x%02x", byte(rgb.Red), byte(rgb.Green), byte(rgb.Blue));
  return text;
}

std::string SvgMark(const TPlanMark& mark) {
  switch (mark.Kind) {
    case TPlanMark::TKind::Line:
      return "<line x1=\"" + Number(mark.From.X) + "\" y1=\"" + Number(mark.From.Y) + "\" x2=\"" + Number(mark.To.X) +
             "\" y2=\"" + Number(mark.To.Y) + "\" stroke=\"" + Colour(mark.Colour) + "\" stroke-width=\"" +
             Number(mark.Width) + "\"/>\n";
    case TPlanMark::TKind::Rectangle:
      return "<rect x=\"" + Number(mark.From.X) + "\" y=\"" + Number(mark.From.Y) + "\" width=\"" + Number(mark.To.X) +
             "\" height=\"" + Number(mark.To.Y) + "\" fill=\"none\" stroke=\"" + Colour(mark.Colour) +
             "\" stroke-width=\"" + Number(mark.Width) + "\"/>\n";
    case TPlanMark::TKind::Disc:
      return "<circle class=\"point\" cx=\"" + Number(mark.From.X) + "\" cy=\"" + Number(mark.From.Y) + "\" r=\"" +
             Number(mark.Width) + "\" fill=\"" + Colour(mark.Colour) + "\"/>\n";
    case TPlanMark::TKind::Text: {
      static const char* const anchors[] = {"start", "middle", "end"};
      return "<text x=\"" + Number(mark.From.X) + "\" y=\"" + Number(mark.From.Y) + "\" font-size=\"" +
             Number(mark.Width) + "\" text-anchor=\"" + anchors[static_cast<int>(mark.Align)] + "\">" +
             SvgEscaped(mark.TextUtf8) + "</text>\n";
    }
  }
  return {};
}

}  // namespace

std::vector<TPlanMark> PlanMarks(const TPlanFrame& frame, const TPlanNetwork& network, const TAxisScale& scale,
                                 const TFigureMetrics& figures) {
  std::vector<TPlanMark> marks;
  const TPlotArea& plot = frame.Plot;
  const double right = plot.Left + plot.Side;
  const double bottom = plot.Top + plot.Side;
  const int steps = static_cast<int>(std::lround((scale.Upper - scale.Lower) / scale.Step));
  const auto at = [&](double x, double y) { return PlanToPage(plot, scale, {x, y}); };

  marks.push_back(Rectangle(frame.Left, frame.Top, frame.Width, frame.Height, 0.8));
  marks.push_back(
      Text(plot.Left + plot.Side / 2, frame.Top + 14, network.LabelUtf8, kPlanTitleSize, TTextAlign::Centre));

  // The grid, one line per step, with its figures below and to the left.
  for (int i = 0; i <= steps; ++i) {
    const double value = scale.Lower + i * scale.Step;
    const TPagePoint p = at(value, value);
    marks.push_back(Line(p.X, plot.Top, p.X, bottom, 0.4, kGridInk));
    marks.push_back(Line(plot.Left, p.Y, right, p.Y, 0.4, kGridInk));
    marks.push_back(Text(p.X, bottom + 9, Figure(value), kPlanFigureSize, TTextAlign::Centre));
    marks.push_back(Text(plot.Left - 3, p.Y + 2.5, Figure(value), kPlanFigureSize, TTextAlign::Right));
  }
  // The axes where the grid crosses 0, which is its left and bottom edges
  // unless a point lies below 0.
  const TPagePoint origin = at(0, 0);
  marks.push_back(Line(origin.X, plot.Top, origin.X, bottom, 0.8, kInk));
  marks.push_back(Line(plot.Left, origin.Y, right, origin.Y, 0.8, kInk));
  marks.push_back(Rectangle(plot.Left, plot.Top, plot.Side, plot.Side, 0.5));
  marks.push_back(Text(right + 5, bottom + 3, "X", kPlanTitleSize, TTextAlign::Left));
  marks.push_back(Text(plot.Left - 3, plot.Top - 6, "Y", kPlanTitleSize, TTextAlign::Right));
  marks.push_back(Text(plot.Left, frame.Top + frame.Height - 7, "шаг сетки " + Figure(scale.Step), kPlanFigureSize,
                       TTextAlign::Left));

  // The labels stay within a marker's radius of the plot square, clear of
  // the axis figures, the title and the frame, as the markers of its edges do.
  const TLabelMetrics metrics{kPointRadius, kLabelDistance, figures.CharWidth, figures.Ascent, figures.Descent};
  const TPageBox bounds{plot.Left - kPointRadius, plot.Top - kPointRadius, right + kPointRadius, bottom + kPointRadius};
  const std::vector<TPointLabel> labels = LayOutPointLabels(network.Points, plot, scale, bounds, metrics);
  // Markers first, so that a label that found no free place is still read
  // over the marker it lies on.
  for (const TPointLabel& label : labels) {
    marks.push_back({TPlanMark::TKind::Disc, label.Marker, {}, kPointRadius, kPointInk, TTextAlign::Left, {}});
  }
  for (const TPointLabel& label : labels) {
    marks.push_back(Text(label.Baseline.X, label.Baseline.Y, label.Text, kPlanFigureSize, TTextAlign::Left));
  }
  return marks;
}

std::string PlanSvg(const TSheetPlan& plan) {
  if (plan.Networks.empty()) return {};
  // The frames and a stroke's half width around them.
  double left = kPlanFrames[0].Left, top = kPlanFrames[0].Top, right = left, bottom = top;
  for (const TPlanFrame& frame : kPlanFrames) {
    left = std::min(left, frame.Left);
    top = std::min(top, frame.Top);
    right = std::max(right, frame.Left + frame.Width);
    bottom = std::max(bottom, frame.Top + frame.Height);
  }
  left -= 1, top -= 1, right += 1, bottom += 1;
  std::string svg = "<svg xmlns=\"http://www.w3.org/2000/svg\" class=\"plans\" width=\"" + Number(right - left) +
                    "pt\" height=\"" + Number(bottom - top) + "pt\" viewBox=\"" + Number(left) + " " + Number(top) +
                    " " + Number(right - left) + " " + Number(bottom - top) + "\" font-family=\"'" + kPageFont +
                    "', monospace\">\n";
  for (std::size_t i = 0; i < plan.Networks.size() && i < std::size(kPlanFrames); ++i) {
    const TPlanNetwork& network = plan.Networks[i];
    svg += "<g class=\"network\">\n";
    for (const TPlanMark& mark :
         PlanMarks(kPlanFrames[i], network, PlanScale(network.Points, kUsualUpper[i]), kPageFontFigureMetrics)) {
      svg += SvgMark(mark);
    }
    svg += "</g>\n";
  }
  return svg + "</svg>\n";
}
