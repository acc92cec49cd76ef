#pragma once
// The insert transform of one block reference: insertion point, rotation
// (radians), X and Y scale, the radius it carries and whether the reference
// is mirrored (Clockwise). Block drawing and printing keep a stack of these,
// entry 1 for the outermost reference and entry `count` for the innermost;
// entry 0 holds no transform. The drawing writes 1 into a zero Scale_X or
// Scale_Y of the record itself.
#include <vector>

struct DWG_Block {
    double ipx = 0, ipy = 0;
    double Angle = 0;
    double Scale_X = 0, Scale_Y = 0;
    double radius = 0;
    bool Clockwise = false;
    bool operator==(const DWG_Block&) const = default;
};

// The stack of insert transforms (slot 0 unused).
using InsertTransformStack = std::vector<DWG_Block>;
