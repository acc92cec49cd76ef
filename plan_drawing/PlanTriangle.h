#pragma once
// One triangle of a ground model in plan: filled, outlined or both through
// the clipped polygon fill, with an optional dip arrow from its centroid
// down the slope. On a picture the corners are in its scale units; on the
// printer (target null) they are world coordinates, turned into drawing
// coordinates through the plan origin and scale.
#include <cstdint>

#include "DrawingSurface.h"

namespace DRAWTRI {

void drawPlanTriangle(kvr::ui::DrawingSurface* target, double x1, double y1, double z1, double x2, double y2,
                      double z2, double x3, double y3, double z3, uint32_t outlineColour, uint32_t fillColour,
                      int16_t hatch, bool filled, int32_t reserved, bool noOutline, bool dipArrow);

}  // namespace DRAWTRI
