#pragma once

#include <cairo.h>

#include "group/PlanPicture.h"

// Draws the plan of one network with cairo: the marks PlanMarks gives, its
// point labels laid out by the measures of the font they are set in. Where
// the plan goes on the page is the caller's; this draws what it is told into
// the frame whose plot square is frame.Plot.
void DrawPlan(cairo_t* cr, const TPlanFrame& frame, const TPlanNetwork& network, const TAxisScale& scale);
