// Spline curves through a run of points.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "SPLINE.h"

namespace {

using SPLINE::Rows;

// Points (i * 10, 0) with level i and a fourth value 100 + i.
Rows line(int n) {
    Rows r;
    for (int i = 0; i < n; ++i) r.push_back({i * 10.0, 0, double(i), 100.0 + i});
    return r;
}

// Every given point is written, along with points a step apart counted from each segment's start.
// A step of 0 becomes a tenth of the run's length of 30, which is 3, and is written back. With a
// step of 2.5 the last step lands on the next point, so 10, 20 and 30 each appear twice.
TEST(Spline, StraightRunsGiveEvenlySpacedPointsOnTheLine) {
    struct Case {
        const char* what;
        double step, stepAfter;
        std::vector<double> xs;  // x of every output point
    };
    const Case cases[] = {
        {"step 0 becomes a tenth", 0, 3, {0, 3, 6, 9, 10, 13, 16, 19, 20, 23, 26, 29, 30}},
        {"last step on the next point", 2.5, 2.5,
         {0, 2.5, 5, 7.5, 10, 10, 12.5, 15, 17.5, 20, 20, 22.5, 25, 27.5, 30, 30}},
    };
    for (const Case& c : cases) {
        Rows pts = line(4), out;
        double step = c.step;
        ASSERT_TRUE(SPLINE::calcSplineCoords(pts, step, 0, 0, 0, 0, 4, out)) << c.what;
        EXPECT_DOUBLE_EQ(step, c.stepAfter) << c.what;
        ASSERT_EQ(out.size(), c.xs.size()) << c.what;
        for (size_t k = 0; k < out.size(); ++k) {
            EXPECT_NEAR(out[k][0], c.xs[k], 1e-9) << c.what << " " << k;
            EXPECT_NEAR(out[k][1], 0, 1e-9) << c.what << " " << k;
            // A point exactly on 10 or 20 counts as the end of the segment before it, and 30 is
            // capped to the last segment.
            const double seg = std::min(std::floor(out[k][0] / 10 - 1e-9), 2.0);
            const bool givenPoint = std::fmod(out[k][0], 10) == 0 && (k == 0 || out[k - 1][0] != out[k][0] || c.step == 0);
            // Apart from the first point, only the interpolated points are checked here: their
            // level grows linearly, 1.3 at x 13.
            if (!givenPoint || k == 0) {
                EXPECT_NEAR(out[k][2], out[k][0] / 10, 1e-9) << c.what << " level " << k;  // linear in t
            }
            // The fourth column is not interpolated: it is copied from the segment's first point,
            // so x 13 carries 101.
            if (out[k][0] > 0 && std::fmod(out[k][0], 10) != 0) EXPECT_EQ(out[k][3], 100 + seg) << c.what << k;
        }
    }
}

// A copy lying within 5e-8 of a point counts as that point. An inner copy is removed from pts in
// place and its values win, while copies at the end of the run leave the first point's values.
TEST(Spline, CoincidentPointsShortRunsAndColumns) {
    Rows inner = line(4);
    // A second copy of (20, 0), 5e-8 away in plan, after it, with level 77.
    inner.insert(inner.begin() + 3, {20, 5e-8, 77, 177});
    Rows trailing = line(4);
    trailing.push_back({30, 0, 55, 155});
    trailing.push_back({30, 0, 66, 166});
    struct Case {
        const char* what;
        Rows pts;
        size_t columns;
        bool ok;
        size_t count;
        double lastLevel;
    };
    const Case cases[] = {
        {"three points: nothing", line(3), 4, true, 0, 0},
        {"inner copy kept once, later values", inner, 4, true, 13, 3},
        {"trailing copies dropped", trailing, 4, true, 13, 3},
        {"two columns", line(4), 2, true, 13, 0},
        {"all coincident: the one point", Rows(5, {1, 1, 9, 9}), 4, true, 1, 9},
        {"not a number", Rows{{0, 0, 0, 0}, {1, std::nan(""), 0, 0}, {2, 0, 0, 0}, {3, 0, 0, 0}}, 4, false, 0, 0},
        {"too many columns asked", line(4), 5, false, 0, 0},
    };
    for (const Case& c : cases) {
        // out starts with a stray row, so every case, failures included, shows that it is emptied
        // first.
        Rows pts = c.pts, out{{1, 2}};
        double step = c.count == 0 && c.ok ? 7 : 0;
        EXPECT_EQ(SPLINE::calcSplineCoords(pts, step, 0, 0, 0, 0, c.columns, out), c.ok) << c.what;
        ASSERT_EQ(out.size(), c.count) << c.what;
        if (c.count == 0) continue;
        for (const auto& row : out) EXPECT_EQ(row.size(), c.columns) << c.what;
        if (c.columns > 2) EXPECT_EQ(out.back()[2], c.lastLevel) << c.what;
    }
    Rows pts = inner, out;
    double step = 0;
    SPLINE::calcSplineCoords(pts, step, 0, 0, 0, 0, 4, out);
    ASSERT_EQ(out.size(), 13u);
    EXPECT_EQ(out[8][2], 77);  // the surviving copy's level
    EXPECT_EQ(out[12][2], 3);  // the points after it keep theirs
    EXPECT_EQ(pts.size(), 4u); // removed from the run in place
}

// Segments are expanded only where they meet the box, and the four given points are always
// written. The corners may come in either order, and all zeros means no box. Around the middle
// segment only 13 and 16 are added.
TEST(Spline, BoxLimitsWhichSegmentsAreExpanded) {
    struct Case {
        const char* what;
        double x1, y1, x2, y2;
        size_t count;
    };
    const Case cases[] = {
        {"no box", 0, 0, 0, 0, 13},
        {"box round everything", 1e38, 1e38, -1e38, -1e38, 13},
        {"box round the middle segment", 12, -1, 18, 1, 4 + 2},  // 13 and 16: the entry at 12 is raised to the step
        {"box missing the run", 100, 100, 200, 200, 4},
    };
    for (const Case& c : cases) {
        Rows pts = line(4), out;
        double step = 3;
        ASSERT_TRUE(SPLINE::calcSplineCoords(pts, step, c.x1, c.y1, c.x2, c.y2, 2, out)) << c.what;
        EXPECT_EQ(out.size(), c.count) << c.what;
    }
}

TEST(Spline, CurvesPassThroughThePointsSmoothly) {
    Rows pts = {{0, 0, 0}, {10, 10, 0}, {20, 0, 0}, {30, 10, 0}, {40, 0, 0}};
    SPLINE::Segments s;
    // A copy is handed over so that pts keeps the given points to compare against.
    Rows copy = pts;
    ASSERT_TRUE(SPLINE::calculateSplines(copy, s));
    ASSERT_EQ(s.h.size(), 4u);
    // Each segment's cubic, evaluated at its length h, must land on the next given point.
    for (size_t i = 0; i < 4; ++i) {
        const double h = s.h[i];
        EXPECT_NEAR(s.ax[i] + s.bx[i] * h + s.cx[i] * h * h + s.dx[i] * h * h * h, pts[i + 1][0], 1e-9);
        EXPECT_NEAR(s.ay[i] + s.by[i] * h + s.cy[i] * h * h + s.dy[i] * h * h * h, pts[i + 1][1], 1e-9);
        if (i == 0) continue;
        // First and second derivatives meet at the inner points.
        const double g = s.h[i - 1];
        EXPECT_NEAR(s.by[i - 1] + 2 * s.cy[i - 1] * g + 3 * s.dy[i - 1] * g * g, s.by[i], 1e-9);
        EXPECT_NEAR(2 * s.cy[i - 1] + 6 * s.dy[i - 1] * g, 2 * s.cy[i], 1e-9);
    }
    EXPECT_NEAR(s.cy[0], 0, 1e-9);  // relaxed first end
}

}  // namespace
