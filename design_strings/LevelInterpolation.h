#pragma once
// Levels and DOS-layout values of a string at a chainage: the levels of the
// left and right vertical alignments with the position adjustments, the row
// of a table within which a chainage falls, and the DOS offsets and verge
// values by linear interpolation. Found flags false leave every other output
// as the caller held it.
#include <cstdint>
#include <string>

namespace STRINGs {

// The last row whose chainage is not above x, never more than n - 1; 0
// before the first row; 1 for a table of one row.
int32_t leftVerticalRowAtChainage(double x, int slot);
int32_t rightVerticalRowAtChainage(double x, int slot);
int32_t dosOffsetRowAtChainage(double x, int slot);
int32_t dosXfallRowAtChainage(double x, int slot);
int32_t dosLeftVergeRowAtChainage(double x, int slot);
int32_t dosRightVergeRowAtChainage(double x, int slot);

// The levels of both profiles at x, with the position adjustments added.
// Not found outside the left profile (0.0001 allowed at each end), or where
// its rows run backwards; the right level is the left one where the right
// profile does not reach.
void levelsAtChainage(double x, int slot, double& left, double& right, bool& found);
// Adds the position adjustments at x to the left level and, unless
// `rightSide` is 0, to the right level.
void addLevelAdjustments(int slot, double x, double& left, double rightSide, double& right);

// The DOS offsets at x, interpolated: left ones negated; a pair of "none"
// (-1) offsets gives 0 and 0, a single "none" side gives 0 for that side.
void dosOffsetsAtChainage(double x, int slot, double& leftAlign, double& leftEdge, double& rightAlign,
                          double& rightEdge, bool& found);

struct DosVergeValues {
    double width = 0, kerbHeight = 0, vergeEndHeight = 0, batterGradient = 0, batterWidth = 0;
    std::string batterString;
};
// One side's DOS verge values at x; the batter string of the row at the
// interval's start, at the last row's own chainage that row's string.
void dosLeftVergeAtChainage(double x, int slot, DosVergeValues& v, bool& found);
void dosRightVergeAtChainage(double x, int slot, DosVergeValues& v, bool& found);

}  // namespace STRINGs
