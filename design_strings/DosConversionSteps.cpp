/*
 * Converts the DOS-format offset, cross-fall and verge records of one slot into the cross-section
 * groups and VAP columns of another slot in the shared table. Each step builds an ascending,
 * duplicate-free chainage list from its sources and evaluates the DOS lookups at each chainage. It
 * writes one row per chainage, and collapse drops the middle row of any three equal ones. Finally
 * it stores the row count and blanks the unused strips. Progress is reported as whole percentages
 * through the optional progometer.
 */
#include "DosConversionSteps.h"

#include <algorithm>
#include <cmath>

#include "CrossSectionAt.h"
#include "LevelInterpolation.h"
#include "Progometer.h"
#include "StringTable.h"

namespace STRTONST {

using DesignStrings::Cell;
using DesignStrings::cellsEqual;
using DesignStrings::CrossGroup;
using DesignStrings::table;
using NEWSTRNG::ConTable;

namespace {

// The empty text, used as the blank cell throughout.
const Cell Blank{std::string()};

// Ascending merge of ascending lists, a value equal to the last one kept dropped.
std::vector<double> mergeUnique(std::initializer_list<std::vector<double>> lists) {
    // Merges pairwise, then removes adjacent exact duplicates. For example, {1, 3} and {2, 3} give
    // {1, 2, 3}; values differing only by rounding both stay.
    std::vector<double> all;
    for (const auto& l : lists) {
        std::vector<double> next;
        std::merge(all.begin(), all.end(), l.begin(), l.end(), std::back_inserter(next));
        all = std::move(next);
    }
    all.erase(std::unique(all.begin(), all.end()), all.end());
    return all;
}

template <class Array>
std::vector<double> chainages(const Array& a, int32_t n, int s) {
    std::vector<double> v;
    // Rows 1..n of slot s, in table order.
    for (int32_t r = 1; r <= n; ++r) v.push_back(a(s, r));
    return v;
}
template <int Columns>
std::vector<double> chainages(const ConTable<Columns>& t) {
    std::vector<double> v;
    for (int32_t r = 1; r <= t.count; ++r) v.push_back(t.chainage(r));
    return v;
}

// Whole percentages done, sent only when they change.
class Percent {
public:
    explicit Percent(KVR_Progometer* p) : p_(p) {}
    void at(int64_t i, int64_t n) {
        if (!p_ || n <= 0) return;
        // Integer percentage; for example, i = 3 of n = 8 gives 37. Since last_ starts at 0, a 0
        // is never sent.
        const int v = int(i * 100 / n);
        if (v != last_) {
            p_->setValue(v);
            last_ = v;
        }
    }

private:
    KVR_Progometer* p_;
    int last_ = 0;
};

// Empties strips `from`..5 of rows 1..n.
void emptyStrips(DesignStrings::CrossSectionGroup& g, int s, int from, int32_t n, bool resoil) {
    for (int32_t r = 1; r <= n; ++r)
        for (int k = from; k <= DesignStrings::StripCount; ++k) {
            g.xfall(s, k, r) = Blank;
            g.width(s, k, r) = Blank;
            // Resoil is reset to 0 rather than blank.
            if (resoil) g.resoil(s, k, r) = Cell(0);
        }
}

// True when strips 1..strips of rows n-2, n-1 and n hold equal cells.
bool threeEqual(const DesignStrings::CrossSectionGroup& g, int s, int32_t n, int strips, bool resoil) {
    for (int k = 1; k <= strips; ++k)
        for (int32_t r = n - 1; r <= n; ++r) {
            if (!cellsEqual(g.xfall(s, k, r - 1), g.xfall(s, k, r))) return false;
            if (!cellsEqual(g.width(s, k, r - 1), g.width(s, k, r))) return false;
            if (resoil && !cellsEqual(g.resoil(s, k, r - 1), g.resoil(s, k, r))) return false;
        }
    return true;
}
// Drops the middle of three equal rows: the run keeps its first and last chainage.
void collapse(DesignStrings::CrossSectionGroup& g, int s, int32_t& n, int strips, bool resoil) {
    if (n > 2 && threeEqual(g, s, n, strips, resoil)) {
        // For example, equal rows at 10, 20 and 30 leave row 2 holding chainage 30 and n = 2, so
        // the next row written overwrites row 3.
        g.chainage(s, n - 1) = g.chainage(s, n);
        --n;
    }
}

// The value -1 marks an absent offset.
double noneAsZero(float offset) { return offset == -1.0f ? 0.0 : double(offset); }

void convertVergeAndBatter(int src, int dst, bool left, const ConTable<2>& vergeResoil,
                           const ConTable<2>& batterResoil, KVR_Progometer* progress) {
    auto& t = table();
    const auto& side = left ? t.dosLeftVerge : t.dosRightVerge;
    const int32_t N = left ? t.dosLeftVergeCount.at(size_t(src)) : t.dosRightVergeCount.at(size_t(src));
    auto& verge = t.cross[left ? DesignStrings::LeftVerge : DesignStrings::RightVerge];
    auto& batter = t.cross[left ? DesignStrings::LeftBatter : DesignStrings::RightBatter];
    std::vector<double> list;
    // The batter resoil chainages join the list only when the verge has rows or a resoil table of
    // its own.
    if (N >= 1 || vergeResoil.count >= 1)
        list = mergeUnique({N >= 1 ? chainages(side.chainage, N, src) : std::vector<double>{},
                            vergeResoil.count >= 1 ? chainages(vergeResoil) : std::vector<double>{},
                            chainages(batterResoil)});
    const auto n = int32_t(list.size());
    // Grows both groups to hold one row per listed chainage before writing.
    if (verge.upper() < n) verge.growTo(n);
    if (batter.upper() < n) batter.growTo(n);
    Percent percent(progress);
    int32_t v = 0, b = 0;
    bool pendingStop = false;
    // Yields "STOP" once, for the first batter row written after a fixed-width batter, and blank
    // otherwise.
    const auto stopOrBlank = [&] {
        if (!pendingStop) return Blank;
        pendingStop = false;
        return Cell("STOP");
    };
    for (int32_t i = 1; i <= n; ++i) {
        const double c = list[size_t(i - 1)];
        STRINGs::DosVergeValues d;
        bool found = false;
        if (left)
            STRINGs::dosLeftVergeAtChainage(c, src, d, found);
        else
            STRINGs::dosRightVergeAtChainage(c, src, d, found);
        if (found) {
            ++v;
            ++b;
            verge.chainage(dst, v) = c;
            // The kerb becomes strip 1, a near-vertical strip 0.001 wide. For example, a kerb
            // height of 0.1 gives 10000%, which over 0.001 rises exactly 0.1.
            verge.xfall(dst, 1, v) = d.kerbHeight * 100000;
            verge.width(dst, 1, v) = 0.001;
            verge.resoil(dst, 1, v) = Cell(0);
            // The verge fall as a percentage. For example, kerb 0.1, end 0.05 and width 2 give
            // -2.5; a zero width gives 0.
            verge.xfall(dst, 2, v) = d.width == 0 ? 0.0 : (d.kerbHeight - d.vergeEndHeight) * -100 / d.width;
            verge.width(dst, 2, v) = d.width;
            verge.resoil(dst, 2, v) = NEWSTRNG::resoilAt(vergeResoil, c);
            batter.chainage(dst, b) = c;
            if (d.batterGradient != 0) {
                // A gradient g becomes a fall of -100/g percent; for example, g = 2 gives -50.
                batter.xfall(dst, 1, b) = -100 / d.batterGradient;
                batter.width(dst, 1, b) = stopOrBlank();
            } else if (d.batterWidth != 0) {
                batter.xfall(dst, 1, b) = Cell(0);
                batter.width(dst, 1, b) = d.batterWidth;
                pendingStop = true;
            } else if (!d.batterString.empty()) {
                // A batter string fills both cells with its .stg file name.
                batter.xfall(dst, 1, b) = Cell(d.batterString + ".stg");
                batter.width(dst, 1, b) = Cell(d.batterString + ".stg");
            } else {
                batter.xfall(dst, 1, b) = Cell(0);
                batter.width(dst, 1, b) = stopOrBlank();
            }
            batter.resoil(dst, 1, b) = NEWSTRNG::resoilAt(batterResoil, c);
            // Collapsing straight after each row keeps runs of equal rows down to their first and
            // last chainage.
            collapse(verge, dst, v, 2, true);
            collapse(batter, dst, b, 1, true);
        }
        percent.at(i, n);
    }
    verge.count.at(size_t(dst)) = v;
    batter.count.at(size_t(dst)) = b;
    // Verge rows keep strips 1 and 2 and batter rows keep strip 1; the rest are blanked.
    emptyStrips(verge, dst, 3, v, true);
    emptyStrips(batter, dst, 2, b, true);
}

}  // namespace

// Writes one VAP row per DOS offset row, with the left and right profile offsets and the edge
// offsets reduced by the inner widening at that chainage. Runs of equal rows are collapsed as they
// are written, and the kept row count is stored.
void convertAlignmentOffsets(int src, int dst, const ConTable<5>& widening, KVR_Progometer* progress) {
    DesignStrings::checkSlot(src);
    DesignStrings::checkSlot(dst);
    auto& t = table();
    auto& v = t.vap;
    const auto& o = t.dosOffset;
    const int32_t N = t.dosOffsetCount[size_t(src)];
    // Grows the VAP columns to hold every source row.
    if (v.vapChainage.upper() < N || v.upper() < N) v.growTo(N);
    Percent percent(progress);
    int32_t n = 0;
    for (int32_t i = 1; i <= N; ++i) {
        const double c = o.chainage(src, i);
        const float A = o.leftAlignOffset(src, i), B = o.rightAlignOffset(src, i);
        ++n;
        v.vapChainage(dst, n) = c;
        // When both offsets are absent, all four columns get 0; otherwise a single absent offset
        // counts as 0.
        if (A != -1.0f || B != -1.0f) {
            const double a = noneAsZero(A), b = noneAsZero(B);
            v.vapLeftOffset(dst, n) = v.vapLeftEdgeOffset(dst, n) = a;
            v.vapRightOffset(dst, n) = v.vapRightEdgeOffset(dst, n) = b;
            std::vector<double> w;
            if (NEWSTRNG::lookupWidening(widening, c, {NEWSTRNG::LeftInnerWidening, NEWSTRNG::RightInnerWidening}, w)) {
                // The edge offset moves in by the inner widening; for example, an offset of 3.5
                // with widening 0.5 gives 3.0.
                v.vapLeftEdgeOffset(dst, n) = a - w[0];
                v.vapRightEdgeOffset(dst, n) = b - w[1];
            }
        } else {
            for (auto* col : {&v.vapLeftOffset, &v.vapLeftEdgeOffset, &v.vapRightOffset, &v.vapRightEdgeOffset})
                (*col)(dst, n) = Cell(0);
        }
        // The same three-row collapse as collapse, applied across all four offset columns.
        if (n > 2) {
            bool same = true;
            for (auto* col : {&v.vapLeftOffset, &v.vapLeftEdgeOffset, &v.vapRightOffset, &v.vapRightEdgeOffset})
                same = same && cellsEqual((*col)(dst, n - 2), (*col)(dst, n - 1)) &&
                       cellsEqual((*col)(dst, n - 1), (*col)(dst, n));
            if (same) {
                v.vapChainage(dst, n - 1) = v.vapChainage(dst, n);
                --n;
            }
        }
        percent.at(i, N);
    }
    // Only the rows kept after collapsing are counted.
    t.vapCount[size_t(dst)] = n;
}

// Writes the left and right carriageways' first strip, taking widths from the DOS offset rows and
// cross-falls from the DOS cross-fall rows, at every chainage either table names. Widened by the
// .CON widening, the result leaves strips 2 to 5 blank.
void convertRoadWidths(int src, int dst, const ConTable<5>& widening, KVR_Progometer* progress) {
    DesignStrings::checkSlot(src);
    DesignStrings::checkSlot(dst);
    auto& t = table();
    const auto& x = t.dosXfall;
    const auto& o = t.dosOffset;
    const int32_t nx = t.dosXfallCount[size_t(src)], no = t.dosOffsetCount[size_t(src)];
    // Chainages from both DOS tables, merged.
    const auto list = mergeUnique({chainages(x.chainage, nx, src), chainages(o.chainage, no, src)});
    const auto n = int32_t(list.size());
    auto& L = t.cross[DesignStrings::LeftCarriageway];
    auto& R = t.cross[DesignStrings::RightCarriageway];
    if (L.upper() < n) L.growTo(n);
    if (R.upper() < n) R.growTo(n);
    Percent percent(progress);
    const auto near = [](double a, double b) { return std::abs(a - b) < 0.0001; };
    for (int32_t i = 1; i <= n; ++i) {
        const double c = list[size_t(i - 1)];
        int32_t xr = nx >= 1 ? STRINGs::dosXfallRowAtChainage(c, src) : 0;
        // When the lookup gives the second-last row but c matches the last row's chainage within
        // 0.0001, the last row is used.
        if (nx >= 1 && xr == nx - 1 && near(x.chainage(src, nx), c)) xr = nx;
        int32_t orow = no >= 1 ? STRINGs::dosOffsetRowAtChainage(c, src) : 0;
        if (no >= 1 && orow == no - 1 && near(o.chainage(src, no), c)) orow = no;
        L.chainage(dst, i) = R.chainage(dst, i) = c;
        // The width stays blank unless an offset row lies at this chainage.
        L.width(dst, 1, i) = R.width(dst, 1, i) = Blank;
        if (orow >= 1 && near(o.chainage(src, orow), c)) {
            // An edge offset is a width from the centre line; with a profile
            // offset on a side, the width runs from that profile line.
            const float la = o.leftAlignOffset(src, orow), ra = o.rightAlignOffset(src, orow);
            double lw = o.leftEdgeOffset(src, orow), rw = o.rightEdgeOffset(src, orow);
            // For example, an edge offset of 5.0 with a profile offset of 1.5 gives a width of
            // 3.5.
            if (la != -1.0f) lw = double(o.leftEdgeOffset(src, orow) - la);
            if (ra != -1.0f) rw = double(o.rightEdgeOffset(src, orow) - ra);
            std::vector<double> w;
            if (NEWSTRNG::lookupWidening(widening, c,
                                         {NEWSTRNG::LeftOuterWidening, NEWSTRNG::LeftInnerWidening,
                                          NEWSTRNG::RightOuterWidening, NEWSTRNG::RightInnerWidening},
                                         w)) {
                // Outer and inner widening both add to the width on each side.
                lw = lw + w[0] + w[1];
                rw = rw + w[2] + w[3];
            }
            L.width(dst, 1, i) = lw;
            R.width(dst, 1, i) = rw;
        }
        // The cross-fall stays blank unless a cross-fall row lies at this chainage.
        L.xfall(dst, 1, i) = R.xfall(dst, 1, i) = Blank;
        if (xr >= 1 && near(x.chainage(src, xr), c)) {
            const auto side = [&](DesignStrings::CrossSectionGroup& g, const std::string& edge, float xfall) {
                if (!edge.empty()) {
                    // An edge string fills both cells with its .stg file name, replacing any width
                    // written above.
                    g.xfall(dst, 1, i) = g.width(dst, 1, i) = Cell(edge + ".stg");
                } else {
                    g.xfall(dst, 1, i) = double(xfall);
                }
            };
            side(L, x.leftEdgeString(src, xr), x.leftXfall(src, xr));
            side(R, x.rightEdgeString(src, xr), x.rightXfall(src, xr));
        }
        percent.at(i, n);
    }
    // Both carriageways get one row per listed chainage; nothing is collapsed here.
    L.count[size_t(dst)] = R.count[size_t(dst)] = n;
    emptyStrips(L, dst, 2, n, false);
    emptyStrips(R, dst, 2, n, false);
}

void convertLeftVergeAndBatter(int src, int dst, const ConTable<2>& vergeResoil, const ConTable<2>& batterResoil,
                               KVR_Progometer* progress) {
    DesignStrings::checkSlot(src);
    DesignStrings::checkSlot(dst);
    convertVergeAndBatter(src, dst, true, vergeResoil, batterResoil, progress);
}

void convertRightVergeAndBatter(int src, int dst, const ConTable<2>& vergeResoil, const ConTable<2>& batterResoil,
                                KVR_Progometer* progress) {
    DesignStrings::checkSlot(src);
    DesignStrings::checkSlot(dst);
    convertVergeAndBatter(src, dst, false, vergeResoil, batterResoil, progress);
}

// Builds the centre verge as one strip between the inner edges. Its width comes from the DOS
// offsets less the inner widening, its cross-fall from the inner edge levels, and its resoil from
// the centre resoil table.
void convertCentreVerge(int src, int dst, const ConTable<2>& resoil, const ConTable<5>& widening,
                        KVR_Progometer* progress) {
    DesignStrings::checkSlot(src);
    DesignStrings::checkSlot(dst);
    auto& t = table();
    auto& g = t.cross[DesignStrings::CentreVerge];
    // With no centre resoil rows, the slot gets no centre verge at all.
    if (resoil.count < 1) {
        g.count[size_t(dst)] = 0;
        return;
    }
    // Chainages from the DOS offsets, the resoil table and both vertical profiles.
    const auto list =
        mergeUnique({chainages(t.dosOffset.chainage, t.dosOffsetCount[size_t(src)], src), chainages(resoil),
                     chainages(t.leftVertical.chainage, t.leftVerticalCount[size_t(src)], src),
                     chainages(t.rightVertical.chainage, t.rightVerticalCount[size_t(src)], src)});
    const auto n = int32_t(list.size());
    if (g.upper() < n) g.growTo(n);
    Percent percent(progress);
    double heldLeft = 0, heldRight = 0;
    int32_t k = 0;
    for (int32_t i = 1; i <= n; ++i) {
        const double c = list[size_t(i - 1)];
        ++k;
        g.chainage(dst, k) = c;
        double la = 0, le = 0, ra = 0, re = 0;
        bool found = false;
        STRINGs::dosOffsetsAtChainage(c, src, la, le, ra, re, found);
        if (found) {
            // The last offsets found carry over to chainages where the lookup fails. The left
            // offset is negated, so la = -2 with ra = 1.5 gives a width of 3.5.
            heldLeft = -la;
            heldRight = ra;
        }
        double w = heldLeft + heldRight;
        std::vector<double> wid;
        if (NEWSTRNG::lookupWidening(widening, c, {NEWSTRNG::LeftInnerWidening, NEWSTRNG::RightInnerWidening}, wid))
            w = w - wid[0] - wid[1];
        g.width(dst, 1, k) = w;
        Cell xfall = Cell(0);
        if (w != 0) {
            bool levels = false;
            double left = 0, right = 0;
            NEWSTRNG::innerEdgeLevels(c, src, levels, left, right);
            // The cross-fall from left to right edge as a percentage. For example, levels 10.00
            // and 10.05 across a width of 5 give 1.
            if (levels) xfall = (right - left) * 100 / w;
        }
        g.xfall(dst, 1, k) = xfall;
        g.resoil(dst, 1, k) = NEWSTRNG::resoilAt(resoil, c);
        // Collapses runs of equal rows as they are written.
        collapse(g, dst, k, 1, true);
        percent.at(i, n);
    }
    g.count[size_t(dst)] = k;
    // Only strip 1 is used; strips 2 to 5 are blanked with zero resoil.
    emptyStrips(g, dst, 2, k, true);
}

}  // namespace STRTONST
