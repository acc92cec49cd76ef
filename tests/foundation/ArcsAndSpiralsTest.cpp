#include <gtest/gtest.h>

#include <cmath>

#include "INTRI.h"
#include "MATHSLIB.h"
#include "sectlin2.h"

namespace {
constexpr double E0 = 500000, N0 = 6000000;
constexpr double Pi = MATHSLIB::PI;

struct Station {
    double E, N, bearing;
};

// A point further along a curve whose curvature changes linearly from k0
// (positive turning clockwise) by dk per metre: the bearing is exact, the
// position integrated with Simpson's rule.
Station along(Station s, double k0, double dk, double length) {
    auto bearing = [&](double t) { return s.bearing + k0 * t + dk * t * t / 2; };
    const int n = 4000;
    const double h = length / n;
    double e = 0, nn = 0;
    for (int i = 0; i <= n; ++i) {
        const double w = (i == 0 || i == n) ? 1 : (i % 2 ? 4 : 2);
        e += w * std::sin(bearing(i * h));
        nn += w * std::cos(bearing(i * h));
    }
    return {s.E + e * h / 3, s.N + nn * h / 3, bearing(length)};
}

}  // namespace

TEST(ArcsAndSpirals, ArcThroughThreePointsTable) {
    struct Row {
        const char* what;
        double x1, y1, x2, y2, x3, y3;
        double radius, cx, cy, tangent;
    };
    const Row rows[] = {
        {"clockwise", 0, 10, 10, 0, 0, -10, 10, 0, 0, Pi},
        {"anticlockwise", 0, -10, 10, 0, 0, 10, -10, 0, 0, 0},
        {"vertical first chord", 0, 0, 0, 10, 10, 10, 50.0, 5, 5, 0},  // radius checked below
        {"horizontal second chord", 5, 5, 0, 0, 10, 0, 50.0, 5, 0, 0},
    };
    for (double ox : {0.0, E0}) {
        const double oy = ox == 0 ? 0 : N0;
        for (const Row& r : rows) {
            SCOPED_TRACE(std::string(r.what) + (ox == 0 ? " (small)" : " (survey size)"));
            double radius, cx, cy, tangent;
            INTRI::calcArcThroughPoints(r.x1 + ox, r.y1 + oy, r.x2 + ox, r.y2 + oy, r.x3 + ox, r.y3 + oy, radius, cx,
                                        cy, tangent);
            EXPECT_NEAR(cx, r.cx + ox, 1e-8);
            EXPECT_NEAR(cy, r.cy + oy, 1e-8);
            const double expectedRadius = r.radius == 50.0 ? std::hypot(r.x1 - r.cx, r.y1 - r.cy) : std::abs(r.radius);
            EXPECT_NEAR(std::abs(radius), expectedRadius, 1e-8);
            if (r.radius != 50.0) {
                EXPECT_NEAR(radius, r.radius, 1e-8);
                EXPECT_NEAR(tangent, r.tangent, 1e-12);
            }
            // The tangent at point 2 is square to the radius there and points
            // the way of travel: clockwise for a positive radius.
            double toCentre, d;
            MATHSLIB::calcBearingDistance(r.x2 + ox, r.y2 + oy, cx, cy, toCentre, d, 0);
            const double turn = std::remainder(toCentre - tangent, 2 * Pi);
            EXPECT_NEAR(turn, radius > 0 ? Pi / 2 : -Pi / 2, 1e-9);
        }
    }
    // Collinear points: a straight with the bearing from point 1 to point 2,
    // centre untouched.
    double radius, cx = -1, cy = -1, tangent;
    INTRI::calcArcThroughPoints(E0, N0, E0 + 10, N0 + 10, E0 + 20, N0 + 20, radius, cx, cy, tangent);
    EXPECT_EQ(radius, 1e20);
    EXPECT_NEAR(tangent, Pi / 4, 1e-12);
    EXPECT_EQ(cx, -1);
}

