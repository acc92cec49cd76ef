#pragma once
// Draws dimension annotations on a plan picture (scale in world units) or on
// the printer in the plan's drawing coordinates: the extension lines, the
// dimension line, open, closed or filled arrowheads and the text along the
// dimension line.
#include "Dimension.h"

namespace DimensionDrawing {

// The painter a Dimension draws through; registerPainter hands it over.
void paint(kvr::ui::DrawingSurface* pic, const DimensionFigure& figure, bool remove);
void registerPainter();

// One line of text at (x, y), its cell's top-left corner, `height` world
// units high and turned `angle` radians anticlockwise, in the target's font
// (null: the printer). Text below `smallestPixels` pixels on a picture or
// two printer pixels, or ten times as high as the target's scale, is not
// drawn. The target's font name and size are kept.
void drawTextLine(kvr::ui::DrawingSurface* target, double x, double y, const std::string& text, double height,
                  double angle, double smallestPixels);

}  // namespace DimensionDrawing
