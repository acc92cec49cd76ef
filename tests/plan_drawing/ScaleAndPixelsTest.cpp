// Fitting a picture's scale, world points to pixels, lines and boxes, and
// contrasting colours.
#include <gtest/gtest.h>

#include "LIB_DRAW.h"
#include "PictureBox.h"
#include "PlanTestSupport.h"

using namespace kvr::plan::test;
using kvr::plan::PictureBox;

// scaleToFit gives both axes the same units per pixel, centres the extent plus its margin, and
// makes the height negative so y runs upward. In the first row a 200 x 100 picture showing 0 to
// 100 both ways fits 100 units down its 100 pixels, so it shows 200 units across, from -50 to 150.
TEST(PlanScale, FitsTheExtentWithEqualUnitsAcrossAndDown) {
    // Inner sizes in twips as the picture reports them (pixels x 15).
    struct Fit {
        int wPx, hPx;
        double minX, maxX, minY, maxY, margin;
        double left, top, width, height;
    };
    // In the third row a margin of 2 widens x 10..20 to 8..22 and y 5..15 to 3..17: 14 units each
    // way with a top of 17. In the fourth row both spans are 100.002, so the width doubles to
    // 200.004 around the centre 500050.001, giving a left of 499949.999.
    const Fit fits[] = {
        // Height governs: 200 wide around the centre.
        {200, 100, 0, 100, 0, 100, 0, -50, 100, 200, -100},
        // Width governs: 50 high around the centre.
        {200, 100, 0, 100, 0, 10, 0, 0, 30, 100, -50},
        // Square picture, equal ratios: the height governs.
        {100, 100, 10, 20, 5, 15, 2, 8, 17, 14, -14},
        // Survey-size coordinates keep their millimetres.
        {200, 100, 500000, 500100.002, 6000000, 6000100.002, 0, 499949.999, 6000100.002, 200.004, -100.002},
    };
    for (const Fit& f : fits) {
        RecordingSurface pic(f.wPx, f.hPx);
        LIB_DRAW::scaleToFit(pic, f.minX, f.maxX, f.minY, f.maxY, f.margin);
        // The 1e-6 tolerance applies even at six million, so the fit must keep that precision on
        // survey-size coordinates.
        EXPECT_NEAR(pic.ScaleLeft(), f.left, 1e-6) << f.minX;
        EXPECT_NEAR(pic.ScaleTop(), f.top, 1e-6) << f.minX;
        EXPECT_NEAR(pic.ScaleWidth(), f.width, 1e-6) << f.minX;
        EXPECT_NEAR(pic.ScaleHeight(), f.height, 1e-6) << f.minX;
    }
}

// None of these extents can be fitted, and each falls back to the twips scale: origin 0 and sizes
// of the pixel counts times 15.
TEST(PlanScale, DegenerateExtentsLeaveTheTwipsScale) {
    struct Case {
        int wPx, hPx;
        double minX, maxX, minY, maxY, margin;
    };
    const Case cases[] = {
        {200, 100, 5, 5, 7, 7, 0},          // a single point
        {0, 100, 0, 100, 0, 100, 0},        // no width
        {200, 0, 0, 100, 0, 100, 0},        // no height
        {200, 100, 0, 1e20, 0, 100, 0},     // too wide
        {200, 100, 0, 100, -1e20, 1e20, 0}, // too high
    };
    for (const Case& c : cases) {
        RecordingSurface pic(c.wPx, c.hPx);
        // A different scale is set first, so the checks prove that scaleToFit replaces it rather
        // than leaving it as it was.
        pic.Scale(1, 2, 3, 4);
        LIB_DRAW::scaleToFit(pic, c.minX, c.maxX, c.minY, c.maxY, c.margin);
        EXPECT_EQ(pic.ScaleLeft(), 0);
        EXPECT_EQ(pic.ScaleTop(), 0);
        EXPECT_EQ(pic.ScaleWidth(), c.wPx * 15.0);
        EXPECT_EQ(pic.ScaleHeight(), c.hPx * 15.0);
    }
}

