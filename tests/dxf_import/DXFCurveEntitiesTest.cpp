// DXF curves as runs of points: arcs from their own angles, equal angles
// drawing nothing, ellipses along their major axis and running from start
// to end counter-clockwise (bounded whatever the parameters), and splines
// through their fit points or along the B-spline of their control points.
#include <gtest/gtest.h>
#include <numbers>

#include <cmath>

#include "DXFCurveEntities.h"
#include "DxfEntityTestSupport.h"
#include "TestSupport.h"

using namespace kvr::dxf;
using namespace kvr::test;

namespace {

// Drives arcPoints, ellipsePoints and splinePoints directly, then checks the same curves after
// convertDrawing or convertInto has turned DXF pairs or a fixture file into entity records. Runs
// are judged by their geometry rather than by exact coordinates: distance from the centre, the
// ellipse equation in the frame of the major axis, polar angles from angleOf, and the nearest
// distance to each fit point. In converted drawings a curve's run is found by the StartsLine flag
// on its first record, with records numbered from 1 to count().
constexpr double Pi = std::numbers::pi;

// Gives the polar angle of p about (cx, cy) in [0, 2π) by shifting atan2's negative results up a
// turn; a point straight below the centre gives -π/2 + 2π = 3π/2. The -1e-9 threshold leaves a
// tiny negative angle from rounding as it is, instead of turning it into almost 2π.
double angleOf(const PlanPoint& p, double cx = 0, double cy = 0) {
    double a = std::atan2(p.y - cy, p.x - cx);
    return a < -1e-9 ? a + 2 * Pi : a;
}

}  // namespace

TEST(DxfCurves, ArcsRunCounterClockwiseFromTheirStartAngle) {
    struct Case {
        double start, end;
        int segments;
        size_t points;       // n + 1
        double first, last;  // degrees of the first and last point
    };
    // The cases expect 101 points for 90° of a 400-segment turn and 51 for 200 segments, but 26
    // for both 10° and the 20° that wraps from 350 to 10, so short arcs still get 25 chords. A
    // start of -90 is expected to give its first point at 270.
    const std::vector<Case> cases{
        {0, 90, 400, 101, 0, 90},    {0, 10, 400, 26, 0, 10},   {350, 10, 400, 26, 350, 10},
        {0, 90, 200, 51, 0, 90},     {0, 360, 400, 401, 0, 0},  {-90, 0, 400, 101, 270, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.start) + " to " + std::to_string(c.end));
        const auto pts = arcPoints(10, 20, 2, c.start, c.end, c.segments, {});
        ASSERT_EQ(pts.size(), c.points);
        for (const PlanPoint& p : pts) EXPECT_NEAR(std::hypot(p.x - 10, p.y - 20), 2, 1e-9);
        // std::remainder folds the difference into [-180, 180], so 0 and 360, or -90 and 270,
        // count as the same angle; the full circle therefore ends at 0 where it began.
        EXPECT_NEAR(std::remainder(angleOf(pts.front(), 10, 20) * 180 / Pi - c.first, 360), 0, 1e-6);
        EXPECT_NEAR(std::remainder(angleOf(pts.back(), 10, 20) * 180 / Pi - c.last, 360), 0, 1e-6);
        // The sine of the step between the first two points is positive only for a
        // counter-clockwise step of less than half a turn, which holds for every chord here.
        EXPECT_GT(std::sin(angleOf(pts[1], 10, 20) - angleOf(pts[0], 10, 20)), 0) << "counter-clockwise";
    }
    // Equal angles, inside 0 to 360 or beyond it, give no points; ellipses with equal parameters
    // instead draw the whole outline.
    for (double a : {30.0, 0.0, 400.0}) EXPECT_TRUE(arcPoints(0, 0, 1, a, a, 400, {}).empty()) << "no chords";
    // A zero radius and a non-finite end angle also give an empty run.
    EXPECT_TRUE(arcPoints(0, 0, 0, 0, 90, 400, {}).empty());
    EXPECT_TRUE(arcPoints(0, 0, 1, 0, INFINITY, 400, {}).empty());
}

