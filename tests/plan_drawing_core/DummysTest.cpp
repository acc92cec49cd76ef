// The level test of a paged level array.
#include <gtest/gtest.h>

#include <limits>
#include <vector>

#include "Dummys.h"
#include "PlanDrawContext.h"
#include "RtError.h"

namespace {

// -999 marks an unknown level within a tolerance: 0.00005 either side is still no level, 0.001 off
// is a level. NaN and infinity are never known levels. Levels are stored from index 101 and read
// back by the same index.
TEST(IsLevelKnown, MinusNineNineNineWithinTheToleranceIsNoLevel) {
    const double nan = std::numeric_limits<double>::quiet_NaN();
    struct Case {
        double z;
        bool known;
    } cases[] = {{-999, false},   {-999.00005, false}, {-998.99995, false}, {-999.001, true}, {-998.9, true},
                 {0, true},       {123.456, true},     {nan, false},        {std::numeric_limits<double>::infinity(), false}};
    kvr::PagedArray<double> Z(1);
    for (size_t i = 0; i < std::size(cases); ++i) Z[static_cast<int64_t>(i) + 101] = cases[i].z;
    for (size_t i = 0; i < std::size(cases); ++i)
        EXPECT_EQ(Dummys::isLevelKnown(Z, static_cast<int32_t>(i) + 101), cases[i].known) << cases[i].z;
}

// An array made with 0 has nothing at 100, so the lookup raises the run-time error numbered 9
// instead of giving a result.
TEST(IsLevelKnown, PointBeyondTheArrayIsSubscriptError) {
    kvr::PagedArray<double> Z(0);
    try {
        Dummys::isLevelKnown(Z, 100);
        FAIL() << "no error";
    } catch (const kvr::rt::Error& e) {
        EXPECT_EQ(e.number(), 9);
    }
}

}  // namespace

namespace {

// Records each arc that is asked for instead of drawing it, and reports 0 for every device
// capability.
struct ArcDC final : kvr::gdi::DeviceContext {
    int GetDeviceCaps(int) const override { return 0; }
    struct Call {
        int left, top, right, bottom;
        double start, span;
    };
    std::vector<Call> arcs;

protected:
    void drawArc(int l, int t, int r, int b, double start, double span) override {
        arcs.push_back({l, t, r, b, start, span});
    }
};

TEST(BearingArc, WholeCirclesWithinTheDeviceLimits) {
    PlanDrawContext.twipsPerPixelX = 15;
    PlanDrawContext.twipsPerPixelY = 10;
    const double nan = std::numeric_limits<double>::quiet_NaN();
    struct Case {
        const char* what;
        double x, y, radius;
        float factor;
        bool drawn;
        int left, top, right, bottom;
    };
    // With 15 twips per pixel across and 10 down, the ordinary case has centre (100, 100) and
    // radius 150 / 15 = 10 across and 150 / 10 = 15 down, giving 90..110 by 85..115. A factor of
    // 0.5 makes the vertical 7.5, rounded to 8. A radius of 21 twips rounds to 1 pixel and is not
    // drawn, while 24 rounds to 2. A radius of 16383 pixels (32766 wide) is drawn, 16384 is not.
    const Case cases[] = {
        {"ordinary", 1500, 1000, 150, 1, true, 90, 85, 110, 115},
        {"negative radius", 1500, 1000, -150, 1, true, 90, 85, 110, 115},
        {"vertical factor, halves to even", 1500, 1000, 150, 0.5f, true, 90, 92, 110, 108},
        {"two pixels wide", 1500, 1000, 21, 1, false},
        {"four pixels wide", 1500, 1000, 24, 1, true, 98, 98, 102, 102},
        {"32766 pixels", 1500, 163830, 16383 * 15, 0.6666667f, true, 100 - 16383, 16383 - 16383, 100 + 16383, 16383 + 16383},
        {"32768 pixels", 1500, 1000, 16384 * 15, 0.1f, false},
        {"not a number", nan, 1000, 150, 1, false},
    };
    for (const Case& c : cases) {
        ArcDC dc;
        Dummys::drawBearingArc(dc, c.x, c.y, c.radius, 0xFF, true, 1, 2, c.factor);
        ASSERT_EQ(dc.arcs.size(), c.drawn ? 1u : 0u) << c.what;
        if (!c.drawn) continue;
        const auto& a = dc.arcs[0];
        EXPECT_EQ(a.left, c.left) << c.what;
        EXPECT_EQ(a.top, c.top) << c.what;
        EXPECT_EQ(a.right, c.right) << c.what;
        EXPECT_EQ(a.bottom, c.bottom) << c.what;
        EXPECT_DOUBLE_EQ(a.span, 360) << c.what;
    }
}

}  // namespace
