#include "DrawingSteps.h"

#include <cmath>

#include "LIB_API_Printer.h"
#include "PlanDrawContext.h"
#include "PlanSupport.h"
#include "RenderEngineDrawScale.h"
#include "geomcalc.h"

namespace kvr::plan {

namespace {
// How far beyond the picture a line end may stay before it is cut: wide
// enough for any pen, small enough for the device's integer pixels.
constexpr double ReachPixels = 65536;
}  // namespace

void worldPixelLine(kvr::ui::DrawingSurface& picture, double x1, double y1, double x2, double y2) {
    const double w = std::abs(double(picture.ClientWidth())), h = std::abs(double(picture.ClientHeight()));
    const double sx = w / picture.ScaleWidth(), sy = h / std::abs(picture.ScaleHeight());
    const double px1 = (x1 - picture.ScaleLeft()) * sx, py1 = (picture.ScaleTop() - y1) * sy;
    const double px2 = (x2 - picture.ScaleLeft()) * sx, py2 = (picture.ScaleTop() - y2) * sy;
    double cx1 = px1, cy1 = py1, cx2 = px2, cy2 = py2;
    auto within = [&](double px, double py) {
        return px >= -ReachPixels && px <= w + ReachPixels && py >= -ReachPixels && py <= h + ReachPixels;
    };
    int32_t moved1, moved2;
    if (!(within(px1, py1) && within(px2, py2)) &&
        !geomcalc::LINEINTERSECTSBOX(-ReachPixels, -ReachPixels, w + ReachPixels, h + ReachPixels, px1, py1, px2, py2,
                                     cx1, cy1, cx2, cy2, moved1, moved2))
        return;
    int32_t a, b, c, d;
    if (!roundToInt32(cx1, a) || !roundToInt32(cy1, b) || !roundToInt32(cx2, c) || !roundToInt32(cy2, d)) return;
    picture.pixelLine(a, b, c, d);
}

void printerWorldLine(double x1, double y1, double x2, double y2, uint32_t colour) {
    double cx1, cy1, cx2, cy2;
    int32_t moved1, moved2;
    if (!geomcalc::LINEINTERSECTSBOX(PlanDrawContext.viewMinX, PlanDrawContext.viewMinY, PlanDrawContext.viewMaxX,
                                     PlanDrawContext.viewMaxY, x1, y1, x2, y2, cx1, cy1, cx2, cy2, moved1, moved2))
        return;
    using RenderEngine::WorldToScreenX;
    using RenderEngine::WorldToScreenY;
    LIB_API::drawPrinterLine(float(WorldToScreenX(cx1)), float(WorldToScreenY(cy1)), float(WorldToScreenX(cx2)),
                             float(WorldToScreenY(cy2)), colour, 0);
}

void pixelEllipse(kvr::ui::DrawingSurface& picture, int32_t left, int32_t top, int32_t right, int32_t bottom) {
    kvr::gdi::DeviceContext& dc = picture.hDC();
    const kvr::gdi::HGDIOBJ kept =
        dc.SelectObject(kvr::gdi::ExtCreatePen(kvr::gdi::PS_SOLID, picture.DrawWidth(), picture.ForeColor()));
    const int32_t midY = top + (bottom - top) / 2;
    dc.Arc(left, top, right, bottom, right, midY, right, midY);
    if (kept) dc.SelectObject(kept);
}

}  // namespace kvr::plan
