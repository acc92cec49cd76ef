// Alignment geometry: points at a chainage and offset on straights, arcs of
// both hands and spirals, chainage and offset of points against them (the
// spiral by iteration), and the crossing of bearing lines, each case also at
// survey-size coordinates.
#include <gtest/gtest.h>

#include <cmath>
#include <tuple>

#include "Algi.h"

using namespace Algi;

namespace {

constexpr double HalfTurn = 1.570796326794895;
// Survey-size start points beside the origin.
constexpr double Origins[][2] = {{0, 0}, {531200, 181400}};

}  // namespace

TEST(Algi, TheAngleConstantsAreTheProgramsLiterals) {
    EXPECT_EQ(Pi, 3.14159265358979);
    EXPECT_EQ(HalfPi, 3.14159265358979 / 2);
    EXPECT_EQ(TwoPi, 6.28318530717958);
    EXPECT_NE(Pi, 3.141592653589793);
}

TEST(Algi, ChainageAndOffsetOnStraightsAndArcs) {
    struct Case {
        const char* name;
        double R, x, y;  // relative to the start point
        double chainage, offset, bearing;
    };
    const double quarter = 100 * HalfTurn;
    const Case cases[] = {
        {"straight, right of the line", 0, 1, 10, 10, 1, 0},
        {"straight, left of the line", 0, -1, 10, 10, -1, 0},
        {"right arc, on it", 100, 100, 100, quarter, 0, HalfTurn},
        {"right arc, outside", 100, 100, 101, quarter, -1, HalfTurn},
        {"right arc, inside", 100, 100, 99, quarter, 1, HalfTurn},
        {"left arc, on it", -100, -100, 100, quarter, 0, -HalfTurn},
        {"left arc, outside", -100, -100, 101, quarter, 1, -HalfTurn},
        {"right arc, just behind its start", 100, -0.001, -0.1, 628.2, 0, 6.28},
    };
    for (const auto& o : Origins)
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(c.name) + (o[0] ? " at survey size" : ""));
            double ch = 0, off = 0, rad = -5, brg = -5;
            PointToChainageOffset(1000, o[0], o[1], 0, c.R, c.R, 0, o[0] + c.x, o[1] + c.y, ch, off, rad, brg);
            const double tol = c.chainage == 628.2 ? 0.1 : 1e-6;
            EXPECT_NEAR(ch, 1000 + c.chainage, tol);
            EXPECT_NEAR(off, c.offset, c.chainage == 628.2 ? 0.01 : 1e-6);
            EXPECT_EQ(rad, c.R);
            EXPECT_NEAR(brg, c.bearing, c.chainage == 628.2 ? 0.01 : 1e-9);
        }
}

TEST(Algi, PointsAtChainageAgreeWithTheCircleAndRoundTrip) {
    // On arcs of both hands, the point at chainage s and offset o lies on the
    // circle of radius |R| - o (right) about the centre, and reading it back
    // gives s and o again.
    for (const auto& o : Origins)
        for (double R : {250.0, -250.0})
            for (double b0 : {0.0, 0.7, 4.0})
                for (double s : {0.0, 12.5, 180.0, 700.0})
                    for (double offset : {-3.0, 0.0, 4.5}) {
                        double x, y, rad = 0, brg;
                        SpiralPointAtDistance(500 + s, offset, 500, o[0], o[1], b0, R, R, 0, x, y, rad, brg);
                        const double cx = o[0] + R * std::sin(b0 + HalfTurn), cy = o[1] + R * std::cos(b0 + HalfTurn);
                        const double expected = R > 0 ? R - offset : -R + offset;
                        EXPECT_NEAR(std::hypot(x - cx, y - cy), expected, 1e-6) << R << " " << b0 << " " << s;
                        EXPECT_EQ(rad, R);
                        EXPECT_NEAR(brg, b0 + s / R, 1e-12);
                        double ch, off, r2, b2;
                        PointToChainageOffset(500, o[0], o[1], b0, R, R, 0, x, y, ch, off, r2, b2);
                        const double turn = std::abs(R) * TwoPi;
                        // Within one turn of the start (a point at the start may read a whole turn on).
                        EXPECT_NEAR(std::remainder(ch - 500 - s, turn), 0, 1e-5) << R << " " << s;
                        EXPECT_GE(ch, 500 - 1e-9);
                        EXPECT_LT(ch, 500 + turn + 1e-6);
                        EXPECT_NEAR(off, offset, 1e-6);
                    }
    // On a straight the radius output is left alone.
    double x, y, rad = 42, brg;
    SpiralPointAtDistance(110, 2, 100, 10, 20, HalfTurn, 0, 0, 0, x, y, rad, brg);
    EXPECT_EQ(rad, 42);
    EXPECT_NEAR(x, 20, 1e-9);
    EXPECT_NEAR(y, 18, 1e-9);
    EXPECT_EQ(brg, HalfTurn);
    // At the start of an arc: the start point moved by the offset, bearing b0.
    SpiralPointAtDistance(100, 1, 100, 10, 20, 0, 50, 50, 0, x, y, rad, brg);
    EXPECT_NEAR(x, 11, 1e-12);
    EXPECT_NEAR(y, 20, 1e-12);
    EXPECT_EQ(brg, 0);
}

