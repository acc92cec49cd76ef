// The CAD curve helpers: the polar point and its inverse with their exact
// axis cases, the exclusive upper bound of the spacing table, bulged
// segments on the right side for both signs (checked against the circle the
// bulge defines), the fall-backs for segments that make no arc, and the
// feature label in every mode.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "JobSettings.h"
#include "Mod_DWG.h"
#include "More_CAD_Routines.h"
#include "Progometer.h"

using namespace More_CAD_Routines;

// Tests the CAD curve helpers in More_CAD_Routines. AngleDistance and PolarPoint are checked as
// inverses, with exact axis results. ArcStepForSize is checked against ranges with an exclusive
// top. The segment helper turns BulgeSegmentPoints output into a plain list, which is checked
// against the circle the bulge defines, on both sides and at two job scales. Further tests cover
// the fall-backs that keep a segment straight, the progress hook, and each FeatureLabel mode.
TEST(CurveHelpers, AngleDistanceAndPolarPoint) {
    struct Case {
        double x1, y1, x2, y2, angle, dist;
    };
    // Angles run counterclockwise from east in [0, 2π): north is HalfPi and (-1,0) is Pi. Two
    // equal points give HalfPi and distance 0.
    const Case cases[] = {
        {0, 0, 0, 0, HalfPi, 0},        {0, 0, -1, 0, Pi, 1},
        {0, 0, 0, -1, ThreeHalfPi, 1},  {0, 0, 1, -1, 7 * Pi / 4, std::sqrt(2.0)},
        {0, 0, 3, 4, std::atan(4.0 / 3), 5},
        {500000, 6000000, 499997, 5999996, std::atan(4.0 / 3) + Pi, 5},
        {500000, 6000000, 500000, 6000010, HalfPi, 10},
    };
    for (const Case& c : cases) {
        double a = -1, d = -1;
        AngleDistance(c.x1, c.y1, c.x2, c.y2, a, d);
        EXPECT_NEAR(a, c.angle, 1e-12) << c.x2 << "," << c.y2;
        EXPECT_NEAR(d, c.dist, 1e-9);
        EXPECT_TRUE(a >= 0 && a < TwoPi);
        double x, y;
        PolarPoint(c.x1, c.y1, a, d, x, y);
        EXPECT_NEAR(x, c.x2, 1e-8);
        EXPECT_NEAR(y, c.y2, 1e-8);
    }
    double x, y;
    PolarPoint(1, 1, 0, 2, x, y);
    EXPECT_EQ(x, 3);
    EXPECT_EQ(y, 1);
    PolarPoint(1, 1, Pi, 2, x, y);
    EXPECT_EQ(x, -1) << "the pi literal gives an exact x";
    PolarPoint(500000, 6000000, HalfPi, 2, x, y);
    EXPECT_EQ(y, 6000002);
    PolarPoint(0, 0, HalfPi, 2, x, y);
    EXPECT_NE(x, 0) << "the other component is still a cosine product";
    EXPECT_NEAR(x, 0, 1e-14);
    PolarPoint(500000, 6000000, ThreeHalfPi, 2, x, y);
    EXPECT_EQ(y, 5999998);
}

TEST(CurveHelpers, StepForSize) {
    // Rows are {from, to, step}, and the first row with from ≤ size < to wins. 7 takes 0.5 from
    // the first row, not 7 from the third. 10 falls to the second row. 100 and -1 match nothing
    // and take the default 10, as do an empty table, a null table and NaN.
    const ArcRangeTable table{{0, 10, 0.5}, {10, 100, 2}, {5, 50, 7}};
    struct Case {
        double size, step;
    };
    for (const Case c : {Case{0, 0.5}, {9.999, 0.5}, {10, 2}, {99.9, 2}, {100, 10}, {-1, 10}, {7, 0.5}})
        EXPECT_EQ(ArcStepForSize(&table, c.size), c.step) << c.size;
    const ArcRangeTable empty;
    EXPECT_EQ(ArcStepForSize(&empty, 5), 10);
    EXPECT_EQ(ArcStepForSize(nullptr, 5), 10);
    EXPECT_EQ(ArcStepForSize(&table, std::numeric_limits<double>::quiet_NaN()), 10);
}

