// The rail-to-road conversion of a slot and the two rail conversions.
#include <gtest/gtest.h>

#include <cmath>

#include "RailSettings.h"
#include "RailToRoad.h"
#include "StringTable.h"
#include "TestSupport.h"

namespace {

using namespace DesignStrings;

// One case per rail position: the cant flag and first left offset fed in, the position the
// conversion must return, and the sign expected on the road's left offset, which is zero for
// centre and low rail.
struct PositionCase {
    const char* name;
    bool lowRail;
    Cell firstLeftOffset;
    int16_t position;
    double leftSign;
};

class RailToRoad : public ::testing::TestWithParam<PositionCase> {};

// Slot 2's left carriageway gets two rows: row 1 at chainage 120 with crossfalls 10 and "4", and
// row 2 at chainage 150 with an empty crossfall, so the numeric, text and empty cases are all
// converted in one call.
TEST_P(RailToRoad, WorkedNumbersForEachRailPosition) {
    const auto& c = GetParam();
    auto& t = table();
    const int s = 2;
    t.cross[LeftCarriageway].count[s] = 2;
    t.cross[LeftCarriageway].chainage(s, 1) = 120;
    t.cross[LeftCarriageway].xfall(s, 1, 1) = Cell(10.0);
    t.cross[LeftCarriageway].xfall(s, 2, 1) = Cell("4");
    t.cross[LeftCarriageway].chainage(s, 2) = 150;
    t.cross[LeftCarriageway].xfall(s, 1, 2) = Cell(std::string());
    t.vapLowRail[s] = c.lowRail;
    t.vap.vapLeftOffset(s, 1) = c.firstLeftOffset;
    // The position comes from the first left offset: -0.75 gives the left rail, the text "0.75"
    // gives the right rail, an empty cell gives the centre, and the cant flag overrides all three
    // with the low rail.
    EXPECT_EQ(NEWSTRNG::ConvertRailAlignmet2Road(s), c.position);
    const auto& l = t.cross[LeftCarriageway];
    const auto& r = t.cross[RightCarriageway];
    EXPECT_EQ(r.count[s], 2);
    EXPECT_EQ(t.vapCount[s], 2);
    // The expected 0.749761 equals half of 1.507 / sqrt(1 + 0.1²) = 1.49952 / 2, which is the
    // width 1.507 taken horizontally at crossfall 10, as horizontalWidthAtCrossfall computes it in
    // the last test.
    EXPECT_NEAR(l.width(s, 1, 1).toNumber(), 0.749761, 1e-6);
    EXPECT_NEAR(r.width(s, 1, 1).toNumber(), 0.749761, 1e-6);
    // The right side mirrors the left, so crossfall 10 becomes -10, while the left's second
    // crossfall value, "4", ends up cleared to an empty text.
    EXPECT_EQ(r.xfall(s, 1, 1).toNumber(), -10);
    EXPECT_EQ(l.xfall(s, 2, 1).text(), "");
    EXPECT_EQ(r.chainage(s, 2), 150);
    EXPECT_EQ(t.vap.vapChainage(s, 1), 120);
    // Both offsets use the same half width with opposite signs, so the centre and low-rail cases
    // expect zero on both sides.
    EXPECT_NEAR(t.vap.vapLeftOffset(s, 1).toNumber(), c.leftSign * 0.749761, 1e-6);
    EXPECT_NEAR(t.vap.vapRightOffset(s, 1).toNumber(), -c.leftSign * 0.749761, 1e-6);
    EXPECT_EQ(t.vap.vapLeftLevelAdjust(s, 1).toNumber(), 0);
    // An empty crossfall: half the gauge, the right crossfall stays empty.
    EXPECT_NEAR(l.width(s, 1, 2).toNumber(), 0.7535, 1e-12);
    EXPECT_TRUE(r.xfall(s, 1, 2).isText() && r.xfall(s, 1, 2).text().empty());
    // The low-rail flag is rewritten to match the position returned, not left as it was passed in.
    EXPECT_EQ(t.vapLowRail[s], c.position == NEWSTRNG::LowRail);
}

// Each instance is named after its case's name field, so a failure shows Left, Right, Centre or
// Low.
INSTANTIATE_TEST_SUITE_P(Cases, RailToRoad,
                         ::testing::Values(PositionCase{"Left", false, Cell(-0.75), NEWSTRNG::LeftRail, -1},
                                           PositionCase{"Right", false, Cell("0.75"), NEWSTRNG::RightRail, 1},
                                           PositionCase{"Centre", false, Cell(), NEWSTRNG::CentreOfTrack, 0},
                                           PositionCase{"Low", true, Cell(-0.75), NEWSTRNG::LowRail, 0}),
                         [](const auto& i) { return std::string(i.param.name); });

// Each group is sized only by its own bound. For 25 left rows the right carriageway ends at 35,
// while the position group, already at 40, is not shrunk. Slot 4's row stays through the growth.
TEST(RailToRoadGrowth, EachGroupGrowsByItsOwnBoundAndKeepsRows) {
    auto& t = table();
    const int s = 1;
    t.vap.growTo(40);  // the position group is already large enough
    t.cross[LeftCarriageway].growTo(25);
    t.cross[RightCarriageway].xfall(4, 1, 10) = Cell("other slot");
    t.cross[LeftCarriageway].count[s] = 25;
    for (int i = 1; i <= 25; ++i) t.cross[LeftCarriageway].chainage(s, i) = i;
    NEWSTRNG::ConvertRailAlignmet2Road(s);
    EXPECT_EQ(t.cross[RightCarriageway].upper(), 35);
    EXPECT_EQ(t.vap.upper(), 40);
    EXPECT_EQ(t.cross[RightCarriageway].chainage(s, 25), 25);
    EXPECT_EQ(t.vap.vapChainage(s, 25), 25);
    EXPECT_EQ(t.cross[RightCarriageway].xfall(4, 1, 10).text(), "other slot");
}

// Slot 0 has no rows, so the position count is reset from 4 to 0 and the right count stays 0. The
// low-rail position is still returned.
TEST(RailToRoadGrowth, NoCantRowsStillSetsThePosition) {
    table().vapCount[0] = 4;
    table().vapLowRail[0] = true;
    EXPECT_EQ(NEWSTRNG::ConvertRailAlignmet2Road(0), NEWSTRNG::LowRail);
    EXPECT_EQ(table().vapCount[0], 0);
    EXPECT_EQ(table().cross[RightCarriageway].count[0], 0);
}

// The expected 57.735 equals 100·tan(asin(0.7535 / 1.507)) = 100·tan 30°. A zero second argument
// raises error 11, and a cant larger than 1.507 raises error 5.
TEST(RailConversions, CantAndWidth) {
    EXPECT_EQ(NEWSTRNG::cantToCrossfall(0, 1.507), 0);
    EXPECT_NEAR(NEWSTRNG::cantToCrossfall(0.7535, 1.507), 57.735, 0.001);
    EXPECT_EQ(kvr::test::errorNumberOf([] { NEWSTRNG::cantToCrossfall(0.1, 0); }), 11);
    EXPECT_EQ(kvr::test::errorNumberOf([] { NEWSTRNG::cantToCrossfall(2, 1.507); }), 5);
    EXPECT_EQ(NEWSTRNG::horizontalWidthAtCrossfall(0, 1.507), 1.507);
    // The expected 0.70711 equals 1 / sqrt(1 + 1²), the unit width at crossfall 100.
    EXPECT_NEAR(NEWSTRNG::horizontalWidthAtCrossfall(100, 1), 0.70711, 1e-5);
}

}  // namespace
