// Point markers and rotated text.
#include <gtest/gtest.h>

#include "LIB_DRAW.h"
#include "PictureBox.h"
#include "PlanTestSupport.h"
#include "drawCon32.h"

using namespace kvr::plan::test;
using kvr::plan::PictureBox;

namespace {

// A 200 x 200 pixel picture scaled 0 to 200 both ways, y upward, 15 twips
// per pixel: 3.78 pixels to the millimetre.
struct Canvas {
    // Maps world 0..200 on both axes onto the 200 pixels, one unit per pixel.
    Canvas() : pic(200, 200, 15) { LIB_DRAW::scaleToFit(pic, 0, 200, 0, 200, 0); }
    PictureBox pic;
};

}  // namespace

TEST(PlanMarkers, EachCodeDrawsItsShape) {
    // A 10 mm marker at (100, 100): half width 18.9 pixels.
    struct Case {
        int16_t code;
        bool centre, ring, diagonal, insideCorner;
    };
    // Each code is checked for ink at four probe pixels around the centre. Codes 11 and -1 draw
    // nothing at this size.
    const Case cases[] = {
        // centre pixel, (100 + 18, 100) on the circle, (100 + 10, 100 + 10)
        // on a diagonal, (100 + 15, 100 + 15) inside the square's corner.
        {0, false, true, false, false}, {1, true, true, true, true},  {3, true, true, true, true},
        {6, true, true, false, false},  {7, true, true, false, false}, {8, true, false, true, true},
        {9, true, true, true, false},   {10, false, true, false, false}, {11, false, false, false, false},
        {-1, false, false, false, false},
    };
    for (const Case& c : cases) {
        Canvas cv;
        cv.pic.setForeColor(Green);
        cv.pic.setDrawWidth(3);
        cv.pic.setDrawStyle(2);
        // The call draws a 10 mm marker with a 0.1 mm red pen at world (100, 100).
        drawCon32::drawPointSymbol(&cv.pic, c.code, 10, 0.1f, Red, 100, 100);
        // The marker draws in its own colour and pen, and the picture's colour, width and style
        // come back afterwards.
        EXPECT_EQ(cv.pic.ForeColor(), Green) << c.code;
        EXPECT_EQ(cv.pic.DrawWidth(), 3) << c.code;
        EXPECT_EQ(cv.pic.DrawStyle(), 2) << c.code;
        const QImage& img = cv.pic.image();
        // A pixel or one of its eight neighbours.
        auto near = [&](int x, int y) {
            for (int dy = -1; dy <= 1; ++dy)
                for (int dx = -1; dx <= 1; ++dx)
                    if (bgr(img, x + dx, y + dy) == Red) return true;
            return false;
        };
        EXPECT_EQ(near(100, 100), c.centre) << c.code;
        // x = 119 lies 19 pixels from the centre, on the circle of half width 18.9.
        EXPECT_EQ(near(119, 100), c.ring) << c.code;
        // Image rows grow downward, so row 90 is above the centre on this y-up picture.
        EXPECT_EQ(near(110, 90), c.diagonal) << c.code;
        EXPECT_EQ(near(115, 85), c.insideCorner) << c.code;
        if (c.code == 9) {
            // Unlike the pen settings, the solid red fill left by code 9 stays on the picture.
            EXPECT_EQ(cv.pic.FillColor(), Red);  // the fill stays the marker's
            EXPECT_EQ(cv.pic.FillStyle(), 1);
        }
    }
}

TEST(PlanMarkers, SmallMarkersAreOneDot) {
    struct Case {
        float sizeMm, penMm;
        int redPixels;
    };
    // Sizes convert at 3.78 pixels per mm. A 0.5 mm marker is about 1.9, so 2 pixels across and 4
    // pixels in all. A 3 mm pen is about 11 pixels, a dot of 11 × 11 = 121.
    const Case cases[] = {
        {0, 0.1f, 1},     // size 0: one pixel
        {0.5f, 0.1f, 4},  // 2 pixels across
        {1, 3, 121},      // a marker smaller than half the pen: a dot the pen's width (11 pixels)
    };
    for (const Case& c : cases) {
        // Codes 0, 8 and 11 all draw the same dot. Code 11 does this too, even though it draws
        // nothing at 10 mm.
        for (int16_t code : {0, 8, 11}) {
            Canvas cv;
            drawCon32::drawPointSymbol(&cv.pic, code, c.sizeMm, c.penMm, Red, 100, 100);
            EXPECT_EQ(countColour(cv.pic.image(), Red), c.redPixels) << c.sizeMm << " code " << code;
        }
    }
}

TEST(PlanText, RotatedTextTakesItsFontFromTheTarget) {
    struct Case {
        double angle;
        bool bold;
        int escapement, weight;
    };
    // Escapement is the angle in tenths of a degree (12.34 gives 123, -45 gives -450). Weight is
    // 700 for bold, otherwise 400.
    const Case cases[] = {{90, false, 900, 400}, {12.34, true, 123, 700}, {0, false, 0, 400}, {-45, false, -450, 400}};
    for (const Case& c : cases) {
        RecordingSurface pic(200, 100);
        pic.Scale(0, 100, 200, 0);
        pic.setFontSize(12);
        pic.setFontBold(c.bold);
        // The face name is passed on as given, even when no such font exists.
        pic.setFontName("No Such Font Anywhere");
        drawCon32::textOutRotated(&pic, 50, 25, "Label", c.angle, false);
        ASSERT_EQ(pic.dc.texts.size(), 1u);
        const auto& t = pic.dc.texts[0];
        EXPECT_EQ(t.font.escapement, c.escapement) << c.angle;
        EXPECT_EQ(t.font.weight, c.weight) << c.angle;
        EXPECT_EQ(t.font.height, -16);  // 12 points at 96 pixels per inch
        EXPECT_EQ(t.font.faceName, "No Such Font Anywhere");
        EXPECT_EQ(t.x, 50);
        // With the scale running from 100 at the top to 0 across 100 pixels, world y 25 lands on
        // pixel row 75.
        EXPECT_EQ(t.y, 75);
        EXPECT_EQ(pic.dc.bkMode(), kvr::gdi::TRANSPARENT);
        // After writing, the rotated font is deselected and the unrotated one is selected again.
        EXPECT_FALSE(kvr::gdi::GetFontObject(pic.dc.currentFont())->escapement);  // the old font is back
    }
}

TEST(PlanText, TurnedTextStandsUpOnThePicture) {
    // Returns the width and height of the box that holds every non-white pixel.
    auto extent = [](double angle) {
        Canvas cv;
        cv.pic.setFontSize(14);
        drawCon32::textOutRotated(&cv.pic, 100, 100, "MMMMMM", angle, false);
        const QImage& img = cv.pic.image();
        int minX = 999, maxX = -1, minY = 999, maxY = -1;
        for (int y = 0; y < img.height(); ++y)
            for (int x = 0; x < img.width(); ++x)
                if (bgr(img, x, y) != White) minX = std::min(minX, x), maxX = std::max(maxX, x),
                                             minY = std::min(minY, y), maxY = std::max(maxY, y);
        return std::pair(maxX - minX, maxY - minY);
    };
    const auto [w0, h0] = extent(0);
    const auto [w90, h90] = extent(90);
    // Unturned text is more than twice as wide as it is high. At 90 degrees it is more than twice
    // as high as it is wide.
    EXPECT_GT(w0, 2 * h0);
    EXPECT_GT(h90, 2 * w90);
}
