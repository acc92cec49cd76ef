/*
 * Answers queries on the string table at a chainage: the levels of the two vertical profiles with
 * the vertical alignment position adjustments, the DOS offsets, and the DOS verge values of each
 * side. Every query finds its row with the same 1-based search over a group's chainages, then
 * interpolates between that row and the next. A query reports found as false, and leaves its
 * outputs unwritten, when its group has too few rows or x lies outside them.
 */
#include "LevelInterpolation.h"

#include <cmath>

#include "StringTable.h"
#include "geomcalc.h"

namespace STRINGs {

using DesignStrings::Cell;
using DesignStrings::RowArray;
using DesignStrings::table;

namespace {

template <class Chainage>
int32_t rowSearch(double x, int32_t n, Chainage&& c) {
    // r stays between 1 and n-1 while x is at or past a row. With chainages 0, 100 and 200, an x
    // of 150 gives 2, 250 gives 2 and -5 gives 0.
    int32_t r = 1;
    while (r < n - 1 && x >= c(r + 1)) ++r;
    if (n >= 1 && x < c(1)) r = 0;
    return r;
}

int32_t rowOf(const RowArray<double>& chainage, int32_t n, double x, int slot) {
    DesignStrings::checkSlot(slot);
    return rowSearch(x, n, [&](int32_t r) { return chainage(slot, r); });
}

// The level of one profile at x (inside its range); false where its rows run backwards.
bool profileLevel(const DesignStrings::VerticalGroup& g, int32_t r, double x, int s, double& level) {
    // Row 0 comes from an x just before the first chainage, within the tolerance that within
    // allows.
    if (r == 0) {
        level = g.level(s, 1);
        return true;
    }
    const double C = g.chainage(s, r + 1) - g.chainage(s, r);
    const double d = x - g.chainage(s, r);
    const double z1 = g.level(s, r), z2 = g.level(s, r + 1), K = g.curveRadius(s, r);
    if (C == 0) {
        level = z1;
    } else if (C > 0 && K == 0) {
        level = geomcalc::FNINTERPOLATEY(g.chainage(s, r), z1, g.chainage(s, r + 1), z2, x);
    } else if (C > 0) {
        // The grade is chosen so that the parabola ends at z2. With z1 10, z2 11, C 100 and K
        // 5000, C*C/(2K) is 1 and the grade is 0, so at d 50 the level is 10.25.
        const double grade = (z2 - C * C / (2 * K) - z1) / C;
        level = z1 + grade * d + d * d / (2 * K);
    } else if (std::abs(C) < 0.001) {
        level = z1;
    } else {
        return false;
    }
    return true;
}

// Rows that run backwards (by a millimetre or more) give no level.
bool ascending(const RowArray<double>& c, int32_t n, int s) {
    for (int32_t r = 2; r <= n; ++r)
        if (c(s, r) - c(s, r - 1) <= -0.001) return false;
    return true;
}

bool within(const RowArray<double>& c, int32_t n, double x, int s) {
    // Allows a tenth of a millimetre of tolerance at each end.
    return x > c(s, 1) - 0.0001 && x < c(s, n) + 0.0001;
}

// The position adjustment of one column at x; i is the first row above x.
double adjustment(const RowArray<Cell>& col, const RowArray<double>& ch, int32_t i, int32_t n, double x, int s) {
    int32_t o = 0;
    // o is the nearest row below i with a numeric cell, and j (below) the nearest such row at or
    // above i; rows whose cells are not numeric are passed over.
    for (int32_t k = i - 1; k >= 1; --k)
        if (DesignStrings::cellNumeric(col(s, k))) {
            o = k;
            break;
        }
    if (o == 0) return 0;
    int32_t j = 0;
    for (int32_t k = i; k <= n; ++k)
        if (DesignStrings::cellNumeric(col(s, k))) {
            j = k;
            break;
        }
    const double vo = DesignStrings::cellNumber(col(s, o));
    if (j == 0) return vo;
    const double vj = DesignStrings::cellNumber(col(s, j));
    const double D = ch(s, j) - ch(s, o);
    // Interpolates linearly between rows o and j: 0.2 at chainage 100 and 0.4 at 200 give 0.3 at
    // 150. With no row j, the value of o holds.
    return D > 0 ? vj - (ch(s, j) - x) * (vj - vo) / D : vo;
}

void vergeAt(const DesignStrings::DosVergeGroup& g, int32_t n, double x, int s, DosVergeValues& v, bool& found) {
    DesignStrings::checkSlot(s);
    found = false;
    // Unlike the profiles, there is no tolerance here: x must lie exactly within the rows' range.
    if (n < 2 || x < g.chainage(s, 1) || x > g.chainage(s, n)) return;
    found = true;
    const int32_t r = rowOf(g.chainage, n, x, s);
    const double c1 = g.chainage(s, r), c2 = g.chainage(s, r + 1);
    const auto at = [&](const RowArray<float>& a) {
        // Float columns are widened to double before interpolation; the batter string is taken
        // from a row, not interpolated.
        return geomcalc::FNINTERPOLATEY(c1, double(a(s, r)), c2, double(a(s, r + 1)), x);
    };
    v.width = at(g.vergeWidth);
    v.kerbHeight = at(g.kerbHeight);
    v.vergeEndHeight = at(g.vergeEndHeight);
    v.batterGradient = at(g.batterGradient);
    v.batterWidth = at(g.batterWidth);
    // At the last row's own chainage its own batter string holds.
    v.batterString = x == c2 && r + 1 == n ? g.batterString(s, n) : g.batterString(s, r);
}

}  // namespace

int32_t leftVerticalRowAtChainage(double x, int slot) {
    return rowOf(table().leftVertical.chainage, table().leftVerticalCount.at(size_t(slot)), x, slot);
}
int32_t rightVerticalRowAtChainage(double x, int slot) {
    return rowOf(table().rightVertical.chainage, table().rightVerticalCount.at(size_t(slot)), x, slot);
}
int32_t dosOffsetRowAtChainage(double x, int slot) {
    return rowOf(table().dosOffset.chainage, table().dosOffsetCount.at(size_t(slot)), x, slot);
}
int32_t dosXfallRowAtChainage(double x, int slot) {
    return rowOf(table().dosXfall.chainage, table().dosXfallCount.at(size_t(slot)), x, slot);
}
int32_t dosLeftVergeRowAtChainage(double x, int slot) {
    return rowOf(table().dosLeftVerge.chainage, table().dosLeftVergeCount.at(size_t(slot)), x, slot);
}
int32_t dosRightVergeRowAtChainage(double x, int slot) {
    return rowOf(table().dosRightVerge.chainage, table().dosRightVergeCount.at(size_t(slot)), x, slot);
}

void levelsAtChainage(double x, int slot, double& left, double& right, bool& found) {
    DesignStrings::checkSlot(slot);
    found = false;
    auto& t = table();
    const size_t s = size_t(slot);
    const int32_t nl = t.leftVerticalCount[s], nr = t.rightVerticalCount[s];
    // The left profile is required. Without a usable right profile at x, the right level copies
    // the left one.
    if (nl <= 1 || !within(t.leftVertical.chainage, nl, x, slot)) return;
    if (!ascending(t.leftVertical.chainage, nl, slot)) return;
    double l = 0, r = 0;
    if (!profileLevel(t.leftVertical, leftVerticalRowAtChainage(x, slot), x, slot, l)) return;
    if (nr >= 2 && within(t.rightVertical.chainage, nr, x, slot)) {
        // A right profile that runs backwards makes the whole query not found, although a missing
        // right profile does not.
        if (!ascending(t.rightVertical.chainage, nr, slot)) return;
        if (!profileLevel(t.rightVertical, rightVerticalRowAtChainage(x, slot), x, slot, r)) return;
    } else {
        r = l;
    }
    found = true;
    // A rightSide of -1 asks for the right adjustment too.
    addLevelAdjustments(slot, x, l, -1, r);
    left = l;
    right = r;
}

void addLevelAdjustments(int slot, double x, double& left, double rightSide, double& right) {
    DesignStrings::checkSlot(slot);
    auto& t = table();
    const int32_t n = t.vapCount[size_t(slot)];
    if (n < 1) return;
    const auto& v = t.vap;
    int32_t i = 0;
    for (int32_t k = 1; k <= n; ++k)
        if (v.vapChainage(slot, k) > x + 1e-7) {
            i = k;
            break;
        }
    if (i == 0) {
        // Past the last row there is no adjustment, except exactly at its chainage, where the last
        // row serves as the row above.
        if (x != v.vapChainage(slot, n)) return;
        i = n;
    }
    // An x before the first row has no row below it, so it gets no adjustment.
    if (i <= 1) return;
    left += adjustment(v.vapLeftLevelAdjust, v.vapChainage, i, n, x, slot);
    if (rightSide != 0) right += adjustment(v.vapRightLevelAdjust, v.vapChainage, i, n, x, slot);
}

void dosOffsetsAtChainage(double x, int slot, double& leftAlign, double& leftEdge, double& rightAlign,
                          double& rightEdge, bool& found) {
    DesignStrings::checkSlot(slot);
    found = false;
    auto& t = table();
    const int32_t n = t.dosOffsetCount[size_t(slot)];
    const auto& g = t.dosOffset;
    if (n < 2 || x < g.chainage(slot, 1) || x > g.chainage(slot, n)) return;
    found = true;
    const int32_t r = dosOffsetRowAtChainage(x, slot);
    const double c1 = g.chainage(slot, r), c2 = g.chainage(slot, r + 1);
    // A side whose offset is "none" (-1) counts as 0 at that row.
    const auto align = [&](const RowArray<float>& a, int32_t row) {
        return a(slot, row) == -1.0f ? 0.0 : double(a(slot, row));
    };
    const auto at = [&](double y1, double y2) { return geomcalc::FNINTERPOLATEY(c1, y1, c2, y2, x); };
    // Left values are negated, so a stored 3 on the left comes out as -3.
    leftAlign = -at(align(g.leftAlignOffset, r), align(g.leftAlignOffset, r + 1));
    rightAlign = at(align(g.rightAlignOffset, r), align(g.rightAlignOffset, r + 1));
    leftEdge = -at(double(g.leftEdgeOffset(slot, r)), double(g.leftEdgeOffset(slot, r + 1)));
    rightEdge = at(double(g.rightEdgeOffset(slot, r)), double(g.rightEdgeOffset(slot, r + 1)));
}

void dosLeftVergeAtChainage(double x, int slot, DosVergeValues& v, bool& found) {
    vergeAt(table().dosLeftVerge, table().dosLeftVergeCount.at(size_t(slot)), x, slot, v, found);
}
void dosRightVergeAtChainage(double x, int slot, DosVergeValues& v, bool& found) {
    vergeAt(table().dosRightVerge, table().dosRightVergeCount.at(size_t(slot)), x, slot, v, found);
}

}  // namespace STRINGs
