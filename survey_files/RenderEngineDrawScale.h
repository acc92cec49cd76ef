#pragma once
// World to drawing conversions of the plan drawings (plan scale and origin of
// PlanDrawContext; the drawing's y axis points down), the number of pixels a
// world extent covers on a picture or the printer, where a point lies against
// a four-cornered box, and the order of points along such a box.
//
// A box has corners 1 and 2 on one side, 3 and 4 on the opposite side, and
// sides 1-3 and 2-4; its outline runs 1, 2, 4, 3.
#include <cstdint>
#include <string>

#include "BackgroundModelServices.h"
#include "DrawingSurface.h"
#include "PagedArray.h"

namespace RenderEngine {

// d × plan scale.
double ScaleToScreen(double d);
// (x − plan origin X) × plan scale.
double WorldToScreenX(double x);
// (plan origin Y − y) × plan scale.
double WorldToScreenY(double y);

// The pixels that the extent dx, dy covers across and down on the surface,
// or on the printer when the surface is null; 1E+20 on an axis whose drawing
// units per pixel come out as 0.
void CalcDrawingScale(const kvr::ui::DrawingSurface* surface, double dx, double dy, double& pixelsX, double& pixelsY);
// CalcDrawingScale of the extent from (x1, y1) to (x2, y2).
void CalcScaleForExtent(const kvr::ui::DrawingSurface* surface, double x1, double y1, double x2, double y2,
                        double& pixelsX, double& pixelsY);

// Where (x, y) lies against the box, within the tolerance: 5, 6, 7, 8 at
// corner 1, 2, 3, 4 (tested in the order 1, 4, 2, 3); 1 on side 1-2, 2 on
// side 3-4, 3 on side 1-3, 4 on side 2-4; 9 inside; 0 outside. A tolerance of
// exactly -1 is first replaced, in the caller's variable, by the window's
// scale width ÷ 200.
int16_t ClassifyPointInBox(const kvr::ui::DrawingSurface& window, double x, double y, double x1, double y1, double x2,
                           double y2, double x3, double y3, double x4, double y4, double& tolerance);

// Reorders points 1 to count of the four arrays so that their distances
// along the box ascend.
void SortPointsAlongBox(kvr::KVRMultiPurposeBoxInterface& box, kvr::PagedArray<double>& X,
                        kvr::PagedArray<double>& Y, kvr::PagedArray<double>& Z,
                        kvr::PagedArray<std::string>& Labels, int32_t count);

}  // namespace RenderEngine
