// COGO points: the relation of two points and a third, polar points, points
// along lines and arcs of both hands, runs of points along an element, the
// two points at given distances and circle walks. Every table has a row at
// survey-size coordinates.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "JobSettings.h"
#include "Progometer.h"
#include "cogoPoint.h"

namespace {

// Tests cogoPoint and COGOInfo with table-driven cases. Each table runs twice, at the origin and
// at survey coordinates of half a million and six million, so precision loss at large coordinates
// shows within the 1e-7 tolerances. The cases cover the relation of two points, a third point
// against a line or arc, coordinates from distance and offset, runs of points whose start,
// interval and end are in-out parameters, two-distance intersections, and circle walks. Tests that
// change kvr::ScaleFactor reset the job settings before ending.
constexpr double Pi = 3.14159265358979;
constexpr double E0 = 500000, N0 = 6000000;

struct Origin {
    double e, n;
};
const Origin origins[] = {{0, 0}, {E0, N0}};

}  // namespace

TEST(CogoPoint, RelationOfTwoPoints) {
    struct Case {
        const char* what;
        double z1, x2, y2, z2;
        double HD, Sd, htDiff, grade;
    };
    // The second case gives HD 4, Sd sqrt(4^2 + 2^2) = sqrt 20 and grade 2/4 = 0.5. A level of
    // -999 counts as missing: height difference and grade are 0, and Sd falls back to the plan
    // distance 5. Points at one place in plan give grade 0 rather than an infinite value.
    const Case cases[] = {
        {"two new points", 0, 3, 4, 0, 5, 5, 0, 0},
        {"a rise of 2 over 4", 10, 4, 0, 12, 4, std::sqrt(20.0), 2, 0.5},
        {"one level missing", -999, 3, 4, 12, 5, 5, 0, 0},
        {"the same place in plan", 10, 0, 0, 12, 0, 2, 2, 0},
    };
    for (const Origin o : origins)
        for (const Case& c : cases) {
            const cogoPoint a(o.e, o.n, c.z1), b(o.e + c.x2, o.n + c.y2, c.z2);
            // No third point and a radius of 0: only the two-point relation.
            const COGOInfo info = a.InfoTo(b, nullptr, 0);
            EXPECT_NEAR(info.HD, c.HD, 1e-9) << c.what;
            EXPECT_NEAR(info.Sd, c.Sd, 1e-9) << c.what;
            EXPECT_EQ(info.htDiff, c.htDiff) << c.what;
            EXPECT_EQ(info.grade, c.grade) << c.what;
            EXPECT_TRUE(std::isfinite(info.grade));
        }
}

