#pragma once
// Point symbols and line styles drawn from their strokes: fitted to a size in
// world units, anchored at a world point, trimmed on the left and right,
// turned and drawn stroke by stroke on a picture in world scale or (target
// null) on the printer.
#include <cstdint>
#include <vector>

#include "DrawingSurface.h"
#include "FeatureSymbols.h"

namespace Three_D {

// Draws strokes firstStroke to lastStroke of the stroke table fitted as
// SPLINE::getShapeExtents fits them (anchor modes, width, height, aspect),
// the anchor placed at (x, y). With a trim above 0 (rounded to five
// decimals) the strokes are cut at that distance inside the left and right
// ends of the fitted shape. The shape turns `rotation` radians anticlockwise
// about (x, y). Each stroke is its own two-point line in `colour` and the
// target's current width and style: on a picture in pixels (ForeColor is left
// at `colour`), on the printer clipped to the plan's view window. Nothing is
// drawn when a scale does not come out above 0; a stroke whose ends are not
// finite numbers is left out. Failures other than overflow are reported as
// "Drawing Feature".
void drawFeatureShape(kvr::ui::DrawingSurface* target, const std::vector<FeatFile::SymbolStroke>& strokes,
                      int32_t firstStroke, int32_t lastStroke, double x, double y, int16_t anchorModeX,
                      int16_t anchorModeY, float width, float height, int16_t aspectMode, uint32_t colour,
                      float rotation, double leftTrim, double rightTrim);

}  // namespace Three_D
