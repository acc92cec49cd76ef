// The coordinate grid, its scale bars and datum label.
#include <gtest/gtest.h>

#include <algorithm>

#include "Interaction.h"
#include "LIB_DRAW.h"
#include "LIB_STRG.h"
#include "PlanTestSupport.h"
#include "TestSupport.h"

using namespace kvr::plan::test;

namespace {

// A picture showing x from left to left + width and y from bottom to
// bottom + height, y upward.
void showExtent(RecordingSurface& pic, double left, double bottom, double width, double height) {
    // Scale takes the top edge before the bottom one, so y grows upward. For example,
    // showExtent(pic, 0, 95.5, 150, 100) calls Scale(0, 195.5, 150, 95.5).
    pic.Scale(left, bottom + height, left + width, bottom);
}

// The x of every vertical grid line (style 3) drawn.
std::vector<double> verticalLines(const RecordingSurface& pic) {
    std::vector<double> xs;
    // Only lines with equal x and differing y are kept. Horizontal lines and zero-length lines are
    // left out.
    for (const auto& l : pic.lines)
        if (l.x1 == l.x2 && l.y1 != l.y2) xs.push_back(l.x1);
    return xs;
}

// Every grid drawn here is red, in unit "m", with the second flag false. Snapping, both scale
// bars, the datum label and the vertical scale are off unless given.
void grid(RecordingSurface& pic, int16_t style, double xi, double yi, bool snap = false, int16_t xBar = 0,
          int16_t yBar = 0, bool datum = false, double verticalScale = 0) {
    LIB_DRAW::drawGrid(pic, xBar, false, yBar, datum, "m", style, xi, yi, snap, Red, verticalScale);
}

}  // namespace

TEST(PlanGrid, AutomaticIntervals) {
    const std::pair<double, double> cases[] = {{1234, 100}, {5678, 600}, {9876, 1000}, {25, 2},
                                               {10, 1},     {7, 1},     {0, 1},       {-1234, 100}};
    // Negative extents get the same interval as positive ones (-1234 gives 100), and an extent of
    // 0 still gives 1.
    for (const auto& [extent, interval] : cases) EXPECT_EQ(LIB_DRAW::automaticGridInterval(extent), interval) << extent;
}

TEST(PlanGrid, TooManyLinesAsksFirstAndNoLeavesThePicture) {
    const std::string tail = "." + LineBreak + "Check grid interval and all coordinates." + LineBreak + LineBreak +
                             "Are you sure that you want to draw the grid?";
    // With a y count of 0 the question names only the x direction.
    EXPECT_EQ(LIB_DRAW::gridQuestionText(150, 0),
              "Scaling and grid interval are such that 150 grid lines are required in the x direction" + tail);
    EXPECT_EQ(LIB_DRAW::gridQuestionText(150, 120),
              "Scaling and grid interval are such that 150 grid lines are required in the x direction and 120 grid "
              "lines are required in the y direction" + tail);

    struct Case {
        double interval;
        bool asks;
    };
    // Over 1000 units, an interval of 10.1 gives 1000 / 10.1 ≈ 99 lines and draws at once. 10,
    // 10.05 and 0.01 each ask first.
    const Case cases[] = {{10, true}, {10.05, true}, {10.1, false}, {0.01, true}};
    for (const Case& c : cases) {
        RecordingSurface pic;
        showExtent(pic, 0, 0, 1000, 1000);
        // The pen is set to unusual values so the checks after drawing show that it comes back
        // unchanged.
        pic.setDrawWidth(3);
        pic.setForeColor(Blue);
        pic.setDrawMode(7);
        // The answer is queued before drawing, so the question box picks it up.
        if (c.asks) kvr::test::ui().queueAnswer(kvr::ui::vbNo);
        grid(pic, 3, c.interval, 500);
        if (c.asks) {
            ASSERT_FALSE(kvr::test::ui().shown().empty());
            const auto& box = kvr::test::ui().shown().back();
            EXPECT_EQ(box.title, "Draw Grid");
            EXPECT_EQ(box.style, kvr::ui::vbYesNo | kvr::ui::vbExclamation | kvr::ui::vbDefaultButton2);
            // Answering no leaves the picture without a single line.
            EXPECT_TRUE(pic.lines.empty()) << c.interval;
        } else {
            // The lines run at 10.1, 20.2 … 999.9, that is 99 × 10.1, all inside the 1000 edge.
            EXPECT_EQ(verticalLines(pic).size(), 99u);
        }
        // The pen state is the same afterwards whether the question was asked or not.
        EXPECT_EQ(pic.DrawWidth(), 3);
        EXPECT_EQ(pic.ForeColor(), Blue);
        EXPECT_EQ(pic.DrawMode(), 7);
    }
    RecordingSurface pic;
    showExtent(pic, 0, 0, 1000, 1000);
    // Answering yes draws the whole grid, including the line on the right edge at 1000.
    kvr::test::ui().queueAnswer(kvr::ui::vbYes);
    grid(pic, 3, 10, 500);
    EXPECT_EQ(verticalLines(pic).size(), 100u);  // 10 to 1000
}

