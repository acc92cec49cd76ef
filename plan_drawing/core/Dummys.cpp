/*
 * Two plan helpers: a test for a known level in a paged level array, and a whole ellipse drawn on
 * a device context from printer twips, converted through the plan context's twips per pixel.
 */
#include "Dummys.h"

#include <cmath>

#include "PlanDrawContext.h"
#include "PrinterObject.h"
#include "geomcalc.h"

namespace Dummys {

bool isLevelKnown(const kvr::PagedArray<double>& Z, int32_t n) {
    const double z = Z.at(n);
    if (!std::isfinite(z)) return false;
    return geomcalc::FNEQUALS2(z, -999.0, 0.0001) == 0;
}

void drawBearingArc(kvr::gdi::DeviceContext& dc, double x, double y, double radius, uint32_t /*colour*/,
                    bool /*full*/, double /*startAngle*/, double /*endAngle*/, float factor) {
    const double tx = PlanDrawContext.twipsPerPixelX, ty = PlanDrawContext.twipsPerPixelY;
    // Centre and radii in device pixels; the vertical radius is scaled by factor, so 0.5 gives an
    // ellipse half as tall.
    const double cx = std::nearbyint(x / tx), cy = std::nearbyint(y / ty);
    const double rx = std::abs(radius / tx), ry = factor * std::abs(radius / ty);
    const double left = std::nearbyint(cx - rx), right = std::nearbyint(cx + rx);
    const double top = std::nearbyint(cy - ry), bottom = std::nearbyint(cy + ry);
    const double sx = std::nearbyint((x + std::abs(radius)) / tx);
    const double w = right - left, h = bottom - top;
    // Also keeps every value within the device's 32-bit range.
    if (!(w >= 3 && w <= 32766 && h >= 3 && h <= 32766) || !(std::abs(cx) < 1e9 && std::abs(cy) < 1e9)) return;
    // Start and end both lie at the circle's rightmost point, and coinciding points make Arc draw
    // the whole ellipse.
    const int ix = static_cast<int>(sx), iy = static_cast<int>(cy);
    dc.Arc(static_cast<int>(left), static_cast<int>(top), static_cast<int>(right), static_cast<int>(bottom), ix, iy,
           ix, iy);
}

void drawBearingArc(double x, double y, double radius, uint32_t colour, bool full, double startAngle,
                    double endAngle, float factor) {
    drawBearingArc(kvr::ui::Printer().hDC(), x, y, radius, colour, full, startAngle, endAngle, factor);
}

}  // namespace Dummys
