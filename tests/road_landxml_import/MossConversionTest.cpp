// Road-design strings turned into design strings: coordinate, G and M
// strings, the vertical alignment and the curve fit.
#include <gtest/gtest.h>

#include <cmath>

#include "MossConversion.h"
#include "MossTableBuilder.h"
#include "STRINGs.h"
#include "STRINGsGeometry.h"
#include "StringTable.h"
#include "TestSupport.h"

namespace {

using namespace ThreeDRend;
using DesignStrings::table;
using kvr::test::addMossString;
using kvr::test::MossPointSpec;

// The same value of π used in the reader test's expected conversion.
constexpr double Pi = 3.14159265358979;

// Converts one road-design string by index. Horizontal conversion is on unless turned off, and the
// slot the conversion picked is returned.
int convert(int string, bool vertical = false, bool horizontal = true) {
    ConversionRequest r;
    r.mossIndex = string;
    r.doHorizontal = horizontal;
    r.doVertical = vertical;
    convertMossStrings(r);
    return r.slot;
}

// Bearings run clockwise from north: east is π/2, south is π, west is 3π/2, north is 0. A
// zero-length step gives π/2. The second element starts at 100 plus the step length, for example
// 100 + hypot(10,10) ≈ 114.142.
TEST(MossConversion, CoordinateStringBearingsAndChainages) {
    struct Case {
        double e, n, bearing;
    };
    const Case cases[] = {{10, 0, Pi / 2}, {0, -10, Pi}, {-10, 0, 1.5 * Pi}, {0, 10, 0}, {0, 0, Pi / 2}, {-10, -10, 1.25 * Pi}};
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.e) + "," + std::to_string(c.n));
        // Answers the initial-chainage prompt. Each conversion asks once, so the number of
        // messages shown equals the number of cases.
        kvr::test::ui().queueInput(std::string("100"));
        const int s = addMossString("C001", 3, {{1000, 1000, 5}, {1000 + c.e, 1000 + c.n, 6}});
        const int slot = convert(s);
        ASSERT_GE(slot, 0);
        const auto& h = table().horizontal;
        EXPECT_EQ(table().horizontalElementCount[size_t(slot)], 2);
        EXPECT_EQ(table().stringName[size_t(slot)], "C001");
        EXPECT_NEAR(h.Borigin(slot, 1), c.bearing, 1e-12);
        EXPECT_NEAR(h.Borigin(slot, 2), c.bearing, 1e-12) << "the last element takes the bearing before it";
        EXPECT_DOUBLE_EQ(h.chainStart(slot, 1), 100);
        EXPECT_NEAR(h.chainStart(slot, 2), 100 + std::hypot(c.e, c.n), 1e-9);
        STRINGs::releaseString();
    }
    ASSERT_EQ(kvr::test::ui().shown().size(), std::size(cases));
    EXPECT_EQ(kvr::test::ui().shown()[0].text, "Initial Chainage for string C001");
}

TEST(MossConversion, CancelledStartChainageLeavesAPreparedEmptySlot) {
    // No value means the prompt was cancelled. The slot stays in use but holds no horizontal
    // elements.
    kvr::test::ui().queueInput(std::nullopt);
    const int slot = convert(addMossString("C001", 3, {{0, 0, 5}, {10, 0, 6}}));
    ASSERT_GE(slot, 0);
    EXPECT_TRUE(table().stringInUse[size_t(slot)]);
    EXPECT_EQ(table().horizontalElementCount[size_t(slot)], 0);
}

