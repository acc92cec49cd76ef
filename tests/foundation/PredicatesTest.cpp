#include <gtest/gtest.h>

#include "MATHLIB3.h"
#include "MATHSLIB.h"

using namespace MATHLIB3;

namespace {
constexpr double E0 = 500000, N0 = 6000000;

kvr::BoundedArray2<double> polygon(std::initializer_list<std::pair<double, double>> pts, double ox, double oy) {
    kvr::BoundedArray2<double> p(1, 2, 1, static_cast<int32_t>(pts.size()));
    int32_t i = 0;
    for (auto [x, y] : pts) {
        ++i;
        p.at(1, i) = x + ox;
        p.at(2, i) = y + oy;
    }
    return p;
}
}  // namespace

TEST(Predicates, CircumcircleTable) {
    struct Row {
        const char* what;
        double x1, y1, x2, y2, x3, y3, xp, yp;
        int16_t inside;
    };
    const Row rows[] = {
        {"collinear points count as inside", 0, 0, 1, 0, 2, 0, 50, 50, -1},
        {"on the circle is not inside", 0, 0, 2, 0, 0, 2, 2, 2, 0},
        {"just inside", 0, 0, 2, 0, 0, 2, 1.9, 1.9, -1},
        {"outside", 0, 0, 2, 0, 0, 2, 2.1, 2.1, 0},
        {"vertical first chord", 0, 0, 0, 2, -2, 2, -1, 1, -1},
        {"a vertex is not inside", 0, 0, 2, 0, 0, 2, 2, 0, 0},
    };
    for (double ox : {0.0, E0}) {
        const double oy = ox == 0 ? 0 : N0;
        for (const Row& r : rows) {
            SCOPED_TRACE(std::string(r.what) + (ox == 0 ? " (small)" : " (survey size)"));
            EXPECT_EQ(isInCircumcircle(r.x1 + ox, r.y1 + oy, r.x2 + ox, r.y2 + oy, r.x3 + ox, r.y3 + oy, r.xp + ox,
                                       r.yp + oy),
                      r.inside);
        }
    }
}

TEST(Predicates, ConvexityAndTurnTable) {
    struct Quad {
        const char* what;
        double xa, ya, xb, yb, xc, yc, xd, yd;
        int16_t reflex;
    };
    const Quad quads[] = {
        {"square anticlockwise", 0, 0, 10, 0, 10, 10, 0, 10, -1},
        {"square clockwise", 0, 0, 0, 10, 10, 10, 10, 0, 0},
        {"B points inwards", 0, 0, 3, 5, 10, 10, 0, 10, 0},
        {"D points inwards", 0, 0, 10, 0, 10, 10, 6, 4, 0},
        {"kite, convex", 0, 0, 8, -2, 10, 10, -2, 8, -1},
    };
    for (double ox : {0.0, E0}) {
        const double oy = ox == 0 ? 0 : N0;
        for (const Quad& q : quads) {
            SCOPED_TRACE(q.what);
            EXPECT_EQ(bothAnglesReflex(q.xa + ox, q.ya + oy, q.xb + ox, q.yb + oy, q.xc + ox, q.yc + oy, q.xd + ox,
                                       q.yd + oy),
                      q.reflex);
        }
    }
    struct Turn {
        double a, b;
        int16_t clockwise;
    };
    const double pi = MATHSLIB::PI;
    const Turn turns[] = {{6.0, 0.2, -1}, {0.2, 6.0, 0}, {1.0, 1.5, -1}, {1.5, 1.0, 0},
                          {0, pi, -1} /*d = pi*/,      {pi, 0, 0} /*d = -pi*/, {1, 1, 0}};
    for (const Turn& t : turns) EXPECT_EQ(isClockwiseTurn(t.a, t.b), t.clockwise) << t.a << " -> " << t.b;
}

TEST(Predicates, PointInPolygonTable) {
    struct Row {
        const char* what;
        double xp, yp;
        int16_t useBox;
        double minX, minY, maxX, maxY;
        int16_t crossing, inclusive;
    };
    // The square (0,0) (10,0) (10,10) (0,10).
    const Row rows[] = {
        {"centre", 5, 5, 0, 0, 0, 0, 0, -1, -1},
        {"outside", 15, 5, 0, 0, 0, 0, 0, 0, 0},
        {"vertex (0,0): inside by the crossing rule", 0, 0, 0, 0, 0, 0, 0, -1, -1},
        {"vertex (10,10): outside by the crossing rule", 10, 10, 0, 0, 0, 0, 0, 0, -1},
        {"vertex (10,0)", 10, 0, 0, 0, 0, 0, 0, 0, -1},
        {"on the left side", 0, 5, 0, 0, 0, 0, 0, -1, -1},
        {"on the right side", 10, 5, 0, 0, 0, 0, 0, 0, 0},
        {"a box that excludes P", 5, 5, -1, 6, 6, 20, 20, 0, 0},
        {"P on the box boundary goes on", 5, 5, -1, 5, 5, 20, 20, -1, -1},
    };
    for (double ox : {0.0, E0}) {
        const double oy = ox == 0 ? 0 : N0;
        const auto square = polygon({{0, 0}, {10, 0}, {10, 10}, {0, 10}}, ox, oy);
        for (const Row& r : rows) {
            SCOPED_TRACE(std::string(r.what) + (ox == 0 ? " (small)" : " (survey size)"));
            const double a = r.minX + ox, b = r.minY + oy, c = r.maxX + ox, d = r.maxY + oy;
            EXPECT_EQ(isPointInPolygon(square, 4, r.useBox, a, b, c, d, r.xp + ox, r.yp + oy), r.crossing);
            EXPECT_EQ(isPointInPolygonInclusive(square, 4, r.useBox, a, b, c, d, r.xp + ox, r.yp + oy), r.inclusive);
        }
        const auto one = polygon({{5, 5}}, ox, oy);
        EXPECT_EQ(isPointInPolygon(one, 1, 0, 0, 0, 0, 0, 5 + ox, 5 + oy), 0);
        EXPECT_EQ(isPointInPolygonInclusive(one, 1, 0, 0, 0, 0, 0, 5 + ox, 5 + oy), 0);
    }
    // An L-shaped polygon with a concave corner.
    const auto ell = polygon({{0, 0}, {10, 0}, {10, 4}, {4, 4}, {4, 10}, {0, 10}}, E0, N0);
    EXPECT_EQ(isPointInPolygon(ell, 6, 0, 0, 0, 0, 0, E0 + 2, N0 + 8), -1);
    EXPECT_EQ(isPointInPolygon(ell, 6, 0, 0, 0, 0, 0, E0 + 8, N0 + 8), 0);
}