TEST(CogoPoint, ThirdPointAgainstLineAndArcs) {
    struct Case {
        const char* what;
        double radius, x3, y3, dist, offs;
    };
    // The base runs east from A to B over 10. A point right of travel (negative y) has a positive
    // offset. A radius of ±5 on a chord of 10 is a semicircle centred at (5,0). (5,4) is 1 inside
    // and (5,-6) is 1 outside, both reached along the arc at a quarter of the circle, 5π/2. A
    // radius of 3 is under half the chord, so the base is treated as a line.
    const Case cases[] = {
        {"right of a line", 0, 4, -3, 4, 3},
        {"left of a line", 0, 4, 3, 4, -3},
        {"inside an arc curving right", 5, 5, 4, 5 * Pi / 2, 1},
        {"on an arc curving right", 5, 10, 0, 5 * Pi, 0},
        {"outside an arc curving left", -5, 5, -6, 5 * Pi / 2, 1},
        {"a radius under half the chord is a line", 3, 4, -3, 4, 3},
    };
    for (const Origin o : origins)
        for (const Case& c : cases) {
            const cogoPoint a(o.e, o.n, 10), b(o.e + 10, o.n, 20), t(o.e + c.x3, o.n + c.y3, 0);
            COGOInfo info;
            ASSERT_TRUE(info.calculate(a, b, &t, c.radius)) << c.what;
            EXPECT_NEAR(info.thirdDist, c.dist, 1e-7) << c.what;
            EXPECT_NEAR(info.thirdOffs, c.offs, 1e-7) << c.what;
            // A is at 10 and B at 20 over 10 units, so the grade line at distance d is 10 + d. The
            // third point's height difference is its level 0 minus that.
            EXPECT_NEAR(info.thirdHtDiff, 0 - (10 + c.dist), 1e-7) << c.what;
            EXPECT_NEAR(info.thirdHD, std::hypot(c.x3, c.y3), 1e-7);
            // The angle difference equals the change of bearing modulo 2π. The added 4π keeps
            // fmod's argument positive.
            EXPECT_NEAR(std::fmod(info.thirdAngleDiff - (info.thirdBrg - info.brg) + 4 * Pi, 2 * Pi), 0, 1e-9);
        }
    const cogoPoint a(E0, N0), b(E0 + 10, N0);
    COGOInfo info;
    info.thirdAngleDiff = 7;
    // The third point lies on A. The 7 set beforehand shows that the angle difference is left
    // alone.
    info.calculate(a, b, &a, 0);
    EXPECT_EQ(info.thirdBrg, 0) << "a third point on the base has bearing 0";
    EXPECT_EQ(info.thirdAngleDiff, 7) << "and leaves the angle difference";
}

TEST(CogoPoint, PointsFromPolarAndAlongElements) {
    struct Case {
        const char* what;
        double radius, dist, offs, x, y;
    };
    // Positive offsets lie right of the direction of travel on lines and arcs alike. The arc of
    // radius 5 peaks at (5,5), and an offset of 1 moves toward its centre to (5,4). The arc of
    // radius -5 dips to (5,-5), and an offset of 1 moves away to (5,-6).
    const Case cases[] = {
        {"right of a line", 0, 4, 2, 4, -2},
        {"left of a line", 0, 4, -2, 4, 2},
        {"the middle of an arc curving right", 5, 5 * Pi / 2, 0, 5, 5},
        {"inside it", 5, 5 * Pi / 2, 1, 5, 4},
        {"the middle of an arc curving left", -5, 5 * Pi / 2, 0, 5, -5},
        {"outside it", -5, 5 * Pi / 2, 1, 5, -6},
        {"a radius under half the chord is a line", 3, 4, 0, 4, 0},
    };
    for (const Origin o : origins) {
        const cogoPoint a(o.e, o.n, 10), b(o.e + 10, o.n, 20);
        for (const Case& c : cases) {
            const std::optional<cogoPoint> p = a.computeCoords(&b, c.radius, c.dist, c.offs);
            ASSERT_TRUE(p) << c.what;
            EXPECT_NEAR(p->Easting, o.e + c.x, 1e-7) << c.what;
            EXPECT_NEAR(p->Northing, o.n + c.y, 1e-7) << c.what;
            EXPECT_NEAR(p->Altitude, 10 + c.dist, 1e-9) << "the straight grade, also on arcs";
        }
        // CoordsFromPolar from A, using the relation to (3,4,12), gives that point back with its
        // level but no number or label.
        const COGOInfo info = a.InfoTo(cogoPoint(o.e + 3, o.n + 4, 12), nullptr, 0);
        const std::optional<cogoPoint> p = a.CoordsFromPolar(&info);
        ASSERT_TRUE(p);
        EXPECT_NEAR(p->Easting, o.e + 3, 1e-9);
        EXPECT_NEAR(p->Northing, o.n + 4, 1e-9);
        EXPECT_EQ(p->Altitude, 12);
        EXPECT_TRUE(p->PointNumber.empty() && p->Label.empty());
        EXPECT_FALSE(a.CoordsFromPolar(nullptr));
        EXPECT_FALSE(a.computeCoords(nullptr, 0, 1, 1));
    }
}

