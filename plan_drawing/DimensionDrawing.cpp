// Drawing a dimension annotation: see DimensionDrawing.h.
#include "DimensionDrawing.h"

#include <variant>

#include "LIB_API_Printer.h"
#include "LIB_DRAW.h"
#include "PlanDrawContext.h"
#include "PlanSupport.h"
#include "PrinterObject.h"
#include "RenderEngineDrawScale.h"
#include "RotatedText.h"

namespace DimensionDrawing {

namespace {

using kvr::ui::DrawingSurface;
using RenderEngine::WorldToScreenX;
using RenderEngine::WorldToScreenY;

void line(DrawingSurface* pic, double x1, double y1, double x2, double y2, uint32_t colour) {
    if (pic) {
        pic->Line(x1, y1, x2, y2);
        return;
    }
    LIB_API::drawPrinterLine(float(WorldToScreenX(x1)), float(WorldToScreenY(y1)), float(WorldToScreenX(x2)),
                             float(WorldToScreenY(y2)), colour, 0);
}

void arrowhead(DrawingSurface* pic, const std::array<double, 3>& xs, const std::array<double, 3>& ys,
               const DimensionFigure& f, bool remove) {
    if (f.arrowStyle >= 2) {
        std::array<double, 3> px = xs, py = ys;
        if (!pic)
            for (int i = 0; i < 3; ++i) px[i] = WorldToScreenX(xs[i]), py[i] = WorldToScreenY(ys[i]);
        const int64_t c = remove && pic ? int64_t(pic->BackColor()) : int64_t(f.colour);
        // Indices 1 to 3 of the arrays, as the polygon fill numbers them.
        const double vx[4] = {0, px[0], px[1], px[2]}, vy[4] = {0, py[0], py[1], py[2]};
        LIB_DRAW::drawFilledPolygon(pic, vx, vy, 1, 3, c, c, true, -1e38, -1e38, 1e38, 1e38, -1, false, false);
        if (pic) pic->setForeColor(f.colour);
        return;
    }
    line(pic, xs[0], ys[0], xs[1], ys[1], f.colour);
    line(pic, xs[0], ys[0], xs[2], ys[2], f.colour);
    if (f.arrowStyle == 1) line(pic, xs[1], ys[1], xs[2], ys[2], f.colour);
}

}  // namespace

void paint(DrawingSurface* pic, const DimensionFigure& f, bool remove) {
    std::variant<bool, kvr::gdi::HGDIOBJ> keptPen = true;
    if (pic)
        pic->setForeColor(f.colour);
    else
        keptPen = LIB_API::selectPrinterPen(0, static_cast<int32_t>(f.colour), 1);
    line(pic, f.startX, f.startY, f.p1X, f.p1Y, f.colour);
    line(pic, f.p1X, f.p1Y, f.p2X, f.p2Y, f.colour);
    line(pic, f.p2X, f.p2Y, f.endX, f.endY, f.colour);
    arrowhead(pic, f.startArrowX, f.startArrowY, f, remove);
    arrowhead(pic, f.endArrowX, f.endArrowY, f, remove);
    if (f.hasText) {
        DrawingSurface& s = kvr::plan::targetOrPrinter(pic);
        const uint32_t colour = remove && pic ? pic->BackColor() : f.colour;
        if (pic) {
            pic->setForeColor(colour);
            pic->setFontName(f.font);
        }
        s.hDC().SetTextColor(colour);
        // The text along the dimension line from its start, in lines at its
        // line feeds, not wrapped, and left out below 2 pixels.
        feature_Render::drawRotatedText(pic, f.textX, f.textY, f.text, float(f.textHeight), float(f.textAngle), 0, 0, 2);
    }
    if (auto* pen = std::get_if<kvr::gdi::HGDIOBJ>(&keptPen)) kvr::ui::Printer().hDC().SelectObject(*pen);
}

void registerPainter() { registerDimensionPainter(&paint); }

}  // namespace DimensionDrawing
