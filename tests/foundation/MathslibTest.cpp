#include <gtest/gtest.h>

#include <cmath>
#include <functional>

#include "JobSettings.h"
#include "MATHSLIB.h"
#include "RtError.h"
#include "TestSupport.h"

using kvr::test::errorNumberOf;

using namespace MATHSLIB;

namespace {
constexpr double E0 = 500000, N0 = 6000000;

}  // namespace

TEST(Mathslib, BearingDistanceAndPolarPointTable) {
    struct Row {
        const char* what;
        double dE, dN;
        double bearing, distance;
    };
    const Row rows[] = {
        {"north", 0, 10, 0, 10},          {"east", 10, 0, PI_2, 10},      {"south", 0, -10, PI, 10},
        {"west (exactly 3 pi/2)", -10, 0, PI3_2, 10}, {"to itself", 0, 0, PI_2, 0},
        {"north-east", 10, 10, PI / 4, std::sqrt(200.0)}, {"south-west", -3, -4, PI + std::atan(0.75), 5},
        {"north-west", -5, 5, 7 * PI / 4, std::sqrt(50.0)},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.what);
        double b, d;
        calcBearingDistance(E0, N0, E0 + r.dE, N0 + r.dN, b, d, 0);
        EXPECT_NEAR(b, r.bearing, 1e-12);
        EXPECT_NEAR(d, r.distance, 1e-9);
        double E, N;
        calcPolarPoint(E0, N0, r.bearing, r.distance, E, N, 0);
        EXPECT_NEAR(E, E0 + r.dE, 1e-9);
        EXPECT_NEAR(N, N0 + r.dN, 1e-9);
    }
    double b, d, E, N;
    calcBearingDistance(0, 0, -10, 0, b, d, 0);
    EXPECT_EQ(b, PI3_2);
    // Cardinal bearings give exact offsets: no residue on the other axis.
    calcPolarPoint(E0, N0, PI_2, 25, E, N, 0);
    EXPECT_EQ(N, N0);
    EXPECT_EQ(E, E0 + 25);
    calcPolarPoint(E0, N0, PI, 25, E, N, 0);
    EXPECT_EQ(E, E0);

    // Scale modes: grid distance = ground distance x factor; 0 counts as 1.
    kvr::ScaleFactor = 2;
    kvr::StringScaleFactor = 4;
    calcBearingDistance(0, 0, 0, 100, b, d, 1);
    EXPECT_DOUBLE_EQ(d, 50);
    calcBearingDistance(0, 0, 0, 100, b, d, 2);
    EXPECT_DOUBLE_EQ(d, 25);
    calcPolarPoint(0, 0, 0, 10, E, N, 1);
    EXPECT_DOUBLE_EQ(N, 20);
    kvr::ScaleFactor = 0;
    calcPolarPoint(0, 0, 0, 10, E, N, 1);
    EXPECT_DOUBLE_EQ(N, 10);
}

