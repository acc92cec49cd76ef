#include <gtest/gtest.h>

#include <cmath>

#include "JobSettings.h"
#include "MATHSLIB.h"
#include "RtError.h"

using namespace MATHSLIB;

namespace {

struct BearingCase {
    const char* name;
    double e1, n1, e2, n2;
    double bearing, distance;
};

}  // namespace

TEST(MATHSLIB, BearingAndDistanceTable) {
    const double r = std::sqrt(2.0) * 10.0;
    const BearingCase cases[] = {
        {"north", 0, 0, 0, 10, 0.0, 10},
        {"east", 0, 0, 10, 0, HALF_PI, 10},
        {"south", 0, 0, 0, -10, PI, 10},
        {"west", 0, 0, -10, 0, THREE_HALF_PI, 10},
        {"same point", 5, 5, 5, 5, HALF_PI, 0},
        {"north-east", 0, 0, 10, 10, PI / 4, r},
        {"south-east", 0, 0, 10, -10, 3 * PI / 4, r},
        {"south-west", 0, 0, -10, -10, 5 * PI / 4, r},
        {"north-west", 0, 0, -10, 10, 7 * PI / 4, r},
        {"survey size", 500000, 6000000, 500030, 6000040, std::atan2(30.0, 40.0), 50},
    };
    for (const auto& c : cases) {
        double b = -1, d = -1;
        calcBearingDistance(c.e1, c.n1, c.e2, c.n2, b, d, 0);
        EXPECT_NEAR(b, c.bearing, 1e-12) << c.name;
        EXPECT_NEAR(d, c.distance, 1e-9) << c.name;
    }
    // The cardinal results are the program's constants exactly.
    double b, d;
    calcBearingDistance(0, 0, -3, 0, b, d, 0);
    EXPECT_EQ(b, THREE_HALF_PI);
    calcBearingDistance(0, 0, 0, 3, b, d, 0);
    EXPECT_EQ(b, 0.0);
}

TEST(MATHSLIB, ScaleModesPickTheJobFactors) {
    kvr::ScaleFactor = 0.9996;
    kvr::StringScaleFactor = 2.0;
    double b, d;
    calcBearingDistance(0, 0, 0, 99.96, b, d, 1);
    EXPECT_NEAR(d, 100.0, 1e-9);
    calcBearingDistance(0, 0, 0, 100, b, d, 2);
    EXPECT_NEAR(d, 50.0, 1e-12);
    calcBearingDistance(0, 0, 0, 100, b, d, 7);
    EXPECT_NEAR(d, 100.0, 1e-12);

    double e, n;
    calcPolarPoint(0, 0, 0.0, 100, e, n, 1);
    EXPECT_NEAR(n, 99.96, 1e-9);
    kvr::ScaleFactor = 0.0;  // counts as 1
    calcPolarPoint(0, 0, 0.0, 100, e, n, 1);
    EXPECT_EQ(n, 100.0);
}

TEST(MATHSLIB, PolarPointCardinalBearingsAreExact) {
    struct {
        double bearing, dE, dN;
    } const cases[] = {{0.0, 0, 25}, {HALF_PI, 25, 0}, {PI, 0, -25}, {THREE_HALF_PI, -25, 0}};
    for (const auto& c : cases) {
        double e, n;
        calcPolarPoint(500000.125, 6000000.25, c.bearing, 25, e, n, 0);
        EXPECT_EQ(e, 500000.125 + c.dE) << c.bearing;
        EXPECT_EQ(n, 6000000.25 + c.dN) << c.bearing;
    }
    double e, n;
    calcPolarPoint(100, 200, PI / 6, 10, e, n, 0);
    EXPECT_NEAR(e, 105.0, 1e-12);
    EXPECT_NEAR(n, 200 + 10 * std::cos(PI / 6), 1e-12);
}