TEST(DxfCurves, EllipsesFollowTheirAxesAndDirection) {
    struct Case {
        std::string name;
        double mx, my, ratio, t0, t1;
        bool clockwise;
        double firstX, firstY;  // the first point, centre (0, 0)
        double sweep;           // parameter sweep run
        double midX = 0, midY = 0;  // the middle point of a half
    };
    // A quarter turn of the parameter; 3h to h is the case that runs on through 0.
    const double h = Pi / 2;
    const std::vector<Case> cases{
        {"full along X", 4, 0, 0.5, 0, 0, false, 4, 0, 2 * Pi},
        {"full along Y", 0, 4, 0.5, 0, 2 * Pi, false, 0, 4, 2 * Pi},
        {"upper half", 4, 0, 0.5, 0, Pi, false, 4, 0, Pi, 0, 2},
        {"end before start runs on through 0", 4, 0, 0.5, 3 * h, h, false, 0, -2, Pi, 4, 0},
        {"equal parameters: the whole ellipse", 4, 0, 0.5, h, h, false, 0, 2, 2 * Pi},
        {"ratio 0 is a circle", 4, 0, 0, 0, 0, false, 4, 0, 2 * Pi},
        {"mirrored upper half lies below", 4, 0, 0.5, 0, Pi, true, 4, 0, Pi, 0, -2},
        // The end parameter as drawings write a whole turn.
        {"full, end 6.283185307179586", 4, 0, 0.5, 0, 6.283185307179586, false, 4, 0, 2 * Pi},
        {"full, end 6.28318530717959", 4, 0, 0.5, 0, 6.28318530717959, false, 4, 0, 2 * Pi},
        {"full, end 6.28318530717958", 4, 0, 0.5, 0, 6.28318530717958, false, 4, 0, 2 * Pi},
        {"full from a quarter turn", 4, 0, 0.5, h, h + 2 * Pi, false, 0, 2, 2 * Pi},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto pts = ellipsePoints(0, 0, c.mx, c.my, c.ratio, c.t0, c.t1, 400, c.clockwise);
        // A half drawn against a 400-segment budget must still give more than 25 points, and no
        // case may exceed the 401 points of a full turn by more than one.
        ASSERT_GT(pts.size(), 25u);
        EXPECT_LE(pts.size(), 402u);
        EXPECT_NEAR(pts.front().x, c.firstX, 1e-5);
        EXPECT_NEAR(pts.front().y, c.firstY, 1e-5);
        // The minor semi-axis is the major length times ratio, with ratio 0 read as 1: for major
        // (4, 0) and ratio 0.5, a = 4 and b = 2, while ratio 0 makes a circle of radius 4.
        const double a = std::hypot(c.mx, c.my), b = a * (c.ratio == 0 ? 1 : c.ratio);
        const double ux = c.mx / a, uy = c.my / a;
        for (const PlanPoint& p : pts) {
            // along and across are the point in the frame of the major axis and its left-hand
            // normal; (0, 2) on the X-axis ellipse gives 0/16 + 4/4 = 1.
            const double along = p.x * ux + p.y * uy, across = -p.x * uy + p.y * ux;
            EXPECT_NEAR(along * along / (a * a) + across * across / (b * b), 1, 1e-5);
        }
        // A half shows its side at its middle point: counter-clockwise from (4, 0) through π
        // passes (0, 2), the mirrored one passes (0, -2), and 3π/2 to π/2 runs through 0 and so
        // passes (4, 0).
        if (c.sweep == Pi) {
            const PlanPoint mid = pts[pts.size() / 2];
            EXPECT_NEAR(mid.x, c.midX, 1e-3) << "the side the half lies on";
            EXPECT_NEAR(mid.y, c.midY, 1e-3);
        } else {
            EXPECT_NEAR(pts.back().x, pts.front().x, 1e-5) << "a full outline closes";
            EXPECT_NEAR(pts.back().y, pts.front().y, 1e-5);
        }
    }
}