TEST(ArcsAndSpirals, TransitionSpiralFindsTheOriginTable) {
    // A clothoid with A^2 = 50000 laid out from a known origin; each row
    // passes two points of it (or of its mirror image) and must get the
    // origin back.
    const double A2 = 50000;
    struct Row {
        const char* what;
        double sign;       // +1 turns clockwise, -1 anticlockwise
        double l1, l2;     // distances from the origin of the start and the end
        bool reversed;     // travelled from the origin's far side towards it
    };
    const Row rows[] = {
        {"tightening clockwise", 1, 100, 200, false},
        {"tightening anticlockwise", -1, 100, 200, false},
        {"from a straight", 1, 0, 100, false},
        {"easing out clockwise", 1, 200, 100, true},
    };
    const Station origin{E0 + 1234.5, N0 + 678.9, 0.7};
    for (const Row& r : rows) {
        SCOPED_TRACE(r.what);
        const double k = r.sign / A2;  // curvature grows by 1 / A^2 per metre
        Station s1 = along(origin, 0, k, r.l1), s2 = along(origin, 0, k, r.l2);
        double startCh = 1000, endCh = 1000 + std::abs(r.l2 - r.l1);
        double startR = r.l1 == 0 ? 0 : r.sign * A2 / r.l1, endR = r.sign * A2 / r.l2;
        Station start = s1, end = s2;
        if (r.reversed) {
            // Travelling the other way: the end lies nearer the origin.
            start = {s1.E, s1.N, s1.bearing + Pi};
            end = {s2.E, s2.N, s2.bearing + Pi};
            startR = -r.sign * A2 / r.l1;
            endR = -r.sign * A2 / r.l2;
        }
        double ch = startCh, E = start.E, N = start.N, b = start.bearing, R = startR, param = 0;
        sectlin2::calcTransitionSpiral(ch, E, N, b, R, param, endCh, end.E, end.N, end.bearing, endR, 0);
        EXPECT_NEAR(param, A2, 1e-6);
        EXPECT_NEAR(E, origin.E, 1e-4);
        EXPECT_NEAR(N, origin.N, 1e-4);
        const double originBearing = r.reversed ? origin.bearing + Pi : origin.bearing;
        EXPECT_NEAR(std::remainder(b - originBearing, 2 * Pi), 0, 1e-9);
        EXPECT_NEAR(ch, r.reversed ? endCh + r.l2 : startCh - r.l1, 1e-6);
        EXPECT_EQ(R, r.l1 == 0 ? 9999999.9989 : startR);
    }

    // The worked case: from a straight at chainage 100 to radius 500 at 200.
    double ch = 100, E = E0, N = N0, b = 0, R = 0, param = 0;
    Station end = along({E0, N0, 0}, 0, 1.0 / 50000, 100);
    sectlin2::calcTransitionSpiral(ch, E, N, b, R, param, 200, end.E, end.N, end.bearing, 500, 0);
    EXPECT_NEAR(ch, 100, 1e-9);
    EXPECT_NEAR(param, 50000, 1e-6);
    EXPECT_EQ(R, 9999999.9989);
    EXPECT_NEAR(E, E0, 1e-4);
    EXPECT_NEAR(N, N0, 1e-4);

    // Equal radii: nothing changes.
    ch = 5, E = 1, N = 2, b = 3, R = 400, param = 7;
    sectlin2::calcTransitionSpiral(ch, E, N, b, R, param, 50, 9, 9, 9, 400, 0);
    EXPECT_EQ(ch, 5);
    EXPECT_EQ(E, 1);
    EXPECT_EQ(R, 400);
    EXPECT_EQ(param, 7);
}

TEST(ArcsAndSpirals, AngleUnitsTable) {
    const double dms = (123 + 45 / 60.0 + 56.78 / 3600) * Pi / 180;
    struct Row {
        double angle;
        int16_t unit;
        double radians;
    };
    const Row rows[] = {
        {1234556.78, 0, dms},
        {1234556, 0, (123 + 45 / 60.0 + 56 / 3600.0) * Pi / 180},  // whole seconds read as DDDMMSS
        {56.78, 0, 56.78 / 3600 * Pi / 180},
        {4556.78, 0, (45 / 60.0 + 56.78 / 3600) * Pi / 180},
        {45, 0, 45 / 3600.0 * Pi / 180},
        {900000, 0, 90 * Pi / 180},
        {-1234556.78, 0, -dms},
        {200, 2, Pi},
        {180, 3, Pi},
        {1.5, 1, 1.5},
        {1.5, 7, 1.5},
    };
    for (const Row& r : rows) EXPECT_NEAR(sectlin2::angleToRadians(r.angle, r.unit), r.radians, 1e-13) << r.angle;
}