TEST(MATHSLIB, BearingIntersection) {
    double e, n;
    // North from (0, 0) and east-west through (50, 30).
    EXPECT_TRUE(calcBearingIntersection(0, 0, 0.0, 50, 30, HALF_PI, e, n));
    EXPECT_NEAR(e, 0.0, 1e-9);
    EXPECT_NEAR(n, 30.0, 1e-9);
    // North-east from the origin meets north-west from (100, 0) at (50, 50).
    EXPECT_TRUE(calcBearingIntersection(500000, 6000000, PI / 4, 500100, 6000000, 7 * PI / 4, e, n));
    EXPECT_NEAR(e, 500050.0, 1e-6);
    EXPECT_NEAR(n, 6000050.0, 1e-6);

    // Refusals give 1e20.
    EXPECT_FALSE(calcBearingIntersection(0, 0, HALF_PI, 10, 10, THREE_HALF_PI, e, n));
    EXPECT_EQ(e, 1e20);
    EXPECT_EQ(n, 1e20);
    EXPECT_FALSE(calcBearingIntersection(0, 0, 0.3, 10, 0, 0.3, e, n));
    EXPECT_FALSE(calcBearingIntersection(0, 0, 0.0, 10, 0, PI, e, n));
}

TEST(MATHSLIB, BearingIntersectionLimitHoldsEastAndWest) {
    // Line 1 from the origin; line 2 runs north through E = +-x, so the
    // crossing lies x east or west and 50 km north of point 1.
    auto cross = [](double x, double& e, double& n) {
        const double b = std::atan2(x, 50000.0);
        return calcBearingIntersection(0, 0, b < 0 ? b + TWO_PI : b, x, 0, 0.0, e, n);
    };
    double e, n;
    EXPECT_FALSE(cross(150000, e, n));
    EXPECT_EQ(e, 1e20);
    EXPECT_FALSE(cross(-150000, e, n));
    EXPECT_EQ(e, 1e20);
    EXPECT_TRUE(cross(90000, e, n));
    EXPECT_NEAR(e, 90000.0, 1e-6);
    EXPECT_NEAR(n, 50000.0, 1e-6);
    EXPECT_TRUE(cross(-90000, e, n));
    EXPECT_NEAR(e, -90000.0, 1e-6);
}

TEST(MATHSLIB, IntersectSegments) {
    double x, y;
    bool hit;
    // Horizontal A, vertical B crossing it.
    intersectSegments(0, 5, 10, 5, 3, 0, 3, 10, x, y, hit);
    EXPECT_TRUE(hit);
    EXPECT_DOUBLE_EQ(x, 3);
    EXPECT_DOUBLE_EQ(y, 5);
    // Vertical A.
    intersectSegments(3, 0, 3, 10, 0, 0, 10, 10, x, y, hit);
    EXPECT_TRUE(hit);
    EXPECT_DOUBLE_EQ(y, 3);
    // Lines cross beyond segment B.
    intersectSegments(0, 0, 10, 10, 20, 0, 30, -10, x, y, hit);
    EXPECT_FALSE(hit);
    EXPECT_NEAR(x, 10, 1e-12);
    EXPECT_NEAR(y, 10, 1e-12);
    // Collinear and parallel segments: no hit, output at point 1.
    intersectSegments(1, 1, 2, 2, 3, 3, 4, 4, x, y, hit);
    EXPECT_FALSE(hit);
    EXPECT_EQ(x, 1);
    EXPECT_EQ(y, 1);
    intersectSegments(1, 0, 1, 5, 2, 0, 2, 5, x, y, hit);
    EXPECT_FALSE(hit);
    // Survey size.
    intersectSegments(500000, 6000000, 500010, 6000010, 500000, 6000010, 500010, 6000000, x, y, hit);
    EXPECT_TRUE(hit);
    EXPECT_NEAR(x, 500005, 1e-6);
    EXPECT_NEAR(y, 6000005, 1e-6);
}

