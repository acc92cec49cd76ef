// The transition conversion from start form to origin form, and the
// section-line crossings with segments and arcs.
#include <gtest/gtest.h>

#include <cmath>
#include <optional>

#include "AlignmentBuilder.h"
#include "JobSettings.h"
#include "MATHSLIB.h"
#include "SectLine.h"
#include "STRINGsGeometry.h"
#include "StringTable.h"
#include "TransitionGeometry.h"

namespace {

using DesignStrings::table;
using test_alignment::setRecord;

// Run once per hand, with hand 1 and then hand -1, so a slip in the sign of the side would show in
// one of the two passes.
TEST(TransitionConversion, EntryTransitionFindsWhereItLeavesTheStraight) {
    for (int hand : {1, -1}) {
        test_alignment::build(0, hand, 500000, 6000000, 1.1);
        // A reference into the shared table, so every read after calcTransitionGeometry sees the
        // values the conversion wrote.
        const auto& h = table().horizontal;
        // Record 2 back in start form: a straight start, the arc after it.
        const double wantE = h.eOrigin(0, 2), wantN = h.nOrigin(0, 2), wantB = h.Borigin(0, 2);
        // The wanted origin values are saved before this overwrite. For an entry transition
        // leaving a straight, the origin is the point where the straight ends, so the conversion
        // must return chainage 100 and the same point.
        setRecord(0, 2, 100, 100, wantE, wantN, wantB, 0, 0);
        NEWSTRNG::calcTransitionGeometry(0, 3, false);
        EXPECT_NEAR(h.chainOrigin(0, 2), 100, 1e-6) << hand;
        EXPECT_NEAR(h.eOrigin(0, 2), wantE, 0.001) << hand;
        EXPECT_NEAR(h.nOrigin(0, 2), wantN, 0.001) << hand;
        EXPECT_NEAR(h.Borigin(0, 2), wantB, 1e-6) << hand;
        // sRL is the radius-times-length product of the transition, Radius * TransitionLength, and
        // it is the same for either hand.
        EXPECT_NEAR(h.sRL(0, 2), test_alignment::Radius * test_alignment::TransitionLength, 0.01) << hand;
        // A straight start is expected to leave exactly this radius value in sRad after
        // conversion.
        EXPECT_EQ(h.sRad(0, 2), 9999999.999) << hand;
    }
}

// Records 1 and 2 lie 50 apart in chainage. For r1 = 100 and r2 = 200, the product 100·100 equals
// 200·50, which is 10000. So the sharp end lies 100 from the origin, and the origin is at chainage
// 100. For -200 and -100, the flat end lies 50 from the origin, so the origin is at -50.
TEST(TransitionConversion, TableOfRadii) {
    struct Case {
        // sRadAfter equals r1 in every row, so the radius of record 1 survives the conversion in
        // every case.
        double r1, r2, originChainage, sRL, sRadAfter;
    } cases[] = {
        {100, 200, 100, 10000, 100},           // sharp end first: origin 50 beyond the flat end
        {-200, -100, -50, 10000, -200},        // flat end first, left hand: radius kept
        {0, 0, 0, 0, 0},                       // two straights: nothing changes
        {250, 250, 0, 0, 250},                 // equal radii: nothing changes
    };
    for (const auto& c : cases) {
        table().stringInUse[0] = true;
        setRecord(0, 1, 0, 0, 1000, 1000, 0.5, c.r1, 0);
        setRecord(0, 2, 50, 50, 1010, 1040, 0.7, c.r2, 0);
        NEWSTRNG::calcTransitionGeometry(0, 2, false);
        const auto& h = table().horizontal;
        // The 1e-9 tolerance holds because the example radii give exact products.
        EXPECT_NEAR(h.chainOrigin(0, 1), c.originChainage, 1e-9) << c.r1 << " " << c.r2;
        EXPECT_NEAR(h.sRL(0, 1), c.sRL, 1e-6) << c.r1 << " " << c.r2;
        EXPECT_EQ(h.sRad(0, 1), c.sRadAfter) << c.r1 << " " << c.r2;
    }
}

// Record 1 is an arc of radius R at the origin heading north, and record 2 is a straight 40
// further on. The offset of the sharp end from the origin's line must have the sign of R.
TEST(TransitionConversion, SharpEndLiesOnTheSideOfTheTurn) {
    for (double R : {150.0, -150.0}) {
        table().stringInUse[0] = true;
        setRecord(0, 1, 0, 0, 0, 0, 0, R, 0);
        setRecord(0, 2, 40, 40, 0, 40, 0, 0, 0);
        NEWSTRNG::calcTransitionGeometry(0, 2, false);
        const auto& h = table().horizontal;
        double along = 0, offset = 0;
        STRINGs::distanceAlongAndOffset(h.eOrigin(0, 1), h.nOrigin(0, 1), h.Borigin(0, 1), 0, 0, along, offset);
        EXPECT_EQ(offset > 0, R > 0) << R;
        // These are the first two terms of the clothoid offset series with L = 40 and R = 150. The
        // first term is 1600/900, about 1.7778. The second subtracts about 0.0023.
        EXPECT_NEAR(std::fabs(offset), 40.0 * 40 / (6 * 150) - std::pow(40, 4) / (336 * std::pow(150, 3)), 1e-5);
    }
}

TEST(TransitionConversion, ReverseCurveOptionKeepsTheBetterOrigin) {
    table().stringInUse[0] = true;
    // An exit transition from a right-hand arc into a left-hand arc of larger
    // radius: the pass from a straight is tried first.
    setRecord(0, 1, 0, 0, 0, 0, 0, 200, 0);
    setRecord(0, 2, 40, 40, 0, 40, 0.1, -900, 0);
    // The final true selects the reverse-curve option. The test checks only that a usable origin
    // results and that sRad keeps record 1's radius of 200.
    NEWSTRNG::calcTransitionGeometry(0, 2, true);
    const auto& h = table().horizontal;
    EXPECT_GT(h.sRL(0, 1), 0);
    EXPECT_TRUE(std::isfinite(h.eOrigin(0, 1)));
    EXPECT_EQ(h.sRad(0, 1), 200);
}

struct SegmentCase {
    const char* name;
    // The section line is a point and a bearing. The segment runs from s1 to s2. missed is the
    // expected result.
    double lineE, lineN, bearing, s1E, s1N, s2E, s2N;
    bool missed;
};

class SegmentCrossing : public ::testing::TestWithParam<SegmentCase> {};

TEST_P(SegmentCrossing, EndsAllowHalfAMillimetreOnEverySide) {
    const auto& c = GetParam();
    double E = 0, N = 0;
    bool missed = false;
    // E and N are not checked here. Only whether the crossing was missed is tested.
    SectLine::intersectLineWithSegment(c.lineE, c.lineN, c.bearing, c.s1E, c.s1N, c.s2E, c.s2N, E, N, missed);
    EXPECT_EQ(missed, c.missed);
}

// Bearing 0 gives a line along constant easting. PI_2 gives a line along constant northing.
constexpr double NS = 0, EW = MATHSLIB::PI_2;
// Going 0.4 mm past an end still counts as a crossing, while 4 mm past counts as a miss.
// WestEndWithin lists the segment ends in reverse order, so the allowance applies at both ends.
// SurveySize repeats the middle case at grid-sized coordinates.
INSTANTIATE_TEST_SUITE_P(
    Cases, SegmentCrossing,
    ::testing::Values(SegmentCase{"Middle", 5, -3, NS, 0, 0, 10, 0, false},
                      SegmentCase{"EastEndWithin", 10.0004, -3, NS, 0, 0, 10, 0, false},
                      SegmentCase{"EastEndBeyond", 10.004, -3, NS, 0, 0, 10, 0, true},
                      SegmentCase{"WestEndBeyond", -0.004, -3, NS, 0, 0, 10, 0, true},
                      SegmentCase{"WestEndWithin", -0.0004, -3, NS, 10, 0, 0, 0, false},
                      SegmentCase{"NorthEndBeyond", -3, 10.004, EW, 0, 0, 0, 10, true},
                      SegmentCase{"SouthEndWithin", -3, -0.0004, EW, 0, 0, 0, 10, false},
                      SegmentCase{"ParallelOnIt", -5, 0, EW, 0, 0, 10, 0, false},
                      SegmentCase{"ParallelOff", -5, 1, EW, 0, 0, 10, 0, true},
                      SegmentCase{"SurveySize", 500005, 5999990, NS, 500000, 6000000, 500010, 6000000, false}),
    [](const auto& i) { return std::string(i.param.name); });

TEST(SectionLine, ParallelOnTheSegmentGivesItsStart) {
    double E = 0, N = 0;
    // missed starts true, so passing requires the call to clear it.
    bool missed = true;
    SectLine::intersectLineWithSegment(-5, 0, MATHSLIB::PI_2, 2, 0, 10, 0, E, N, missed);
    EXPECT_FALSE(missed);
    // When the line runs along the segment, the crossing is the segment's first point, (2, 0),
    // exactly.
    EXPECT_EQ(E, 2);
}

// The line runs east along northing 0 from (-20, 0) and meets the circle at eastings -10 and 10.
// Clockwise from the top, (10, 0) comes at arc length about 15.7 and (-10, 0) at about 47.1.
TEST(SectionLine, CrossingsWithAnArc) {
    // A right-hand arc of radius 10 about the origin, starting at its top heading east.
    SectLine::Crossing a, b;
    // An empty optional means that side is not limited in length.
    struct Case {
        std::optional<double> sectionLength, arcLength;
        int count;
        double firstE, secondE;
    } cases[] = {
        {std::nullopt, std::nullopt, 2, -10, 10},
        {20.0, std::nullopt, 1, -10, 0},
        {5.0, std::nullopt, 0, 0, 0},
        {std::nullopt, 20.0, 1, 10, 0},  // only the second survives: returned first
        {std::nullopt, 50.0, 2, -10, 10},
    };
    for (const auto& c : cases) {
        a = b = SectLine::Crossing{};
        const int n = SectLine::intersectLineWithElement(-20, 0, MATHSLIB::PI_2, c.sectionLength, 0, 10,
                                                         MATHSLIB::PI_2, c.arcLength, 0, 0, 10, a, b);
        ASSERT_EQ(n, c.count);
        if (n >= 1) EXPECT_NEAR(a.easting, c.firstE, 1e-9);
        if (n == 2) EXPECT_NEAR(b.easting, c.secondE, 1e-9);
    }
    ASSERT_EQ(SectLine::intersectLineWithElement(-20, 0, MATHSLIB::PI_2, std::nullopt, 0, 10, MATHSLIB::PI_2,
                                                 std::nullopt, 0, 0, 10, a, b),
              2);
    // Distances are measured along the section line from its start at easting -20.
    EXPECT_NEAR(a.distance, 10, 1e-9);
    EXPECT_NEAR(b.distance, 30, 1e-9);
    EXPECT_NEAR(b.chainage, 10 * MATHSLIB::PI_2, 1e-6);
    // The chainage is the arc length from the arc's start. Three quarters of a turn at radius 10
    // gives 30·π/2.
    EXPECT_NEAR(a.chainage, 30 * MATHSLIB::PI_2, 1e-6);
    // A north-south line: two crossings of one easting.
    ASSERT_EQ(SectLine::intersectLineWithElement(3, -20, 0, std::nullopt, 0, 10, MATHSLIB::PI_2, std::nullopt, 0, 0,
                                                 10, a, b),
              2);
    EXPECT_EQ(a.easting, 3);
    EXPECT_EQ(b.easting, 3);
    // The circle meets easting 3 at northing ±√(100 − 9). The line heads north from -20, so -√91
    // comes first.
    EXPECT_NEAR(a.northing, -std::sqrt(91.0), 1e-9);
    // A line that misses the circle.
    EXPECT_EQ(SectLine::intersectLineWithElement(-20, 11, MATHSLIB::PI_2, std::nullopt, 0, 10, MATHSLIB::PI_2,
                                                 std::nullopt, 0, 0, 10, a, b),
              0);
}

struct ElementCase {
    const char* name;
    double radius, transition, before, after, scale;
};

class ElementRoundTrip : public ::testing::TestWithParam<ElementCase> {};

// StringScaleFactor is a global setting, and each case sets it before any call. The element starts
// at chainage 1000 with bearing 0.8. Points 5, 40 and 75 along it are each pushed off at right
// angles and then found again.
TEST_P(ElementRoundTrip, PointOnElementAndBack) {
    const auto& c = GetParam();
    kvr::StringScaleFactor = c.scale;
    const double c0 = 1000, E0 = 500000, N0 = 6000000, B0 = 0.8;
    for (double ch : {1005.0, 1040.0, 1075.0})
        for (double off : {-4.0, 0.0, 6.5}) {
            double E = 0, N = 0, b = 0, r = 0;
            bool ok = false;
            SectLine::pointOnElement(ch, c0, E0, N0, B0, c.before, c.radius, c.after, c.transition, E, N, b, r, ok);
            double pE = 0, pN = 0;
            // The offset is taken a quarter turn clockwise of the element's bearing at that point.
            // So a positive offset must come back positive from chainageOffsetOnElement.
            MATHSLIB::calcPolarPoint(E, N, b + MATHSLIB::PI_2, off, pE, pN, 2);
            double gotC = 0, gotO = 0, gotR = 0, gotB = 0;
            bool found = false;
            SectLine::chainageOffsetOnElement(c0, E0, N0, B0, c.radius, c.transition, pE, pN, c.before, c.after, gotC,
                                              gotO, gotR, gotB, found);
            EXPECT_TRUE(found);
            // A 1 mm tolerance applies to both chainage and offset.
            EXPECT_NEAR(gotC, ch, 0.001) << ch << " " << off;
            EXPECT_NEAR(gotO, off, 0.001) << ch << " " << off;
        }
}

// Arcs of both hands and a left transition are run under the 0.9996 scale, and a right transition
// is run unscaled.
INSTANTIATE_TEST_SUITE_P(Cases, ElementRoundTrip,
                         ::testing::Values(ElementCase{"Straight", 0, 0, 0, 0, 0.9996},
                                           ElementCase{"RightArcScaled", 250, 0, 0, 0, 0.9996},
                                           ElementCase{"LeftArcScaled", -250, 0, 0, 0, 0.9996},
                                           ElementCase{"RightTransition", 0, 18000, 0, 300, 1},
                                           ElementCase{"LeftTransitionScaled", 0, 18000, 0, -300, 0.9996}),
                         [](const auto& i) { return std::string(i.param.name); });

}  // namespace