TEST(Algi, SpiralSeriesAndChainageIteration) {
    // A spiral of RL = 200 * 80 from a straight: at its start the radius is
    // 1E+15 in size; along it the radius is RL / L and the tangent turns by
    // L^2 / (2 RL); the series point lies within millimetres of the clothoid
    // integrated by brute force.
    const double RL = 16000;
    for (const auto& o : Origins)
        for (double R1 : {200.0, -200.0}) {
            double x, y, rad = 0, brg;
            SpiralPointAtDistance(0, 0, 0, o[0], o[1], 0, 0, R1, RL, x, y, rad, brg);
            EXPECT_EQ(std::abs(rad), 1E15);
            EXPECT_NEAR(x, o[0], 1e-9);
            EXPECT_NEAR(y, o[1], 1e-9);
            for (double L : {20.0, 50.0, 80.0}) {
                SpiralPointAtDistance(L, 0, 0, o[0], o[1], 0, 0, R1, RL, x, y, rad, brg);
                EXPECT_NEAR(rad, (R1 > 0 ? 1 : -1) * RL / L, 1e-9);
                const double turn = L * L / (2 * RL);
                EXPECT_NEAR(brg, R1 > 0 ? turn : TwoPi - turn, 1e-12);
                // Brute force: the tangent bearing at s is s^2 / (2 RL), turning right for R1 > 0.
                double bx = 0, by = 0;
                const int n = 20000;
                for (int i = 0; i < n; ++i) {
                    const double s = (i + 0.5) * L / n;
                    const double b = (R1 > 0 ? 1 : -1) * s * s / (2 * RL);
                    bx += std::sin(b) * L / n;
                    by += std::cos(b) * L / n;
                }
                EXPECT_NEAR(x - o[0], bx, 0.002) << L;
                EXPECT_NEAR(y - o[1], by, 0.002) << L;
                // The iteration finds the chainage (within its 2 mm stop) and
                // the offset of a point set off the spiral.
                double px, py, r2 = 0, b2;
                SpiralPointAtDistance(L, 1.5, 0, o[0], o[1], 0, 0, R1, RL, px, py, r2, b2);
                double ch, off, r3 = 0, b3;
                PointToChainageOffset(0, o[0], o[1], 0, 0, R1, RL, px, py, ch, off, r3, b3);
                EXPECT_NEAR(ch, L, 0.01) << L << " " << R1;
                EXPECT_NEAR(off, 1.5, 0.01) << L << " " << R1;
            }
        }
}

TEST(Algi, SpiralsOfNoLengthAndFarPointsEnd) {
    // A point at a spiral's start, one far off it, and a spiral constant of
    // next to nothing: the search ends within its passes with numbers.
    for (const auto& [x, y, rl] : {std::tuple{0.0, 0.0, 16000.0}, std::tuple{5000.0, -3000.0, 16000.0},
                                   std::tuple{1.0, 10.0, 1e-12}, std::tuple{1.0, 10.0, -50.0}}) {
        double ch = 0, off = 0, rad = 0, brg = 0;
        PointToChainageOffset(0, 0, 0, 0, 0, 200, rl, x, y, ch, off, rad, brg);
        EXPECT_FALSE(std::isnan(ch)) << x << " " << rl;
    }
}

TEST(Algi, IntersectBearings) {
    for (const auto& o : Origins) {
        double x1 = o[0], y1 = o[1], b1 = 0, x2 = o[0] + 10, y2 = o[1], b2 = 3.14159265358979 / 4, X, Y;
        ASSERT_TRUE(IntersectBearings(x1, y1, b1, x2, y2, b2, X, Y));
        EXPECT_NEAR(X, o[0], 1e-9);
        EXPECT_NEAR(Y, o[1] - 10, 1e-9);
        // Parallel, also the opposite way: no crossing.
        b1 = 0.3, b2 = 0.3 + 3.14159265358979;
        EXPECT_FALSE(IntersectBearings(x1, y1, b1, x2, y2, b2, X, Y));
        EXPECT_EQ(X, 1E20);
        EXPECT_EQ(Y, 1E20);
        b2 = 0.3;
        EXPECT_FALSE(IntersectBearings(x1, y1, b1, x2, y2, b2, X, Y));
        // Any two crossing lines: the crossing lies on both.
        for (double a : {0.2, 1.0, 2.5, 4.0})
            for (double b : {0.5, 3.0, 5.5}) {
                if (std::abs(std::tan(a) - std::tan(b)) < 1e-3) continue;
                ASSERT_TRUE(IntersectBearings(x1, y1, a, x2, y2, b, X, Y));
                EXPECT_NEAR(std::sin(a) * (Y - y1) - std::cos(a) * (X - x1), 0, 1e-6);
                EXPECT_NEAR(std::sin(b) * (Y - y2) - std::cos(b) * (X - x2), 0, 1e-6);
            }
    }
}
