// Clipped polygon fill of LIB_DRAW.
#include <QPainter>
#include <QPoint>
#include <algorithm>
#include <cmath>
#include <vector>

#include "LIB_API_Printer.h"
#include "LIB_DRAW.h"
#include "MATHSLIB.h"
#include "PlanDrawContext.h"
#include "PlanSupport.h"
#include "geomcalc.h"

namespace LIB_DRAW {

using kvr::plan::quietly;

namespace {

// One window side for a clipping pass. The segment e1→e2 is what intersections are computed
// against. The compared coordinate (y when compareY, else x) and its value decide whether a
// polygon edge crosses that side.
struct WindowEdge {
    double e1x, e1y, e2x, e2y;
    bool compareY;  // the compared coordinate is y (else x)
    double value;
};

// One pass of the clipping against one window edge: work (n points) into out.
int32_t clipAgainst(const WindowEdge& edge, const double* wx, const double* wy, int32_t n, double* ox, double* oy) {
    // m counts the points written to ox/oy. The caller must size them for the kept vertices plus
    // one intersection for each crossing edge.
    int32_t m = 0;
    const double E = edge.value;
    // crosses compares only the chosen coordinate of the two ends with E, so here the side acts as
    // the whole line coordinate = E. The segment e1–e2 matters only in meet.
    auto crosses = [&](double qx, double qy, double px, double py) {
        const double q = edge.compareY ? qy : qx, p = edge.compareY ? py : px;
        return (q < E && p > E) || (q >= E && p <= E);
    };
    // meet appends the X, Y that intersectSegments reports for edge a–b and the window side. The
    // hit flag it returns is not consulted.
    auto meet = [&](double ax, double ay, double bx, double by) {
        double X, Y;
        int16_t hit;
        MATHSLIB::intersectSegments(ax, ay, bx, by, edge.e1x, edge.e1y, edge.e2x, edge.e2y, X, Y, hit);
        ox[m] = X;
        oy[m] = Y;
        ++m;
    };
    // For each vertex, the crossing from the previous vertex is appended first, then the vertex
    // itself if kept, so the output stays in polygon order. For example, an edge from an outside
    // vertex to an inside one yields the intersection, then the inside vertex.
    for (int32_t j = 0; j < n; ++j) {
        if (j > 0 && crosses(wx[j - 1], wy[j - 1], wx[j], wy[j])) meet(wx[j - 1], wy[j - 1], wx[j], wy[j]);
        // A vertex is kept when FNRIGHTOF gives a nonzero result for it against the directed side
        // e1→e2.
        if (geomcalc::FNRIGHTOF(edge.e1x, edge.e1y, edge.e2x, edge.e2y, wx[j], wy[j]) != 0) {
            ox[m] = wx[j];
            oy[m] = wy[j];
            ++m;
        }
    }
    // The closing edge, from the last vertex back to the first, is tested only after the loop, so
    // its intersection lands at the end of the output. When no point was kept (m == 0) it is
    // skipped and the pass yields an empty polygon.
    if (m > 0 && crosses(wx[n - 1], wy[n - 1], wx[0], wy[0])) meet(wx[0], wy[0], wx[n - 1], wy[n - 1]);
    return m;
}

}  // namespace

// Clips xs/ys[first..last] against the four window sides in turn (top, right, bottom, left). Each
// pass reads one pair of scratch buffers and writes the other. The result goes to outXs/outYs,
// which must already have room for it.
void clipPolygonToWindow(const double* xs, const double* ys, int32_t first, int32_t last, double* outXs,
                         double* outYs, int32_t& count, double windowMinX, double windowMinY, double windowMaxX,
                         double windowMaxY) {
    count = 0;
    // An empty or reversed range (n0 ≤ 0) returns with count 0 and leaves outXs/outYs untouched.
    const int32_t n0 = last - first + 1;
    if (n0 <= 0) return;
    // Each pass adds at most one point per input point, and a convex window
    // cut keeps the count below twice the input's plus the window's corners.
    thread_local std::vector<double> ax, ay, bx, by;
    // For example, a triangle (n0 = 3) gets 3·2 + 8 = 14 slots in each buffer.
    const size_t room = static_cast<size_t>(n0) * 2 + 8;
    // The scratch buffers belong to the thread and only grow, so calls allocate only when a larger
    // polygon arrives. All four are resized together, keyed on ax's size.
    if (ax.size() < room) {
        ax.resize(room);
        ay.resize(room);
        bx.resize(room);
        by.resize(room);
    }
    // The input range is copied into ax/ay, so the caller's arrays are only read.
    std::copy(xs + first, xs + last + 1, ax.begin());
    std::copy(ys + first, ys + last + 1, ay.begin());
    // With y upward, the four sides run clockwise round the window, each from one corner to the
    // next, so every pass uses the same handedness.
    const WindowEdge edges[4] = {
        {windowMinX, windowMaxY, windowMaxX, windowMaxY, true, windowMaxY},
        {windowMaxX, windowMaxY, windowMaxX, windowMinY, false, windowMaxX},
        {windowMaxX, windowMinY, windowMinX, windowMinY, true, windowMinY},
        {windowMinX, windowMinY, windowMinX, windowMaxY, false, windowMinX},
    };
    int32_t n = n0;
    // wx/wy hold the current polygon and ox/oy receive the pass output. The swap after each pass
    // makes that output the next input, so after four passes the result is in wx/wy, whichever
    // buffer that now is.
    double *wx = ax.data(), *wy = ay.data(), *ox = bx.data(), *oy = by.data();
    for (const WindowEdge& edge : edges) {
        n = clipAgainst(edge, wx, wy, n, ox, oy);
        std::swap(wx, ox);
        std::swap(wy, oy);
    }
    // Exactly n points are copied. The vector overload below sizes the outputs to the same bound
    // as room here.
    std::copy(wx, wx + n, outXs);
    std::copy(wy, wy + n, outYs);
    count = n;
}

// Vector form: checks the range against both input vectors, sizes the outputs to room zeros, clips
// through the pointer form, then shrinks both outputs to count.
void clipPolygonToWindow(const std::vector<double>& xs, const std::vector<double>& ys, int32_t first, int32_t last,
                         std::vector<double>& outXs, std::vector<double>& outYs, int32_t& count, double windowMinX,
                         double windowMinY, double windowMaxX, double windowMaxY) {
    count = 0;
    // A reversed range, a negative first, or a last past the shorter vector returns with count 0
    // and the output vectors as they were.
    if (last < first || first < 0 || static_cast<size_t>(last) >= std::min(xs.size(), ys.size())) return;
    const size_t room = static_cast<size_t>(last - first + 1) * 2 + 8;
    outXs.assign(room, 0.0);
    outYs.assign(room, 0.0);
    clipPolygonToWindow(xs.data(), ys.data(), first, last, outXs.data(), outYs.data(), count, windowMinX,
                        windowMinY, windowMaxX, windowMaxY);
    // For example, a triangle gets outputs of size 14; if clipping leaves 5 points, both end at
    // size 5.
    outXs.resize(static_cast<size_t>(count));
    outYs.resize(static_cast<size_t>(count));
}

namespace {

// The Qt brush of a fill: solid for a negative style, a hatch for 0 to 5,
// none otherwise.
QBrush fillBrush(uint32_t colour, int16_t hatchStyle) {
    // Qt's forward diagonal runs from top left to bottom right on the device.
    static constexpr Qt::BrushStyle Hatches[] = {Qt::HorPattern,   Qt::VerPattern,   Qt::FDiagPattern,
                                                 Qt::BDiagPattern, Qt::CrossPattern, Qt::DiagCrossPattern};
    if (hatchStyle < 0) return QBrush(kvr::plan::qcolour(colour));
    if (hatchStyle > 5) return QBrush(Qt::NoBrush);
    // hatchStyle picks the Qt pattern by index, e.g. 0 gives HorPattern and 3 gives BDiagPattern.
    return QBrush(kvr::plan::qcolour(colour), Hatches[hatchStyle]);
}

// Fills the pixel polygon on the painter with the even-odd rule.
void fillPixelPolygon(QPainter* p, const QPoint* pts, int n, const QBrush& brush) {
    // Nothing is drawn with no painter, an inactive one, or a NoBrush brush (a style above 5).
    // save/restore keep the painter's pen, brush and modes for later drawing.
    if (!p || !p->isActive() || brush.style() == Qt::NoBrush) return;
    p->save();
    p->setRenderHint(QPainter::Antialiasing, false);
    p->setCompositionMode(QPainter::CompositionMode_SourceOver);
    // A fixed brush origin ties hatch patterns to device pixels, so hatches of neighbouring fills
    // line up.
    p->setBrushOrigin(0, 0);
    p->setPen(Qt::NoPen);
    p->setBrush(brush);
    p->drawPolygon(pts, n, Qt::OddEvenFill);
    p->restore();
}

}  // namespace

// Builds the working polygon (copied or clipped), fills it in device pixels through Qt, then
// outlines it. The outline takes one of three paths: GDI printer lines, printer Line, or picture
// pixel lines. A null target means the printer.
void drawFilledPolygon(DrawingSurface* target, const double* xs, const double* ys, int32_t first, int32_t last,
                       int64_t outlineColour, int64_t fillColour, bool filled, double windowMinX, double windowMinY,
                       double windowMaxX, double windowMaxY, int16_t hatchStyle, bool noOutline, bool noClip) {
    if (last - first < 0 || !xs || !ys) return;
    const uint32_t outline = translateColour(outlineColour);
    const uint32_t fill = translateColour(fillColour);
    const bool printer = target == nullptr;
    const bool gdi = printer && LIB_API::useGdiPrinterLines;
    DrawingSurface& surface = kvr::plan::targetOrPrinter(target);

    // The working polygon: a polygon wholly inside the window clips to
    // itself, so only one that reaches an edge goes through the clipping.
    const int32_t n0 = last - first + 1;
    thread_local std::vector<double> wx, wy;
    const size_t room = static_cast<size_t>(n0) * 2 + 8;
    if (wx.size() < room) {
        wx.resize(room);
        wy.resize(room);
    }
    int32_t count = 0;
    bool inside = true;
    // The test is strict and stops at the first vertex outside. A vertex lying exactly on a window
    // side therefore sends the polygon through clipping.
    for (int32_t i = first; i <= last && inside; ++i)
        inside = xs[i] > windowMinX && xs[i] < windowMaxX && ys[i] > windowMinY && ys[i] < windowMaxY;
    if (noClip || inside) {
        std::copy(xs + first, xs + last + 1, wx.begin());
        std::copy(ys + first, ys + last + 1, wy.begin());
        count = n0;
    } else {
        // A failure inside clipping is swallowed. clipPolygonToWindow sets count to 0 first and to
        // n only at the end, so a failure draws nothing.
        quietly([&] {
            clipPolygonToWindow(xs, ys, first, last, wx.data(), wy.data(), count, windowMinX, windowMinY, windowMaxX,
                                windowMaxY);
        });
    }
    // count is 0 when clipping leaves no point.
    if (count <= 0) return;

    // Units per pixel across and down, and the row sign.
    double ux = 0, uy = 0, s = 1;
    // Example for a picture: ScaleWidth 1000 units, TwipsPerPixelX 15 and Width 15000 twips give
    // ux = 1000·15/15000 = 1 unit per pixel. s is the sign of ScaleHeight, −1 for an upward scale.
    // If this step fails, ux and uy stay 0.
    if (filled) quietly([&] {
        if (gdi) {
            ux = PlanDrawContext.twipsPerPixelX;
            uy = PlanDrawContext.twipsPerPixelY;
        } else if (printer) {
            ux = surface.ScaleWidth() * PlanDrawContext.twipsPerPixelX / PlanDrawContext.printableWidth;
            uy = std::abs(surface.ScaleHeight() * PlanDrawContext.twipsPerPixelY / PlanDrawContext.printableHeight);
            s = kvr::plan::sign(surface.ScaleHeight());
        } else {
            ux = surface.ScaleWidth() * surface.TwipsPerPixelX() / surface.Width();
            uy = std::abs(surface.ScaleHeight() * surface.TwipsPerPixelY() / surface.Height());
            s = kvr::plan::sign(surface.ScaleHeight());
        }
    });
    if (filled) {
        quietly([&] {
            thread_local std::vector<QPoint> pts;
            pts.resize(static_cast<size_t>(count));
            const double left = gdi ? 0.0 : surface.ScaleLeft(), top = gdi ? 0.0 : surface.ScaleTop();
            for (int32_t k = 0; k < count; ++k) {
                int32_t px, py;
                // A point that does not fit a 32-bit pixel abandons the whole fill; the outline is
                // still drawn. This includes infinities from ux or uy of 0, and NaN. The return
                // leaves only the lambda.
                if (!kvr::plan::truncToInt32((wx[k] - left) / ux, px) || !kvr::plan::truncToInt32((wy[k] - top) / uy, py))
                    return;  // a point beyond the pixel range: no fill
                // On an upward scale, (wy − top)/uy is negative below the top and s = −1 turns it
                // into a row. For example, top 500, wy 480 and uy 1 give −20, so row 20.
                pts[static_cast<size_t>(k)] = QPoint(px, gdi ? py : static_cast<int32_t>(s) * py);
            }
            fillPixelPolygon(surface.activePainter(), pts.data(), count, fillBrush(fill, hatchStyle));
        });
    }

    if (noOutline) return;
    if (gdi) {
        quietly([&] {
            // kept holds what selectPrinterPen returns. When it is an HGDIOBJ, it is selected back
            // into the printer DC after the edges.
            auto kept = LIB_API::selectPrinterPen(std::nullopt, static_cast<int32_t>(outline), 1);
            for (int32_t k = 0; k < count; ++k) {
                // j wraps to 0 so the last edge closes the polygon. Each edge has its own quietly,
                // so one failing edge does not stop the rest.
                const int32_t j = k + 1 < count ? k + 1 : 0;
                quietly([&] {
                    LIB_API::drawPrinterLine(float(wx[k]), float(wy[k]), float(wx[j]), float(wy[j]), outline, 0);
                });
            }
            if (auto* pen = std::get_if<kvr::gdi::HGDIOBJ>(&kept)) kvr::ui::Printer().hDC().SelectObject(*pen);
        });
    } else if (printer) {
        // The printer without GDI lines draws the edges in drawing units through Line, each edge
        // in its own quietly.
        for (int32_t k = 0; k < count; ++k) {
            const int32_t j = k + 1 < count ? k + 1 : 0;
            quietly([&] {
                surface.Line(float(wx[k]), float(wy[k]), float(wx[j]), float(wy[j]), outline);
            });
        }
    } else {
        // Each vertex to its pixel once (as worldToPixel does; a coordinate
        // out of range stays 0), then the edges between them.
        surface.setForeColor(outline);
        // The picture's scale is read once. Each vertex is then turned into a pixel a single time
        // rather than twice per shared edge.
        const double left = surface.ScaleLeft(), top = surface.ScaleTop();
        const double pixelWidth = std::abs(double(surface.ClientWidth()));
        const double pixelHeight = std::abs(double(surface.ClientHeight()));
        const double scaleWidth = surface.ScaleWidth(), scaleHeight = std::abs(surface.ScaleHeight());
        thread_local std::vector<QPoint> pixels;
        pixels.resize(static_cast<size_t>(count));
        for (int32_t k = 0; k < count; ++k) {
            int32_t px = 0, py = 0;
            kvr::plan::roundToInt32((wx[k] - left) * pixelWidth / scaleWidth, px);
            // Rows count down from the top, e.g. top 500, wy 480, pixelHeight 400 and scaleHeight
            // 400 give row 20.
            kvr::plan::roundToInt32((top - wy[k]) * pixelHeight / scaleHeight, py);
            pixels[static_cast<size_t>(k)] = QPoint(px, py);
        }
        // Edge k runs to k + 1, and the last one runs back to the first pixel.
        for (int32_t k = 0; k < count; ++k) {
            const QPoint& a = pixels[static_cast<size_t>(k)];
            const QPoint& b = pixels[static_cast<size_t>(k + 1 < count ? k + 1 : 0)];
            surface.pixelLine(a.x(), a.y(), b.x(), b.y());
        }
    }
}

}  // namespace LIB_DRAW
