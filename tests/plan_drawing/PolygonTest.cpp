// Clipping polygons to a window and filling them on pictures.
#include <gtest/gtest.h>

#include <vector>

#include "LIB_DRAW.h"
#include "PictureBox.h"
#include "PlanTestSupport.h"

using namespace kvr::plan::test;
using kvr::plan::PictureBox;

namespace {

struct Pt {
    double x, y;
};

// Passes vertices 0..n-1 and reads back count vertices. Starting count at -1 gives an empty result
// if the call never sets it.
std::vector<Pt> clip(const std::vector<Pt>& poly, double minX, double minY, double maxX, double maxY) {
    std::vector<double> xs, ys, ox, oy;
    for (const Pt& p : poly) xs.push_back(p.x), ys.push_back(p.y);
    int32_t count = -1;
    LIB_DRAW::clipPolygonToWindow(xs, ys, 0, int32_t(poly.size()) - 1, ox, oy, count, minX, minY, maxX, maxY);
    std::vector<Pt> out;
    for (int32_t i = 0; i < count; ++i) out.push_back({ox[size_t(i)], oy[size_t(i)]});
    return out;
}

// A 100 x 100 pixel picture scaled 0 to 100 both ways, y upward.
struct Canvas {
    // One world unit per pixel with y up, so world (x, y) is column x, row 100 − y.
    Canvas() : pic(100, 100, 15) { LIB_DRAW::scaleToFit(pic, 0, 100, 0, 100, 0); }
    // Draws with the same window, wMin..wMax, on both axes.
    void polygon(const std::vector<Pt>& poly, int64_t outline, int64_t fill, bool filled, int16_t hatch,
                 bool noOutline = false, bool noClip = false, double wMin = 0, double wMax = 100) {
        std::vector<double> xs, ys;
        for (const Pt& p : poly) xs.push_back(p.x), ys.push_back(p.y);
        LIB_DRAW::drawFilledPolygon(&pic, xs.data(), ys.data(), 0, int32_t(poly.size()) - 1, outline, fill, filled,
                                    wMin, wMin, wMax, wMax, hatch, noOutline, noClip);
    }
    PictureBox pic;
};

const std::vector<Pt> Square = {{20, 20}, {80, 20}, {80, 80}, {20, 80}};

}  // namespace

// A ±1e38 window returns the polygon unchanged, even at survey-sized coordinates. In "hexagon",
// edge (5,-4)-(14,8) meets y = 0 a third of the way along at x = 8, and meets x = 10 at y = −4 +
// 12·5/9 = 8/3.
TEST(PlanPolygon, ClipsToTheWindowEdgeByEdge) {
    struct Case {
        const char* name;
        std::vector<Pt> poly;
        double minX, minY, maxX, maxY;
        std::vector<Pt> expected;
    };
    // Large eastings and northings check that clipping keeps precision far from the origin.
    const double E = 500000, N = 6000000;
    const Case cases[] = {
        {"open window", {{1, 2}, {5, -3}, {-4, 9}}, -1e38, -1e38, 1e38, 1e38, {{1, 2}, {5, -3}, {-4, 9}}},
        {"survey open window", {{E, N}, {E + 5, N}, {E, N + 5}}, -1e38, -1e38, 1e38, 1e38,
         {{E, N}, {E + 5, N}, {E, N + 5}}},
        {"inside", {{1, 1}, {9, 1}, {9, 9}, {1, 9}}, 0, 0, 10, 10, {{1, 1}, {9, 1}, {9, 9}, {1, 9}}},
        {"outside", {{21, 21}, {29, 21}, {29, 29}}, 0, 0, 10, 10, {}},
        {"corner", {{0, 0}, {10, 0}, {10, 10}, {0, 10}}, 5, 5, 20, 20, {{10, 5}, {10, 10}, {5, 10}, {5, 5}}},
        {"hexagon", {{5, -4}, {14, 8}, {-4, 8}}, 0, 0, 10, 10,
         {{8, 0}, {10, 8.0 / 3}, {10, 8}, {0, 8}, {0, 8.0 / 3}, {2, 0}}},
        {"survey corner", {{E, N}, {E + 10, N}, {E + 10, N + 10}, {E, N + 10}}, E + 5, N + 5, E + 20, N + 20,
         {{E + 10, N + 5}, {E + 10, N + 10}, {E + 5, N + 10}, {E + 5, N + 5}}},
    };
    for (const Case& c : cases) {
        const std::vector<Pt> got = clip(c.poly, c.minX, c.minY, c.maxX, c.maxY);
        ASSERT_EQ(got.size(), c.expected.size()) << c.name;
        for (size_t i = 0; i < got.size(); ++i) {
            EXPECT_NEAR(got[i].x, c.expected[i].x, 1e-6) << c.name << " " << i;
            EXPECT_NEAR(got[i].y, c.expected[i].y, 1e-6) << c.name << " " << i;
        }
    }
}

