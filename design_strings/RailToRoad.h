#pragma once
// Turning a rail string in a slot into road form: one carriageway strip a
// side reaching to the rail, with the cant's crossfall, and position rows
// that put the two vertical alignments on the rails.
#include <cstdint>

namespace NEWSTRNG {

// The rail whose level the vertical alignment gives.
enum RailPosition : int16_t { LeftRail = 0, CentreOfTrack = 1, RightRail = 2, LowRail = 3 };

// Converts the slot in place and returns the rail position it found.
int16_t ConvertRailAlignmet2Road(int slot);

}  // namespace NEWSTRNG
