#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "RtError.h"
#include "geomcalc.h"

using namespace geomcalc;

namespace {

constexpr double E0 = 500000, N0 = 6000000;  // survey-size origin
constexpr double Pi = 3.14159265358979;
constexpr double NaN = std::numeric_limits<double>::quiet_NaN();

}  // namespace

// Point against a line: each row is run at a small origin and at survey size.
TEST(Geomcalc, PointAgainstLineTable) {
    struct Row {
        const char* what;
        double x1, y1, x2, y2, px, py;
        int16_t rightOf, onLine, onSegment1mm, onWholeLine1mm, side;  // side = FNONLINE3 with tol 1e-4
        double perpendicular;
    };
    const Row rows[] = {
        {"right of a north-going line", 0, 0, 0, 10, 1, 5, True, False, False, False, 1, -1},
        {"left of it", 0, 0, 0, 10, -1, 5, False, False, False, False, -1, 1},
        {"on the segment", 0, 0, 10, 10, 5, 5, False, True, True, True, 0, 0},
        {"on the line beyond the segment", 0, 0, 10, 10, 20, 20, False, False, False, True, 0, 0},
        {"just outside the side tolerance", 0, 0, 10, 0, 5, -0.00011, True, False, True, True, 1, -0.00011},
        {"just inside the side tolerance", 0, 0, 10, 0, 5, -0.00009, True, False, True, True, 0, -0.00009},
        {"zero-length side, point on it", 3, 3, 3, 3, 3, 3, False, True, True, True, 0, 0},
        {"zero-length side, point away", 3, 3, 3, 3, 4, 3, False, False, False, False, 1, 1},
    };
    for (double ox : {0.0, E0}) {
        const double oy = ox == 0 ? 0 : N0;
        for (const Row& r : rows) {
            SCOPED_TRACE(std::string(r.what) + (ox == 0 ? " (small)" : " (survey size)"));
            const double x1 = r.x1 + ox, y1 = r.y1 + oy, x2 = r.x2 + ox, y2 = r.y2 + oy, px = r.px + ox, py = r.py + oy;
            EXPECT_EQ(FNRIGHTOF(x1, y1, x2, y2, px, py), r.rightOf);
            EXPECT_EQ(FNONLINE(x1, y1, x2, y2, px, py), r.onLine);
            EXPECT_EQ(FNONLINE2(x1, y1, x2, y2, px, py, 0.001, False), r.onSegment1mm);
            EXPECT_EQ(FNONLINE2(x1, y1, x2, y2, px, py, 0.001, True), r.onWholeLine1mm);
            EXPECT_EQ(FNONLINE3(x1, y1, x2, y2, px, py, 1e-4), r.side);
            EXPECT_NEAR(FNPERPENDICULAR(x1, y1, x2, y2, px, py), r.perpendicular, 1e-9);
        }
    }
    // A NaN never lies inside an edge.
    EXPECT_EQ(FNONLINE3(0, 0, 10, 0, NaN, 1, 1e-4), 1);
    EXPECT_EQ(FNRIGHTOF(0, 0, 10, 0, NaN, -1), False);
}

TEST(Geomcalc, BoxesTable) {
    struct Row {
        const char* what;
        double x1, y1, x2, y2, px, py;
        int16_t inBox, inBox2;  // FNINBOX2 with tol 1e-4
    };
    const Row rows[] = {
        {"inside", 0, 0, 10, 5, 3, 3, True, True},
        {"corners in the other order", 10, 5, 0, 0, 3, 3, True, True},
        {"on the boundary", 0, 0, 10, 5, 10, 2, True, True},
        {"just outside, within the widening", 0, 0, 10, 5, 10.00005, 2, False, True},
        {"outside", 0, 0, 10, 5, 11, 2, False, False},
        {"a flat box holds the points on it", 0, 2, 10, 2, 4, 2, True, True},
        {"NaN", 0, 0, 10, 5, NaN, 2, False, False},
    };
    for (double ox : {0.0, E0}) {
        const double oy = ox == 0 ? 0 : N0;
        for (const Row& r : rows) {
            SCOPED_TRACE(std::string(r.what) + (ox == 0 ? " (small)" : " (survey size)"));
            EXPECT_EQ(FNINBOX(r.x1 + ox, r.y1 + oy, r.x2 + ox, r.y2 + oy, r.px + ox, r.py + oy), r.inBox);
            EXPECT_EQ(FNINBOX2(r.x1 + ox, r.y1 + oy, r.x2 + ox, r.y2 + oy, r.px + ox, r.py + oy, 1e-4), r.inBox2);
        }
    }
}

