// Stroke symbols and line styles: fitting to a size, anchoring, trimming,
// turning, and drawing on a recording target, a picture and with failures.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "Interaction.h"
#include "PictureBox.h"
#include "PlanTestSupport.h"
#include "SPLINE.h"
#include "StrokeRecording.h"
#include "TestSupport.h"
#include "Three_D.h"

namespace {

using FeatFile::SymbolStroke;
using Strokes = std::vector<SymbolStroke>;
using kvr::plan::test::StrokeRecorder;

// A stroke table with row 0 unused.
Strokes table(std::initializer_list<SymbolStroke> rows) {
    // Row 0 is a placeholder, so stroke runs are given from index 1.
    Strokes t{{0, 0, 0, 0}};
    t.insert(t.end(), rows);
    return t;
}

// A stroke run from first to last is fitted to width by height under an anchor code and an aspect.
// written says whether the scales change, and the last four fields are the expected scales and
// reference point.
struct FitCase {
    const char* name;
    Strokes strokes;
    int32_t first, last;
    int16_t anchorX, anchorY;
    float width, height;
    int16_t aspect;
    bool written;
    double scaleX, scaleY, refX, refY;
};

// Worked: the 4 by 1 "wide" shape given height 2 alone scales 2 both ways. The 2 by 1 shape in a 1
// by 1 box takes 0.5 under aspects 3 and 1, and 1 under aspect 2. Anchor 1 picks the minimum (-1,
// -2), 2 the maximum (3, 4), and -1 the middle (1, 1).
TEST(ShapeExtents, FitsSizesAnchorsAndAspects) {
    const Strokes wide = table({{0, 0, 4, 1}});
    const Strokes twoByOne = table({{0, 0, 2, 1}});
    const Strokes flat = table({{0, 0, 2, 0}});
    const Strokes spread = table({{-1, -2, 3, 4}});
    const FitCase cases[] = {
        {"height alone keeps the proportions", wide, 1, 1, 0, 0, 0, 2, 0, true, 2, 2, 0, 0},
        {"no size leaves the scales", wide, 1, 1, 0, 0, 0, 0, 0, false, 0, 0, 0, 0},
        {"flat strokes with one size leave the scales", flat, 1, 1, 0, 0, 0, 1, 0, false, 0, 0, 0, 0},
        {"flat strokes with both sizes", flat, 1, 1, 0, 0, 2, 1, 0, true, 1, 1000, 0, 0},
        {"aspect 3 fits a wide shape in a square", twoByOne, 1, 1, 0, 0, 1, 1, 3, true, 0.5, 0.5, 0, 0},
        {"aspect 3 fits a tall shape by its height", table({{0, 0, 1, 2}}), 1, 1, 0, 0, 1, 1, 3, true, 0.5, 0.5, 0, 0},
        {"aspect 1 takes the X scale", twoByOne, 1, 1, 0, 0, 1, 1, 1, true, 0.5, 0.5, 0, 0},
        {"aspect 2 takes the Y scale", twoByOne, 1, 1, 0, 0, 1, 1, 2, true, 1, 1, 0, 0},
        {"anchors at minimum", spread, 1, 1, 1, 1, 4, 6, 0, true, 1, 1, -1, -2},
        {"anchors at maximum", spread, 1, 1, 2, 2, 4, 6, 0, true, 1, 1, 3, 4},
        {"anchors at the middle", spread, 1, 1, -1, -1, 4, 6, 0, true, 1, 1, 1, 1},
        {"strokes past the table are not read", wide, 1, 9, 0, 0, 4, 1, 0, true, 1, 1, 0, 0},
        {"survey-size strokes", table({{500000, 6000000, 500004, 6000001}}), 1, 1, 1, 1, 8, 2, 0, true, 2, 2, 500000,
         6000000},
    };
    for (const FitCase& c : cases) {
        SCOPED_TRACE(c.name);
        // The -7 starting values show whether the scales were written at all.
        double refX = -7, refY = -7, scaleX = -7, scaleY = -7, minX = 0, maxX = 0;
        SPLINE::getShapeExtents(c.strokes, c.first, c.last, c.anchorX, c.anchorY, c.width, c.height, c.aspect, refX,
                                refY, scaleX, scaleY, minX, maxX);
        if (!c.written) {
            EXPECT_EQ(scaleX, -7);
            EXPECT_EQ(scaleY, -7);
            continue;
        }
        EXPECT_NEAR(scaleX, c.scaleX, 1e-9);
        EXPECT_NEAR(scaleY, c.scaleY, 1e-9);
        EXPECT_DOUBLE_EQ(refX, c.refX);
        EXPECT_DOUBLE_EQ(refY, c.refY);
    }
}

// First 3 past last 2 is an empty run, so the extents keep their ±1E+20 starting values. That
// leaves a negative scale, and drawing records nothing.
TEST(ShapeExtents, AnEmptyRunGivesScalesThatDrawNothing) {
    const Strokes t = table({{0, 0, 1, 1}});
    double refX, refY, scaleX = 0, scaleY = 0, minX, maxX;
    SPLINE::getShapeExtents(t, 3, 2, 0, 0, 1, 1, 0, refX, refY, scaleX, scaleY, minX, maxX);
    EXPECT_EQ(minX, 1E+20);
    EXPECT_EQ(maxX, -1E+20);
    EXPECT_LT(scaleX, 0);
    StrokeRecorder target;
    Three_D::drawFeatureShape(&target, t, 3, 2, 0, 0, 0, 0, 1, 1, 0, 0xFF, 0, 0, 0);
    EXPECT_TRUE(target.strokes.empty());
}

// The strokes recorded, rounded to the recorder's 0.01 world units.
void expectStrokes(const StrokeRecorder& target, const std::vector<std::array<double, 4>>& want) {
    // 0.0051 allows the recorder's 0.01 rounding plus a little slack.
    ASSERT_EQ(target.strokes.size(), want.size());
    for (size_t i = 0; i < want.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_NEAR(target.strokes[i].x1, want[i][0], 0.0051);
        EXPECT_NEAR(target.strokes[i].y1, want[i][1], 0.0051);
        EXPECT_NEAR(target.strokes[i].x2, want[i][2], 0.0051);
        EXPECT_NEAR(target.strokes[i].y2, want[i][3], 0.0051);
    }
}

// Worked: a cut of 0.25 at the end trims (0, 0)-(1, 0) to 0.75 and drops the 0.8 to 0.9 stroke. It
// cuts the slanted stroke at x 0.75, where y is 0.5. A cut of 0.6 at the start moves that stroke's
// start to x 0.6, where y is 0.2.
TEST(FeatureShape, TrimsCutStrokesAtTheirLimits) {
    const Strokes t = table({{0, 0, 1, 0}, {0.8f, 0, 0.9f, 0}, {0.5f, 0, 1, 1}});
    {
        StrokeRecorder target;
        Three_D::drawFeatureShape(&target, t, 1, 3, 0, 0, 1, 0, 1, 1, 0, 0xFF, 0, 0, 0.25);
        expectStrokes(target, {{0, 0, 0.75, 0}, {0.5, 0, 0.75, 0.5}});
    }
    {
        StrokeRecorder target;
        Three_D::drawFeatureShape(&target, t, 1, 3, 0, 0, 1, 0, 1, 1, 0, 0xFF, 0, 0.6, 0);
        expectStrokes(target, {{0.6, 0, 1, 0}, {0.8, 0, 0.9, 0}, {0.6, 0.2, 1, 1}});
    }
    {
        // A vertical stroke is kept whole or left out.
        StrokeRecorder target;
        const Strokes v = table({{0, 0, 0, 1}, {0.5f, 0, 0.5f, 1}, {1, 0, 1, 1}});
        // With both cuts at 0.25, only the vertical stroke at x 0.5 lies between 0.25 and 0.75.
        Three_D::drawFeatureShape(&target, v, 1, 3, 0, 0, 1, 0, 1, 1, 0, 0xFF, 0, 0.25, 0.25);
        expectStrokes(target, {{0.5, 0, 0.5, 1}});
    }
}

TEST(FeatureShape, PlacesTurnsAndColoursEachStroke) {
    const Strokes box = table({{-1, -1, 1, -1}, {1, -1, 1, 1}});
    StrokeRecorder target;
    target.setDrawWidth(3);
    // Centred on (2, 3), 2 units wide, turned a quarter turn anticlockwise.
    Three_D::drawFeatureShape(&target, box, 1, 2, 2, 3, -1, -1, 2, 2, 3, 0x00FF00, float(M_PI / 2), 0, 0);
    // Worked: (-1, -1)-(1, -1) turned a quarter turn gives (1, -1)-(1, 1), and moved to (2, 3)
    // that becomes (3, 2)-(3, 4).
    expectStrokes(target, {{3, 2, 3, 4}, {3, 4, 1, 4}});
    for (const auto& s : target.strokes) {
        EXPECT_EQ(s.colour, 0x00FF00u);
        EXPECT_EQ(s.width, 3);
    }
    // The target keeps the shape's colour and its own draw width afterwards.
    EXPECT_EQ(target.ForeColor(), 0x00FF00u);
    EXPECT_EQ(target.DrawWidth(), 3);

    // Anchored by its right-hand end.
    StrokeRecorder right;
    // A 4-long stroke fitted to width 2 scales by 0.5, and anchoring its maximum at x 5 places it
    // from 3 to 5.
    Three_D::drawFeatureShape(&right, table({{0, 0, 4, 0}}), 1, 1, 5, 0, 2, 0, 2, 1, 0, 0, 0, 0, 0);
    expectStrokes(right, {{3, 0, 5, 0}});
}

TEST(FeatureShape, BadValuesDrawNothing) {
    const Strokes t = table({{0, 0, 1, 1}});
    const float nan = std::numeric_limits<float>::quiet_NaN();
    StrokeRecorder target;
    target.setForeColor(0x123456);
    // A NaN angle, a zero size, a NaN position, an empty table and a huge position each draw
    // nothing. None of them shows a message.
    Three_D::drawFeatureShape(&target, t, 1, 1, 0, 0, 0, 0, 1, 1, 0, 0xFF, nan, 0, 0);
    Three_D::drawFeatureShape(&target, t, 1, 1, 0, 0, 0, 0, 0, 0, 0, 0xFF, 0, 0, 0);
    Three_D::drawFeatureShape(&target, t, 1, 1, std::nan(""), 0, 0, 0, 1, 1, 0, 0xFF, 0, 0, 0);
    Three_D::drawFeatureShape(&target, Strokes{}, 1, 1, 0, 0, 0, 0, 1, 1, 0, 0xFF, 0, 0, 0);
    Three_D::drawFeatureShape(&target, t, 1, 1, 1e300, 0, 0, 0, 1, 1, 0, 0xFF, 0, 0, 0);
    EXPECT_TRUE(target.strokes.empty());
    EXPECT_TRUE(kvr::test::ui().shown().empty());
}

// The target fails on one stroke. Overflow skips that stroke and leaves 2 of 3 drawn, Ignore goes
// on to the next, and Cancel stops the shape, with 0 drawn. Each failure is reported under the
// same title.
TEST(FeatureShape, FailuresAreReportedAndAnsweredPerStroke) {
    const Strokes three = table({{0, 0, 1, 0}, {0, 1, 1, 1}, {0, 2, 1, 2}});
    const kvr::plan::test::FailureCase cases[] = {
        {"overflow passes over the stroke", kvr::rt::Overflow, 0, 2},
        {"ignore goes on with the next stroke", kvr::rt::InvalidCall, kvr::ui::vbIgnore, 2},
        {"cancel ends the shape", kvr::rt::InvalidCall, kvr::ui::vbCancel, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        c.script();
        StrokeRecorder target;
        target.failAtPixelLine = 1;
        target.failWith = c.error;
        Three_D::drawFeatureShape(&target, three, 1, 3, 0, 0, 1, 1, 1, 2, 0, 0, 0, 0, 0);
        EXPECT_EQ(target.strokes.size(), c.drawn);
        c.expectReported("Error in Drawing Feature");
    }
}

TEST(FeatureShape, DrawsOnAPictureInItsColour) {
    kvr::plan::PictureBox picture(200, 200, 15);
    // Worked: 20 world units on 200 pixels is 10 pixels per unit, so the cross's arms, scaled to
    // ±5, run from pixel 50 to 150 about the centre at 100.
    picture.Scale(-10, 10, 10, -10);
    const Strokes cross = table({{-0.5f, 0, 0.5f, 0}, {0, -0.5f, 0, 0.5f}});
    Three_D::drawFeatureShape(&picture, cross, 1, 2, 0, 0, -1, -1, 10, 10, 3, kvr::plan::test::Red, 0, 0, 0);
    const QImage& img = picture.image();
    using kvr::plan::test::bgr;
    EXPECT_EQ(bgr(img, 100, 100), kvr::plan::test::Red);
    EXPECT_EQ(bgr(img, 60, 100), kvr::plan::test::Red);
    EXPECT_EQ(bgr(img, 100, 140), kvr::plan::test::Red);
    // Pixel 30 lies beyond the arm's end at 50, and (70, 70) lies off both arms.
    EXPECT_EQ(bgr(img, 30, 100), kvr::plan::test::White);
    EXPECT_EQ(bgr(img, 70, 70), kvr::plan::test::White);
}

TEST(FeatureShape, PrintsClippedToTheViewWindow) {
    PlanDrawContext.viewMinX = 0;
    PlanDrawContext.viewMinY = 0;
    PlanDrawContext.viewMaxX = 10;
    PlanDrawContext.viewMaxY = 10;
    // At 72 dots an inch, 1440 puts one metre of world on one inch of paper, and origin y 10 puts
    // world y 5 five inches down the page.
    PlanDrawContext.planScale = 1440;  // one inch of paper per metre
    PlanDrawContext.planOriginX = 0;
    PlanDrawContext.planOriginY = 10;
    const Strokes t = table({{0, 0, 1, 0}});
    const auto pdf = kvr::plan::test::printToPdf(
        [&] { Three_D::drawFeatureShape(nullptr, t, 1, 1, -5, 5, 1, 0, 10, 1, 0, kvr::plan::test::Blue, 0, 0, 0); },
        72);
    ASSERT_FALSE(pdf.page.isNull());
    // The stroke runs from x -5 to 5 m at y 5 m; only 0 to 5 m (0 to 5 inches) is inside.
    auto blueNear = [&](int x, int y) {
        for (int dy = -2; dy <= 2; ++dy) {
            const QColor c = pdf.page.pixelColor(x, y + dy);
            if (c.blue() > 150 && c.red() < 120 && c.green() < 120) return true;
        }
        return false;
    };
    EXPECT_TRUE(blueNear(2 * 72, 5 * 72));
    EXPECT_TRUE(blueNear(4 * 72, 5 * 72));
    // Six inches is world x 6, which lies past the stroke's end at 5.
    EXPECT_FALSE(blueNear(6 * 72, 5 * 72));
}

}  // namespace