TEST(CogoPoint, RunsOfPointsAlongAnElement) {
    struct Case {
        const char* what;
        double radius, start, inter, end, startOffs, endOffs;
        double startAfter, interAfter, endAfter;
        std::vector<std::pair<double, double>> points;  // (x, y) from the start of the line
    };
    const double inf = std::numeric_limits<double>::infinity();
    // The end of 0 becomes the line length 30. Swapped ends are put in order, and an interval of 0
    // becomes the whole run. The end point is added once even when off the interval (25 after 20).
    // Offsets grow linearly, so 0 to 2 over 20 gives -1 at 10. The arc case is a semicircle of
    // length 15π about (15,0): 24 along it turns 24/15 = 1.6 radians.
    const Case cases[] = {
        {"the end point once", 0, 0, 10, 25, 0, 0, 0, 10, 25, {{0, 0}, {10, 0}, {20, 0}, {25, 0}}},
        {"an end of 0 is the whole line", 0, 0, 10, 0, 0, 0, 0, 10, 30, {{0, 0}, {10, 0}, {20, 0}, {30, 0}}},
        {"ends exchanged", 0, 25, 10, 5, 0, 0, 5, 10, 25, {{5, 0}, {15, 0}, {25, 0}}},
        {"an interval of 0 is the whole run", 0, 5, 0, 25, 0, 0, 5, 20, 25, {{5, 0}, {25, 0}}},
        {"start equal to end", 0, 5, 4, 5, 0, 0, 5, 4, 5, {{5, 0}, {5, 0}}},
        {"no interval at all", 0, 5, 0, 5, 0, 0, 5, 0, 5, {{5, 0}}},
        {"a negative interval", 0, 5, -3, 25, 0, 0, 5, -3, 25, {{5, 0}}},
        {"offsets from 0 to 2", 0, 0, 10, 20, 0, 2, 0, 10, 20, {{0, 0}, {10, -1}, {20, -2}}},
        {"an arc of the chord's radius", 15, 0, 24, 0, 0, 0, 0, 24, 15 * Pi,
         {{0, 0}, {15 + 15 * std::sin(1.6 - Pi / 2), 15 * std::cos(1.6 - Pi / 2)}, {30, 0}}},
    };
    for (const Origin o : origins) {
        const cogoPoint a(o.e, o.n, 0), b(o.e + 30, o.n, 0);
        for (const Case& c : cases) {
            // Copies, because the call writes the normalised start, interval and end back.
            double start = c.start, inter = c.inter, end = c.end;
            const auto run = a.CalcPointsAlongLine(&b, start, inter, end, c.startOffs, c.endOffs, c.radius, "KB");
            ASSERT_TRUE(run) << c.what;
            EXPECT_EQ(start, c.startAfter) << c.what;
            EXPECT_EQ(inter, c.interAfter) << c.what;
            EXPECT_NEAR(end, c.endAfter, 1e-12) << c.what;
            ASSERT_EQ(run->size(), c.points.size()) << c.what;
            for (size_t i = 0; i < run->size(); ++i) {
                EXPECT_NEAR((*run)[i].Easting, o.e + c.points[i].first, 1e-7) << c.what << " " << i;
                EXPECT_NEAR((*run)[i].Northing, o.n + c.points[i].second, 1e-7) << c.what << " " << i;
                EXPECT_EQ((*run)[i].Label, i == 0 ? "KB/ST" : "KB");
            }
        }
        double start = 0, inter = 1, end = 0;
        // Here a radius under half the chord, 10 against 15, fails, while computeCoords treats the
        // same thing as a line.
        EXPECT_FALSE(a.CalcPointsAlongLine(&b, start, inter, end, 0, 0, 10, "KB")) << "a radius under half the chord";
        start = 0, inter = 1e-9, end = 30;
        // An interval of 1e-9 over 30 would mean 3e10 points, so the run is refused.
        EXPECT_FALSE(a.CalcPointsAlongLine(&b, start, inter, end, 0, 0, 0, "KB")) << "too many points";
        start = inf, inter = 1, end = 30;
        EXPECT_FALSE(a.CalcPointsAlongLine(&b, start, inter, end, 0, 0, 0, "KB"));
        EXPECT_FALSE(a.CalcPointsAlongLine(nullptr, start, inter, end, 0, 0, 0, "KB"));
    }
}

