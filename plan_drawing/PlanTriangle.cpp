/*
 * Draws one plan triangle. Level clipping may skip it or drop its fill. The corners and window are
 * then set up: screen coordinates through RenderEngine for the printer, the target's scale units
 * for a picture. drawFilledPolygon fills and outlines. A dip arrow may follow, from the centroid
 * toward the lowest corner.
 */
#include "PlanTriangle.h"

#include <variant>

#include "LIB_API_Printer.h"
#include "LIB_DRAW.h"
#include "MATHSLIB.h"
#include "PlanDrawContext.h"
#include "PlanSettings.h"
#include "PlanSupport.h"
#include "RenderEngineDrawScale.h"
#include "geomcalc.h"

namespace DRAWTRI {

void drawPlanTriangle(kvr::ui::DrawingSurface* target, double x1, double y1, double z1, double x2, double y2,
                      double z2, double x3, double y3, double z3, uint32_t outlineColour, uint32_t fillColour,
                      int16_t hatch, bool filled, int32_t /*reserved*/, bool noOutline, bool dipArrow) {
    if (PlanLevelClip) {
        // Example: corner levels 10, 4 and 12 with a clip level of 5 give below = 1, so the
        // triangle is outlined but not filled. All three below draws nothing.
        const int below = (z1 < PlanClipLevel) + (z2 < PlanClipLevel) + (z3 < PlanClipLevel);
        if (below == 3) return;
        if (below > 0) filled = false;
    }
    double xs[3], ys[3], wMinX, wMinY, wMaxX, wMaxY;
    if (!target) {
        using RenderEngine::WorldToScreenX;
        using RenderEngine::WorldToScreenY;
        xs[0] = WorldToScreenX(x1), xs[1] = WorldToScreenX(x2), xs[2] = WorldToScreenX(x3);
        ys[0] = WorldToScreenY(y1), ys[1] = WorldToScreenY(y2), ys[2] = WorldToScreenY(y3);
        wMinX = WorldToScreenX(PlanDrawContext.viewMinX);
        wMinY = WorldToScreenY(PlanDrawContext.viewMaxY);
        wMaxX = WorldToScreenX(PlanDrawContext.viewMaxX);
        wMaxY = WorldToScreenY(PlanDrawContext.viewMinY);
    } else {
        xs[0] = x1, xs[1] = x2, xs[2] = x3;
        ys[0] = y1, ys[1] = y2, ys[2] = y3;
        wMinX = target->ScaleLeft();
        // On an upward scale (negative ScaleHeight), ScaleTop + ScaleHeight is the bottom edge.
        // For example, top 500 and height −400 give a window from 100 to 500.
        wMinY = target->ScaleTop() + target->ScaleHeight();
        wMaxX = target->ScaleLeft() + target->ScaleWidth();
        wMaxY = target->ScaleTop();
    }
    // With neither outline nor fill wanted, the polygon call is skipped but the dip arrow may
    // still be drawn.
    if (!noOutline || filled)
        LIB_DRAW::drawFilledPolygon(target, xs, ys, 0, 2, outlineColour, fillColour, filled, wMinX, wMinY, wMaxX,
                                    wMaxY, hatch, noOutline, false);

    // A level triangle has no downhill, so no arrow. With tied lowest levels, the first such
    // corner wins because the tests are strict.
    if (!dipArrow || (z1 == z2 && z2 == z3)) return;
    double lowX = x1, lowY = y1, lowZ = z1;
    if (z2 < lowZ) lowX = x2, lowY = y2, lowZ = z2;
    if (z3 < lowZ) lowX = x3, lowY = y3, lowZ = z3;
    double cx, cy, bearing, distance;
    MATHSLIB::triangleCentroid(x1, y1, x2, y2, x3, y3, cx, cy);
    MATHSLIB::calcBearingDistance(cx, cy, lowX, lowY, bearing, distance, 0);
    const double L = DipArrowLength;
    double tx, ty, hx, hy, b1x, b1y, b2x, b2y;
    // The shaft runs from L/2 behind the centroid to L/2 beyond it, toward the lowest corner. The
    // barbs run L/4 back from the head at bearing ± π/1.1, about 163.6°, so they fold back along
    // the shaft.
    MATHSLIB::calcPolarPoint(cx, cy, bearing, -L / 2, tx, ty, 0);
    MATHSLIB::calcPolarPoint(cx, cy, bearing, L / 2, hx, hy, 0);
    MATHSLIB::calcPolarPoint(hx, hy, bearing + MATHSLIB::PI / 1.1, L / 4, b1x, b1y, 1);
    MATHSLIB::calcPolarPoint(hx, hy, bearing - MATHSLIB::PI / 1.1, L / 4, b2x, b2y, 1);
    // On a picture the arrow is drawn in world units, with no window test.
    if (target) {
        target->Line(tx, ty, hx, hy, outlineColour);
        target->Line(b1x, b1y, hx, hy, outlineColour);
        target->Line(b2x, b2y, hx, hy, outlineColour);
        return;
    }
    const auto& v = PlanDrawContext;
    // On the printer the arrow is skipped unless both tail and head lie in the view box. The barb
    // ends are not tested.
    if (!geomcalc::FNINBOX(v.viewMinX, v.viewMinY, v.viewMaxX, v.viewMaxY, tx, ty) ||
        !geomcalc::FNINBOX(v.viewMinX, v.viewMinY, v.viewMaxX, v.viewMaxY, hx, hy))
        return;
    auto kept = LIB_API::selectPrinterPen(std::nullopt, static_cast<int32_t>(outlineColour), 1);
    auto segment = [&](double ax, double ay) {
        LIB_API::drawPrinterLine(float(RenderEngine::WorldToScreenX(ax)), float(RenderEngine::WorldToScreenY(ay)),
                                 float(RenderEngine::WorldToScreenX(hx)), float(RenderEngine::WorldToScreenY(hy)),
                                 outlineColour, 0);
    };
    segment(tx, ty);
    segment(b1x, b1y);
    segment(b2x, b2y);
    // The pen that selectPrinterPen handed back is selected again, so later printer drawing keeps
    // its pen.
    if (auto* pen = std::get_if<kvr::gdi::HGDIOBJ>(&kept)) kvr::ui::Printer().hDC().SelectObject(*pen);
}

}  // namespace DRAWTRI
