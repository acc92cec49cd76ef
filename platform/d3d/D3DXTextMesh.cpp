#include "D3DXTextMesh.h"

#include <algorithm>
#include <cmath>

#include <QPainterPath>
#include <QPolygonF>

namespace {

constexpr double EmPixels = 256.0;

struct Edge {
    QPointF a, b;  // a.y() < b.y()
    int dir;       // +1 when the contour runs towards larger y
    double xAt(double y) const { return a.x() + (b.x() - a.x()) * (y - a.y()) / (b.y() - a.y()); }
};

// Fills the region inside the outlines (non-zero winding) with trapezoids,
// one horizontal slab between consecutive corner heights at a time.
void fillOutlines(const QList<QPolygonF>& contours, MeshGeometry& g, double scale, float z, float nz) {
    std::vector<Edge> edges;
    std::vector<double> ys;
    for (const QPolygonF& poly : contours)
        for (int i = 0; i + 1 < poly.size(); ++i) {
            const QPointF p = poly[i], q = poly[i + 1];
            ys.push_back(p.y());
            if (p.y() == q.y()) continue;
            edges.push_back(p.y() < q.y() ? Edge{p, q, +1} : Edge{q, p, -1});
        }
    std::sort(ys.begin(), ys.end());
    ys.erase(std::unique(ys.begin(), ys.end()), ys.end());
    const D3DVECTOR n{0, 0, nz};
    auto vertex = [&](double x, double y) {
        return g.addVertex({float(x * scale), float(-y * scale), z}, n);
    };
    for (size_t k = 0; k + 1 < ys.size(); ++k) {
        const double y0 = ys[k], y1 = ys[k + 1], ym = (y0 + y1) / 2;
        struct Crossing {
            double xm, x0, x1;
            int dir;
        };
        std::vector<Crossing> cross;
        for (const Edge& e : edges)
            if (e.a.y() <= y0 && e.b.y() >= y1) cross.push_back({e.xAt(ym), e.xAt(y0), e.xAt(y1), e.dir});
        std::sort(cross.begin(), cross.end(), [](const Crossing& l, const Crossing& r) { return l.xm < r.xm; });
        int winding = 0;
        const Crossing* left = nullptr;
        for (const Crossing& c : cross) {
            const int before = winding;
            winding += c.dir;
            if (before == 0 && winding != 0) left = &c;
            if (before != 0 && winding == 0 && left) {
                const uint32_t a = vertex(left->x0, y0), b = vertex(c.x0, y0);
                const uint32_t d = vertex(c.x1, y1), e = vertex(left->x1, y1);
                g.addFace(a, b, d);
                g.addFace(a, d, e);
                left = nullptr;
            }
        }
    }
}

}  // namespace

MeshGeometry textGeometry(const QFont& font, const std::string& text, float extrusion) {
    QFont f = font;
    f.setPixelSize(int(EmPixels));
    QPainterPath path;
    path.addText(0, 0, f, QString::fromStdString(text));
    const QList<QPolygonF> contours = path.toSubpathPolygons();
    const double scale = 1.0 / EmPixels;

    MeshGeometry g;
    fillOutlines(contours, g, scale, 0.0f, -1.0f);
    fillOutlines(contours, g, scale, extrusion, 1.0f);
    for (const QPolygonF& poly : contours)
        for (int i = 0; i + 1 < poly.size(); ++i) {
            const QPointF p = poly[i], q = poly[i + 1];
            const double dx = q.x() - p.x(), dy = q.y() - p.y(), len = std::hypot(dx, dy);
            if (len == 0) continue;
            // The side of the edge away from the filled glyph is its outside.
            QPointF out(dy / len, -dx / len);
            const QPointF mid = (p + q) / 2;
            if (path.contains(mid + out * 0.5)) out = -out;
            const D3DVECTOR n{float(out.x()), float(-out.y()), 0};
            auto at = [&](const QPointF& pt, float z) {
                return g.addVertex({float(pt.x() * scale), float(-pt.y() * scale), z}, n);
            };
            const uint32_t a = at(p, 0), b = at(q, 0), c = at(q, extrusion), d = at(p, extrusion);
            g.addFace(a, b, c);
            g.addFace(a, c, d);
        }
    return g;
}