TEST(PlanPolygon, FillsSolidAndOutlines) {
    Canvas c;
    c.polygon(Square, Blue, Red, true, -1);
    const QImage& img = c.pic.image();
    EXPECT_EQ(bgr(img, 50, 50), Red);
    // World x 20 is column 20, and world y 80 is row 100 − 80 = 20.
    EXPECT_EQ(bgr(img, 20, 50), Blue);  // the left edge, world x = 20
    EXPECT_EQ(bgr(img, 50, 20), Blue);  // the top edge, world y = 80
    EXPECT_EQ(bgr(img, 10, 50), White);
    // Drawing leaves the fore colour at the outline's, not the fill's.
    EXPECT_EQ(c.pic.ForeColor(), Blue);  // left at the outline colour
}

TEST(PlanPolygon, HatchesRunTheirWayAndLeaveTheGaps) {
    // For each pattern: a neighbour along the hatch that is also drawn, and
    // one across it that is not.
    struct Case {
        int16_t hatch;
        int alongX, alongY, acrossX, acrossY;
    };
    const Case cases[] = {
        {0, 1, 0, 0, 1},   // horizontal
        {1, 0, 1, 1, 0},   // vertical
        {2, 1, 1, 1, -1},  // forward diagonal: top left to bottom right
        {3, 1, -1, 1, 1},  // backward diagonal
    };
    for (const Case& k : cases) {
        Canvas c;
        // With no outline, only the hatch lines are red.
        c.polygon(Square, Red, Red, true, k.hatch, true);
        const QImage& img = c.pic.image();
        bool found = false;
        // Scans the middle of the square for its first red pixel, then checks that pixel's
        // neighbours.
        for (int y = 35; y < 65 && !found; ++y)
            for (int x = 35; x < 65 && !found; ++x)
                if (bgr(img, x, y) == Red) {
                    found = true;
                    EXPECT_EQ(bgr(img, x + k.alongX, y + k.alongY), Red) << k.hatch;
                    EXPECT_EQ(bgr(img, x + k.acrossX, y + k.acrossY), White) << k.hatch;
                }
        EXPECT_TRUE(found) << k.hatch;
        const int red = countColour(img, Red);
        EXPECT_GT(red, 100) << k.hatch;
        // The limit is half the square's 60 × 60 pixels.
        EXPECT_LT(red, 60 * 60 / 2) << k.hatch;  // the gaps keep the background
    }
    Canvas c;
    c.polygon(Square, Red, Red, true, 5, true);  // diagonal cross: both diagonals
    const QImage& img = c.pic.image();
    bool forward = false, backward = false;
    for (int y = 30; y < 70; ++y)
        for (int x = 30; x < 70; ++x) {
            forward |= bgr(img, x, y) == Red && bgr(img, x + 1, y + 1) == Red;
            backward |= bgr(img, x, y) == Red && bgr(img, x + 1, y - 1) == Red;
        }
    EXPECT_TRUE(forward && backward);
    // More white than the 6400 pixels outside the square, so gaps remain inside it.
    EXPECT_GT(countColour(img, White), 100 * 100 - 60 * 60);
}

// With the window 0..50, the clipped fill stops at world 50; with noClip set, the same window is
// ignored.
TEST(PlanPolygon, ClipsToItsWindowUnlessToldNot) {
    Canvas clipped, unclipped;
    clipped.polygon(Square, Blue, Red, true, -1, false, false, 0, 50);
    unclipped.polygon(Square, Blue, Red, true, -1, false, true, 0, 50);
    EXPECT_EQ(bgr(clipped.pic.image(), 30, 70), Red);    // world (30, 30)
    EXPECT_EQ(bgr(clipped.pic.image(), 70, 30), White);  // world (70, 70), beyond the window
    EXPECT_EQ(bgr(unclipped.pic.image(), 70, 30), Red);
}

// An outside triangle, an empty list, a single vertex and a far-off polygon with hatch 7 all draw
// nothing and leave the fore colour as it was.
TEST(PlanPolygon, NothingForPolygonsOutsideOrEmpty) {
    Canvas c;
    c.pic.setForeColor(Green);
    c.polygon({{200, 200}, {300, 200}, {300, 300}}, Blue, Red, true, -1);
    c.polygon({}, Blue, Red, true, -1);
    std::vector<double> one{50}, oneY{50};
    LIB_DRAW::drawFilledPolygon(&c.pic, one.data(), oneY.data(), 0, 0, Red, Red, true, 0, 0, 100, 100, -1, true,
                                false);
    c.polygon({{1e9, 1e9}, {1e9 + 1, 1e9}, {1e9, -1e9}}, Blue, Red, true, 7);  // far away, no such hatch
    EXPECT_EQ(countColour(c.pic.image(), White), 100 * 100);
    EXPECT_EQ(c.pic.ForeColor(), Green);
}

TEST(PlanPolygon, SystemColourCodesDrawInTheDesktopColour) {
    Canvas c;
    // Outline only; 0x80000008 is drawn in whatever translateColour maps it to, while plain
    // colours pass through unchanged.
    c.polygon(Square, int64_t(0x80000008), Red, false, -1);
    EXPECT_EQ(bgr(c.pic.image(), 20, 50), LIB_DRAW::translateColour(0x80000008));
    EXPECT_EQ(LIB_DRAW::translateColour(0x123456), 0x123456u);
}