TEST(Geomcalc, QuadrilateralAndTriangleInBoxTable) {
    // An arrow-head quadrilateral (not convex): (0,0) (10,5) (0,10) (4,5).
    struct Quad {
        double px, py;
        int16_t inside;
    };
    const Quad quads[] = {{6, 5, True}, {2, 5, False}, {0, 0, True} /*corner*/, {5, 2.5, True} /*side*/, {11, 5, False}};
    for (double ox : {0.0, E0}) {
        const double oy = ox == 0 ? 0 : N0;
        for (const Quad& q : quads)
            EXPECT_EQ(FNINBOX3(ox, oy, 10 + ox, 5 + oy, ox, 10 + oy, 4 + ox, 5 + oy, q.px + ox, q.py + oy), q.inside)
                << q.px << "," << q.py;
    }

    struct Tri {
        const char* what;
        double x1, y1, x2, y2, x3, y3;
        int16_t inBox;
    };
    // The box (0,0)-(10,10), passed maximum corner first in the second run.
    const Tri tris[] = {
        {"a vertex inside", 5, 5, 20, 5, 20, 20, True},
        {"edges cross, no vertex inside", -5, 5, 15, 4, 15, 6, True},
        {"box wholly inside the triangle", -100, -100, 100, -100, 0, 100, True},
        {"touching a corner", 10, 10, 20, 10, 20, 20, True},
        {"outside", 11, 0, 20, 0, 20, 10, False},
        {"zero area, crossing", -5, 5, 15, 5, 25, 5, True},
        {"zero area, outside", -5, 15, 15, 15, 25, 15, False},
    };
    for (double ox : {0.0, E0}) {
        const double oy = ox == 0 ? 0 : N0;
        for (const Tri& t : tris) {
            SCOPED_TRACE(t.what);
            EXPECT_EQ(TRIANGLEINBOX(t.x1 + ox, t.y1 + oy, t.x2 + ox, t.y2 + oy, t.x3 + ox, t.y3 + oy, ox, oy, 10 + ox,
                                    10 + oy),
                      t.inBox);
            EXPECT_EQ(TRIANGLEINBOX(t.x3 + ox, t.y3 + oy, t.x2 + ox, t.y2 + oy, t.x1 + ox, t.y1 + oy, 10 + ox, 10 + oy,
                                    ox, oy),
                      t.inBox);
        }
    }
}

TEST(Geomcalc, LineIntersectsBoxTable) {
    struct Row {
        const char* what;
        double bx1, by1, bx2, by2, sx1, sy1, sx2, sy2;
        int16_t hit;
        double cx1, cy1, cx2, cy2;
        int32_t clip1, clip2;
    };
    const Row rows[] = {
        {"wholly inside keeps its ends", 0, 0, 10, 10, 2, 3, 8, 7, True, 2, 3, 8, 7, 0, 0},
        {"crossing, ends in the segment's order", 0, 0, 10, 10, 15, 5, -5, 5, True, 10, 5, 0, 5, 1, 1},
        {"entering from below", 10, 10, 0, 0, 5, -5, 5, 5, True, 5, 0, 5, 5, 1, 0},
        {"missing", 0, 0, 10, 10, 11, 0, 20, 10, False, 0, 0, 0, 0, 0, 0},
        {"along the boundary", 0, 0, 10, 10, -5, 10, 5, 10, True, 0, 10, 5, 10, 1, 0},
        {"a box that holds everything", 1e38, 1e38, -1e38, -1e38, 1, 2, 3, 4, True, 1, 2, 3, 4, 0, 0},
    };
    for (double ox : {0.0, E0}) {
        const double oy = ox == 0 ? 0 : N0;
        for (const Row& r : rows) {
            SCOPED_TRACE(std::string(r.what) + (ox == 0 ? " (small)" : " (survey size)"));
            const bool huge = std::abs(r.bx1) > 1e30;
            const double bo = huge ? 0 : ox, bn = huge ? 0 : oy;
            double cx1 = -1, cy1 = -1, cx2 = -1, cy2 = -1;
            int32_t c1 = -1, c2 = -1;
            EXPECT_EQ(LINEINTERSECTSBOX(r.bx1 + bo, r.by1 + bn, r.bx2 + bo, r.by2 + bn, r.sx1 + ox, r.sy1 + oy,
                                        r.sx2 + ox, r.sy2 + oy, cx1, cy1, cx2, cy2, c1, c2),
                      r.hit);
            if (!r.hit) {
                EXPECT_EQ(cx1, -1);  // nothing written
                continue;
            }
            EXPECT_NEAR(cx1, r.cx1 + ox, 1e-9);
            EXPECT_NEAR(cy1, r.cy1 + oy, 1e-9);
            EXPECT_NEAR(cx2, r.cx2 + ox, 1e-9);
            EXPECT_NEAR(cy2, r.cy2 + oy, 1e-9);
            EXPECT_EQ(c1, r.clip1);
            EXPECT_EQ(c2, r.clip2);
        }
    }
    double a, b, c, d;
    int32_t e, f;
    EXPECT_EQ(LINEINTERSECTSBOX(0, 0, 10, 10, NaN, 1, 2, 2, a, b, c, d, e, f), False);
}

