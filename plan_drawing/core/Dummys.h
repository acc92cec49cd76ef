#pragma once
// Small helpers of the plan drawings that lower subsystems share.
#include <cstdint>

#include "GdiDeviceContext.h"
#include "PagedArray.h"

namespace Dummys {

// True when point n of a paged level array has a level: its value is not
// within 0.0001 of -999. A value that is not a finite number is no level
// either. A point number beyond the array raises subscript error 9.
bool isLevelKnown(const kvr::PagedArray<double>& Z, int32_t n);

// A circle about (x, y) of |radius|, in printer twips, on the device context
// (the printer's when none is given) in the pen selected there; the vertical
// half extent is scaled by `factor`. Positions become device pixels through
// the plan's printer twips per pixel. A circle whose box is less than 3 or
// more than 32766 pixels across either way is not drawn, nor one from values
// that are not finite. The colour, the full-circle flag and the angles are
// not used: the circle is always whole and in the selected pen.
void drawBearingArc(kvr::gdi::DeviceContext& dc, double x, double y, double radius, uint32_t colour, bool full,
                    double startAngle, double endAngle, float factor);
void drawBearingArc(double x, double y, double radius, uint32_t colour, bool full, double startAngle,
                    double endAngle, float factor);

}  // namespace Dummys
