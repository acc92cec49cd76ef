// Levels along the profiles with their position adjustments, the DOS-layout
// values at a chainage, and the cross-section of a carriageway and the inner
// edge levels at a chainage: each against the worked cases.
#include <gtest/gtest.h>

#include <cmath>

#include "CrossSectionAt.h"
#include "JobSettings.h"
#include "LevelInterpolation.h"
#include "StringTable.h"

using namespace DesignStrings;
using Cells = std::vector<Cell>;

namespace {

// Every case writes and reads slot 2 only.
constexpr int S = 2;

// Fills rows 1 to n of slot S with chainage, level and curve radius, then sets the row count to n.
// Rows are 1-based.
void profile(VerticalGroup& g, std::array<int32_t, SlotCount>& count, std::vector<std::array<double, 3>> rows) {
    for (size_t i = 0; i < rows.size(); ++i) {
        g.chainage(S, int32_t(i + 1)) = rows[i][0];
        g.level(S, int32_t(i + 1)) = rows[i][1];
        g.curveRadius(S, int32_t(i + 1)) = rows[i][2];
    }
    count[S] = int32_t(rows.size());
}

// The result expected at chainage x: whether a level is found, and the left and right levels.
struct Level {
    double x;
    bool found;
    double left, right;
};

struct LevelCase {
    const char* name;
    std::vector<std::array<double, 3>> left, right;
    std::vector<Level> at;
};

class Levels : public ::testing::TestWithParam<LevelCase> {};

// The -99 values are never overwritten when nothing is found, as the expected cases show.
TEST_P(Levels, AtChainages) {
    auto& t = table();
    profile(t.leftVertical, t.leftVerticalCount, GetParam().left);
    profile(t.rightVertical, t.rightVerticalCount, GetParam().right);
    for (const auto& l : GetParam().at) {
        double left = -99, right = -99;
        bool found = true;
        STRINGs::levelsAtChainage(l.x, S, left, right, found);
        EXPECT_EQ(found, l.found) << l.x;
        EXPECT_NEAR(left, l.left, 1e-9) << l.x;
        EXPECT_NEAR(right, l.right, 1e-9) << l.x;
    }
}

// StraightGrade: halfway gives 10+2·0.5=11. At 100.00005 the grade carries on:
// 12+0.02·0.00005=12.000001. SagCurve: 9.75 is 1.25 below the straight 11, and 1.25 is
// 50·50/(2·1000). The ends allow 0.00005 but not 0.0001. RightProfile: at 40 the right gives
// 5+4·20/40=7; at 80 it has ended and takes the left's 11.6. Missing or out-of-order rows give not
// found, with both levels left alone.
INSTANTIATE_TEST_SUITE_P(
    Cases, Levels,
    ::testing::Values(
        LevelCase{"StraightGrade", {{0, 10, 0}, {100, 12, 0}}, {}, {{50, true, 11, 11}, {100.00005, true, 12.000001, 12.000001}}},
        LevelCase{"SagCurve", {{0, 10, 1000}, {100, 12, 0}}, {}, {{50, true, 9.75, 9.75}}},
        LevelCase{"JustBeforeTheFirstRow",
                  {{0, 10, 1000}, {100, 12, 0}},
                  {},
                  {{-0.00005, true, 10, 10}, {-0.0001, false, -99, -99}, {100.0001, false, -99, -99}}},
        LevelCase{"RightProfileWhereItReaches",
                  {{0, 10, 0}, {100, 12, 0}},
                  {{20, 5, 0}, {60, 9, 0}},
                  {{40, true, 10.8, 7}, {80, true, 11.6, 11.6}}},
        LevelCase{"LeftMissingRightThere", {{0, 10, 0}, {100, 12, 0}}, {{-50, 5, 0}, {60, 9, 0}}, {{-20, false, -99, -99}}},
        LevelCase{"RowsOutOfOrderAreNotFound",
                  {{0, 10, 0}, {100, 12, 0}, {50, 20, 0}},
                  {},
                  {{20, false, -99, -99}}},
        LevelCase{"RightRowsOutOfOrderDoNotTouchTheLeft",
                  {{0, 10, 0}, {100, 12, 0}},
                  {{0, 5, 0}, {90, 6, 0}, {80, 7, 0}},
                  {{40, false, -99, -99}}}),
    [](const auto& i) { return std::string(i.param.name); });

// Gives the last row whose chainage is not above x, but never the last row. So 20 and 99 both give
// 2 of 3, and a chainage before the first row gives 0. With a single row the answer is 1.
TEST(LevelRows, SearchGivesTheLastRowNotAboveNeverTheLast) {
    auto& t = table();
    profile(t.leftVertical, t.leftVerticalCount, {{0, 0, 0}, {10, 0, 0}, {20, 0, 0}});
    for (const auto& [x, row] : std::vector<std::pair<double, int>>{{-1, 0}, {0, 1}, {9.9, 1}, {10, 2}, {20, 2}, {99, 2}})
        EXPECT_EQ(STRINGs::leftVerticalRowAtChainage(x, S), row) << x;
    t.leftVerticalCount[S] = 1;
    EXPECT_EQ(STRINGs::leftVerticalRowAtChainage(5, S), 1);
}

TEST(LevelAdjustments, SkipEmptyCellsAndHoldAtTheLastRow) {
    auto& t = table();
    const std::vector<std::pair<double, Cell>> rows{{0, 0.1}, {50, Cell("")}, {100, 0.3}};
    for (size_t i = 0; i < rows.size(); ++i) {
        t.vap.vapChainage(S, int32_t(i + 1)) = rows[i].first;
        t.vap.vapLeftLevelAdjust(S, int32_t(i + 1)) = rows[i].second;
        t.vap.vapRightLevelAdjust(S, int32_t(i + 1)) = Cell(1.0);
    }
    t.vapCount[S] = 3;
    for (const auto& [x, left, right] :
         std::vector<std::tuple<double, double, double>>{{75, 0.25, 1}, {100, 0.3, 1}, {100.00001, 0, 0}, {0, 0.1, 1}, {-1, 0, 0}}) {
        double l = 0, r = 0;
        // The fourth argument, -1, lets the right level take its adjustments too.
        STRINGs::addLevelAdjustments(S, x, l, -1, r);
        EXPECT_NEAR(l, left, 1e-12) << x;
        EXPECT_NEAR(r, right, 1e-12) << x;
    }
    double l = 0, r = 0;
    STRINGs::addLevelAdjustments(S, 75, l, 0, r);
    EXPECT_EQ(r, 0);  // the switch 0 leaves the right level alone
}

// In the expected values the -1 align offsets count as 0, and the left values are negated. At 150
// the left align runs from 0 to -1, giving -0.5, and the left edge from -3.5 to -2, giving -2.75.
// The right edge runs 4.5 to 2, giving 3.25. Outside 0 to 200, nothing is found and the 9s stay.
TEST(DosValues, OffsetsAndVergesAtAChainage) {
    auto& t = table();
    auto& o = t.dosOffset;
    const float rows[3][5] = {{0, -1, 3.5, -1, 3.5}, {100, -1, 3.5, 0.5, 4.5}, {200, 1, 2, 1, 2}};
    for (int i = 0; i < 3; ++i) {
        o.chainage(S, i + 1) = rows[i][0];
        o.leftAlignOffset(S, i + 1) = rows[i][1];
        o.leftEdgeOffset(S, i + 1) = rows[i][2];
        o.rightAlignOffset(S, i + 1) = rows[i][3];
        o.rightEdgeOffset(S, i + 1) = rows[i][4];
    }
    t.dosOffsetCount[S] = 3;
    struct Case {
        double x;
        bool found;
        double la, le, ra, re;
    };
    for (const Case c : {Case{0, true, 0, -3.5, 0, 3.5}, Case{50, true, 0, -3.5, 0.25, 4},
                         Case{150, true, -0.5, -2.75, 0.75, 3.25}, Case{-1, false, 9, 9, 9, 9},
                         Case{201, false, 9, 9, 9, 9}}) {
        double la = 9, le = 9, ra = 9, re = 9;
        bool found = false;
        STRINGs::dosOffsetsAtChainage(c.x, S, la, le, ra, re, found);
        EXPECT_EQ(found, c.found) << c.x;
        EXPECT_DOUBLE_EQ(la, c.la) << c.x;
        EXPECT_DOUBLE_EQ(le, c.le) << c.x;
        EXPECT_DOUBLE_EQ(ra, c.ra) << c.x;
        EXPECT_DOUBLE_EQ(re, c.re) << c.x;
    }
    auto& v = t.dosLeftVerge;
    for (int i = 1; i <= 2; ++i) {
        v.chainage(S, i) = (i - 1) * 100.0;
        v.vergeWidth(S, i) = float(i);
        v.batterString(S, i) = i == 1 ? "" : "DITCH";
    }
    t.dosLeftVergeCount[S] = 2;
    STRINGs::DosVergeValues got;
    bool found = false;
    STRINGs::dosLeftVergeAtChainage(50, S, got, found);
    EXPECT_TRUE(found);
    // At 50 the width is halfway from 1 to 2, while the batter string comes from the row at or
    // before, row 1.
    EXPECT_EQ(got.width, 1.5);
    EXPECT_EQ(got.batterString, "");
    // The last point's own batter string holds at its chainage.
    STRINGs::dosLeftVergeAtChainage(100, S, got, found);
    EXPECT_EQ(got.batterString, "DITCH");
    EXPECT_EQ(got.width, 2);
}

TEST(Interpolation, ValuesAndCrossfalls) {
    // The arguments are chainage, the two row chainages and the two values. A STOP second value
    // holds the first. Equal chainages give the first value. Smooth crossfall at t=0.25 gives
    // 2+2·(3t²−2t³)=2.3125, against the linear 2.5. Both give 3 at the midpoint.
    EXPECT_EQ(NEWSTRNG::interpolateValue(50, 0, 100, 2, 4), 3);
    EXPECT_EQ(NEWSTRNG::interpolateValue(50, 0, 100, 2, Cell("STOP")), 2);
    EXPECT_EQ(NEWSTRNG::interpolateValue(50, 0, 0, 2, 4), 2);
    EXPECT_EQ(NEWSTRNG::interpolateValue(0, 0, 100, 2, 4), 2);
    EXPECT_DOUBLE_EQ(NEWSTRNG::interpolateCrossfall(25, 0, 100, 2, 4, 1), 2.3125);
    EXPECT_DOUBLE_EQ(NEWSTRNG::interpolateCrossfall(25, 0, 100, 2, 4, 0), 2.5);
    EXPECT_DOUBLE_EQ(NEWSTRNG::interpolateCrossfall(50, 0, 100, 2, 4, 1), 3);
    EXPECT_DOUBLE_EQ(NEWSTRNG::interpolateCrossfall(50, 0, 100, 2, 4, 0), 3);
}

// Rows of strip cells (crossfall, width) per strip for the left carriageway.
void carriageway(CrossGroup g, std::vector<double> chainages, std::vector<std::vector<std::pair<Cell, Cell>>> rows) {
    // For each row, strips past the given pairs get empty text cells in both crossfall and width,
    // up to StripCount.
    auto& c = table().cross[g];
    for (size_t r = 0; r < chainages.size(); ++r) {
        c.chainage(S, int32_t(r + 1)) = chainages[r];
        for (int k = 1; k <= StripCount; ++k) {
            const bool has = size_t(k) <= rows[r].size();
            c.xfall(S, k, int32_t(r + 1)) = has ? rows[r][size_t(k - 1)].first : Cell("");
            c.width(S, k, int32_t(r + 1)) = has ? rows[r][size_t(k - 1)].second : Cell("");
        }
    }
    c.count[S] = int32_t(chainages.size());
}

struct StripsAt {
    double c;
    Cells xfall, width;  // the strips returned
};

struct StripCase {
    const char* name;
    std::vector<double> chainages;
    std::vector<std::vector<std::pair<Cell, Cell>>> rows;
    std::vector<StripsAt> at;
};

class Carriageway : public ::testing::TestWithParam<StripCase> {};

TEST_P(Carriageway, StripsAtChainages) {
    // A global switch. 1 selects the smooth crossfall that the last case checks, with width still
    // linear.
    kvr::CrossfallInterpolation = 1;
    carriageway(LeftCarriageway, GetParam().chainages, GetParam().rows);
    for (const auto& a : GetParam().at) {
        const auto got = NEWSTRNG::carriagewayAtChainage(a.c, LeftCarriageway, S);
        ASSERT_EQ(got.count, int(a.xfall.size())) << a.c;
        for (size_t i = 0; i < a.xfall.size(); ++i) {
            EXPECT_TRUE(identical(got.crossfall[i], a.xfall[i])) << a.c << " strip " << i + 1 << " " << got.crossfall[i].toText();
            EXPECT_TRUE(identical(got.width[i], a.width[i])) << a.c << " strip " << i + 1 << " " << got.width[i].toText();
        }
        // Strips past the returned count must be empty text.
        for (size_t i = a.xfall.size(); i < StripCount; ++i) EXPECT_TRUE(identical(got.crossfall[i], Cell("")));
    }
}

// Outside the rows: one strip with 0 and 0. Just inside row 10, empty strip 2 drops out and STOP
// keeps its place. At the STOP row the strip ends, unless a width keeps it with crossfall 0. A
// strip empty at 0 but filled at 50 is left out at 25, so strip 3 is numbered 2 there. Smooth
// crossfall at 25 gives 2.3125, and the width goes 3 to 5, giving 3.5.
INSTANTIATE_TEST_SUITE_P(
    Cases, Carriageway,
    ::testing::Values(
        StripCase{"OutsideGivesOneZeroStrip", {10, 20}, {{{2, 3}}, {{2, 3}}}, {{9.9, {0}, {0}}, {20.1, {0}, {0}}}},
        StripCase{"OneRowReturnsItsCells",
                  {10},
                  {{{Cell("2.5"), Cell("3")}, {Cell(""), Cell("")}, {Cell("STOP"), Cell("")}}},
                  {{10 - 5e-8, {Cell("2.5"), Cell("STOP")}, {Cell("3"), Cell("")}}}},
        StripCase{"StopRowHoldsThePreviousValue",
                  {0, 100},
                  {{{Cell("2.5"), Cell("3.65")}}, {{Cell("STOP"), Cell("")}}},
                  {{50, {2.5}, {Cell("3.65")}}, {100, {}, {}}}},
        StripCase{"WidthAtTheStopRowKeepsTheStrip",
                  {0, 100},
                  {{{Cell("2.5"), Cell("3.65")}}, {{Cell("STOP"), Cell("3.65")}}},
                  {{100, {0}, {3.65}}}},
        StripCase{"LateStripMovesUpInTheNumbering",
                  {0, 50, 100},
                  {{{2, 3}, {Cell(""), Cell("")}, {4, 1}}, {{2, 3}, {1, 2}, {4, 1}}, {{2, 3}, {1, 2}, {4, 1}}},
                  {{25, {2, 4}, {3, 1}}, {75, {2, 1, 4}, {3, 2, 1}}}},
        StripCase{"SmoothCrossfallLinearWidth", {0, 100}, {{{2, 3}}, {{4, 5}}}, {{25, {2.3125}, {3.5}}}}),
    [](const auto& i) { return std::string(i.param.name); });

struct EdgeCase {
    const char* name;
    bool lowRail;
    Cells vapRow;  // left, left edge, right, right edge offsets (one row at 0 and one at 100)
    double c;
    bool found;
    double left, right;
};

class InnerEdges : public ::testing::TestWithParam<EdgeCase> {};

TEST_P(InnerEdges, FromProfilesPositionAndFirstStrips) {
    // Linear crossfall, so that corrections scale the row's crossfall directly.
    kvr::CrossfallInterpolation = 0;
    auto& t = table();
    profile(t.leftVertical, t.leftVerticalCount, {{0, 10, 0}, {100, 10, 0}});
    profile(t.rightVertical, t.rightVerticalCount, {{0, 9, 0}, {100, 9, 0}});
    carriageway(LeftCarriageway, {0, 100}, {{{2.5, 0.75}}, {{2.5, 0.75}}});
    carriageway(RightCarriageway, {0, 100}, {{{-5, 0.75}}, {{-5, 0.75}}});
    t.vapLowRail[S] = GetParam().lowRail;
    const auto& v = GetParam().vapRow;
    for (int r = 1; r <= 2 && !v.empty(); ++r) {
        t.vap.vapChainage(S, r) = (r - 1) * 100.0;
        t.vap.vapLeftOffset(S, r) = v[0];
        t.vap.vapLeftEdgeOffset(S, r) = v[1];
        t.vap.vapRightOffset(S, r) = v[2];
        t.vap.vapRightEdgeOffset(S, r) = v[3];
    }
    t.vapCount[S] = v.empty() ? 0 : 2;
    // Starts found at the opposite of the expected value, so the test proves it is written.
    bool found = !GetParam().found;
    double left = -1, right = -1;
    NEWSTRNG::innerEdgeLevels(GetParam().c, S, found, left, right);
    EXPECT_EQ(found, GetParam().found);
    EXPECT_NEAR(left, GetParam().left, 1e-12);
    EXPECT_NEAR(right, GetParam().right, 1e-12);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, InnerEdges,
    ::testing::Values(EdgeCase{"LowRail", true, {}, 50, true, 10 + 0.01875, 10 + 0.01875},
                      EdgeCase{"NoPosition", false, {}, 50, true, 10, 9},
                      EdgeCase{"InsidePosition", false, {3.5, 3.0, 3.5, 3.5}, 50, true, 10 - 0.0125, 9},
                      EdgeCase{"RightCorrected", false, {3.5, 3.5, 3.5, 3.0}, 50, true, 10, 9 + 0.025},
                      EdgeCase{"LastRowBothCorrected", false, {3.5, 3.0, 3.5, 3.0}, 100, true, 10 - 0.0125,
                               9 + 0.025},
                      EdgeCase{"OutsideTheLeftProfile", false, {}, 150, false, 0, 0}),
    [](const auto& i) { return std::string(i.param.name); });

// A road whose two sides mirror each other: the same profile level, the same
// carriageway crossfall and the same inner edge offsets on both sides. Its
// inner edges lie level with each other at every chainage, the rows' own
// included, so the centre verge between them has no crossfall.
TEST(InnerEdges, MirroredRoadHasLevelInnerEdgesEverywhere) {
    kvr::CrossfallInterpolation = 0;
    auto& t = table();
    profile(t.leftVertical, t.leftVerticalCount, {{0, 12, 0}, {100, 12, 0}});
    profile(t.rightVertical, t.rightVerticalCount, {{0, 12, 0}, {100, 12, 0}});
    carriageway(LeftCarriageway, {0, 100}, {{{3, 3.65}}, {{3, 3.65}}});
    carriageway(RightCarriageway, {0, 100}, {{{3, 3.65}}, {{3, 3.65}}});
    t.vapLowRail[S] = false;
    for (int r = 1; r <= 2; ++r) {
        t.vap.vapChainage(S, r) = (r - 1) * 100.0;
        t.vap.vapLeftOffset(S, r) = 3.5;
        t.vap.vapLeftEdgeOffset(S, r) = 3.0;
        t.vap.vapRightOffset(S, r) = 3.5;
        t.vap.vapRightEdgeOffset(S, r) = 3.0;
    }
    t.vapCount[S] = 2;
    // The check turns the level difference over 1 m into a crossfall in percent.
    const double width = 1.0;  // between the inner edges
    for (double c : {0.0, 1e-8, 50.0, 100 - 1e-8, 100.0}) {
        bool found = false;
        double left = 0, right = 0;
        NEWSTRNG::innerEdgeLevels(c, S, found, left, right);
        ASSERT_TRUE(found) << c;
        EXPECT_NEAR((right - left) * 100 / width, 0, 1e-9) << c;
        // Just short of the last row of the position counts as outside it
        // (both edges at the profile level); everywhere else both are corrected.
        const double want = c == 100 - 1e-8 ? 12 : 12 - 0.015;
        EXPECT_NEAR(left, want, 1e-12) << c;
        EXPECT_NEAR(right, want, 1e-12) << c;
    }
}

}  // namespace