TEST(Geomcalc, AnglesTable) {
    struct Row {
        double a, b, expected;
    };
    const Row folds[] = {
        {7.0, 0, 7.0 - 6.28318530717958},  // reduced to one turn
        {-0.5, 0, 6.28318530717958 - 0.5},
        {1.0, 1.0, 0},                      // equal bearings give 0
        {0.2, 6.0, 0.2 - 6.0 + 6.28318530717958},
        {6.0, 0.2, 5.8},
    };
    for (const Row& r : folds) {
        const double v = FNANGLE(r.a, r.b);
        EXPECT_NEAR(v, r.expected, 1e-12) << r.a << " " << r.b;
        EXPECT_GE(v, 0);
        EXPECT_LT(v, 6.28318530717958);
    }
    // Angle at B from arm BA to arm BC, anticlockwise: a square taken
    // anticlockwise is reflex (3 pi / 2) at each corner, clockwise a right angle.
    for (double ox : {0.0, E0}) {
        const double oy = ox == 0 ? 0 : N0;
        EXPECT_NEAR(FNLINEANGLE(ox, oy, 10 + ox, oy, 10 + ox, 10 + oy), 3 * Pi / 2, 1e-12);
        EXPECT_NEAR(FNLINEANGLE(10 + ox, 10 + oy, 10 + ox, oy, ox, oy), Pi / 2, 1e-12);
        EXPECT_NEAR(FNLINEANGLE(ox, oy, 5 + ox, oy, 10 + ox, oy), Pi, 1e-12);
    }
    struct Par {
        double b1, b2;
        int16_t parallel;
    };
    const Par pars[] = {{1.0, 1.00004, True}, {1.0, 1.0 + Pi, True}, {0.00002, 2 * Pi - 0.00002, True},
                        {1.0, 1.0001, False}, {1.0, 1.0 + Pi / 2, False}};
    for (const Par& p : pars) EXPECT_EQ(ARELINESPARALLEL(p.b1, p.b2, 5e-5), p.parallel) << p.b1 << " " << p.b2;

    EXPECT_NEAR(FNASN(0.5), Pi / 6, 1e-12);
    EXPECT_NEAR(FNASN(-1), -Pi / 2, 1e-12);
    for (double bad : {1.0000001, -2.0, NaN}) {
        try {
            FNASN(bad);
            ADD_FAILURE() << bad;
        } catch (const kvr::rt::Error& e) {
            EXPECT_EQ(e.number(), 5);
        }
    }
}

TEST(Geomcalc, EqualityTable) {
    struct Row {
        double a, b, tol;
        int16_t equals2;
    };
    const Row rows[] = {{1.0, 1.0001, 1e-4, True} /*a difference equal to the tolerance counts*/,
                        {1.0, 1.00011, 1e-4, False},
                        {E0, E0 + 1e-9, 1e-8, True},
                        {N0, N0 + 2e-8, 1e-8, False},
                        {-999, -999.00009, 0.0001, True},
                        {NaN, NaN, 1, False}};
    for (const Row& r : rows) EXPECT_EQ(FNEQUALS2(r.a, r.b, r.tol), r.equals2) << r.a << " " << r.b;
    EXPECT_EQ(FNEQUALS(N0, N0), True);
    EXPECT_EQ(FNEQUALS(N0, N0 + 1e-6), False);
    EXPECT_EQ(FNEQUALS(0.1 + 0.2, 0.3), True);
    // Truth values combine bitwise.
    EXPECT_EQ(FNEQUALS(1, 1) & FNINBOX(0, 0, 1, 1, 0.5, 0.5), -1);
    EXPECT_EQ(~FNEQUALS(1, 2), -1);
}

