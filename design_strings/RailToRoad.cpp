/*
 * Rewrites a rail string's cross-section and position rows so it reads as a road. Both
 * carriageways get one strip each, whose width comes from the left crossfall and the job gauge.
 * The right crossfall is the left one negated, the outer strips are blanked, and the position
 * offsets place the vertical alignment on a rail.
 */
#include "RailToRoad.h"

#include <cmath>

#include "Errors.h"
#include "RailSettings.h"
#include "StringTable.h"

namespace NEWSTRNG {

using DesignStrings::Cell;

int16_t ConvertRailAlignmet2Road(int s) {
    DesignStrings::checkSlot(s);
    auto& t = DesignStrings::table();
    const size_t si = size_t(s);
    auto& left = t.cross[DesignStrings::LeftCarriageway];
    auto& right = t.cross[DesignStrings::RightCarriageway];
    auto& v = t.vap;
    const int32_t n = left.count[si];
    // The right carriageway takes the left's row count, and the left rows drive every row written
    // below.
    right.count[si] = n;
    // Each group grows by its own bound, never shrinking.
    if (v.upper() < n) v.growTo(n + 10);
    if (left.upper() < n) left.growTo(n + 10);
    if (right.upper() < n) right.growTo(n + 10);

    int16_t position = CentreOfTrack;
    // The position is decided before the loop because the loop overwrites the row-1 left offset it
    // is read from. A negative offset means left rail, a positive one right rail, and zero centre
    // of track.
    if (t.vapLowRail[si]) {
        position = LowRail;
    } else {
        const double first = DesignStrings::cellNumber(v.vapLeftOffset(s, 1));
        position = first < 0 ? LeftRail : (first > 0 ? RightRail : CentreOfTrack);
    }
    t.vapLowRail[si] = position == LowRail;

    Errors::StepRunner run("ConvertRailAlignmet2Road");
    for (int32_t i = 1; i <= n; ++i) {
        const bool went = run.step([&] {
            v.vapLeftEdgeOffset(s, i) = v.vapLeftLevelAdjust(s, i) = Cell(0.0);
            v.vapRightEdgeOffset(s, i) = v.vapRightLevelAdjust(s, i) = Cell(0.0);
            v.vapChainage(s, i) = right.chainage(s, i) = left.chainage(s, i);
            const double x = DesignStrings::cellNumber(left.xfall(s, 1, i));
            const double w = horizontalWidthAtCrossfall(x, railGauge);
            // For example, crossfall 10 with gauge 1.507 gives w of about 1.4995, so a width of
            // 0.7498 a side. For LeftRail the left offset is then -0.7498 and the right +0.7498.
            left.width(s, 1, i) = Cell(w * 0.5);
            const double half = std::fabs(w * 0.5);
            if (position == LeftRail) {
                v.vapLeftOffset(s, i) = Cell(-half);
                v.vapRightOffset(s, i) = Cell(half);
            } else if (position == RightRail) {
                v.vapLeftOffset(s, i) = Cell(half);
                v.vapRightOffset(s, i) = Cell(-half);
            } else {
                // LowRail and centre of track both put the offsets at zero.
                v.vapLeftOffset(s, i) = v.vapRightOffset(s, i) = Cell(0.0);
            }
            right.width(s, 1, i) = left.width(s, 1, i);
            const Cell& lx = left.xfall(s, 1, i);
            // An absent crossfall stays absent rather than being turned into a number.
            right.xfall(s, 1, i) = DesignStrings::cellAbsent(lx) ? lx : Cell(-lx.toNumber());
            for (int k = 2; k <= DesignStrings::StripCount; ++k)
                left.width(s, k, i) = left.xfall(s, k, i) = right.width(s, k, i) = right.xfall(s, k, i) =
                    Cell(std::string());
        });
        // A failing row stops the conversion with vapCount left as it was; the rows before it are
        // already rewritten.
        if (!went) return position;
    }
    t.vapCount[si] = n;
    return position;
}

}  // namespace NEWSTRNG