// The five points give three elements. Element 2 starts at chainage 100, so the lower-case "p"
// point at 50 opens none.
TEST(MossConversion, GStringTypesAndRadii) {
    const int s = addMossString("G001", 12,
                                {{0, 0, 1, 0, Pi / 2, 0, 0, "P   "},
                                 {50, 0, 1, 50, Pi / 2, 1000000, 0, "p   "},
                                 {100, 0, 1, 100, Pi / 2, 1000000, 0, "C   "},
                                 {150, 0, 1, 150, Pi / 2, -1000000, 0, "T   "},
                                 {160, 0, 1, 160, Pi / 2, 0, 0, "    "}});
    const int slot = convert(s);
    const auto& h = table().horizontal;
    ASSERT_EQ(table().horizontalElementCount[size_t(slot)], 3);
    EXPECT_DOUBLE_EQ(h.chainStart(slot, 2), 100);
    EXPECT_DOUBLE_EQ(h.sRad(slot, 2), 0) << "a radius above 999999 is a straight";
    EXPECT_DOUBLE_EQ(h.sRad(slot, 3), -1000000);
}

// A three-point string and an eleven-point string go into different slots. The shared element
// arrays grow for the larger one, while the first slot's elements stay as they were.
TEST(MossConversion, ElementArraysGrowForEverySlot) {
    kvr::test::ui().queueInput(std::string("0"));
    const int first = convert(addMossString("A001", 3, {{0, 0, 1}, {5, 0, 1}, {9, 0, 1}}));
    std::vector<MossPointSpec> pts;
    for (int i = 0; i < 11; ++i) pts.push_back({double(i), 100, 1});
    kvr::test::ui().queueInput(std::string("0"));
    const int second = convert(addMossString("B001", 3, pts));
    EXPECT_NE(first, second);
    EXPECT_EQ(table().horizontal.upper(), 21);
    EXPECT_EQ(table().horizontalElementCount[size_t(second)], 11);
    EXPECT_DOUBLE_EQ(table().horizontal.eOrigin(first, 3), 9) << "the other slot keeps its elements";
}

TEST(MossConversion, NoFreeSlotIsReported) {
    // Every slot is taken and held, so the conversion finds none free, returns false and shows one
    // message, which the queued OK answers.
    for (int i = 0; i < DesignStrings::SlotCount; ++i) STRINGs::holdString(STRINGs::allocateString());
    kvr::test::ui().queueAnswer(kvr::ui::vbOK);
    ConversionRequest r;
    r.mossIndex = addMossString("G001", 12, {{0, 0, 1, 0, 0, 0, 0, "P   "}});
    EXPECT_FALSE(convertMossStrings(r));
    ASSERT_EQ(kvr::test::ui().shown().size(), 1u);
    EXPECT_NE(kvr::test::ui().shown()[0].title.find("Converting Moss to KVR"), std::string::npos);
}

// A straight, a clothoid from it into a right-hand arc of radius 200, and the
// arc, sampled every 10 m with their chainage, bearing and radius.
std::vector<MossPointSpec> straightSpiralArc() {
    // A2 = 200 × 60 = 12000, so the curvature s / A2 reaches 1/R at s = 60.
    const double R = 200, L = 60, A2 = R * L;
    std::vector<MossPointSpec> pts;
    double e = 1000, n = 1000;
    const double b0 = Pi / 2;
    for (int c = 0; c <= 100; c += 10) pts.push_back({double(1000 + c), 1000, 0, double(c), b0, 0});
    e = 1100;
    // Heading on the spiral is b0 + s²/(2·A2). At s = 60 that adds 3600/24000 = 0.15, which equals
    // L/(2R), so the arc branch continues without a jump.
    auto heading = [&](double s) { return s <= L ? b0 + s * s / (2 * A2) : b0 + L / (2 * R) + (s - L) / R; };
    double s = 0;
    const int steps = 2000;
    for (int k = 1; k <= 12; ++k) {
        // Simpson's rule over each 10 m.
        const double h = 10.0 / steps;
        for (int j = 0; j < steps; ++j) {
            const double a = s + j * h, m = a + h / 2, z = a + h;
            e += h / 6 * (std::sin(heading(a)) + 4 * std::sin(heading(m)) + std::sin(heading(z)));
            n += h / 6 * (std::cos(heading(a)) + 4 * std::cos(heading(m)) + std::cos(heading(z)));
        }
        s += 10;
        // The radius on the spiral is A2 / s, for example 1200 at s = 10 and 240 at s = 50. From s
        // = 60 on, it is R.
        const double radius = s < L ? A2 / s : R;
        pts.push_back({e, n, 0, 100 + s, heading(s), radius});
    }
    return pts;
}