TEST(Geomcalc, LinesAndInterpolationTable) {
    for (double ox : {0.0, E0}) {
        const double oy = ox == 0 ? 0 : N0;
        double slope = 0, intercept = 0;
        CALCSLOPEANDINTERCEPT(ox, oy, 4 + ox, 2 + oy, slope, intercept);
        EXPECT_DOUBLE_EQ(slope, 0.5);
        EXPECT_NEAR(slope * (ox + 2) + intercept, oy + 1, 1e-6);
        CALCSLOPEANDINTERCEPT(3 + ox, oy, 3 + ox, 9 + oy, slope, intercept);
        EXPECT_GT(std::abs(slope), 1e8);  // vertical

        EXPECT_NEAR(FNINTERPOLATEY(ox, oy, 10 + ox, 20 + oy, 2.5 + ox), oy + 5, 1e-9);
        EXPECT_EQ(FNINTERPOLATEY(ox, 7, ox, 9, 123), 7);  // vertical: the first y
        EXPECT_DOUBLE_EQ(FN3DDISTANCE(ox, oy, 100, 3 + ox, 4 + oy, 112), 13);

        // Level 105 on an edge rising from 100 to 110 over (0,0)-(10,20).
        double x = -1, y = -1, fraction = -1, distance = -1;
        int16_t found = 0, rising = 0;
        INTERPOLATEONTOLINE(ox, oy, 100, 10 + ox, 20 + oy, 110, 105, x, y, found, fraction, distance, rising);
        EXPECT_EQ(found, True);
        EXPECT_NEAR(x, ox + 5, 1e-9);
        EXPECT_NEAR(y, oy + 10, 1e-9);
        EXPECT_DOUBLE_EQ(fraction, 0.5);
        EXPECT_NEAR(distance, std::sqrt(500.0) / 2, 1e-9);
        EXPECT_EQ(rising, True);
        // Falling edge, level at an end, outside the range, a flat edge.
        INTERPOLATEONTOLINE(ox, oy, 110, 10 + ox, oy, 100, 100, x, y, found, fraction, distance, rising);
        EXPECT_EQ(found, True);
        EXPECT_NEAR(x, ox + 10, 1e-9);
        EXPECT_EQ(rising, False);
        INTERPOLATEONTOLINE(ox, oy, 100, 10 + ox, oy, 110, 111, x, y, found, fraction, distance, rising);
        EXPECT_EQ(found, False);
        INTERPOLATEONTOLINE(ox, oy, 100, 10 + ox, oy, 100, 100, x, y, found, fraction, distance, rising);
        EXPECT_EQ(found, False);
    }
    double unused = 42, z = 0;
    INTERPOLATEALONGLINE(10, 100, 30, 110, 25, unused, z);
    EXPECT_DOUBLE_EQ(z, 107.5);
    EXPECT_EQ(unused, 42);
    INTERPOLATEALONGLINE(10, 100, 10, 110, 25, unused, z);
    EXPECT_DOUBLE_EQ(z, 100);
}

TEST(Geomcalc, RotationsAndPolarTable) {
    struct Row {
        double x, y, angle;  // about the centre, in local coordinates
        double ccwX, ccwY;   // ROTATEXYAROUNDAB (anticlockwise)
        double cwX, cwY;     // ROTATEXYCLOCKWISEAROUNDAB
    };
    const Row rows[] = {
        {10, 0, Pi / 2, 0, 10, 0, -10},    // +X turns towards +Y
        {0, 10, Pi / 2, -10, 0, 10, 0},    // north turns clockwise to east
        {3, 4, Pi, -3, -4, -3, -4},
        {5, 0, 0, 5, 0, 5, 0},
    };
    for (double ox : {0.0, E0}) {
        const double oy = ox == 0 ? 0 : N0;
        for (const Row& r : rows) {
            double xr, yr;
            // The single-precision angle costs up to about 1e-7 of a radian.
            ROTATEXYAROUNDAB(r.x + ox, r.y + oy, static_cast<float>(r.angle), ox, oy, xr, yr);
            EXPECT_NEAR(xr, r.ccwX + ox, 1e-5);
            EXPECT_NEAR(yr, r.ccwY + oy, 1e-5);
            ROTATEXYCLOCKWISEAROUNDAB(r.x + ox, r.y + oy, r.angle, ox, oy, xr, yr);
            EXPECT_NEAR(xr, r.cwX + ox, 1e-9);
            EXPECT_NEAR(yr, r.cwY + oy, 1e-9);
        }
        // The outputs may be the inputs' own variables.
        double x = 10 + ox, y = oy;
        ROTATEXYCLOCKWISEAROUNDAB(x, y, Pi / 2, ox, oy, x, y);
        EXPECT_NEAR(x, ox, 1e-9);
        EXPECT_NEAR(y, oy - 10, 1e-9);

        double px, py;
        PRC(ox, oy, Pi / 6, 10, px, py, 0, 0);
        EXPECT_NEAR(px, ox + 5, 1e-9);
        EXPECT_NEAR(py, oy + 10 * std::cos(Pi / 6), 1e-9);
    }
}