TEST(CogoPoint, PointsAtTwoDistances) {
    struct Case {
        const char* what;
        double d1, d2;
        bool meet;
        double x1, y1, x2, y2;
    };
    const double h = std::sqrt(75.0);
    // A and B are 10 apart. Distances of 10 and 10 meet at x = 5, y = ±sqrt(100 - 25), with the
    // first result right of A to B (negative y). 5 + 5 touch once, giving the same point twice. 2
    // + 2 fall short, 1 and 20 leave one circle inside the other, and a distance of 0 is refused.
    const Case cases[] = {
        {"touching circles", 5, 5, true, 5, 0, 5, 0},
        {"two solutions", 10, 10, true, 5, -h, 5, h},
        {"circles apart", 2, 2, false, 0, 0, 0, 0},
        {"one inside the other", 1, 20, false, 0, 0, 0, 0},
        {"a distance of 0", 0, 10, false, 0, 0, 0, 0},
    };
    for (const Origin o : origins) {
        const cogoPoint a(o.e, o.n, 10), b(o.e + 10, o.n, 20);
        for (const Case& c : cases) {
            // The -1 values show that a failed call leaves the outputs untouched.
            cogoPoint r1(-1, -1, -1), r2(-1, -1, -1);
            ASSERT_EQ(a.calcDistIntersect(&b, c.d1, c.d2, r1, r2), c.meet) << c.what;
            if (!c.meet) {
                EXPECT_EQ(r1.Easting, -1) << "untouched";
                continue;
            }
            EXPECT_NEAR(r1.Easting, o.e + c.x1, 1e-7) << c.what;
            EXPECT_NEAR(r1.Northing, o.n + c.y1, 1e-7) << c.what << ": the first is right of A to B";
            EXPECT_NEAR(r2.Easting, o.e + c.x2, 1e-7) << c.what;
            EXPECT_NEAR(r2.Northing, o.n + c.y2, 1e-7) << c.what;
            // Both hits lie at x = 5, halfway along A to B, and take level 15, midway between 10
            // and 20.
            EXPECT_NEAR(r1.Altitude, 15, 1e-7);
            EXPECT_EQ(r2.Altitude, r1.Altitude);
        }
        cogoPoint r1, r2;
        EXPECT_FALSE(a.calcDistIntersect(&a, 5, 5, r1, r2)) << "coincident points";
        EXPECT_FALSE(a.calcDistIntersect(nullptr, 5, 5, r1, r2));
    }
}

