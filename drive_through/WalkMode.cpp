/*
 * Moves the camera and look point from key states while walk mode is on. On each turn walkLoop
 * reads one key with readWalkKey and calls walkStep or walkTurn, each of which renders a frame
 * through the RunTarget. It then checks Stop and abortRun and runs pending events. Both moves keep
 * the length of the line from camera to look.
 */
#include "WalkMode.h"

#include "DirectXMod.h"
#include "DriveThroughRun.h"
#include "MATHSLIB.h"

namespace DriveThrough {

namespace {

constexpr double StepTurn = 0.02, SpotTurn = 0.05;

// An empty keyState counts as every key being up.
bool keyDown(const std::function<bool(int)>& keyState, int vk) { return keyState && keyState(vk); }

}  // namespace

int readWalkKey(const std::function<bool(int)>& keyState) {
    if (keyDown(keyState, VkUp)) return 1;
    if (keyDown(keyState, VkDown)) return 2;
    if (keyDown(keyState, VkLeft)) return 3;
    if (keyDown(keyState, VkRight)) return 4;
    if (keyDown(keyState, VkEscape)) return -1;
    return 0;
}

void walkStep(bool forward, Point3& camera, Point3& look, double height, bool bomb, RunTarget& target,
              const std::function<bool(int)>& keyState) {
    double B = 0, d = 0;
    MATHSLIB::calcBearingDistance(camera.e, camera.n, look.e, look.n, B, d, 1);
    Point3 T = look;
    // The look point slides one unit along the line of view, then the camera is put back at the
    // old distance d behind it. Example: with the look 10 units ahead, forward puts T 11 units out
    // and the camera 10 back from T, so both advance 1 unit.
    MATHSLIB::calcPolarPoint(camera.e, camera.n, B, forward ? d + 1 : d - 1, T.e, T.n, 1);
    double back = 0, unused = 0;
    MATHSLIB::calcBearingDistance(T.e, T.n, camera.e, camera.n, back, unused, 1);
    // A held side key turns the back bearing, which swings the camera about T rather than about
    // itself.
    if (keyDown(keyState, VkLeft))
        back -= StepTurn;
    else if (keyDown(keyState, VkRight))
        back += StepTurn;
    Point3 C;
    MATHSLIB::calcPolarPoint(T.e, T.n, back, d, C.e, C.n, 1);
    target.showText({});
    const double ground = target.groundLevel(C.e, C.n);
    // Off the model neither point moves, yet a frame is still rendered. The look point keeps its
    // level; only the camera follows the ground.
    if (ground != NoLevel) {
        camera = {C.e, C.n, ground + height};
        look.e = T.e;
        look.n = T.n;
    }
    target.moveCamera(camera, look, bomb);
}

void walkTurn(double turn, Point3& camera, Point3& look, bool bomb, RunTarget& target) {
    double B = 0, d = 0;
    MATHSLIB::calcBearingDistance(camera.e, camera.n, look.e, look.n, B, d, 1);
    MATHSLIB::calcPolarPoint(camera.e, camera.n, B + turn, d, look.e, look.n, 1);
    target.showText({});
    target.moveCamera(camera, look, bomb);
}

bool walkLoop(Point3& camera, Point3& look, double height, bool bomb, RunFlags& flags, RunTarget& target,
              const RunControls& controls) {
    if (controls.setWalkButtons) controls.setWalkButtons(true);
    while (DirectXMod::WalkMode) {
        switch (readWalkKey(controls.keyState)) {
            case 1: walkStep(true, camera, look, height, bomb, target, controls.keyState); break;
            case 2: walkStep(false, camera, look, height, bomb, target, controls.keyState); break;
            case 3: walkTurn(-SpotTurn, camera, look, bomb, target); break;
            case 4: walkTurn(SpotTurn, camera, look, bomb, target); break;
            // Esc ends the loop with true, so the run finishes its pass and goes on along the
            // string. Stop ends it the same way but also sets stopRequested, which ends the run
            // after this pass.
            case -1: DirectXMod::WalkMode = false; break;
            default: break;
        }
        if (controls.stopPressed && controls.stopPressed()) {
            DirectXMod::WalkMode = false;
            flags.stopRequested = true;
        }
        if (flags.abortRun) return false;
        if (controls.processEvents) controls.processEvents();
    }
    return true;
}

}  // namespace DriveThrough
