// Fitting what a printer put on a sheet to the paper it is drawn on.
#pragma once

#include "preview/page_model.h"

namespace torb::preview {

// How far inside an envelope's edges the drawing keeps every mark.
inline constexpr double kEnvelopeMargin = 1.0 / 16;

// Moves each mark on the page that reaches within `margin` of the paper's
// edges by the least distance that keeps all its ink `margin` inside them,
// across and down each on its own. A mark is a block of text lines that
// begin at one left edge (a return address, an address block: its lines
// stay aligned) or a group of rectangles lying close together (a bar code:
// its bars stay together). A mark too big for the paper moves no further
// than it takes to cover it.
void KeepOnPaper(Page& page, double margin);

// Drops what lies off the paper: the characters whose cells pass its left
// or right edge, the runs whose baselines are above or below it; cuts the
// rectangles at its edges.
void CutToPaper(Page& page);

}  // namespace torb::preview
