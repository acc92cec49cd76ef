#pragma once
// The cross-section of a string at a chainage: interpolation of cell values
// and cross-falls between rows, the strips of a carriageway that exist at a
// chainage ("STOP" ends a strip), and the levels at the inner edges of the
// two carriageways.
#include <array>
#include <cstdint>

#include "StringTable.h"

namespace NEWSTRNG {

// y1 where y2 is no number or nothing changes; otherwise linear in c.
double interpolateValue(double c, double c1, double c2, const DesignStrings::Cell& y1, const DesignStrings::Cell& y2);
// The same for a cross-fall: mode 0 linear, any other smooth (zero slope at both rows).
double interpolateCrossfall(double c, double c1, double c2, const DesignStrings::Cell& y1,
                            const DesignStrings::Cell& y2, int mode);

struct CarriagewayStrips {
    std::array<DesignStrings::Cell, DesignStrings::StripCount> crossfall, width;  // strips 1..5 at 0..4
    int count = 0;
};
// The strips of one carriageway group of the slot that exist at c, numbered
// from 1 without gaps; the rest hold the empty text.
CarriagewayStrips carriagewayAtChainage(double c, DesignStrings::CrossGroup group, int slot);

// The levels at the left and right inner edges of the carriageways at c;
// found false (and both 0) outside the left profile.
void innerEdgeLevels(double c, int slot, bool& found, double& leftEdge, double& rightEdge);

}  // namespace NEWSTRNG
