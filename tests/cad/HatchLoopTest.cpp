// Hatch boundary loops: points and bulges by index (out-of-range indexes
// ignored, a one-point loop always emptied), and the pattern codes derived
// from the pattern's name and angle.
#include <gtest/gtest.h>

#include <cmath>

#include "CAD_HatchLoopDetails.h"

namespace {

// Pi is written to the same 14 decimals that DegreesToRadians(180) is expected to return at the
// end of the file, so angles built from it can land inside or just outside the codes' 1e-7
// tolerance as the cases intend.
constexpr double Pi = 3.14159265358979;

struct Point {
    double x, y, z;
    bool operator==(const Point&) const = default;
};
// The -1 values are a marker: GetPoint on an out-of-range index leaves the caller's variables as
// they were, so any -1 left behind shows that nothing was read.
Point pointOf(const CAD_HatchLoopDetails& loop, int32_t i) {
    Point p{-1, -1, -1};
    loop.GetPoint(i, p.x, p.y, p.z);
    return p;
}

}  // namespace

TEST(HatchLoop, PointsAndBulgesByIndex) {
    CAD_HatchLoopDetails loop;
    EXPECT_EQ(pointOf(loop, 1), (Point{-1, -1, -1})) << "an empty loop leaves the caller's values";
    EXPECT_FALSE(loop.Bulge(1));
    loop.addPoint(1, 2, 3);
    loop.addPoint(500000, 6000000, 12.5);
    loop.addPoint(7, 8, 9);
    ASSERT_EQ(loop.PointCount(), 3);
    loop.EditBulge(1, 0.5);
    loop.EditBulge(3, -1);
    // The loop holds three points, so 0, -1, 4 and 100 are all out of range. Edits there are
    // dropped, reads return nothing, and Bulge reports no bulge.
    for (int32_t bad : {0, -1, 4, 100}) {
        loop.EditBulge(bad, 9);
        loop.EditPoint(bad, 9, 9, 9);
        EXPECT_EQ(pointOf(loop, bad), (Point{-1, -1, -1})) << bad;
        EXPECT_FALSE(loop.Bulge(bad)) << bad;
    }
    loop.EditPoint(2, 500001, 6000001, 13);
    EXPECT_EQ(pointOf(loop, 2), (Point{500001, 6000001, 13}));
    // Point 2 never got an EditBulge, so its bulge is still 0 after the move.
    EXPECT_EQ(loop.Bulge(2), 0.0) << "an edited point keeps its bulge";

    loop.DeletePoint(2);
    ASSERT_EQ(loop.PointCount(), 2);
    EXPECT_EQ(pointOf(loop, 1), (Point{1, 2, 3}));
    EXPECT_EQ(pointOf(loop, 2), (Point{7, 8, 9}));
    EXPECT_EQ(loop.Bulge(1), 0.5);
    EXPECT_EQ(loop.Bulge(2), -1.0) << "later points move down with their bulges";
    loop.DeletePoint(5);
    loop.DeletePoint(0);
    EXPECT_EQ(loop.PointCount(), 2) << "an index past the end or 0 changes nothing";

    loop.hasBulges = true;
    loop.DeletePoint(1);
    EXPECT_TRUE(loop.hasBulges) << "deleting a point leaves hasBulges";
    // Unlike the two-point loop above, where DeletePoint(5) and DeletePoint(0) did nothing, a
    // one-point loop ends up empty even for an index that is out of range.
    for (int32_t any : {7, 0, -3}) {
        CAD_HatchLoopDetails one;
        one.addPoint(1, 1, 1);
        one.DeletePoint(any);
        EXPECT_EQ(one.PointCount(), 0) << "a one-point loop is emptied by DeletePoint(" << any << ")";
    }
    loop.setHatchPatternName("ANSI31");
    loop.DeleteAllPoints();
    EXPECT_EQ(loop.PointCount(), 0);
    EXPECT_FALSE(loop.hasBulges);
    EXPECT_EQ(loop.hatchPatternName(), "ANSI31") << "the pattern stays";
}

TEST(HatchLoop, PatternCodesFromNameAndAngle) {
    struct Case {
        const char* name;
        double angle;
        int16_t gdi, fill;
    };
    // The pair {0, 2} is what any unmatched name or angle gets, as the "", " SOLID" and "BRICK"
    // rows show. Names match whatever their letter case, and only exact angles within 1e-7 pick
    // the other pairs.
    const Case cases[] = {
        {"", 0, 0, 2},
        {"SOLID", 0, 8, 1},
        {"solid", Pi / 4, 8, 1},
        {" SOLID", 0, 0, 2},  // a leading blank matches nothing
        {"_USER", 0, 0, 2},
        {"_user", Pi / 4, 3, 5},
        {"_USER", -Pi / 4, 3, 5},  // the angle's size counts
        {"_USER", Pi / 2, 1, 3},
        {"_USER", 3 * Pi / 4, 2, 4},
        {"_USER", 5 * Pi / 4, 3, 5},
        {"_USER", Pi, 0, 2},
        {"_USER", 2 * Pi, 0, 2},  // 2 pi is not tested as 0: the start pair stays
        {"_USER", 0.3, 0, 2},
        {"ANSI31", 0, 3, 5},
        {"ANSI31", Pi / 4, 1, 3},
        {"ANSI31", Pi / 2, 2, 4},
        {"ANSI31", 3 * Pi / 2, 2, 4},
        {"ANSI31", 7 * Pi / 4, 0, 2},
        {"ANSI31", 0.3, 3, 5},
        {"ANSI31", Pi / 4 + 2e-7, 3, 5},  // beyond the 1e-7 tolerance
        {"ANSI31", Pi / 4 + 5e-8, 1, 3},
        {"ANSI37", 0, 5, 7},
        {"ANSI37", Pi / 4, 4, 6},
        {"ANSI37", Pi / 2, 5, 7},
        {"ANSI37", 3 * Pi / 4, 4, 6},
        {"NET", 0, 4, 6},
        {"NET", Pi / 4, 5, 7},
        {"NET", 3 * Pi / 2, 4, 6},
        {"NET", 7 * Pi / 4, 5, 7},
        {"BRICK", Pi / 4, 0, 2},
    };
    // Both setter orders must give the same pair, so each setter has to recompute the codes from
    // the current name and angle.
    for (const Case& c : cases) {
        CAD_HatchLoopDetails nameFirst, angleFirst;
        nameFirst.setHatchPatternName(c.name);
        nameFirst.setHatchPatternAngle(c.angle);
        angleFirst.setHatchPatternAngle(c.angle);
        angleFirst.setHatchPatternName(c.name);
        for (const CAD_HatchLoopDetails* l : {&nameFirst, &angleFirst}) {
            EXPECT_EQ(l->hatchPatternApiIndex, c.gdi) << c.name << " at " << c.angle;
            EXPECT_EQ(l->hatchPatternVbIndex, c.fill) << c.name << " at " << c.angle;
        }
    }
    // A loop whose name and angle were never set holds 0 for both codes, which is not the {0, 2}
    // pair of the empty name.
    CAD_HatchLoopDetails fresh;
    EXPECT_EQ(fresh.hatchPatternApiIndex, 0);
    EXPECT_EQ(fresh.hatchPatternVbIndex, 0) << "codes are derived only when the name or angle is set";
    fresh.setHatchPatternAngle(Pi / 4);
    EXPECT_EQ(fresh.hatchPatternVbIndex, 2) << "an angle before any name gives the empty name's pair";
    EXPECT_EQ(CAD_HatchLoopDetails::DegreesToRadians(180), 3.14159265358979);
}
