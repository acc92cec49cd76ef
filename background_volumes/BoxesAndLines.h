#pragma once
// The outlines that follow the mouse on a plan picture: a rubber-band
// rectangle and the closed outline of a lasso. Both draw black in the
// picture's not-XOR pen mode, so drawing the same outline again removes it
// and leaves the picture as it was; the picture's DrawMode is put back.
#include <cstdint>

#include "BoundedArray.h"
#include "DrawingSurface.h"

namespace BoxesAndLines {

// Removes the box from (x0, y0) to (xOld, yOld) (world coordinates) and,
// with redraw, draws the box from (x0, y0) to (xNew, yNew). A drag calls it
// with redraw on every move and without when the button is released.
void drawRubberBox(kvr::ui::DrawingSurface& piccntrl, bool redraw, double x0, double y0, double xOld, double yOld,
                   double xNew, double yNew);

// The closed outline of lasso vertices 1 to n (component 1 X, 2 Y, in the
// picture's own scale), from vertex n back to vertex 1; one vertex draws a
// line of no length.
void drawLassoOutline(kvr::ui::DrawingSurface& piccntrl, const kvr::BoundedArray2<double>& lasso, int32_t n);

}  // namespace BoxesAndLines