namespace {

// BulgeSegmentPoints reports count points stored from index 1. The helper keeps indices 1 to count
// and drops index 0.
std::vector<ArcPoint> segment(double x1, double y1, double x2, double y2, double bulge, const ArcRangeTable* table,
                              kvr::ui::KVR_Progometer* progress = nullptr) {
    std::vector<ArcPoint> points;
    int32_t count = 0;
    BulgeSegmentPoints(x1, y1, x2, y2, bulge, table, points, count, progress);
    points.resize(size_t(count) + 1);
    points.erase(points.begin());
    return points;
}

}  // namespace

TEST(CurveHelpers, BulgedSegmentsFollowTheirCircle) {
    const ArcRangeTable fine{{0, 1e12, 0.05}};
    struct Case {
        double x1, y1, x2, y2, bulge;
    };
    const Case cases[] = {
        {0, 0, 2, 0, 1},        {0, 0, 2, 0, -1},      {0, 0, 2, 0, 0.25},   {0, 0, 2, 0, -0.25},
        {3, 1, -2, 4, 2.5},     {3, 1, -2, 4, -0.7},   {0, 0, 0, 5, 1},      {5, 5, 0, 0, -3},
        {500000, 6000000, 500010, 6000004, 0.6}, {500010, 6000004, 500000, 6000000, -1.4},
    };
    for (const double scale : {1.0, 2.0}) {
        kvr::ScaleFactor = scale;  // the job's scale never moves the points off their circle
        for (const Case& c : cases) {
            const std::vector<ArcPoint> pts = segment(c.x1, c.y1, c.x2, c.y2, c.bulge, &fine);
            // The circle the bulge defines: sagitta h to the right of the
            // chord for a positive bulge, radius d (1 + b^2) / 4|b|.
            const double dx = c.x2 - c.x1, dy = c.y2 - c.y1, d = std::hypot(dx, dy);
            const double r = d * (1 + c.bulge * c.bulge) / (4 * std::abs(c.bulge));
            const double h = c.bulge * d / 2;
            const double rx = dy / d, ry = -dx / d;  // right of the chord
            // The centre lies off the chord's midpoint along the right normal by h - sign(b)·r.
            // For bulge 1 on (0,0)-(2,0): d = 2, r = 1, h = 1, off = 0, so the centre is (1,0).
            // For bulge 0.25: r = 2.125, off = -1.875, so the centre is (1,1.875).
            const double off = h - std::copysign(r, c.bulge);
            const double cx = (c.x1 + c.x2) / 2 + rx * off, cy = (c.y1 + c.y2) / 2 + ry * off;
            ASSERT_GE(pts.size(), 3u) << c.bulge;
            EXPECT_NEAR(pts.front().x, c.x1, 1e-7);
            EXPECT_NEAR(pts.front().y, c.y1, 1e-7);
            EXPECT_NEAR(pts.back().x, c.x2, 1e-7) << "the run ends at point 2";
            EXPECT_NEAR(pts.back().y, c.y2, 1e-7);
            // The sweep is 4·atan|b|, so bulge 1 sweeps π. With r = 1 and step 0.05, ceil(π/0.05)
            // = 63 steps, and the test allows ±2.
            const double sweep = 4 * std::atan(std::abs(c.bulge));
            EXPECT_NEAR(double(pts.size() - 1), std::ceil(r * sweep / 0.05), 2) << "spaced by the table's step";
            for (size_t i = 0; i < pts.size(); ++i) {
                const ArcPoint& p = pts[i];
                EXPECT_NEAR(std::hypot(p.x - cx, p.y - cy), r, 1e-7) << c.bulge << " point " << i;
                EXPECT_EQ(p.z, 0);
                if (i > 0 && i + 1 < pts.size()) {
                    // The projection on the right normal. Inner points must lie on the bulge's
                    // side of the chord, right for positive and left for negative.
                    const double side = (p.x - c.x1) * rx + (p.y - c.y1) * ry;
                    EXPECT_GT(side * c.bulge, 0) << "a positive bulge runs right of the chord: " << c.bulge;
                }
            }
        }
    }
    kvr::resetJobSettings();
    // The semicircle of the example: below the chord for bulge 1.
    const std::vector<ArcPoint> below = segment(0, 0, 2, 0, 1, &fine);
    for (const ArcPoint& p : below) EXPECT_LE(p.y, 1e-12);
    // The middle point of the bulge-1 semicircle is its lowest, at y = -1.
    EXPECT_NEAR(below[below.size() / 2].y, -1, 1e-3);
}