TEST(MStringDetection, FindsAStraightASpiralAndAnArc) {
    const auto pts = straightSpiralArc();
    const int slot = convert(addMossString("M001", 6, pts));
    const auto& h = table().horizontal;
    const int32_t n = table().horizontalElementCount[size_t(slot)];
    std::vector<std::string> kinds;
    // The last element is left out. Runs of the same kind are collapsed, so only the order of
    // kinds is compared.
    for (int32_t k = 1; k < n; ++k) {
        const char* kind = h.sRL(slot, k) != 0 ? "spiral" : (h.sRad(slot, k) == 0 ? "straight" : "arc");
        if (kinds.empty() || kinds.back() != kind) kinds.push_back(kind);
    }
    EXPECT_EQ(kinds, (std::vector<std::string>{"straight", "spiral", "arc"})) << n << " elements";
    for (const auto& p : pts) {
        double e = 0, nn = 0, b = 0;
        bool ok = false;
        // Each sampled chainage at offset 0 must map back within 5 mm of its point.
        STRINGs::coordsFromChainageOffset(p.chainage, 0, slot, e, nn, ok, false, b);
        ASSERT_TRUE(ok) << p.chainage;
        EXPECT_NEAR(e, p.x, 0.005) << p.chainage;
        EXPECT_NEAR(nn, p.y, 0.005) << p.chainage;
    }
}

// Five points on one straight give two elements, and the last element starts at the final point's
// chainage of 40.
TEST(MStringDetection, AlongOneStraightTheLastElementFollowsThePoints) {
    std::vector<MossPointSpec> pts;
    for (int c = 0; c <= 40; c += 10) pts.push_back({double(c), 0, 0, double(c), Pi / 2, 0});
    const int slot = convert(addMossString("M001", 6, pts));
    EXPECT_EQ(table().horizontalElementCount[size_t(slot)], 2);
    EXPECT_DOUBLE_EQ(table().horizontal.chainStart(slot, 1), 0);
    EXPECT_DOUBLE_EQ(table().horizontal.chainStart(slot, 2), 40);
    // A change of radius opens elements.
    pts.push_back({50, 0, 0, 50, Pi / 2, 500});
    const int again = convert(addMossString("M002", 6, pts));
    EXPECT_EQ(table().horizontalElementCount[size_t(again)], 3);
    EXPECT_DOUBLE_EQ(table().horizontal.sRad(again, 3), 500);
}

TEST(MossVertical, GStringPointsAndCurveValues) {
    const int s = addMossString("G001", 12,
                                {{0, 0, 10, 0, Pi / 2, 0, 0.005, "P   ", "X   "},
                                 {50, 0, 11, 50, Pi / 2, 0, 2, "C   ", "P   "},
                                 {100, 0, 12, 100, Pi / 2, 0, -4, "C   ", "X   "},
                                 {150, 0, 13, 150, Pi / 2, 0, -4, "C   ", "T   "}});
    // The left vertical gets three entries, with curve values 0, 5000 and -2500 expected from the
    // points' values and text codes.
    const int slot = convert(s, true);
    const auto& v = table().leftVertical;
    ASSERT_EQ(table().leftVerticalCount[size_t(slot)], 3);
    EXPECT_DOUBLE_EQ(v.curveRadius(slot, 1), 0);
    EXPECT_DOUBLE_EQ(v.curveRadius(slot, 2), 5000);
    EXPECT_DOUBLE_EQ(v.chainage(slot, 3), 150);
    EXPECT_DOUBLE_EQ(v.curveRadius(slot, 3), -2500);
}