TEST(DxfCurves, SplinesUseFitPointsElseTheirControlPoints) {
    SplineDefinition bezier;
    bezier.control = {{0, 0, 0}, {1, 2, 0}, {3, 2, 0}, {4, 0, 0}};
    // Clamped knots over one cubic span make the four control points a Bézier curve, which starts
    // at the first control point and ends at the last.
    bezier.knots = {0, 0, 0, 0, 1, 1, 1, 1};
    auto pts = splinePoints(bezier);
    ASSERT_GT(pts.size(), 20u);
    EXPECT_NEAR(pts.front().x, 0, 1e-9);
    EXPECT_NEAR(pts.back().x, 4, 1e-9);
    EXPECT_NEAR(pts.back().y, 0, 1e-9);
    // The cubic's highest point is its middle: (P0 + 3 P1 + 3 P2 + P3) / 8 = (2, 1.5).
    PlanPoint top{0, -1};
    // top starts below the curve, so the first point taken replaces it.
    for (const PlanPoint& p : pts)
        if (p.y > top.y) top = p;
    EXPECT_NEAR(top.y, 1.5, 0.005);
    EXPECT_NEAR(top.x, 2, 0.1);
    for (const PlanPoint& p : pts) EXPECT_LE(p.y, 1.5 + 1e-9) << "the curve does not reach its control points";

    // Broken knots: clamped uniform ones instead, the same curve here.
    SplineDefinition broken = bezier;
    // Two descending knots cannot serve four control points; the same point count and the same
    // middle height show the clamped uniform vector is used, equal here to bezier's own knots.
    broken.knots = {5, 1};
    const auto again = splinePoints(broken);
    ASSERT_EQ(again.size(), pts.size());
    EXPECT_NEAR(again[again.size() / 2].y, pts[pts.size() / 2].y, 1e-9);

    // Fit points win over control points and are passed through.
    SplineDefinition fitted = bezier;
    // Every control point has y ≥ 0, so a run dipping below -0.9 can only come from following the
    // fit point (3, -1).
    fitted.fit = {{0, 0, 0}, {1, 1, 0}, {2, 0, 0}, {3, -1, 0}, {4, 0, 0}};
    pts = splinePoints(fitted);
    for (const auto& f : fitted.fit) {
        double best = 1e9;
        for (const PlanPoint& p : pts) best = std::min(best, std::hypot(p.x - f.x, p.y - f.y));
        EXPECT_LT(best, 1e-9) << f.x;
    }
    double lowest = 0;
    for (const PlanPoint& p : pts) lowest = std::min(lowest, p.y);
    EXPECT_LT(lowest, -0.9);

    // One control point gives no curve.
    SplineDefinition lone;
    lone.control = {{1, 1, 0}};
    EXPECT_TRUE(splinePoints(lone).empty());
    // A degree far beyond the control count and a negative weight still give a run.
    SplineDefinition wild = bezier;
    wild.degree = 30000;
    wild.weights = {1, -1, 1, 1};
    EXPECT_FALSE(splinePoints(wild).empty()) << "degree and weights that cannot hold are bounded";
}

TEST(DxfCurves, CurveEntitiesStartLinesOfTheirOwn) {
    const DxfPairs body{{0, "ARC"},     {10, "0"},  {20, "0"}, {40, "1"},  {50, "30"}, {51, "30"}, {0, "ELLIPSE"},
                        {10, "0"},      {20, "0"},  {11, "2"}, {21, "0"},  {40, "1"},  {0, "ELLIPSE"},
                        {10, "5"},      {20, "0"},  {11, "2"}, {21, "0"},  {40, "1"},  {41, "0"},  {42, "3.14159265358979"},
                        {0, "SPLINE"},  {10, "0"},  {20, "0"}, {10, "1"},  {20, "1"},  {10, "2"},  {20, "0"}};
    // The body holds an arc of equal angles, a full ellipse with no parameters (codes 41 and 42
    // absent), a half ellipse centred at (5, 0), and a spline of three control points; only the
    // ellipses and the spline give points.
    const ConvertedDrawing d = convertDrawing(body);
    EXPECT_EQ(d.lists.No_Arcs, 1) << "an arc of equal angles counts and draws nothing";
    EXPECT_EQ(d.lists.No_Ellipses, 2);
    EXPECT_EQ(d.lists.No_Splines, 1);
    int starts = 0;
    for (int i = 1; i <= d.count(); ++i) {
        EXPECT_TRUE(d[i].IsVertex);
        starts += d[i].StartsLine != 0;
    }
    // Two ellipses and the spline start runs; the first run begins at (2, 0), parameter 0 on a
    // major axis of (2, 0).
    EXPECT_EQ(starts, 3);
    EXPECT_TRUE(d[1].StartsLine);
    EXPECT_LT(distanceFrom(d[1], 2, 0), 1e-5);
}