// After this fit one unit is one pixel, x counted from -50 and y down from 100, so world (50, 50)
// is pixel (100, 50) and x 0.75 falls on 50.75, which rounds to 51.
TEST(PlanScale, WorldToPixelMapsTheCornersAndLeavesFarPointsAlone) {
    RecordingSurface pic(200, 100);
    LIB_DRAW::scaleToFit(pic, 0, 100, 0, 100, 0);
    struct Case {
        double x, y;
        int32_t px, py;
    };
    const Case cases[] = {
        {-50, 100, 0, 0}, {150, 0, 200, 100}, {50, 50, 100, 50}, {0.25, 100, 50, 0}, {0.75, 100, 51, 0},
        {-49.5, 100, 0, 0},  // 0.5 pixel: halves go to the even neighbour
        {-48.5, 100, 2, 0},  // 1.5 pixels
    };
    for (const Case& c : cases) {
        // Seeded with -7 so that an output left unwritten shows.
        int32_t px = -7, py = -7;
        LIB_DRAW::worldToPixel(c.x, c.y, pic, px, py);
        EXPECT_EQ(px, c.px) << c.x;
        EXPECT_EQ(py, c.py) << c.y;
    }
    int32_t px = -7, py = -7;
    // Only the coordinate that is out of range stays untouched; y 50 still maps to pixel row 50.
    LIB_DRAW::worldToPixel(1e12, 50, pic, px, py);
    EXPECT_EQ(px, -7);  // out of range: untouched
    EXPECT_EQ(py, 50);  // the other is still written
    LIB_DRAW::worldToPixel(50, -1e12, pic, px, py);
    EXPECT_EQ(px, 100);
    EXPECT_EQ(py, 50);
}

// Colours keep red in the low byte. A colour whose every channel lies within 50 of the
// background's is replaced by 0xFFFFFF minus it; keep returns it unchanged, and a value with the
// top bit set is never altered.
TEST(PlanScale, ContrastingColourComplementsColoursCloseToTheBackground) {
    struct Case {
        int32_t colour, background;
        bool keep;
        int32_t expected;
    };
    const Case cases[] = {
        {0xFFFFFF, 0xFFFFFF, false, 0},
        {0x808080, 0x808080, false, 0x7F7F7F},
        {0x0000FF, 0x000000, false, 0x0000FF},              // red on black stays
        {0x323232, 0x000000, false, 0xCDCDCD},              // 50 away: still close
        {0x333232, 0x000000, false, 0x333232},              // 51 away in blue: not
        {0xFFFFFF, 0xFFFFFF, true, 0xFFFFFF},               // keep
        {int32_t(0x80000005), 0x000005, false, int32_t(0x80000005)},  // a system colour never counts
    };
    for (const Case& c : cases)
        EXPECT_EQ(LIB_DRAW::contrastingColour(c.colour, c.background, c.keep), c.expected) << std::hex << c.colour;
}

// The square fit makes one unit one pixel with y down from 100, so world y 15 is pixel row 85. A
// colour of -1 draws in ForeColor, and the red line must leave ForeColor as Blue.
TEST(PlanScale, LineOrBoxDrawsInTheColourAndKeepsForeColor) {
    PictureBox pic(100, 100, 15);
    LIB_DRAW::scaleToFit(pic, 0, 100, 0, 100, 0);
    pic.setForeColor(Blue);
    LIB_DRAW::drawLineOrBox(&pic, 10, 50, 90, 50, false, Red, false);  // pixels
    EXPECT_EQ(pic.ForeColor(), Blue);
    LIB_DRAW::drawLineOrBox(&pic, 50, 10, 50, 20, true, -1, false);  // world, in ForeColor
    pic.setFillStyle(0);
    pic.setFillColor(Green);
    LIB_DRAW::drawLineOrBox(&pic, 20, 60, 40, 80, false, Black, true);
    const QImage& img = pic.image();
    EXPECT_EQ(bgr(img, 30, 50), Red);
    EXPECT_EQ(bgr(img, 50, 85), Blue);  // world (50, 15)
    EXPECT_EQ(bgr(img, 30, 70), Green);
    EXPECT_EQ(bgr(img, 20, 70), Black);
    EXPECT_EQ(bgr(img, 5, 5), White);
    LIB_DRAW::drawLineOrBox(nullptr, 0, 0, 1, 1, true, Red, false);  // no picture: nothing
}

