/*
 * Draws point markers and rotated text on a picture or on the printer. drawPointSymbol turns
 * millimetres into device pixels and sets the pen. It then draws a dot, a GDI marker through
 * drawDeviceMarker, or a marker through the surface's shape calls, and afterwards restores the
 * pen, width, style and colour. textOutRotated builds a font from the surface's size and the
 * angle, maps the world point to device pixels, and writes the text on the device context.
 */
#include "drawCon32.h"

#include <QPainter>
#include <QPolygon>
#include <algorithm>
#include <cmath>
#include <variant>

#include "LIB_API_Printer.h"
#include "PlanDrawContext.h"
#include "PlanSupport.h"
#include "RtNumber.h"

namespace drawCon32 {

using kvr::plan::quietly;

namespace {

// Returns whatever roundToInt32 leaves in out, which starts at 0.
int32_t nint(double v) {
    int32_t out = 0;
    kvr::plan::roundToInt32(v, out);
    return out;
}

// The GDI-mode printer marker in device pixels.
void drawDeviceMarker(int16_t markerType, int32_t sizePx, uint32_t colour, double x, double y) {
    auto& printer = kvr::ui::Printer();
    auto& dc = printer.hDC();
    // Printer positions are in twips; dividing by the context's twips per pixel gives device
    // pixels.
    const int32_t px = nint(x / PlanDrawContext.twipsPerPixelX), py = nint(y / PlanDrawContext.twipsPerPixelY);
    const int32_t h = sizePx / 2;
    const int32_t left = px - h, right = px + h, top = py - h, bottom = py + h;
    auto polyline = [&](std::initializer_list<QPoint> pts) {
        auto it = pts.begin();
        dc.MoveToEx(it->x(), it->y());
        for (++it; it != pts.end(); ++it) dc.LineTo(it->x(), it->y());
    };
    switch (markerType) {
    case 1: case 2: case 3: case 4: case 5: case 9:
        quietly([&] {
            QPainter* p = printer.activePainter();
            // Without an active painter the filled marker is not drawn.
            if (!p || !p->isActive()) return;
            p->save();
            p->setRenderHint(QPainter::Antialiasing, false);
            p->setPen(Qt::NoPen);
            p->setBrush(kvr::plan::qcolour(colour));
            if (markerType == 9)
                p->drawEllipse(QRect(QPoint(left + 1, top + 1), QPoint(right - 1, bottom - 1)));
            else
                p->drawPolygon(QPolygon({{left, bottom}, {right, bottom}, {right, top}, {left, top}}), Qt::OddEvenFill);
            p->restore();
        });
        break;
    case 8: polyline({{left, bottom}, {right, top}}), polyline({{left, top}, {right, bottom}}); break;
    case 7: polyline({{left, py}, {right, py}}), polyline({{px, bottom}, {px, top}}); break;
    case 10: polyline({{left, bottom}, {right, bottom}, {right, top}, {left, top}, {left, bottom}}); break;
    case 0: case 6: {
        // The ellipse outline as a closed polyline in the selected pen.
        const double rx = (right - left) / 2.0, ry = (bottom - top) / 2.0;
        dc.MoveToEx(px, bottom);
        // 48 chords that start and end at the bottom: at angle 0 the sine is 0 and the cosine 1,
        // so the first and last points are both (px, bottom).
        for (int k = 1; k <= 48; ++k) {
            const double a = k * 2 * M_PI / 48;
            dc.LineTo(nint(px + rx * std::sin(a)), nint(py + ry * std::cos(a)));
        }
        // A zero-length line in the pen marks the centre.
        if (markerType == 6) polyline({{px, py}, {px, py}});
        break;
    }
    default: break;
    }
}

}  // namespace

void drawPointSymbol(kvr::ui::DrawingSurface* target, int16_t markerType, float sizeMm, float penWidthMm,
                     uint32_t colour, double x, double y) {
    const bool printer = target == nullptr;
    const bool gdi = printer && LIB_API::useGdiPrinterLines;
    kvr::ui::DrawingSurface& s = kvr::plan::targetOrPrinter(target);
    double k = 1;
    if (printer) {
        if (PlanDrawContext.twipsPerPixelX > 0) k = TwipsPerMm / PlanDrawContext.twipsPerPixelX;
    } else {
        // On a picture the surface's own twips per pixel is used; on the printer, without a
        // positive context value, k stays 1.
        k = TwipsPerMm / s.TwipsPerPixelX();
    }
    const int32_t penPx = std::max(1, nint(penWidthMm * k));
    const int32_t sizePx = std::max(1, nint(sizeMm * k));

    std::variant<bool, kvr::gdi::HGDIOBJ> keptPen = true;
    const int oldStyle = s.DrawStyle(), oldWidth = s.DrawWidth();
    const uint32_t oldColour = s.ForeColor();
    if (gdi) {
        // The width is capped at 32767 to fit the 16-bit pen argument.
        quietly([&] { keptPen = LIB_API::selectPrinterPen(0, static_cast<int32_t>(colour), static_cast<int16_t>(std::min(penPx, 32767))); });
    } else {
        s.setDrawWidth(penPx);
        s.setDrawStyle(0);
        s.setForeColor(colour);
    }

    // Same dot rule as pointSymbolPixels: size 2, or size 3 with pen 7, gives a dot as wide as the
    // larger of pen and size.
    if (sizePx * 2 < penPx || sizePx <= 2) {
        const int32_t dot = std::max(penPx, sizePx);
        quietly([&] {
            if (gdi) {
                auto& dc = kvr::ui::Printer().hDC();
                // In GDI mode the dot is a square outline about the point, with a side near the
                // dot width.
                const int32_t h = nint(dot / 2.0);
                const int32_t px = nint(x / PlanDrawContext.twipsPerPixelX), py = nint(y / PlanDrawContext.twipsPerPixelY);
                dc.MoveToEx(px - h, py - h);
                dc.LineTo(px + h, py - h);
                dc.LineTo(px + h, py + h);
                dc.LineTo(px - h, py + h);
                dc.LineTo(px - h, py - h);
            } else {
                s.setDrawWidth(dot);
                s.PSet(printer ? float(x) : x, printer ? float(y) : y, colour);
            }
        });
    } else if (gdi) {
        quietly([&] { drawDeviceMarker(markerType, sizePx, colour, x, y); });
    } else {
        quietly([&] {
            double hx, hy;
            if (printer) {
                // On the printer both half sizes come from the width scale; on a picture y uses
                // the height scale, made positive because a world-scale picture has y upward.
                hx = hy = sizeMm * TwipsPerMm * s.ScaleWidth() / s.Width() / 2;
            } else {
                hx = sizeMm * TwipsPerMm * s.ScaleWidth() / s.Width() / 2;
                hy = std::abs(sizeMm * TwipsPerMm * s.ScaleHeight() / s.Height()) / 2;
            }
            s.setCurrentX(x);
            s.setCurrentY(y);
            switch (markerType) {
            case 9:
                s.setFillColor(colour);
                s.setFillStyle(0);
                s.Circle(x, y, hx, colour);
                // FillStyle goes back to transparent after the disc, so later shapes are unfilled.
                s.setFillStyle(1);
                break;
            case 8:
                s.Line(x - hx, y - hy, x + hx, y + hy, colour);
                s.Line(x - hx, y + hy, x + hx, y - hy, colour);
                break;
            case 7:
                s.Line(x - hx, y, x + hx, y, colour);
                s.Line(x, y - hy, x, y + hy, colour);
                break;
            case 10: s.Line(x - hx, y - hy, x + hx, y + hy, colour, true); break;
            case 1: case 2: case 3: case 4: case 5: s.Line(x - hx, y - hy, x + hx, y + hy, colour, true, true); break;
            case 0: case 6:
                s.Circle(x, y, hx, colour);
                if (markerType == 6) {
                    s.setDrawWidth(1);
                    s.PSet(x, y, colour);
                }
                break;
            default: break;
            }
        });
    }

    if (gdi) {
        quietly([&] {
            if (auto* pen = std::get_if<kvr::gdi::HGDIOBJ>(&keptPen)) kvr::ui::Printer().hDC().SelectObject(*pen);
        });
    } else {
        s.setDrawWidth(oldWidth);
        s.setDrawStyle(oldStyle);
        s.setForeColor(oldColour);
    }
}

void textOutRotated(kvr::ui::DrawingSurface* target, double x, double y, const std::string& text,
                    double angleDegrees, bool /*reserved*/) {
    using namespace kvr::gdi;
    kvr::ui::DrawingSurface& s = kvr::plan::targetOrPrinter(target);
    if (target && (s.ClientWidth() <= 0 || s.ClientHeight() <= 0)) return;  // a picture with no pixels
    DeviceContext& dc = s.hDC();
    // The character height: whole points at the device's pixels per inch
    // (the product over 72 rounded half away from zero).
    const double points = std::nearbyint(s.FontSize());
    // A negative height asks for that character height. Example: 10 points at 96 pixels per inch
    // gives 13.33, so -13.
    const int height = -static_cast<int>(std::lround(points * dc.GetDeviceCaps(LOGPIXELSY) / 72.0));
    // The angle in tenths of a degree is used as both escapement and orientation; 45 degrees gives
    // 450.
    const int tenths = kvr::rt::CLng(angleDegrees * 10);
    const LogFont lf = LIB_API::surfaceLogFont(s, dc, height, tenths, tenths);
    int32_t column, row;
    if (!target) {
        // On the printer the column is the world distance from the plan origin times the plan
        // scale, in pixels, and the row grows as y falls.
        column = kvr::rt::CLng((x - PlanDrawContext.planOriginX) * PlanDrawContext.planScale / PlanDrawContext.twipsPerPixelX);
        row = kvr::rt::CLng((PlanDrawContext.planOriginY - y) * PlanDrawContext.planScale / PlanDrawContext.twipsPerPixelY);
    } else {
        // On a picture the world point maps linearly onto the client area, starting from ScaleLeft
        // and ScaleTop.
        column = kvr::rt::CLng((x - s.ScaleLeft()) * s.ClientWidth() / s.ScaleWidth());
        row = kvr::rt::CLng((y - s.ScaleTop()) * s.ClientHeight() / s.ScaleHeight());
    }
    dc.SetBkMode(TRANSPARENT);
    const HGDIOBJ font = CreateFontIndirect(lf);
    const HGDIOBJ previous = dc.SelectObject(font);
    dc.TextOut(column, row, text);
    // The previous font is put back only when the selection returned one.
    if (previous) dc.SelectObject(previous);
}

}  // namespace drawCon32