// A drawing's full ellipse (end parameter 2π as written) is drawn whole, and a
// spline of three fit points passes through them, not along its control points.
TEST(DxfCurves, FullEllipsesAndFewFitPointsInADrawing) {
    ConvertedDrawing d;
    convertInto(d, readBytes(fixture("dxf/full_ellipse_fit_spline.dxf")));
    ASSERT_EQ(d.lists.No_Ellipses, 1);
    ASSERT_EQ(d.lists.No_Splines, 1);
    std::vector<std::vector<PlanPoint>> runs;
    for (int i = 1; i <= d.count(); ++i) {
        // A record flagged StartsLine opens a new run, so the first record must start one before
        // runs.back() is used.
        if (d[i].StartsLine) runs.emplace_back();
        runs.back().push_back({d[i].X, d[i].Y});
    }
    ASSERT_EQ(runs.size(), 2u);
    // Around the centre (10, 20): every quadrant of the ellipse is drawn.
    double minX = 1e9, maxX = -1e9, minY = 1e9, maxY = -1e9;
    for (const PlanPoint& p : runs[0]) {
        // The ellipse about (10, 20) with semi-axes 4 and 2: (x - 10)²/16 + (y - 20)²/4 = 1 at
        // each point.
        EXPECT_NEAR((p.x - 10) * (p.x - 10) / 16 + (p.y - 20) * (p.y - 20) / 4, 1, 1e-4);
        minX = std::min(minX, p.x), maxX = std::max(maxX, p.x), minY = std::min(minY, p.y), maxY = std::max(maxY, p.y);
    }
    // Extents reaching 6, 14, 18 and 22 show every quadrant was drawn, not only the arc between
    // two parameters.
    EXPECT_NEAR(minX, 6, 1e-3);
    EXPECT_NEAR(maxX, 14, 1e-3);
    EXPECT_NEAR(minY, 18, 1e-3);
    EXPECT_NEAR(maxY, 22, 1e-3);
    // The second run must pass within 1e-5 of each of the three fit points.
    for (const PlanPoint f : {PlanPoint{0, 0}, PlanPoint{2.5, 4}, PlanPoint{5, 0}}) {
        double best = 1e9;
        for (const PlanPoint& p : runs[1]) best = std::min(best, std::hypot(p.x - f.x, p.y - f.y));
        EXPECT_LT(best, 1e-5) << f.x << "," << f.y;
    }
    double top = -1e9;
    for (const PlanPoint& p : runs[1]) top = std::max(top, p.y);
    EXPECT_LT(top, 4.5) << "the curve does not bulge to its control points";
}

TEST(DxfCurves, TwoFitPointsGiveTheirLine) {
    SplineDefinition s;
    s.fit = {{1, 1, 0}, {4, 5, 0}};
    s.control = {{0, 0, 0}, {9, 9, 0}, {1, 7, 0}};
    const auto pts = splinePoints(s);
    // Two fit points give exactly those two points, the control points being ignored even though
    // there are three.
    ASSERT_EQ(pts.size(), 2u);
    EXPECT_EQ(pts[0].x, 1);
    EXPECT_EQ(pts[1].y, 5);
}