TEST(Mathslib, IntersectionsTable) {
    struct Row {
        const char* what;
        double E1, N1, b1, E2, N2, b2;
        int16_t ok;
        double E, N;  // relative to point 1 when ok
    };
    const Row rows[] = {
        {"north line and east line", 0, 0, 0, -50, 30, PI_2, -1, 0, 30},
        {"east line first", 0, 30, PI_2, 10, 0, 0, -1, 10, 0},
        {"both east-west", 0, 0, PI_2, 0, 10, PI3_2, 0, 0, 0},
        {"equal bearings from different points", 0, 0, 0.3, 10, 0, 0.3, 0, 0, 0},
        {"0 and pi on different north-south lines", 0, 0, 0, 10, 0, PI, 0, 0, 0},
        {"diagonals", 0, 0, PI / 4, 10, 0, 7 * PI / 4, -1, 5, 5},
        // Crossings 150 km away on the Easting are refused on either side.
        {"150 km east, 50 km north", 0, 0, std::atan2(150000.0, 50000.0), 150000, 0, 0, 0, 0, 0},
        {"150 km west, 50 km north", 0, 0, 2 * PI - std::atan2(150000.0, 50000.0), -150000, 0, 0, 0, 0, 0},
        {"50 km west, 50 km north", 0, 0, 7 * PI / 4, -50000, 0, 0, -1, -50000, 50000},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.what);
        double E = 0, N = 0;
        double E1 = r.E1 + E0, N1 = r.N1 + N0, E2 = r.E2 + E0, N2 = r.N2 + N0, b1 = r.b1, b2 = r.b2;
        EXPECT_EQ(calcBearingIntersection(E1, N1, b1, E2, N2, b2, E, N), r.ok);
        if (r.ok) {
            EXPECT_NEAR(E, E1 + r.E, 1e-6);
            EXPECT_NEAR(N, N1 + r.N, 1e-6);
        } else {
            EXPECT_EQ(E, 1e20);
            EXPECT_EQ(N, 1e20);
        }
    }

    struct Seg {
        const char* what;
        double x1, y1, x2, y2, x3, y3, x4, y4;
        int16_t hit;
        double X, Y;
    };
    const Seg segs[] = {
        {"horizontal A, vertical B", 0, 5, 10, 5, 4, 0, 4, 10, -1, 4, 5},
        {"vertical A, sloping B", 3, 0, 3, 10, 0, 0, 10, 10, -1, 3, 3},
        {"crossing outside B", 0, 0, 10, 10, 20, 0, 20, 1, 0, 20, 20},
        {"collinear", 0, 0, 10, 10, 2, 2, 8, 8, 0, 0, 0},
        {"both vertical", 1, 0, 1, 5, 2, 0, 2, 5, 0, 1, 0},
    };
    for (const Seg& s : segs) {
        SCOPED_TRACE(s.what);
        double X, Y;
        int16_t hit = 5;
        intersectSegments(s.x1 + E0, s.y1 + N0, s.x2 + E0, s.y2 + N0, s.x3 + E0, s.y3 + N0, s.x4 + E0, s.y4 + N0, X,
                          Y, hit);
        EXPECT_EQ(hit, s.hit);
        EXPECT_NEAR(X, s.X + E0, 1e-6);
        EXPECT_NEAR(Y, s.Y + N0, 1e-6);
    }
}

TEST(Mathslib, CircleCentreTable) {
    struct Row {
        const char* what;
        double x1, y1, x2, y2, x3, y3;
        int16_t ok;
        double cx, cy, r;
    };
    const Row rows[] = {
        {"chords along both axes", 0, 0, 10, 0, 0, 10, -1, 5, 5, std::sqrt(50.0)},
        {"vertical chord first", 0, 0, 0, 10, 10, 10, -1, 5, 5, std::sqrt(50.0)},
        {"horizontal chord second", 0, 10, 10, 0, 20, 0, -1, 15, 15, std::sqrt(250.0)},
        {"general", 1, 2, 7, 4, 3, 9, -1, 0, 0, 0},  // checked by equal distances
        {"collinear", 0, 0, 5, 5, 10, 10, 0, 0, 0, 0},
        {"within 0.0001 of a line", 0, 0, 10, 0, 5, 0.00009, 0, 0, 0, 0},
        {"two points within 0.001", 0, 0, 0.0005, 0, 3, 7, 0, 0, 0, 0},
    };
    for (double ox : {0.0, E0}) {
        const double oy = ox == 0 ? 0 : N0;
        for (const Row& r : rows) {
            SCOPED_TRACE(std::string(r.what) + (ox == 0 ? " (small)" : " (survey size)"));
            double cx = -7, cy = -7, rad = -7;
            EXPECT_EQ(calcCircleCentre(r.x1 + ox, r.y1 + oy, r.x2 + ox, r.y2 + oy, r.x3 + ox, r.y3 + oy, cx, cy, rad),
                      r.ok);
            if (!r.ok) {
                EXPECT_EQ(cx, -7);  // outputs untouched
                continue;
            }
            for (auto [x, y] : {std::pair{r.x1, r.y1}, {r.x2, r.y2}, {r.x3, r.y3}})
                EXPECT_NEAR(std::hypot(x + ox - cx, y + oy - cy), rad, 1e-8);
            if (r.r > 0) {
                EXPECT_NEAR(cx, r.cx + ox, 1e-8);
                EXPECT_NEAR(cy, r.cy + oy, 1e-8);
                EXPECT_NEAR(rad, r.r, 1e-8);
            }
        }
    }
}

