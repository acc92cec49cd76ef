// Whole turns taken off or added to an angle in constant time, whatever its
// size: the same as the loops that step a turn at a time for angles those
// loops finish on, and an answer at once for angles they would never finish.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "SectLine.h"
#include "geomcalc.h"

namespace {

constexpr double Turn = 6.28318530717958;

double loopDown(double a, bool orEqual) {
    while (orEqual ? a >= Turn : a > Turn) a -= Turn;
    return a;
}
double loopUp(double a) {
    while (a < 0) a += Turn;
    return a;
}

TEST(AngleTurns, AgreeWithTheLoopsAndEndOnAnyAngle) {
    for (double a : {0.0, 1.0, Turn, Turn + 1e-12, 2 * Turn, 3.5, 7.0, 13.0, 100.0, 12345.678, -0.5, -Turn, -7.0,
                     -100.0, -12345.678}) {
        EXPECT_NEAR(geomcalc::turnsDown(a), loopDown(a, false), 1e-9) << a;
        EXPECT_NEAR(geomcalc::turnsDown(a, Turn, true), loopDown(a, true), 1e-9) << a;
        EXPECT_NEAR(geomcalc::turnsUp(a), loopUp(a), 1e-9) << a;
    }
    // Exactly one turn stays one turn, as the loop leaves it.
    EXPECT_EQ(geomcalc::turnsDown(Turn), Turn);
    EXPECT_EQ(geomcalc::turnsDown(Turn, Turn, true), 0.0);
    // Far beyond a turn: within one turn at once.
    for (double a : {1e300, 1e20, -1e300}) {
        const double down = geomcalc::turnsDown(geomcalc::turnsUp(a));
        EXPECT_GE(down, 0.0) << a;
        EXPECT_LE(down, Turn) << a;
    }
    const double inf = std::numeric_limits<double>::infinity();
    EXPECT_EQ(geomcalc::turnsDown(inf), inf);
    EXPECT_TRUE(std::isnan(geomcalc::turnsUp(std::nan(""))));
}

// The element geometry with bearings no alignment has: an answer, at once.
TEST(AngleTurns, ElementGeometryEndsOnAbsurdBearings) {
    for (double b0 : {1e300, -1e300, 1e18}) {
        double e = 0, n = 0, bearing = 0, radius = 0;
        bool ok = false;
        SectLine::pointOnElement(10, 0, 1000, 2000, b0, std::nullopt, 0, 0, 0, e, n, bearing, radius, ok);
        EXPECT_TRUE(ok) << b0;
        double chainage = 0, offset = 0;
        bool found = false;
        SectLine::chainageOffsetOnElement(0, 1000, 2000, b0, 500, 0, 1010, 2010, 0, 0, chainage, offset, radius,
                                               bearing, found);
        EXPECT_TRUE(found) << b0;
    }
}

}  // namespace
