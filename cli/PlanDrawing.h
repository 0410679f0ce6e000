#pragma once

#include <cairo.h>

#include "group/SheetPlan.h"

// Draws the plan of one network with cairo: its frame and label, the grid
// with axes and their figures, the grid step, and the points, numbered.
// Where the plan goes on the page is the caller's; this draws what it is
// told into the frame whose plot square is area.

// The one font of the page: monospace, so the sheet's columns line up, and
// with Cyrillic letters (Debian's fonts-dejavu-core).
inline constexpr const char* kPageFont = "DejaVu Sans Mono";

struct TPlanFrame {
  double Left = 0;  // the frame, in points from the page's top-left corner
  double Top = 0;
  double Width = 0;
  double Height = 0;
  TPlotArea Plot;   // inside the frame
};

void DrawPlan(cairo_t* cr, const TPlanFrame& frame, const TPlanNetwork& network,
              const TAxisScale& scale);
