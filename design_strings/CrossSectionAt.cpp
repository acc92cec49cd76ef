/*
 * Works out cross-section values at a chainage from the shared string table. Cell values are
 * interpolated between rows, linearly or smoothly. carriagewayAtChainage brackets c within a
 * carriageway group, carries each strip's last entry forward, and drops strips ended by "STOP".
 * innerEdgeLevels takes the profile levels from STRINGs::levelsAtChainage and corrects them by the
 * first carriageway strip's cross-fall, across the distance between the interpolated offset
 * columns of the VAP table.
 */
#include "CrossSectionAt.h"

#include <cmath>

#include "JobSettings.h"
#include "LevelInterpolation.h"
#include "RtText.h"

namespace NEWSTRNG {

using DesignStrings::Cell;
using DesignStrings::cellAbsent;
using DesignStrings::cellNumber;
using DesignStrings::cellNumeric;
using DesignStrings::table;

namespace {

// "STOP" is matched without regard to case.
bool isStop(const Cell& c) { return c.isText() && kvr::rt::equalsNoCase(c.text(), "STOP"); }
Cell zeroIfStop(const Cell& c) { return isStop(c) ? Cell(0) : c; }

// The value of one position column at c; start is the first row above c.
double positionValue(const DesignStrings::RowArray<Cell>& col, int32_t start, int32_t M, double c, int s) {
    const auto& ch = table().vap.vapChainage;
    // prev is the last row before start holding a number; with none, the column counts as 0.
    int32_t prev = 0;
    for (int32_t r = start - 1; r >= 1; --r)
        if (cellNumeric(col(s, r))) {
            prev = r;
            break;
        }
    if (prev == 0) return 0;
    int32_t next = 0;
    for (int32_t r = start; r <= M; ++r)
        if (cellNumeric(col(s, r))) {
            next = r;
            break;
        }
    const double vp = cellNumber(col(s, prev));
    // With no numeric row after prev, its value is held.
    if (next == 0) return vp;
    const double vn = cellNumber(col(s, next));
    const double d = ch(s, next) - ch(s, prev);
    // Linear in chainage between prev and next. For example, prev at 100 holding 2 and next at 200
    // holding 4 give 3 at c = 150; rows with no chainage gap keep prev.
    return d > 0 ? vn - (vn - vp) * (ch(s, next) - c) / d : vp;
}

// The level at one edge: the profile level corrected by the first strip's
// cross-fall across the distance between the two position offsets. Both
// sides take the carriageway up to and including its last row, so that a
// road whose sides mirror each other has level inner edges there too.
double edgeLevel(double level, double a1, double a2, DesignStrings::CrossGroup group, double c, int s) {
    // Offsets closer than 0.0001 give no distance to correct over.
    if (std::abs(a2 - a1) < 0.0001) return level;
    const auto& g = table().cross[group];
    bool reaches = false;
    // The correction applies only when some row of the group lies at or beyond c.
    for (int32_t r = 1; r <= g.count[size_t(s)]; ++r)
        if (g.chainage(s, r) >= c) reaches = true;
    if (!reaches) return level;
    const auto strips = carriagewayAtChainage(c, group, s);
    const Cell& x = strips.crossfall[0];
    if (strips.count < 1 || (x.isNumber() && x.toNumber() == 0)) return level;
    // The cross-fall is a percentage, so 2.5 across offsets 3.0 apart adds 0.075.
    return level + cellNumber(x) * (a2 - a1) / 100;
}

}  // namespace

double interpolateValue(double c, double c1, double c2, const Cell& y1, const Cell& y2) {
    const double v1 = cellNumber(y1);
    // A non-numeric y2, c at the first row, or no chainage gap all give y1. For example, c = 150
    // between 100 (holding 2) and 200 (holding 4) gives 3.
    if (!cellNumeric(y2) || c == c1 || c2 == c1) return v1;
    const double v2 = cellNumber(y2);
    if (v2 - v1 == 0) return v1;
    return v1 + (c - c1) * (v2 - v1) / (c2 - c1);
}

double interpolateCrossfall(double c, double c1, double c2, const Cell& y1, const Cell& y2, int mode) {
    const double v1 = cellNumber(y1);
    if (!cellNumeric(y2) || c2 == c1 || c == c1) return v1;
    const double d = cellNumber(y2) - v1;
    if (mode != 0) {
        const double u = (c - c1) / (c2 - c1);
        // A smooth step, d·u²·(3 − 2u) + v1. At u = 0.5 it matches the linear value; at u = 0.25
        // it gives 0.15625·d against a linear 0.25·d.
        return d * (c - c1) * (c - c1) / ((c2 - c1) * (c2 - c1)) * (3 - 2 * u) + v1;
    }
    return v1 + d / (c2 - c1) * (c - c1);
}

CarriagewayStrips carriagewayAtChainage(double c, DesignStrings::CrossGroup group, int slot) {
    DesignStrings::checkSlot(slot);
    const auto& g = table().cross[group];
    const int32_t N = g.count[size_t(slot)];
    CarriagewayStrips out;
    // Slots past count keep the empty text.
    out.crossfall.fill(Cell(std::string()));
    out.width.fill(Cell(std::string()));
    // Outside the group's chainage range (with a 1e-7 allowance before the first row), the result
    // is one strip of zero cross-fall and zero width.
    if (N == 0 || c < g.chainage(slot, 1) - 1e-7 || c > g.chainage(slot, N)) {
        out.count = 1;
        out.crossfall[0] = Cell(0);
        out.width[0] = Cell(0);
        return out;
    }
    // With a single row, each strip that holds a cross-fall or a width is packed forward in order.
    if (N == 1) {
        for (int k = 1; k <= DesignStrings::StripCount; ++k) {
            const Cell& x = g.xfall(slot, k, 1);
            const Cell& w = g.width(slot, k, 1);
            if (cellAbsent(x) && cellAbsent(w)) continue;
            out.crossfall[size_t(out.count)] = x;
            out.width[size_t(out.count)] = w;
            ++out.count;
        }
        return out;
    }
    int32_t q = N;
    // q is the first row lying clearly beyond c; when no row does, q is left at N.
    for (int32_t r = 1; r <= N; ++r)
        if (g.chainage(slot, r) - 1e-7 > c) {
            q = r;
            break;
        }
    // A scan that no row stops covers all N rows.
    const int32_t scanned = q == N && !(g.chainage(slot, N) - 1e-7 > c) ? N : q - 1;
    const int mode = kvr::CrossfallInterpolation;
    for (int k = 1; k <= DesignStrings::StripCount; ++k) {
        int32_t px = 0, pw = 0, nx = 0, nw = 0;
        // px and pw are the last rows up to c that hold a cross-fall or a width for this strip.
        for (int32_t r = 1; r <= scanned; ++r) {
            if (!cellAbsent(g.xfall(slot, k, r))) px = r;
            if (!cellAbsent(g.width(slot, k, r))) pw = r;
        }
        // nx and nw are the first rows from q on, not clearly before c, that hold a value.
        for (int32_t r = q; r <= N; ++r) {
            if (g.chainage(slot, r) + 1e-7 < c) continue;
            if (nx == 0 && !cellAbsent(g.xfall(slot, k, r))) nx = r;
            if (nw == 0 && !cellAbsent(g.width(slot, k, r))) nw = r;
        }
        // A strip with no entry up to c does not exist yet.
        if (px < 1 && pw < 1) continue;
        // A "STOP" cross-fall ends the strip unless a width entry is at least as recent; a "STOP"
        // width in that row ends it outright.
        if (px >= 1 && ((isStop(g.xfall(slot, k, px)) && pw < px) || isStop(g.width(slot, k, px)))) continue;
        const size_t n = size_t(out.count++);
        // Cross-fall: 0 with no entry, interpolated when both rows bracket a number, otherwise
        // held, with a "STOP" read as 0.
        if (px == 0)
            out.crossfall[n] = Cell(0);
        else if (nx >= 1 && cellNumeric(g.xfall(slot, k, px)))
            out.crossfall[n] = interpolateCrossfall(c, g.chainage(slot, px), g.chainage(slot, nx),
                                                    g.xfall(slot, k, px), g.xfall(slot, k, nx), mode);
        else
            out.crossfall[n] = zeroIfStop(g.xfall(slot, k, px));
        // Width follows the same rules, with the empty text when no width has been given.
        if (pw == 0)
            out.width[n] = Cell(std::string());
        else if (nw >= 1 && cellNumeric(g.width(slot, k, pw)))
            out.width[n] = interpolateValue(c, g.chainage(slot, pw), g.chainage(slot, nw), g.width(slot, k, pw),
                                            g.width(slot, k, nw));
        else
            out.width[n] = zeroIfStop(g.width(slot, k, pw));
    }
    return out;
}

void innerEdgeLevels(double c, int slot, bool& found, double& leftEdge, double& rightEdge) {
    double L = 0, R = 0;
    bool levels = false;
    // found comes straight from the profile lookup; without levels both edges stay 0.
    STRINGs::levelsAtChainage(c, slot, L, R, levels);
    found = levels;
    leftEdge = rightEdge = 0;
    if (!levels) return;
    auto& t = table();
    const int s = slot;
    // For a low-rail slot, both edges take the left level plus the absolute rise of the left
    // carriageway's first strip. For example, 2% across 3.5 adds 0.07.
    if (t.vapLowRail[size_t(s)]) {
        const auto strips = carriagewayAtChainage(c, DesignStrings::LeftCarriageway, s);
        if (strips.count >= 1)
            L += std::abs(strips.crossfall[0].toNumber() * strips.width[0].toNumber() / 100);
        leftEdge = rightEdge = L;
        return;
    }
    const int32_t M = t.vapCount[size_t(s)];
    const auto& v = t.vap;
    int32_t start = M + 1;
    // start is the first VAP row clearly beyond c, or M + 1 when there is none.
    for (int32_t r = 1; r <= M; ++r)
        if (v.vapChainage(s, r) > c + 1e-7) {
            start = r;
            break;
        }
    bool inside = start >= 2 && start <= M;
    // A chainage exactly at the last VAP row counts as inside, using that row.
    if (start == M + 1 && M >= 1 && c == v.vapChainage(s, M)) {
        start = M;
        inside = true;
    }
    // Outside the VAP rows the profile levels are used unchanged.
    if (!inside) {
        leftEdge = L;
        rightEdge = R;
        return;
    }
    // Each offset column is interpolated separately, so gaps in one column do not shift the
    // others.
    const double a1 = positionValue(v.vapLeftOffset, start, M, c, s);
    const double a2 = positionValue(v.vapLeftEdgeOffset, start, M, c, s);
    const double b1 = positionValue(v.vapRightOffset, start, M, c, s);
    const double b2 = positionValue(v.vapRightEdgeOffset, start, M, c, s);
    leftEdge = edgeLevel(L, a1, a2, DesignStrings::LeftCarriageway, c, s);
    rightEdge = edgeLevel(R, b1, b2, DesignStrings::RightCarriageway, c, s);
}

}  // namespace NEWSTRNG