TEST(MATHSLIB, CircleCentre) {
    double cx = -1, cy = -1, r = -1;
    EXPECT_TRUE(calcCircleCentre(0, 0, 10, 0, 0, 10, cx, cy, r));
    EXPECT_NEAR(cx, 5, 1e-12);
    EXPECT_NEAR(cy, 5, 1e-12);
    EXPECT_NEAR(r, 7.0710678118654755, 1e-12);

    EXPECT_TRUE(calcCircleCentre(500000 + 3, 6000000 + 4, 500000 - 5, 6000000, 500000, 6000000 - 5, cx, cy, r));
    EXPECT_NEAR(cx, 500000, 1e-6);
    EXPECT_NEAR(cy, 6000000, 1e-6);
    EXPECT_NEAR(r, 5, 1e-6);

    cx = cy = r = 42;
    EXPECT_FALSE(calcCircleCentre(0, 0, 1, 1, 2, 2, cx, cy, r));
    EXPECT_FALSE(calcCircleCentre(0, 0, 0.0005, 0, 0, 10, cx, cy, r));
    EXPECT_EQ(cx, 42);
    EXPECT_EQ(r, 42);
}

TEST(MATHSLIB, SmallHelpers) {
    double x, y;
    triangleCentroid(0, 0, 3, 0, 0, 3, x, y);
    EXPECT_DOUBLE_EQ(x, 1);
    EXPECT_DOUBLE_EQ(y, 1);
    EXPECT_DOUBLE_EQ(calcPlanDistance(500000, 6000000, 500003, 6000004), 5);

    EXPECT_EQ(safeSqr(-1e-15), 0.0);
    EXPECT_EQ(safeSqr(16), 4.0);
    try {
        safeSqr(-1);
        FAIL() << "no error";
    } catch (const kvr::rt::Error& e) {
        EXPECT_EQ(e.number(), 5);
    }
    EXPECT_EQ(arcCos(1 - 1e-10), 0.0);
    EXPECT_EQ(arcCos(-1), PI);
    EXPECT_NEAR(arcCos(0.5), std::acos(0.5), 1e-14);
    EXPECT_THROW(arcCos(1.5), kvr::rt::Error);

    EXPECT_NEAR(angleDifference(0.1, TWO_PI - 0.1), 0.2, 1e-6);
    EXPECT_NEAR(angleDifference(3, -3), TWO_PI - 6, 1e-6);
    EXPECT_NEAR(angleDifference(1, 0.5), 0.5, 1e-6);

    EXPECT_DOUBLE_EQ(bearingToMathAngle(0), HALF_PI);
    EXPECT_DOUBLE_EQ(bearingToMathAngle(HALF_PI), 0);
    EXPECT_DOUBLE_EQ(bearingToMathAngle(PI), 270 * PI / 180);
    EXPECT_DOUBLE_EQ(bearingToMathAngle(PI / 4), HALF_PI / 2);
}

TEST(MATHSLIB, FormatBearingInTheThreeUnits) {
    auto dms = [](double d, double m, double s) { return (d + m / 60 + s / 3600) / DEGREES_PER_RADIAN; };
    struct {
        double bearing;
        const char* text;
    } const degrees[] = {
        {dms(45, 30, 15), "045'30'15.0"},
        {0.0, "000'00'00.0"},
        {HALF_PI, "090'00'00.0"},
        {PI, "180'00'00.0"},
        {-HALF_PI, "270'00'00.0"},
        {dms(359, 59, 59.97), "000'00'00.0"},
        {TWO_PI, "000'00'00.0"},
        {TWO_PI + dms(1, 2, 3), "001'02'03.0"},
        {dms(12, 59, 59.99), "013'00'00.0"},
        {dms(7, 5, 9.44), "007'05'09.4"},
    };
    for (const auto& c : degrees) EXPECT_EQ(formatBearing(c.bearing, false, false, "00.0"), c.text) << c.bearing;
    EXPECT_EQ(formatBearing(dms(45, 30, 15), true, true, "00.00"), "045\u00B030'15.00\"");

    kvr::BearingFormat = 1;
    EXPECT_EQ(formatBearing(1.23456789, false, false, "00.0"), "1.2345679");
    kvr::BearingFormat = 2;
    EXPECT_EQ(formatBearing(HALF_PI, false, false, "00.0"), "100.00000");
    kvr::BearingFormat = 5;
    EXPECT_EQ(formatBearing(HALF_PI, false, false, "00.0"), "");
}