TEST(PlanGrid, FirstPositionsLieBeyondTheEdge) {
    struct Case {
        double left;
        bool snap;
        double first;
    };
    // With snap, the first line is the next multiple of the interval past the edge: 123.4 gives
    // 130, and an edge exactly on 120 still gives 130. Without snap, the first line is left +
    // interval, 133.4.
    const Case cases[] = {{123.4, true, 130}, {120, true, 130}, {-15, true, -10},
                          {123.4, false, 133.4}, {500000.5, true, 500010}};
    for (const Case& c : cases) {
        RecordingSurface pic;
        showExtent(pic, c.left, 0, 95, 95);
        grid(pic, 3, 10, 10, c.snap);
        const auto xs = verticalLines(pic);
        ASSERT_FALSE(xs.empty());
        EXPECT_NEAR(xs.front(), c.first, 1e-9) << c.left;
        // The last line lies inside the right edge, and one more interval would pass it.
        EXPECT_LE(xs.back(), c.left + 95);
        EXPECT_GT(xs.back() + 10, c.left + 95);
    }
}

TEST(PlanGrid, CrossesAndTicksOnTheZeroLinesAreLonger) {
    RecordingSurface pic;
    showExtent(pic, -45, -45, 90, 90);  // hA = 4.5, hB = 3; wA = 2.25, wB = 1.8
    // Style 1 draws a cross at each of the 9 × 9 grid points from -40 to 40: 81 vertical and 81
    // horizontal strokes.
    grid(pic, 1, 10, 10, true);
    int longV = 0, shortV = 0, longH = 0, shortH = 0;
    for (const auto& l : pic.lines) {
        if (l.x1 == l.x2) (std::abs(std::abs(l.y2 - l.y1) - 4.5) < 1e-9 ? longV : shortV) += 1;
        else (std::abs(std::abs(l.x2 - l.x1) - 2.25) < 1e-9 ? longH : shortH) += 1;
        // Every vertical stroke on x = 0 has the long length 4.5.
        if (l.x1 == l.x2 && l.x1 == 0) EXPECT_NEAR(std::abs(l.y2 - l.y1), 4.5, 1e-9);
    }
    EXPECT_EQ(longV, 9);   // the crosses on x = 0
    EXPECT_EQ(shortV, 72);
    EXPECT_EQ(longH, 9);
    EXPECT_EQ(shortH, 72);

    RecordingSurface ticks;
    showExtent(ticks, -45, -45, 90, 90);
    grid(ticks, 2, 10, 10, true);
    // Style 2 draws ticks, two for each of the 9 x positions and two for each of the 9 y
    // positions: 36 lines.
    EXPECT_EQ(ticks.lines.size(), 9u * 2 + 9u * 2);
}