TEST(MossVertical, FlatTwoDimensionStringAndLevelledPoints) {
    kvr::test::ui().queueInput(std::string("0"));
    // In a two-dimension string, every level stays at the first point's 7. The second vertical
    // entry sits at chainage 70, the 30 m plus 40 m path length.
    const int flat = convert(addMossString("C002", 2, {{0, 0, 7}, {30, 0, 9}, {30, 40, 11}}), true);
    const auto& v = table().leftVertical;
    ASSERT_EQ(table().leftVerticalCount[size_t(flat)], 2);
    EXPECT_DOUBLE_EQ(v.level(flat, 2), 7);
    EXPECT_DOUBLE_EQ(v.chainage(flat, 2), 70);

    kvr::test::ui().queueInput(std::string("0"));
    // A -999 level drops that point from the vertical, so the second entry is the third point:
    // chainage 70, level 11.
    const int levelled = convert(addMossString("C003", 3, {{0, 0, 7}, {30, 0, -999}, {30, 40, 11}}), true);
    ASSERT_EQ(table().leftVerticalCount[size_t(levelled)], 2);
    EXPECT_DOUBLE_EQ(v.chainage(levelled, 2), 70);
    EXPECT_DOUBLE_EQ(v.level(levelled, 2), 11);
}

TEST(MossVertical, VerticalWithoutHorizontalIsRefused) {
    // A vertical conversion without a horizontal one returns false and shows one message.
    EXPECT_FALSE([&] {
        ConversionRequest r;
        r.mossIndex = addMossString("G001", 12, {{0, 0, 10, 0, 0, 0, 0, "P   ", "P   "}});
        r.doHorizontal = false;
        r.doVertical = true;
        return convertMossStrings(r);
    }());
    ASSERT_EQ(kvr::test::ui().shown().size(), 1u);
    EXPECT_EQ(kvr::test::ui().shown()[0].text.rfind("To export vertical alignments", 0), 0u);
}

TEST(MossVertical, FitVerticalCurve) {
    struct Case {
        const char* what;
        std::vector<double> chainages, levels;
        int first, last;
        bool round;
        std::vector<double> expected;  // curves 0..size-1 (NaN: not written)
    };
    const double X = std::nan("");
    // Index 0 is padding, since the first entry must be 1 or more. Entries outside first to last
    // stay NaN. Two entries, a last past the tables, or a first below 1 write nothing. The crest
    // with grades +0.1 and -0.1 gives -50 when rounded and -50.5 when not.
    const Case cases[] = {
        {"crest rounded", {0, 0, 10, 20}, {0, 0, 1, 0}, 1, 3, true, {X, -50, -50, X}},
        {"crest unrounded", {0, 0, 10, 20}, {0, 0, 1, 0}, 1, 3, false, {X, -50.5, -50.5, X}},
        {"two entries", {0, 0, 10}, {0, 0, 1}, 1, 2, true, {X, X, X}},
        {"tie keeps the higher entry", {0, 0, 4, 6, 10}, {0, 0, 1, 2, 0}, 1, 4, false, {X, -std::sqrt(50.0), -std::sqrt(50.0), -std::sqrt(50.0), X}},
        {"last beyond the tables", {0, 0, 10}, {0, 0, 1}, 1, 5, true, {X, X, X}},
        {"first below 1", {0, 10, 20}, {0, 1, 0}, 0, 2, true, {X, X, X}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Pre-filling with NaN shows which entries the fit wrote.
        std::vector<double> curves(c.chainages.size(), X);
        fitVerticalCurve(c.chainages, c.levels, curves, c.first, c.last, c.round, 10);
        for (size_t k = 0; k < curves.size(); ++k) {
            if (std::isnan(c.expected[k])) EXPECT_TRUE(std::isnan(curves[k])) << k;
            else EXPECT_NEAR(curves[k], c.expected[k], 1e-9) << k;
        }
    }
}

}  // namespace
