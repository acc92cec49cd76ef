#include "CadGdiDrawing.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <optional>

#include <QBrush>
#include <QPainter>
#include <QPainterPath>
#include <QPolygonF>

#include "Errors.h"
#include "PlanSupport.h"
#include "PreviewArcSteps.h"

namespace Lib_DWGImport {

namespace {

constexpr double PixelLimit = 2147483647.0;

struct PixelScale {
    double left, top, width, height, w, h;
    explicit PixelScale(const kvr::ui::DrawingSurface& s)
        : left(s.ScaleLeft()), top(s.ScaleTop()), width(s.ScaleWidth()), height(std::fabs(s.ScaleHeight())),
          w(s.ClientWidth()), h(s.ClientHeight()) {}
    double px(double x) const { return w * (x - left) / width; }
    double py(double y) const { return h * (top - y) / height; }
};

int32_t held(double v) {
    if (std::isnan(v)) return 0;
    v = std::clamp(v, -PixelLimit, PixelLimit);
    return static_cast<int32_t>(std::nearbyint(v));
}

// The world point of vertex i (1 to the lists' last slot), through the
// stack when there is one.
void vertex(const Mod_DWG& e, int32_t i, InsertStack& transforms, int32_t count, double& x, double& y) {
    x = e.All_X_Data()[size_t(i)];
    y = e.All_Y_Data()[size_t(i)];
    if (count >= 1) {
        double r = 0;
        ScaleAndRotate(transforms, count, x, y, e.p_Radius, x, y, r);
    }
}

// Liang-Barsky: the part of segment a-b inside the box; false when none.
bool clipSegment(QPointF& a, QPointF& b, const QRectF& box) {
    double t0 = 0, t1 = 1;
    const double dx = b.x() - a.x(), dy = b.y() - a.y();
    const double p[4] = {-dx, dx, -dy, dy};
    const double q[4] = {a.x() - box.left(), box.right() - a.x(), a.y() - box.top(), box.bottom() - a.y()};
    for (int i = 0; i < 4; ++i) {
        if (p[i] == 0) {
            if (q[i] < 0) return false;
            continue;
        }
        const double r = q[i] / p[i];
        if (p[i] < 0) t0 = std::max(t0, r);
        else t1 = std::min(t1, r);
        if (t0 > t1) return false;
    }
    const QPointF start = a;
    if (t1 < 1) b = QPointF(start.x() + t1 * dx, start.y() + t1 * dy);
    if (t0 > 0) a = QPointF(start.x() + t0 * dx, start.y() + t0 * dy);
    return true;
}

// Points may be handed to the painter as they are inside this box; beyond
// it segments are clipped to it first.
QRectF safeBox(const PixelScale& s) { return QRectF(-s.w - 64, -s.h - 64, 3 * s.w + 128, 3 * s.h + 128); }

void drawPixelPolyline(QPainter& p, const std::vector<QPointF>& pts, const QRectF& box) {
    const bool inside = std::all_of(pts.begin(), pts.end(), [&](const QPointF& q) { return box.contains(q); });
    if (inside) {
        p.drawPolyline(pts.data(), static_cast<int>(pts.size()));
        return;
    }
    for (size_t i = 1; i < pts.size(); ++i) {
        QPointF a = pts[i - 1], b = pts[i];
        if (clipSegment(a, b, box)) p.drawLine(a, b);
    }
}

// Sets the pen and no brush for one entity and puts the painter's own back
// when it ends: all an entity's drawing changes of the painter's state.
class PenForEntity {
public:
    PenForEntity(QPainter& p, const QPen& pen) : p_(p), pen_(p.pen()), brush_(p.brush()) {
        p.setPen(pen);
        p.setBrush(Qt::NoBrush);
    }
    ~PenForEntity() {
        p_.setPen(pen_);
        p_.setBrush(brush_);
    }
    PenForEntity(const PenForEntity&) = delete;
    PenForEntity& operator=(const PenForEntity&) = delete;

private:
    QPainter& p_;
    QPen pen_;
    QBrush brush_;
};

QBrush hatchBrush(int16_t style, int32_t colour) {
    static constexpr Qt::BrushStyle Hatches[] = {Qt::HorPattern,   Qt::VerPattern,   Qt::FDiagPattern,
                                                 Qt::BDiagPattern, Qt::CrossPattern, Qt::DiagCrossPattern};
    const QColor c = kvr::plan::qcolour(colour < 0 ? 0u : static_cast<uint32_t>(colour));
    if (style >= 0 && style <= 5) return QBrush(c, Hatches[style]);
    if (style == 8) return QBrush(c, Qt::SolidPattern);
    return QBrush(Qt::NoBrush);
}

// The painter strokes a path one subpath at a time, each from a state of its
// own but for the direction of the last step it drew, which a subpath reads
// before it has drawn a step of its own. The shapes gathered draw the same
// pixels in a path of many as alone: open ones (a closed one reads more of
// that state), wholly inside the picture (no step cut at its edge), a
// polyline's first step at least a pixel across (so it draws), and an arc
// (whose first steps may be too short to draw) after a step drawn just off
// the picture along its starting direction, which that arc's next steps
// read as they would read nothing.
constexpr double SmallestArcPixels = 4;
constexpr double WholeTurnDegrees = 359.999, LeastTurnDegrees = 1e-6;

}  // namespace

void PreviewStrokeBatch::flush() {
    if (!painter_) return;
    drawGathered();
    painter_ = nullptr;
    direct_.reset();
}

void PreviewStrokeBatch::drawGathered() {
    if (!path_.isEmpty()) {
        const PenForEntity pen(*painter_, pen_);
        painter_->drawPath(path_);
    }
    path_.clear();  // its memory kept for the next run
    elements_ = 0;
}

void PreviewStrokeBatch::addSteps(const QPointF* pts, size_t n) {
    // One polygon added: the path's lineTo would check each point again and
    // leave out one within its tolerance of the point before, which no
    // gathered step is.
    poly_.resize(qsizetype(n));
    std::copy(pts, pts + n, poly_.begin());
    path_.addPolygon(poly_);
}

void PreviewStrokeBatch::gathered(size_t elements) {
    elements_ += elements;
    if (elements_ >= MostElements) drawGathered();
}

bool PreviewStrokeBatch::open(QPainter& painter, uint32_t colour) {
    const PenKey key{colour, surface_.DrawWidth(), surface_.DrawStyle()};
    if (painter_ == &painter && key == key_) return true;
    flush();
    if (key.width != 1) return false;
    QPen pen = surface_.statePen(colour);
    if (pen.style() != Qt::SolidLine || pen.widthF() != 1.0) return false;
    if (painter.testRenderHint(QPainter::Antialiasing) || !painter.combinedTransform().isIdentity() ||
        painter.compositionMode() != QPainter::CompositionMode_SourceOver || painter.opacity() != 1.0)
        return false;
    painter_ = &painter;
    key_ = key;
    pen_ = std::move(pen);
    direct_.emplace(painter, pen_);
    if (!direct_->valid()) direct_.reset();
    // What the picture takes is inside it when it is the picture drawn on.
    directInside_ =
        direct_ && direct_->width() == surface_.ClientWidth() && direct_->height() == surface_.ClientHeight();
    return true;
}

bool PreviewStrokeBatch::takePolyline(QPainter& painter, uint32_t colour, const QPointF* pts, size_t n) {
    bool fits = n >= 2 && !(pts[0].x() == pts[n - 1].x() && pts[0].y() == pts[n - 1].y()) &&
                inside(pts[0].x(), pts[0].y());
    for (size_t i = 1; fits && i < n; ++i)
        fits = inside(pts[i].x(), pts[i].y()) &&
               std::fabs(pts[i].x() - pts[i - 1].x()) + std::fabs(pts[i].y() - pts[i - 1].y()) >= 1.0;
    if (!fits) {
        flush();
        return false;
    }
    if (!open(painter, colour)) return false;
    if (direct_) {
        drawDirect(pts, n, false);
        return true;
    }
    addSteps(pts, n);
    gathered(n);
    return true;
}

bool PreviewStrokeBatch::takeArc(QPainter& painter, uint32_t colour, const QRectF& box, double a0, double span) {
    const bool fits = box.width() >= SmallestArcPixels && box.height() >= SmallestArcPixels &&
                      inside(box.left(), box.top()) && inside(box.right(), box.bottom()) &&
                      std::fabs(span) >= LeastTurnDegrees && std::fabs(span) < WholeTurnDegrees;
    if (!fits) {
        flush();
        return false;
    }
    if (!open(painter, colour)) return false;
    if (direct_) {
        if (arcStrokeSteps(box, a0, span, steps_) &&
            (steps_.front().x() != steps_.back().x() || steps_.front().y() != steps_.back().y())) {
            drawDirect(steps_.data(), steps_.size(), true);
        } else {
            QPainterPath path;
            path.arcMoveTo(box, a0);
            path.arcTo(box, a0, span);
            const PenForEntity pen(*painter_, pen_);
            painter_->drawPath(path);
        }
        return true;
    }
    // The arc's starting direction on the picture (y down), and the step
    // above or left of the picture that goes the same way.
    const double a = a0 * M_PI / 180, way = span > 0 ? 1 : -1;
    const double tx = -way * box.width() * std::sin(a), ty = -way * box.height() * std::cos(a);
    if (std::fabs(tx) >= std::fabs(ty)) {
        path_.moveTo(tx > 0 ? 0 : 4, -0.5);
        path_.lineTo(tx > 0 ? 4 : 0, -0.5);
    } else {
        path_.moveTo(-0.5, ty > 0 ? 0 : 4);
        path_.lineTo(-0.5, ty > 0 ? 4 : 0);
    }
    // The arc as the lines the stroke would cut its curves into, unless a
    // line is too short for the path to keep or the arc closes (a closed
    // subpath's stroke reads its last curve's control point).
    if (arcStrokeSteps(box, a0, span, steps_) &&
        (steps_.front().x() != steps_.back().x() || steps_.front().y() != steps_.back().y())) {
        addSteps(steps_.data(), steps_.size());
        gathered(2 + steps_.size());
        return true;
    }
    path_.arcMoveTo(box, a0);
    path_.arcTo(box, a0, span);
    gathered(2 + 1 + 3 * 5);
    return true;
}

PixelPoint ImageToPixel(const kvr::ui::DrawingSurface& surface, double x, double y) {
    PixelPoint p;
    Errors::StepRunner run("Converting Image Coordinates For Scaling");
    run.step([&] {
        const PixelScale s(surface);
        p = PixelPoint{held(s.px(x)), held(s.py(y))};
    });
    return p;
}

std::vector<PixelPoint> PolyLinePixels(const kvr::ui::DrawingSurface& surface, const Mod_DWG& entity,
                                       InsertStack& transforms, int32_t count) {
    std::vector<PixelPoint> out;
    const PixelScale s(surface);
    const int32_t n = std::min<int32_t>(entity.NoPoints, static_cast<int32_t>(entity.All_X_Data().size()) - 1);
    out.reserve(static_cast<size_t>(std::max(n, 0)));
    for (int32_t i = 1; i <= n; ++i) {
        double x = 0, y = 0;
        vertex(entity, i, transforms, count, x, y);
        out.push_back(PixelPoint{held(s.px(x)), held(s.py(y))});
    }
    return out;
}

namespace {

bool drawPolyLine(kvr::ui::DrawingSurface& surface, const Mod_DWG& entity, InsertStack& transforms, int32_t count,
                  PreviewStrokeBatch* batch, Errors::StepRunner& run) {
    const int32_t n = std::min<int32_t>(entity.NoPoints, static_cast<int32_t>(entity.All_X_Data().size()) - 1);
    if (n < 2) return false;
    QPainter* p = surface.activePainter();
    if (!p) return false;
    bool drawn = false;
    run.step([&] {
        const PixelScale s(surface);
        const QRectF box = safeBox(s);
        // One list serves every polyline drawn.
        static thread_local std::vector<QPointF> pts;
        pts.clear();
        pts.reserve(static_cast<size_t>(n));
        const uint32_t colour = surface.ForeColor();
        std::optional<PenForEntity> pen;
        auto flush = [&] {
            if (pts.size() >= 2 && !(batch && batch->takePolyline(*p, colour, pts.data(), pts.size()))) {
                if (!pen) pen.emplace(*p, surface.statePen(colour));
                drawPixelPolyline(*p, pts, box);
            }
            pts.clear();
        };
        const kvr::cad::CadValues xs = entity.All_X_Data(), ys = entity.All_Y_Data();
        for (int32_t i = 1; i <= n; ++i) {
            double x = xs[size_t(i)], y = ys[size_t(i)];
            if (count >= 1) {
                double tx = x, ty = y;
                vertex(entity, i, transforms, count, tx, ty);
                x = tx;
                y = ty;
            }
            // The point made in registers: handed over by reference, its two
            // numbers would be stored apart and read back as one.
            const QPointF q(s.px(x), s.py(y));
            if (!std::isfinite(q.x()) || !std::isfinite(q.y())) {
                flush();
                continue;
            }
            pts.push_back(q);
        }
        flush();
        drawn = true;
    });
    return drawn;
}

}  // namespace

bool DrawPolyLineAPI(kvr::ui::DrawingSurface& surface, const Mod_DWG& entity, InsertStack& transforms,
                     int32_t count) {
    Errors::StepRunner run("DrawPolyLineAPI");
    return drawPolyLine(surface, entity, transforms, count, nullptr, run);
}

bool DrawPolyLineAPI(PreviewStrokeBatch& batch, const Mod_DWG& entity, InsertStack& transforms, int32_t count) {
    return drawPolyLine(batch.surface(), entity, transforms, count, &batch, batch.polylineSteps());
}

namespace {

// std::atan2 remembered: an arc's ends lie on whole pixels and its centre on
// whole or half pixels, so a drawing's arcs ask for the same few pairs
// again and again. Keyed by the pair's bits, so the answer is the one it
// would compute; an empty slot is the pair +0, +0, whose angle is +0.
struct KeptAngle {
    uint64_t y = 0, x = 0;
    double angle = 0;
};

[[gnu::noinline]] double madeAtan2(double y, double x, uint64_t by, uint64_t bx, KeptAngle& k) {
    k = {by, bx, std::atan2(y, x)};
    return k.angle;
}

inline double keptAtan2(double y, double x) {
    static thread_local KeptAngle kept[512];
    uint64_t by = 0, bx = 0;
    std::memcpy(&by, &y, sizeof by);
    std::memcpy(&bx, &x, sizeof bx);
    KeptAngle& k = kept[((by * 0x9E3779B97F4A7C15ull) ^ (bx * 0xC2B2AE3D27D4EB4Full)) >> 55];
    if (k.y == by && k.x == bx) return k.angle;
    return madeAtan2(y, x, by, bx, k);
}

void drawArc(kvr::ui::DrawingSurface& surface, const Mod_DWG& e, InsertStack& transforms, int32_t count,
             int32_t colour, PreviewStrokeBatch* batch) {
    double cx = e.p_X1, cy = e.p_Y1, r = e.p_Radius, sx = e.s_X(), sy = e.s_Y(), ex = e.e_X(), ey = e.e_Y();
    if (count >= 1) {
        double ignored = 0;
        ScaleAndRotate(transforms, count, e.s_X(), e.s_Y(), e.p_Radius, sx, sy, ignored);
        ScaleAndRotate(transforms, count, e.e_X(), e.e_Y(), e.p_Radius, ex, ey, ignored);
        ScaleAndRotate(transforms, count, e.p_X1, e.p_Y1, e.p_Radius, cx, cy, r);
    }
    bool clockwise = e.p_ClockWise != 0;
    if (r < 0) clockwise = !clockwise;
    const double ar = std::fabs(r);
    // ImageToPixel's points, with one scale for the four.
    const PixelScale s(surface);
    auto pixel = [&](double x, double y) { return PixelPoint{held(s.px(x)), held(s.py(y))}; };
    const PixelPoint c1 = pixel(cx - ar, cy + ar), c2 = pixel(cx + ar, cy - ar);
    const PixelPoint ps = pixel(sx, sy), pe = pixel(ex, ey);
    const double width = double(c2.x) - c1.x, height = double(c2.y) - c1.y;
    if (width <= -PixelLimit || width >= PixelLimit || height <= -PixelLimit || height >= PixelLimit) return;
    surface.setForeColor(static_cast<uint32_t>(colour));
    if ((c1.x == c2.x && c1.x == ps.x && c1.x == pe.x) || (c1.y == c2.y && c1.y == ps.y && c1.y == pe.y)) return;
    QPainter* p = surface.activePainter();
    if (!p) return;
    // Angles as the picture shows them (y down), anticlockwise in degrees.
    const double mx = (double(c1.x) + c2.x) / 2, my = (double(c1.y) + c2.y) / 2;
    const double a0 = keptAtan2(-(ps.y - my), ps.x - mx) * 180 / M_PI;
    const double a1 = keptAtan2(-(pe.y - my), pe.x - mx) * 180 / M_PI;
    double span = std::fmod(a1 - a0, 360.0);
    if (span <= 0) span += 360;  // equal rays: the whole circle
    if (clockwise) span = span - 360 == 0 ? -360 : span - 360;
    const QRectF box(QPointF(c1.x, c1.y), QPointF(c2.x, c2.y));
    // A box far larger than the picture: draw its visible part as chords.
    const QRectF safe = safeBox(s);
    if (safe.contains(box) && batch &&
        batch->takeArc(*p, static_cast<uint32_t>(colour), box.normalized(), a0, span))
        return;
    if (batch) batch->flush();
    const PenForEntity pen(*p, surface.statePen(static_cast<uint32_t>(colour)));
    if (safe.contains(box)) {
        QPainterPath path;
        path.arcMoveTo(box.normalized(), a0);
        path.arcTo(box.normalized(), a0, span);
        p->drawPath(path);
    } else {
        const double rx = std::fabs(box.width()) / 2, ry = std::fabs(box.height()) / 2;
        const int steps = std::clamp(static_cast<int>(std::fabs(span) / 360 * 4 * std::sqrt(std::max(rx, ry))), 8,
                                     20000);
        std::vector<QPointF> pts;
        pts.reserve(size_t(steps) + 1);
        for (int k = 0; k <= steps; ++k) {
            const double a = (a0 + span * k / steps) * M_PI / 180;
            pts.emplace_back(mx + rx * std::cos(a), my - ry * std::sin(a));
        }
        drawPixelPolyline(*p, pts, safe);
    }
}

}  // namespace

void DrawArcAPI(kvr::ui::DrawingSurface& surface, const Mod_DWG& e, InsertStack& transforms, int32_t count,
                int32_t colour) {
    drawArc(surface, e, transforms, count, colour, nullptr);
}

void DrawArcAPI(PreviewStrokeBatch& batch, const Mod_DWG& e, InsertStack& transforms, int32_t count,
                int32_t colour) {
    drawArc(batch.surface(), e, transforms, count, colour, &batch);
}

void drawClippedLine(kvr::ui::DrawingSurface& surface, double x1, double y1, double x2, double y2,
                     uint32_t colour) {
    QPainter* p = surface.activePainter();
    if (!p || !p->isActive()) return;
    const PixelScale s(surface);
    QPointF a(s.px(x1), s.py(y1)), b(s.px(x2), s.py(y2));
    if (!std::isfinite(a.x()) || !std::isfinite(a.y()) || !std::isfinite(b.x()) || !std::isfinite(b.y())) return;
    if (!clipSegment(a, b, safeBox(s))) return;
    p->save();
    p->setPen(surface.statePen(colour));
    p->drawLine(a, b);
    p->restore();
}

void DrawHatch(kvr::ui::DrawingSurface& surface, const Mod_DWG& entity, InsertStack& transforms, int32_t count) {
    Mod_DWG& e = const_cast<Mod_DWG&>(entity);  // the loops are only read
    if (e.HatchLoopCount() < 1) return;
    QPainter* p = surface.activePainter();
    if (!p) return;
    const PixelScale s(surface);
    Errors::StepRunner run("DrawHatch");
    for (int32_t i = 1; i <= e.HatchLoopCount(); ++i) {
        bool ended = false;
        if (!run.step([&] {
                const CAD_HatchLoopDetails& loop = e.HatchObject(i);
                const int32_t n = loop.PointCount();
                if (n < 1) {
                    ended = true;
                    return;
                }
                QPolygonF poly;
                poly.reserve(n);
                for (int32_t j = 1; j <= n; ++j) {
                    double x = 0, y = 0, z = 0;
                    loop.GetPoint(j, x, y, z);
                    if (count >= 1) {
                        double r = 0;
                        ScaleAndRotate(transforms, count, x, y, 0, x, y, r);
                    }
                    const double px = s.px(x), py = s.py(y);
                    if (!std::isfinite(px) || !std::isfinite(py)) continue;
                    poly << QPointF(std::clamp(px, -1e7, 1e7), std::clamp(py, -1e7, 1e7));
                }
                if (poly.size() < 3) return;
                p->save();
                p->setPen(Qt::NoPen);
                p->setBrush(hatchBrush(loop.hatchPatternApiIndex, e.p_Colour));
                p->drawPolygon(poly, Qt::OddEvenFill);
                p->restore();
            }))
            return;
        if (ended) return;
    }
}

}  // namespace Lib_DWGImport
