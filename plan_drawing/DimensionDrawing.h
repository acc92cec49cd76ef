#pragma once
// Draws dimension annotations on a plan picture (scale in world units) or on
// the printer in the plan's drawing coordinates: the extension lines, the
// dimension line, open, closed or filled arrowheads and the text along the
// dimension line (the plan's rotated text, one line per line feed).
#include "Dimension.h"

namespace DimensionDrawing {

// The painter a Dimension draws through; registerPainter hands it over.
void paint(kvr::ui::DrawingSurface* pic, const DimensionFigure& figure, bool remove);
void registerPainter();

}  // namespace DimensionDrawing