TEST(PlanScale, ABoxOutlineLiesOnTheCornersPixelsInEveryDirectionAndTwiceUndoesIt) {
    // World (0, 0) is pixel (20, 80) and one unit is one pixel, so the box
    // (0, 0) to (10, 5) has its corners on pixels (20, 80) and (30, 75).
    struct Box {
        double x1, y1, x2, y2;
        bool convert;
    };
    const Box boxes[] = {
        {0, 0, 10, 5, true},  {10, 5, 0, 0, true},   {0, 5, 10, 0, true},  {10, 0, 0, 5, true},
        {3, 3, 3, 9, true},   {3, 3, 3, 3, true},    {4, 7, 12, 7, true},  {40, 10, 33, 2, false},
        {50, 50, 51, 51, false}, {60, 60, 62, 62, false}, {60, 60, 62, 70, false}, {70, 40, 90, 41, false},
    };
    for (const Box& b : boxes) {
        SCOPED_TRACE(::testing::Message() << b.x1 << "," << b.y1 << " " << b.x2 << "," << b.y2);
        // In mode 10 a pixel drawn twice turns back to white, so the exact outline check there
        // also proves that no outline pixel, corners included, is drawn twice in one call; a
        // second draw must then restore the image.
        for (const int mode : {13, 10}) {
            PictureBox pic(100, 100, 15);
            LIB_DRAW::scaleToFit(pic, -20, 80, -20, 80, 0);
            pic.setDrawMode(mode);
            const QImage before = pic.image();
            // Pixel boxes already give their pixels, while world boxes are converted to find the
            // pixels they should cover.
            int32_t p1x = int32_t(b.x1), p1y = int32_t(b.y1), p2x = int32_t(b.x2), p2y = int32_t(b.y2);
            if (b.convert) {
                LIB_DRAW::worldToPixel(b.x1, b.y1, pic, p1x, p1y);
                LIB_DRAW::worldToPixel(b.x2, b.y2, pic, p2x, p2y);
            }
            LIB_DRAW::drawLineOrBox(&pic, b.x1, b.y1, b.x2, b.y2, b.convert, Black, true);
            const int l = std::min(p1x, p2x), r = std::max(p1x, p2x), t = std::min(p1y, p2y), d = std::max(p1y, p2y);
            const QImage& img = pic.image();
            int wrong = 0;
            for (int y = 0; y < img.height(); ++y)
                for (int x = 0; x < img.width(); ++x) {
                    // A pixel is on the outline when it lies within the inclusive bounds and on
                    // one of their edges, so a box of zero width is a line and (3, 3) to (3, 3) is
                    // a single pixel.
                    const bool outline = x >= l && x <= r && y >= t && y <= d && (x == l || x == r || y == t || y == d);
                    // Every wrong pixel is counted, but only the first three are reported.
                    if ((bgr(img, x, y) == Black) != outline && ++wrong <= 3)
                        ADD_FAILURE() << "mode " << mode << " pixel " << x << "," << y << (outline ? " missed" : " drawn");
                }
            EXPECT_EQ(wrong, 0) << "mode " << mode;
            if (mode == 10) {
                LIB_DRAW::drawLineOrBox(&pic, b.x1, b.y1, b.x2, b.y2, b.convert, Black, true);
                EXPECT_EQ(pic.image(), before);
            }
        }
    }
}
