#pragma once
// Walk mode: during a drive-through pass the user leaves the string and
// walks over the terrain. Up steps forward, Down back, Left and Right turn on
// the spot, Esc returns to the run. The keys are polled, not queued: a held
// key acts on every turn of the loop, one step or turn per rendered frame.
#include <functional>

#include "RunTarget.h"

namespace DriveThrough {

struct RunFlags;
struct RunControls;

// Virtual key codes of the keys walk mode reads.
enum WalkKeyCode : int { VkEscape = 27, VkLeft = 37, VkUp = 38, VkRight = 39, VkDown = 40 };

// 1 Up, 2 Down, 3 Left, 4 Right, -1 Esc, 0 none: the first key of that
// order whose state is set.
int readWalkKey(const std::function<bool(int)>& keyState);

// A step of one unit forward or back along the line of view, turning by
// 0.02 radian about the new look point while Left (else Right) is held. The
// camera follows the terrain; a step off the model's triangles moves nothing.
void walkStep(bool forward, Point3& camera, Point3& look, double height, bool bomb, RunTarget& target,
              const std::function<bool(int)>& keyState);
// Turns the view about the camera by `turn` radians (clockwise positive).
void walkTurn(double turn, Point3& camera, Point3& look, bool bomb, RunTarget& target);

// The walk loop of a pass: runs while WalkMode is set, with the dialog's
// buttons locked. False when abortRun ended it: the run returns at once and
// the buttons stay locked.
bool walkLoop(Point3& camera, Point3& look, double height, bool bomb, RunFlags& flags, RunTarget& target,
              const RunControls& controls);

}  // namespace DriveThrough