TEST(Mathslib, RootsAnglesAndCentroid) {
    EXPECT_EQ(safeSqr(-1e-15), 0);
    EXPECT_EQ(safeSqr(16), 4);
    EXPECT_EQ(errorNumberOf([] { safeSqr(-1); }), 5);
    EXPECT_EQ(arcCos(1.0000000001), 0);
    EXPECT_EQ(arcCos(-1), PI);
    EXPECT_NEAR(arcCos(0.5), PI / 3, 1e-12);
    EXPECT_EQ(errorNumberOf([] { arcCos(1.1); }), 5);

    struct Diff {
        double a, b, expected;
    };
    // q is rounded to single precision on the way, so results carry about 1e-7.
    const Diff diffs[] = {{0.1, TWO_PI - 0.1, 0.2}, {3, -3, TWO_PI - 6}, {1, 1, 0}, {0.5, 2.5, 2}, {10, 0, 2 * TWO_PI - 10}};
    for (const Diff& d : diffs) EXPECT_NEAR(angleDifference(d.a, d.b), d.expected, 1e-6) << d.a << " " << d.b;

    EXPECT_NEAR(bearingToMathAngle(0), PI_2, 1e-12);
    EXPECT_NEAR(bearingToMathAngle(PI_2), 0, 1e-12);
    EXPECT_NEAR(bearingToMathAngle(PI), 270 * PI / 180, 1e-12);
    EXPECT_NEAR(bearingToMathAngle(0.1 * PI / 180), 90 * PI / 180, 1e-12);  // whole degrees

    double x, y;
    triangleCentroid(E0, N0, E0 + 3, N0, E0, N0 + 6, x, y);
    EXPECT_NEAR(x, E0 + 1, 1e-9);
    EXPECT_NEAR(y, N0 + 2, 1e-9);
    EXPECT_DOUBLE_EQ(calcPlanDistance(E0, N0, E0 + 3, N0 + 4), 5);
}

TEST(Mathslib, FormatBearingTable) {
    const double sec = PI / 180 / 3600;
    struct Row {
        int16_t format;
        double bearing;
        const char* text;
    };
    const Row rows[] = {
        {0, (45 * 3600 + 30 * 60 + 15) * sec, "045'30'15.0"},
        {0, (359 * 3600 + 59 * 60 + 59.97) * sec, "000'00'00.0"},  // a full circle reads as north
        {0, TWO_PI, "000'00'00.0"},
        {0, -PI_2, "270'00'00.0"},
        {0, 0, "000'00'00.0"},
        {0, (12 * 3600 + 59 * 60 + 59.95) * sec, "013'00'00.0"},
        {0, (7 * 3600 + 5 * 60 + 9.25) * sec, "007'05'09.3"},
        {1, 1.5, "1.5000000"},
        {2, PI, "200.00000"},
        {3, 1, ""},
    };
    for (const Row& r : rows) {
        kvr::BearingFormat = r.format;
        EXPECT_EQ(formatBearing(r.bearing, 0, 0, "00.0"), r.text) << r.bearing;
    }
    kvr::BearingFormat = 0;
    EXPECT_EQ(formatBearing((45 * 3600 + 30 * 60 + 15) * sec, -1, -1, "00"), "045\xC2\xB0" "30'15\"");
}