TEST(PlanGrid, AxesThatCannotBeSteppedAreLeftOut) {
    struct Case {
        const char* name;
        double width, height, xi, yi;
        size_t vertical, horizontal;
    };
    // A zero or negative interval leaves that axis out. With zero width and both intervals 0, only
    // the 10 horizontal lines are drawn.
    const Case cases[] = {
        {"no y interval", 100, 100, 10, 0, 10, 0},
        {"backward y interval", 100, 100, 10, -10, 10, 0},
        {"backward x interval", 100, 100, -10, 10, 0, 10},
        {"zero width", 0, 100, 0, 0, 0, 10},
    };
    for (const Case& c : cases) {
        RecordingSurface pic;
        showExtent(pic, 0, 0, c.width, c.height);
        grid(pic, 3, c.xi, c.yi);
        const size_t v = verticalLines(pic).size();
        EXPECT_EQ(v, c.vertical) << c.name;
        // Style 3 draws only vertical and horizontal lines, so whatever is not vertical counts as
        // horizontal.
        EXPECT_EQ(pic.lines.size() - v, c.horizontal) << c.name;
    }
}

TEST(PlanGrid, ScaleBarsAndDatumLabel) {
    RecordingSurface pic;
    showExtent(pic, 0, 95.5, 150, 100);  // wA = 3.75, hB = 100 / 30
    // Style 0 draws no grid lines. The only line is the x scale bar in corner 1, and the datum
    // label is the only other text.
    grid(pic, 0, 100, 100, true, 1, 0, true);
    ASSERT_EQ(pic.lines.size(), 1u);
    const auto& bar = pic.lines[0];
    EXPECT_EQ(bar.width, 4);
    EXPECT_DOUBLE_EQ(bar.x1, 3.75);
    EXPECT_DOUBLE_EQ(bar.x2, 13.75);
    EXPECT_DOUBLE_EQ(bar.y1, 95.5);
    ASSERT_EQ(pic.texts.size(), 2u);
    EXPECT_EQ(pic.texts[0].text, " 10 m");
    EXPECT_DOUBLE_EQ(pic.texts[0].x, 3.75);
    // The label sits the bar's height hB plus one text line (lineHeight 2) above the bottom.
    EXPECT_NEAR(pic.texts[0].y, 95.5 + 100.0 / 30 + 2, 1e-9);
    EXPECT_EQ(pic.texts[1].text, "Datum: 95.500");
    // The datum is right-aligned: the edge 150, less the 13 characters of "Datum: 95.500" at 1
    // unit each, less the margin wA.
    EXPECT_NEAR(pic.texts[1].x, 150 - 13 - 3.75, 1e-9);
    EXPECT_EQ(pic.DrawWidth(), 1);  // restored

    struct Datum {
        double bottom, verticalScale;
        const char* text;
    };
    // The datum is the bottom divided by a non-zero vertical scale (95.5 / 2 = 47.75), printed to
    // three decimals, so 1234.5678 gives 1234.568.
    const Datum data[] = {{95.5, 2, "Datum: 47.750"}, {-3.25, 0, "Datum: -3.250"}, {1234.5678, 0, "Datum: 1234.568"}};
    for (const Datum& d : data) {
        RecordingSurface p;
        showExtent(p, 0, d.bottom, 100, 100);
        grid(p, 0, 10, 10, false, 0, 0, true, d.verticalScale);
        ASSERT_EQ(p.texts.size(), 1u);
        EXPECT_EQ(p.texts[0].text, d.text);
    }
}

TEST(PlanGrid, YBarInEachCorner) {
    // Corners 1 and 3 put the y bar on the left edge, x = 0, and corners 2 and 4 on the right
    // edge, x = 100. In every corner the bar is one interval long.
    for (int16_t corner = 1; corner <= 4; ++corner) {
        RecordingSurface pic;
        showExtent(pic, 0, 0, 100, 100);
        grid(pic, 0, 20, 20, true, 0, corner);
        ASSERT_EQ(pic.lines.size(), 1u) << corner;
        const auto& bar = pic.lines[0];
        EXPECT_EQ(bar.x1, corner % 2 == 1 ? 0 : 100) << corner;
        EXPECT_NEAR(std::abs(bar.y2 - bar.y1), 20, 1e-9) << corner;
        ASSERT_EQ(pic.texts.size(), 1u);
        EXPECT_EQ(pic.texts[0].text, " 20 m");
    }
}
