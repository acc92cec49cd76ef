// The slot table: allocation, cyclic release, holders, clearing, growth and
// the two-point string of a section line.
#include <gtest/gtest.h>

#include <cmath>

#include "JobSettings.h"
#include "MATHSLIB.h"
#include "STRINGs.h"
#include "StringTable.h"
#include "TestSupport.h"

using namespace DesignStrings;

namespace {

// Allocates every slot in order from an empty table. A fresh table must hand out 0 up to SlotCount
// - 1, so the tests expect slots 0 to 4.
void fillAll() {
    for (int i = 0; i < SlotCount; ++i) ASSERT_EQ(STRINGs::allocateString(), i);
}

TEST(StringSlots, AllocateTakesLowestFreeThenReleasesCyclically) {
    fillAll();
    // All in use, nobody holds them: each allocation frees the next slot in turn.
    for (int expected : {0, 1, 2, 3, 4, 0}) EXPECT_EQ(STRINGs::allocateString(), expected);
    // A slot cleared in between is taken before any release.
    STRINGs::clearString(3);
    EXPECT_EQ(STRINGs::allocateString(), 3);
    // After the cleared slot 3 is taken, the cyclic release goes on where it stopped, at slot 1.
    EXPECT_EQ(STRINGs::allocateString(), 1);
}

TEST(StringSlots, ReleaseRightAfterStartClearsFreeSlotsInTurn) {
    // Releasing on a fresh table succeeds and moves the release position on by one each time, from
    // 0 to 1 to 2.
    EXPECT_TRUE(STRINGs::releaseString());
    EXPECT_EQ(table().nextReleaseSlot, 1);
    EXPECT_TRUE(STRINGs::releaseString());
    EXPECT_EQ(table().nextReleaseSlot, 2);
}

TEST(StringSlots, HeldSlotIsNeverHandedOutAgain) {
    fillAll();
    table().stringName[0] = "ROAD";
    STRINGs::HeldString hold0(0);
    STRINGs::HeldString hold1(1);
    // The release skips held slots.
    EXPECT_EQ(STRINGs::allocateString(), 2);
    EXPECT_EQ(table().stringName[0], "ROAD");
    {
        STRINGs::HeldString h2(2), h3(3), h4(4);
        // With all five held, allocation returns -1, release fails, and every slot stays in use.
        EXPECT_EQ(STRINGs::allocateString(), -1);
        EXPECT_FALSE(STRINGs::releaseString());
        for (int s = 0; s < SlotCount; ++s) EXPECT_TRUE(table().stringInUse[size_t(s)]);
    }
    // Once the inner holds end, the release goes on past slot 2 and frees slot 3.
    EXPECT_EQ(STRINGs::allocateString(), 3);
}

TEST(StringSlots, TemporaryStringIsClearedWhenLetGo) {
    int slot = -1;
    ASSERT_TRUE(STRINGs::createStringFromPoints(0, 0, 100, 0, slot, 0, true, 0));
    {
        // A hold with the second argument true clears the slot when it ends, so the slot is free
        // and has no horizontal elements afterwards.
        STRINGs::HeldString section(slot, true);
        EXPECT_TRUE(table().stringInUse[size_t(slot)]);
    }
    EXPECT_FALSE(table().stringInUse[size_t(slot)]);
    EXPECT_EQ(table().horizontalElementCount[size_t(slot)], 0);
}

TEST(StringSlots, ClearZeroesCountsAndKeepsRows) {
    const int s = STRINGs::allocateString();
    auto& t = table();
    t.stringName[size_t(s)] = "A";
    t.horizontalElementCount[size_t(s)] = 3;
    t.vapCount[size_t(s)] = 2;
    t.cross[RightBatter].count[size_t(s)] = 4;
    t.horizontal.chainStart(s, 2) = 55;
    t.lineFileName[size_t(s)] = "lines";
    // Clearing -1 does nothing. Clearing a real slot frees it and zeroes its name and counts, but
    // keeps the row values, such as chainStart 55, and the line file name.
    STRINGs::clearString(-1);
    EXPECT_TRUE(t.stringInUse[size_t(s)]);
    STRINGs::clearString(s);
    EXPECT_FALSE(t.stringInUse[size_t(s)]);
    EXPECT_EQ(t.stringName[size_t(s)], "");
    EXPECT_EQ(t.horizontalElementCount[size_t(s)], 0);
    EXPECT_EQ(t.vapCount[size_t(s)], 0);
    EXPECT_EQ(t.cross[RightBatter].count[size_t(s)], 0);
    EXPECT_EQ(t.horizontal.chainStart(s, 2), 55);
    EXPECT_EQ(t.lineFileName[size_t(s)], "lines");
}

TEST(StringSlots, GrowthKeepsEverySlotsRowsAndIndexesOutsideRaise) {
    auto& h = table().horizontal;
    EXPECT_EQ(h.upper(), 10);
    h.sRad(4, 10) = 7;
    // Growing keeps earlier rows. A smaller bound is ignored, so 21 stays. Slot 5, row 0 and row
    // 22 are all outside the bounds and raise error 9.
    h.growTo(21);
    EXPECT_EQ(h.upper(), 21);
    EXPECT_EQ(h.sRad(4, 10), 7);
    h.growTo(5);
    EXPECT_EQ(h.upper(), 21);
    EXPECT_EQ(kvr::test::errorNumberOf([&] { h.sRad(5, 1) = 1; }), 9);
    EXPECT_EQ(kvr::test::errorNumberOf([&] { h.sRad(0, 0) = 1; }), 9);
    EXPECT_EQ(kvr::test::errorNumberOf([&] { h.sRad(0, 22) = 1; }), 9);
    EXPECT_EQ(table().leftVertical.upper(), 20);
    // The second index of a cross-section crossfall has its own bound, and 6 is past it.
    EXPECT_EQ(kvr::test::errorNumberOf([&] { table().cross[LeftVerge].xfall(0, 6, 1) = Cell(); }), 9);
}

struct TwoPointCase {
    double scale, e1, n1, e2, n2, start, endChainage, bearing;
};

class TwoPointString : public ::testing::TestWithParam<TwoPointCase> {};

TEST_P(TwoPointString, RecordsRunBetweenThePoints) {
    const auto& c = GetParam();
    kvr::StringScaleFactor = c.scale;
    int slot = -1;
    // The string runs from point 1 to point 2. Its length is divided by the scale factor, and a
    // factor of 0 gives the grid length unchanged, so 100 becomes 100 at factor 0 and 50 at factor
    // 2.
    ASSERT_TRUE(STRINGs::createStringFromPoints(c.e1, c.n1, c.e2, c.n2, slot, 0, true, c.start));
    const auto& h = table().horizontal;
    EXPECT_EQ(table().horizontalElementCount[size_t(slot)], 2);
    EXPECT_TRUE(table().stringInUse[size_t(slot)]);
    EXPECT_EQ(table().stringName[size_t(slot)], "");
    EXPECT_DOUBLE_EQ(h.chainStart(slot, 1), c.start);
    EXPECT_NEAR(h.chainStart(slot, 2), c.endChainage, 1e-9);
    EXPECT_DOUBLE_EQ(h.chainOrigin(slot, 2), h.chainStart(slot, 2));
    // Bearings grow clockwise from north, so due east is π/2 and due south is π. Two equal points
    // still give π/2 and end at the start chainage 10.
    EXPECT_NEAR(h.Borigin(slot, 1), c.bearing, 1e-12);
    EXPECT_EQ(h.eOrigin(slot, 2), c.e2);
    EXPECT_EQ(h.sRad(slot, 2), 0);
}

INSTANTIATE_TEST_SUITE_P(Cases, TwoPointString,
                         ::testing::Values(TwoPointCase{0, 0, 0, 100, 0, 0, 100, MATHSLIB::PI_2},
                                           TwoPointCase{2, 0, 0, 100, 0, 0, 50, MATHSLIB::PI_2},
                                           TwoPointCase{1, 500000, 6000000, 500000, 6000000, 10, 10, MATHSLIB::PI_2},
                                           TwoPointCase{0.9996, 500000, 6000000, 500000, 5999900.04, 0, 99.96 / 0.9996,
                                                        MATHSLIB::PI}),
                         [](const auto& i) { return "Case" + std::to_string(i.index); });

TEST(StringSlots, TwoPointStringFailsWhenEverySlotIsHeld) {
    fillAll();
    for (int s = 0; s < SlotCount; ++s) STRINGs::holdString(s);
    int slot = -7;
    // When every slot is held, creation fails and leaves the output slot at its passed value -7.
    EXPECT_FALSE(STRINGs::createStringFromPoints(0, 0, 1, 1, slot, 0, true, 0));
    EXPECT_EQ(slot, -7);
}

TEST(StringCells, AbsenceAndNumbers) {
    // A cell counts as absent when it is empty or holds an empty text. "0" and 0.0 are present
    // values.
    EXPECT_TRUE(cellAbsent(Cell()));
    EXPECT_TRUE(cellAbsent(Cell(std::string())));
    EXPECT_FALSE(cellAbsent(Cell("0")));
    EXPECT_FALSE(cellAbsent(Cell(0.0)));
    // cellNumber reads the leading number of a text, so "2.5x" gives 2.5, and an empty cell gives
    // 0.
    EXPECT_EQ(cellNumber(Cell("2.5x")), 2.5);
    EXPECT_EQ(cellNumber(Cell()), 0);
    EXPECT_EQ(cellNumber(Cell(-3.0)), -3);
}

}  // namespace
