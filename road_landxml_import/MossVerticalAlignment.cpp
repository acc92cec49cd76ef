// The levels of a road-design string as the left vertical alignment of its
// design string: 12-dimension strings carry their vertical points (types P
// and T) and curves; a 2-dimension string gets a flat two-point alignment;
// other strings give one alignment point per levelled point.
#include <cmath>

#include "INTRI.h"
#include "Interaction.h"
#include "LIB_STRG.h"
#include "MossConversionSteps.h"
#include "RtNumber.h"
#include "StringTable.h"
#include "geomcalc.h"

namespace ThreeDRend {

namespace {

// Vertical values under 0.01 in size give a straight grade with curve 0; otherwise the curve is
// 10000 over the value, e.g. 20 gives 500.
double curveOf(double verticalValue) { return std::fabs(verticalValue) < 0.01 ? 0 : 10000 / verticalValue; }

// The first point makes room for at least 100 entries; later points grow the table to 10 beyond
// the entry needed.
void ensureVertical(int32_t k) {
    auto& v = DesignStrings::table().leftVertical;
    if (k == 1 && v.upper() < 1) v.growTo(100);
    if (k > v.upper()) v.growTo(k + 10);
}

void writeVertical(int slot, int32_t k, double chainage, double level, double curve) {
    ensureVertical(k);
    auto& v = DesignStrings::table().leftVertical;
    v.chainage(slot, k) = chainage;
    v.level(slot, k) = level;
    v.curveRadius(slot, k) = curve;
}

}  // namespace

// Needs a horizontal alignment in the slot; without one it warns and ends the conversion. Points
// with level -999 are skipped. The first levelled point starts the alignment: a 12-dimension point
// is written directly, a point of a string of 3 or more dimensions starts the fit list at the
// horizontal start chainage, and a 2-dimension point writes two equal points whose second chainage
// verticalFinish later moves.
bool verticalStep(ConversionState& s, const MossPoint& p, double chainage, const MossString12Point* g) {
    auto& t = DesignStrings::table();
    const int slot = s.request.slot;
    const size_t k = size_t(slot);
    if (t.horizontalElementCount[k] == 0) {
        const std::string& lb = LIB_STRG::LineBreak;
        kvr::ui::msgBox("To export vertical alignments, you need to export the" + lb +
                            "horizontal alignment as well, or export to an existing string" + lb +
                            "(ie. with an existing horizontal alignment).",
                        kvr::ui::vbExclamation);
        return false;
    }
    if (p.z == -999) return true;
    auto& count = t.leftVerticalCount[k];
    const double start = t.horizontal.chainStart(slot, 1);
    if (count == 0) {
        ensureVertical(1);
        count = 1;
        if (g) {
            writeVertical(slot, 1, g->chainage, p.z, curveOf(g->verticalValue));
        } else if (s.dimension >= 3) {
            t.leftVertical.level(slot, 1) = p.z;
            s.fit.assign(1, FitEntry{start, p.z, 0, true});
        } else {
            writeVertical(slot, 1, start, p.z, 0);
            writeVertical(slot, 2, start, p.z, 0);
            count = 2;
        }
        return true;
    }
    // After the first point, only 12-dimension points of vertical type P or T add entries; other
    // strings with a started fit list collect the point for verticalFinish.
    if (g) {
        const char type = g->verticalType.empty() ? ' ' : g->verticalType[0];
        if (type == 'P' || type == 'T') {
            ++count;
            writeVertical(slot, count, g->chainage, p.z, curveOf(g->verticalValue));
        }
    } else if (s.dimension >= 3 && !s.fit.empty()) {
        s.fit.push_back(FitEntry{chainage, p.z, 0, true});
    }
    return true;
}

// 12-dimension strings are already complete. A flat 2-dimension alignment gets its second point
// moved to the start chainage of the last horizontal element. Otherwise each fit entry marked ip
// is written in order and the count becomes the number written; an empty list leaves a count of 0.
void verticalFinish(ConversionState& s) {
    auto& t = DesignStrings::table();
    const int slot = s.request.slot;
    const size_t k = size_t(slot);
    if (s.dimension == 12) return;
    if (s.dimension < 3) {
        if (t.leftVerticalCount[k] >= 2) {
            const int32_t n = t.horizontalElementCount[k];
            ensureVertical(2);
            t.leftVertical.chainage(slot, 2) = t.horizontal.chainStart(slot, n);
        }
        return;
    }
    int32_t count = 0;
    for (const auto& e : s.fit) {
        if (!e.ip) continue;
        ++count;
        writeVertical(slot, count, e.chainage, e.level, e.curve);
    }
    t.leftVerticalCount[k] = count;
    s.fit.clear();
}

void fitVerticalCurve(const std::vector<double>& chainages, const std::vector<double>& levels,
                      std::vector<double>& curves, int first, int last, bool roundRadius, double radiusRounding) {
    // Ranges of fewer than three entries, indices beyond the vectors or equal end chainages leave
    // curves unchanged.
    if (first < 1 || last <= first + 1) return;
    if (size_t(last) >= chainages.size() || size_t(last) >= levels.size() || size_t(last) > curves.size()) return;
    if (geomcalc::FNEQUALS(chainages[size_t(last)], chainages[size_t(first)])) return;
    const auto ch = [&](int i) { return chainages[size_t(i)]; };
    const double mid = (ch(last) - ch(first)) / 2 + ch(first);
    // The middle entry is the one whose chainage lies nearest the halfway chainage, searched from
    // the middle index. E.g. chainages 0, 10, 40, 100 at entries 1 to 4: halfway is 50, the search
    // starts at entry 2, walks to 4, and entry 3 (40 is 10 away, against 50) is taken.
    int i = int(std::nearbyint(double(last - first) / 2 + first));
    if (!geomcalc::FNEQUALS(ch(i), mid)) {
        if (ch(i) > mid) {
            --i;
            while (i >= first + 1 && ch(i) > mid) --i;
            if (std::fabs(ch(i + 1) - mid) < std::fabs(ch(i) - mid)) ++i;
        } else {
            ++i;
            while (i <= last - 1 && ch(i) < mid) ++i;
            if (std::fabs(ch(i - 1) - mid) < std::fabs(ch(i) - mid)) --i;
        }
    }
    double radius = 0, cx = 0, cy = 0, tangent = 0;
    INTRI::calcArcThroughPoints(ch(first), levels[size_t(first)], ch(i), levels[size_t(i)], ch(last),
                                levels[size_t(last)], radius, cx, cy, tangent);
    // The arc's radius is negated to give the sign stated with the declaration; rounding snaps it
    // to the nearest multiple, e.g. 1234 with rounding 10 gives 1230, and is skipped when the
    // quotient would not fit an int.
    double R = -radius;
    if (roundRadius && radiusRounding != 0) {
        const double q = R / radiusRounding;
        if (std::fabs(q) < 2147483647.0) R = radiusRounding * std::nearbyint(q);
    }
    for (int k = first; k <= last - 1; ++k) curves[size_t(k)] = R;
}

}  // namespace ThreeDRend