TEST(CurveHelpers, SegmentsThatMakeNoArcStayStraight) {
    const ArcRangeTable fine{{0, 1e12, 0.05}};
    const ArcRangeTable zero{{0, 1e12, 0}};
    struct Case {
        const char* what;
        double x2, bulge;
        const ArcRangeTable* table;
    };
    const double nan = std::numeric_limits<double>::quiet_NaN();
    // A chord of 0.002 with bulge 1 has a sagitta of 1 × 0.002/2 = 0.001, at the limit. A chord of
    // 0.0009 with bulge 3 has a sagitta of 0.00135, above the limit, and stays straight only for
    // its short chord. NaN or infinite bulges and a step of 0 also give just the two end points.
    const Case cases[] = {
        {"no bulge", 10, 0, &fine},
        {"a rise of 0.001 or less", 0.002, 1, &fine},
        {"ends too close for a circle", 0.0009, 3, &fine},
        {"a bulge that is no number", 10, nan, &fine},
        {"an infinite bulge", 10, std::numeric_limits<double>::infinity(), &fine},
        {"a step of 0", 10, 1, &zero},
    };
    for (const Case& c : cases) {
        const std::vector<ArcPoint> pts = segment(500000, 6000000, 500000 + c.x2, 6000000, c.bulge, c.table);
        ASSERT_EQ(pts.size(), 2u) << c.what;
        EXPECT_EQ(pts[0].x, 500000);
        EXPECT_EQ(pts[1].x, 500000 + c.x2) << c.what;
        EXPECT_EQ(pts[1].z, 0);
    }
    // A huge bulge is a nearly whole circle of huge radius: bounded points.
    const std::vector<ArcPoint> huge = segment(0, 0, 10, 0, 1e9, &fine);
    EXPECT_LE(huge.size(), size_t(MaxArcSegmentSteps) + 2);
    for (const ArcPoint& p : huge) EXPECT_TRUE(std::isfinite(p.x) && std::isfinite(p.y));
    // The default spacing (no table) is a step of 10.
    EXPECT_EQ(segment(0, 0, 2, 0, 1, nullptr).size(), 2u);
}

TEST(CurveHelpers, ArcWalkLetsEventsRunOnlyThroughTheIndicator) {
    const ArcRangeTable fine{{0, 1e12, 0.01}};
    kvr::ui::KVR_Progometer progress;
    int nestedUpdates = -1;
    progress.onPercent = [&](int) {
        if (nestedUpdates >= 0) return;
        const int before = progress.updates();
        // The hook starts a nested arc on its first update only.
        segment(0, 0, 2, 0, 1, &fine, &progress);  // an arc started from a window event
        nestedUpdates = progress.updates() - before;
    };
    segment(0, 0, 2, 0, 1, &fine, &progress);
    EXPECT_GT(progress.updates(), 1);
    EXPECT_EQ(progress.PercentDone(), 100);
    EXPECT_EQ(nestedUpdates, 0) << "a walk inside the hook does not let events run again";
}

TEST(CurveHelpers, FeatureLabelInEveryMode) {
    Mod_DWG r;
    r.KeyType = "POINT";
    r.setHandle("2A");
    r.p_LayerName = "TOP OF BANK";
    r.p_Linetype = "DASH DOT";
    struct Case {
        int16_t mode;
        const char* kind;
        const char* label;
    };
    // Mode 0 gives CAD_, the given kind or else the KeyType, an underscore and the handle, with
    // each space made an underscore (a double space gives a double underscore). Mode 1 gives the
    // handle, 2 the layer and 3 the linetype. Any other mode gives an empty label.
    for (const Case c : {Case{0, "", "CAD_POINT_2A"}, {0, "TREE 1", "CAD_TREE_1_2A"},
                         {0, "KERB LINE  END", "CAD_KERB_LINE__END_2A"}, {1, "", "2A"},
                         {2, "", "TOP_OF_BANK"}, {3, "", "DASH_DOT"}, {7, "", ""}, {-1, "", ""}}) {
        r.ImportFeatureLabel = c.mode;
        EXPECT_EQ(FeatureLabel(r, c.kind), c.label) << c.mode;
    }
}