TEST(CogoPoint, CircleWalks) {
    struct Case {
        const char* what;
        double start, end, step, endAfter;
        std::vector<std::pair<double, double>> points;
    };
    const double s = std::sqrt(0.5);
    // Bearings run clockwise from north: 0 is (0,1) and π/2 is (1,0). An end equal to the start
    // becomes start + 2π - step, so the first point is not repeated. An end below the start gets
    // 2π added. A short last step lands exactly on the end: 0, 0.4, 0.8, 1.
    const Case cases[] = {
        {"a quarter", 0, Pi / 2, Pi / 8, Pi / 2,
         {{0, 1}, {std::sin(Pi / 8), std::cos(Pi / 8)}, {s, s}, {std::cos(Pi / 8), std::sin(Pi / 8)}, {1, 0}}},
        {"a whole circle stops a step short", 0, 0, Pi / 2, 6.28318530717958 - Pi / 2,
         {{0, 1}, {1, 0}, {0, -1}, {-1, 0}}},
        {"through north", 3 * Pi / 2, Pi / 2, Pi / 4, Pi / 2 + 6.28318530717958,
         {{-1, 0}, {-s, s}, {0, 1}, {s, s}, {1, 0}}},
        {"the last step short", 0, 1, 0.4, 1, {{0, 1}, {std::sin(0.4), std::cos(0.4)}, {std::sin(0.8), std::cos(0.8)},
                                              {std::sin(1.0), std::cos(1.0)}}},
    };
    for (const Origin o : origins) {
        const cogoPoint centre(o.e, o.n, 7);
        for (const Case& c : cases) {
            double end = c.end;
            const std::vector<cogoPoint> pts = centre.calcCircle(c.start, end, c.step, 1);
            EXPECT_NEAR(end, c.endAfter, 1e-12) << c.what;
            ASSERT_EQ(pts.size(), c.points.size()) << c.what;
            for (size_t i = 0; i < pts.size(); ++i) {
                EXPECT_NEAR(pts[i].Easting, o.e + c.points[i].first, 1e-9) << c.what << " " << i;
                EXPECT_NEAR(pts[i].Northing, o.n + c.points[i].second, 1e-9) << c.what << " " << i;
                EXPECT_EQ(pts[i].Altitude, 7);
            }
        }
    }
    const cogoPoint centre(E0, N0);
    const double nan = std::numeric_limits<double>::quiet_NaN();
    struct Empty {
        const char* what;
        double start, end, step, radius;
    };
    // Each case gives no points: radius 0, a step of 0 or below, a step so fine that 6/1e-300
    // points would be needed, or a NaN start.
    for (const Empty& c : {Empty{"radius 0", 0, 1, 0.1, 0}, Empty{"step 0", 0, 1, 0, 1},
                           Empty{"a negative step", 0, 1, -0.1, 1}, Empty{"a step too fine", 0, 6, 1e-300, 1},
                           Empty{"a bearing that is no number", nan, 1, 0.1, 1}}) {
        double end = c.end;
        EXPECT_TRUE(centre.calcCircle(c.start, end, c.step, c.radius).empty()) << c.what;
    }
    kvr::ScaleFactor = 2;
    double end = Pi / 2;
    // With scale factor 2, the default mode 1 scales the radius (E0 + 2). Mode 0 in the next call
    // leaves radius 1.
    EXPECT_NEAR(centre.calcCircle(Pi / 2, end, 1, 1).front().Easting, E0 + 2, 1e-9) << "scale mode 1 by default";
    end = Pi / 2;
    EXPECT_NEAR(centre.calcCircle(Pi / 2, end, 1, 1, nullptr, 0).front().Easting, E0 + 1, 1e-9);
    // Restores the job defaults so later tests do not see the scale factor of 2.
    kvr::resetJobSettings();
}

TEST(CogoPoint, CircleWalkLetsEventsRunThroughItsIndicator) {
    kvr::ui::KVR_Progometer progress;
    const cogoPoint centre(E0, N0);
    size_t nestedPoints = 0;
    int nestedUpdates = -1;
    progress.onPercent = [&](int percent) {
        // The hook starts one nested walk, the first time the walk reaches 50 percent.
        if (percent != 50 || nestedUpdates >= 0) return;
        const int before = progress.updates();
        double end = 1;
        nestedPoints = centre.calcCircle(0, end, 1.0 / 1024, 1, &progress).size();
        nestedUpdates = progress.updates() - before;
    };
    double end = 2;
    const size_t n = centre.calcCircle(0, end, 1.0 / 1024, 1, &progress).size();
    // 2 / (1/1024) = 2048 steps, plus the start, is 2049 points. The nested walk to 1 gives 1025.
    EXPECT_EQ(n, 2049u);
    EXPECT_EQ(progress.PercentDone(), 100);
    EXPECT_GE(progress.updates(), 100);
    EXPECT_LE(progress.updates(), 102) << "events run as the percentage moves, not at every point";
    EXPECT_EQ(nestedPoints, 1025u) << "a walk started from an event still runs";
    EXPECT_EQ(nestedUpdates, 0) << "but lets no events run inside the first";
}
