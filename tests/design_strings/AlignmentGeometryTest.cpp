// Alignment geometry of a string in the table: round trips between points and
// chainage and offset on every kind of element, both hands and with a string
// scale factor, and the edge cases of the element search.
#include <gtest/gtest.h>

#include <cmath>

#include "AlignmentBuilder.h"
#include "JobSettings.h"
#include "MATHSLIB.h"
#include "STRINGs.h"
#include "STRINGsGeometry.h"
#include "StringTable.h"
#include "TestSupport.h"

namespace {

using DesignStrings::table;

// The arc's hand, the value put in kvr::StringScaleFactor, and the start point and bearing handed
// to build.
struct RoundTripCase {
    int hand;
    double scale, E0, N0, bearing;
};

class AlignmentRoundTrip : public ::testing::TestWithParam<RoundTripCase> {};

TEST_P(AlignmentRoundTrip, PointToChainageOffsetAndBackAgreeWithinAMillimetre) {
    const auto& c = GetParam();
    // StringScaleFactor is a global, and the test does not reset it when it ends.
    kvr::StringScaleFactor = c.scale;
    test_alignment::build(0, c.hand, c.E0, c.N0, c.bearing);
    const auto& h = table().horizontal;
    // Neighbouring elements meet: position and bearing are continuous.
    for (int e = 1; e <= 4; ++e) {
        const double at = h.chainStart(0, e + 1);
        double e1 = 0, n1 = 0, b1 = 0, r1 = 0, e2 = 0, n2 = 0, b2 = 0, r2 = 0;
        bool ok = false;
        STRINGs::pointOnStringElement(at, e, 0, e1, n1, b1, r1, ok);
        STRINGs::pointOnStringElement(at, e + 1, 0, e2, n2, b2, r2, ok);
        EXPECT_LT(std::hypot(e1 - e2, n1 - n2), 0.001) << "joint after element " << e;
        EXPECT_LT(MATHSLIB::angleDifference(b1, b2), 2e-5) << "joint after element " << e << " " << b1 << " " << b2;
    }
    // Elements 1 to 5 are the ones with length (0–100, 100–160, 160–280, 280–340, 340–440). Points
    // at 2%, 50% and 97% along each, with offsets on both sides and on the line, must map back to
    // the same chainage, offset and element within 1 mm.
    for (int e = 1; e <= 5; ++e) {
        const double start = h.chainStart(0, e), end = h.chainStart(0, e + 1);
        for (double f : {0.02, 0.5, 0.97})
            for (double offset : {-7.5, 0.0, 12.25}) {
                const double chainage = start + f * (end - start);
                double E = 0, N = 0, b = 0;
                bool ok = false;
                STRINGs::coordsFromChainageOffset(chainage, offset, 0, E, N, ok, false, b);
                ASSERT_TRUE(ok);
                double ch = 0, off = 0, r = 0;
                int32_t out = 0;
                bool within = false;
                STRINGs::chainageOffsetFromString(0, E, N, e, ch, off, r, out, within);
                EXPECT_TRUE(within) << "element " << e << " chainage " << chainage << " offset " << offset;
                EXPECT_NEAR(ch, chainage, 0.001) << "element " << e << " offset " << offset;
                EXPECT_NEAR(off, offset, 0.001) << "element " << e << " chainage " << chainage;
                EXPECT_EQ(out, e);
            }
    }
}

// Both hands at unit scale near a small origin, both hands with a 0.9996 factor at large grid
// coordinates, and a left case with scale 0 and bearing 0.
INSTANTIATE_TEST_SUITE_P(Cases, AlignmentRoundTrip,
                         ::testing::Values(RoundTripCase{1, 1, 1000, 2000, 0.3},
                                           RoundTripCase{-1, 1, 1000, 2000, 0.3},
                                           RoundTripCase{1, 0.9996, 500000, 6000000, 5.9},
                                           RoundTripCase{-1, 0.9996, 500000, 6000000, 2.2},
                                           RoundTripCase{-1, 0, 500000, 6000000, 0}),
                         [](const auto& i) {
                             // For example, the first case (hand 1, scale 1) is named
                             // RightScale10000_0. The index keeps names unique where hand and
                             // scale repeat.
                             return std::string(i.param.hand > 0 ? "Right" : "Left") + "Scale" +
                                    std::to_string(int(i.param.scale * 10000)) + "_" + std::to_string(i.index);
                         });

// The alignment runs from 0 to 440. Values 1e-7 before the start or 5e-7 past the end still find
// an element, while 1e-5 before or 0.01 past give 0. A joint chainage such as 100 belongs to the
// element that starts there.
TEST(AlignmentGeometry, ElementAtChainageBoundaries) {
    test_alignment::build(1, 1, 0, 0, 0);
    struct {
        double chainage;
        int32_t element;
    } cases[] = {{0, 1}, {-1e-7, 1}, {-1e-5, 0}, {99.999, 1}, {100, 2}, {340, 5}, {440, 5}, {440 + 5e-7, 5},
                 {440.01, 0}};
    for (const auto& c : cases) EXPECT_EQ(STRINGs::elementAtChainage(c.chainage, 1), c.element) << c.chainage;
    // With no elements the slot finds nothing, even at chainage 0.
    table().horizontalElementCount[1] = 0;
    EXPECT_EQ(STRINGs::elementAtChainage(0, 1), 0);
}

TEST(AlignmentGeometry, ChainageOutsideTheStringWarnsAndLeavesOutputs) {
    test_alignment::build(0, 1, 0, 0, 0);
    double E = 7, N = 8, b = 9;
    bool ok = true;
    // One OK answer is queued for the single warning box, which appears because the next call
    // passes true for its warn flag.
    kvr::test::ui().queueAnswer(kvr::ui::vbOK);
    // 500 is past the end at 440. The outputs start as 7, 8 and 9, so any write to them would
    // show.
    STRINGs::coordsFromChainageOffset(500, 0, 0, E, N, ok, true, b);
    EXPECT_FALSE(ok);
    EXPECT_EQ(E, 7);
    EXPECT_EQ(b, 9);
    ASSERT_EQ(kvr::test::ui().shown().size(), 1u);
    EXPECT_EQ(kvr::test::ui().shown()[0].title, "Coordinates from String.");
    EXPECT_EQ(kvr::test::ui().shown()[0].text, " is outside string.");
    // The end chainage itself is on the end record.
    STRINGs::coordsFromChainageOffset(440, 0, 0, E, N, ok, false, b);
    EXPECT_TRUE(ok);
    // A slot with no records is outside too, not an index error.
    table().horizontalElementCount[0] = 0;
    STRINGs::coordsFromChainageOffset(0, 0, 0, E, N, ok, false, b);
    EXPECT_FALSE(ok);
}

TEST(AlignmentGeometry, SpecialPointsOfArcsAndTransitions) {
    test_alignment::build(0, 1, 1000, 2000, 0);
    const auto& h = table().horizontal;
    // On the radial line through the arc's origin: exactly its chainage.
    double E = 0, N = 0, b = 0, r = 0, ch = 0, off = 0;
    bool ok = false, within = false;
    int32_t out = 0;
    // Stepping 5 from the arc's origin point, at its origin bearing less PI_2, lands on the radial
    // line. The chainage must come back exactly as chainOrigin, with an offset of -5.
    MATHSLIB::calcPolarPoint(h.eOrigin(0, 3), h.nOrigin(0, 3), h.Borigin(0, 3) - MATHSLIB::PI_2, 5, E, N, 2);
    STRINGs::chainageOffsetFromString(0, E, N, 3, ch, off, r, out, within);
    EXPECT_DOUBLE_EQ(ch, h.chainOrigin(0, 3));
    EXPECT_NEAR(off, -5, 1e-9);
    // At a transition's origin: the origin, an infinite radius, the origin bearing.
    STRINGs::pointOnStringElement(h.chainOrigin(0, 2), 2, 0, E, N, b, r, ok);
    EXPECT_DOUBLE_EQ(E, h.eOrigin(0, 2));
    // An infinite radius comes back with magnitude 1e38.
    EXPECT_EQ(std::fabs(r), 1e38);
    // The exit transition bends towards its arc's side: right of the straight.
    STRINGs::pointOnStringElement(h.chainOrigin(0, 4) - 30, 4, 0, E, N, b, r, ok);
    double along = 0, side = 0;
    STRINGs::distanceAlongAndOffset(h.eOrigin(0, 4), h.nOrigin(0, 4), h.Borigin(0, 4), E, N, along, side);
    EXPECT_GT(side, 0);
    EXPECT_LT(along, 0);
    EXPECT_GT(r, 0);
    EXPECT_LT(b, h.Borigin(0, 4));
    // The end record never counts as within.
    STRINGs::chainageOffsetFromString(0, h.eOrigin(0, 6), h.nOrigin(0, 6), 6, ch, off, r, out, within);
    EXPECT_FALSE(within);
    // Slot not in use.
    table().stringInUse[0] = false;
    // ok starts true, so a false result must come from the call seeing the slot out of use.
    ok = true;
    STRINGs::pointOnStringElement(10, 1, 0, E, N, b, r, ok);
    EXPECT_FALSE(ok);
}

TEST(AlignmentGeometry, DistanceAlongAndOffsetFromALine) {
    struct {
        double scale, e, n, along, offset;
    } cases[] = {{0, 3, 4, 4, 3}, {0, -3, 4, 4, -3}, {0, 0.0006, 0.0008, 0, 0}, {0.9996, 0, 99.96, 100, 0}};
    for (const auto& c : cases) {
        kvr::StringScaleFactor = c.scale;
        // Both outputs start at 9, so values the call left unwritten would fail.
        double along = 9, offset = 9;
        STRINGs::distanceAlongAndOffset(0, 0, 0, c.e, c.n, along, offset);
        EXPECT_NEAR(along, c.along, 1e-9);
        EXPECT_NEAR(offset, c.offset, 1e-9);
    }
}

}  // namespace
