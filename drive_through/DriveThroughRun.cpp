/*
 * Drives the display's camera along a design string, one interval per rendered pass.
 * runDriveThrough first copies the display's string into a table slot through WorkString. Each
 * pass then steps the chainage, finds the camera and look points with pointAt, and sets their
 * levels through huggedLevel or the fixed height. It hands the points to the RunTarget to render.
 * Between passes it runs pending events, so the dialog can set the shared RunFlags that decide
 * pausing, stepping back, stopping and walk mode.
 */
#include "DriveThroughRun.h"

#include <cmath>

#include "DirectXMod.h"
#include "DisplayDesignString.h"
#include "Interaction.h"
#include "MATHSLIB.h"
#include "RtNumber.h"
#include "STRINGs.h"
#include "STRINGsGeometry.h"
#include "StringTable.h"
#include "WalkMode.h"

namespace DriveThrough {

namespace {

// The display's string in a held slot of the table for the length of a run.
class WorkString {
public:
    // With no source or no free slot, held_ stays empty and slot() gives -1, which the run takes
    // as a reason not to start. Otherwise the display writes its string into the slot's row of the
    // table, and the element count is stored beside it.
    explicit WorkString(const DisplayDesignString* source) {
        if (!source) return;
        const int slot = STRINGs::allocateString();
        if (slot < 0) return;
        held_.emplace(slot, true);
        auto& t = DesignStrings::table();
        int32_t count = 0;
        source->GetString(t.horizontal, t.stringName[size_t(slot)], count, slot);
        t.horizontalElementCount[size_t(slot)] = count;
        t.stringAlignmentOnly[size_t(slot)] = true;
    }
    int slot() const { return held_ ? held_->slot() : -1; }

private:
    std::optional<STRINGs::HeldString> held_;
};

// The point at a chainage and offset; false outside the string, the user
// told only the first time in a run.
bool pointAt(double chainage, double offset, int slot, Point3& p, double& bearing, bool& warned) {
    bool ok = false;
    double b = 0;
    // The warning flag is passed inverted: once a point has failed, later failures in the same run
    // stay silent. On failure the caller's bearing is left as it was.
    STRINGs::coordsFromChainageOffset(chainage, offset, slot, p.e, p.n, ok, !warned, b);
    if (!ok) {
        warned = true;
        return false;
    }
    bearing = b;
    return true;
}

// A level on the terrain plus the height; outside the model the level of
// the last pass stays (the height alone before there was one), so the camera
// is never sent below the ground it left.
double huggedLevel(RunTarget& target, const Point3& p, double height, std::optional<double>& last) {
    const double ground = target.groundLevel(p.e, p.n);
    // Example: ground 100.0 and height 1.8 give 101.8. Later points off the model keep 101.8.
    // Points off the model before any hit get 1.8.
    if (ground != NoLevel) last = ground + height;
    return last.value_or(height);
}

}  // namespace

std::string checkRunInterval(double start, double end, double interval, bool intervalGiven) {
    // The negated test also refuses a NaN interval. An interval equal to the whole range passes,
    // as with start 0, end 100 and interval 100.
    if (!intervalGiven || !(interval > 0)) return "Please supply a value, greater than 0, for the chainage interval.";
    if (std::fabs(interval) > std::fabs(end - start)) return "Chainage interval value excedes maximum permissible interval.";
    return {};
}

std::string chainageText(double chainage) { return "Chainage: " + kvr::rt::formatFixed(chainage, 3); }

void runDriveThrough(const RunInputs& in, RunFlags& flags, RunTarget& target, const RunControls& controls,
                     RunState* observe) {
    const bool forward = in.start < in.end;
    const double i = in.interval;
    RunState local;
    RunState& s = observe ? *observe : local;
    // The observed state is reset, so a caller watching it never sees the positions of a previous
    // run.
    s = RunState{};
    s.chainage = in.start;
    // RunFlags starts with abortRun set, so a caller must clear it first; otherwise the run
    // returns here before taking any slot.
    if (flags.abortRun) return;
    WorkString work(target.designString());
    if (work.slot() < 0) {
        kvr::ui::msgBox("Every design string slot is in use: close a section and try again.", kvr::ui::vbExclamation,
                        "Drive Through");
        return;
    }
    flags.workSlot = work.slot();
    bool warned = false;
    std::optional<double> lastCameraLevel, lastLookLevel;
    const auto events = [&] {
        if (controls.processEvents) controls.processEvents();
    };

    while (!flags.stopRequested) {
        // Next or Last pressed during a running pass first pauses the run, and the press that
        // follows, inside the wait below, makes one step. The flag that ends the wait stays set,
        // so the step below can tell Last from Next.
        if (flags.nextRequested || flags.lastRequested) {
            flags.paused = true;
            flags.nextRequested = flags.lastRequested = false;
        }
        while (flags.paused) {
            events();
            if (flags.nextRequested || flags.lastRequested) flags.paused = false;
        }

        // Each pass steps before it draws, so the first frame is one interval past the start.
        // Example: forward from 0 to 100 by 10 gives camera 10 and look 20.
        if (flags.lastRequested) {
            s.chainage += forward ? -i : i;
            s.lookChainage = s.chainage + i;
        } else {
            s.chainage += forward ? i : -i;
            s.lookChainage = s.chainage + (forward ? i : -i);
        }

        double bearing = 0;
        const bool onString = pointAt(s.chainage, in.offset, work.slot(), s.camera, bearing, warned);
        double lookBearing = 0;
        // A look point past the string's end is rebuilt from the camera only when the camera
        // itself lies on the string.
        if (!pointAt(s.lookChainage, in.offset, work.slot(), s.look, lookBearing, warned) && onString) {
            // Beyond the string's end the view keeps facing along the string.
            const double along = s.lookChainage >= s.chainage ? bearing : bearing + MATHSLIB::PI;
            MATHSLIB::calcPolarPoint(s.camera.e, s.camera.n, along, std::fabs(s.lookChainage - s.chainage), s.look.e,
                                     s.look.n, 2);
        }

        const double turn = controls.lookBearing ? controls.lookBearing() : 0.0;
        if (turn != 0) {
            double b = 0, d = 0;
            MATHSLIB::calcBearingDistance(s.camera.e, s.camera.n, s.look.e, s.look.n, b, d, 1);
            // The turn applies each pass to the direction toward the string's look point, so turns
            // do not add up from pass to pass.
            MATHSLIB::calcPolarPoint(s.camera.e, s.camera.n, b + turn, d + 10, s.look.e, s.look.n, 1);
        }

        if (in.hug) {
            // Camera and look keep separate last levels, so a point leaving the model never
            // borrows the other point's level.
            s.camera.z = huggedLevel(target, s.camera, in.height, lastCameraLevel);
            s.look.z = huggedLevel(target, s.look, in.height, lastLookLevel);
        } else {
            s.camera.z = s.look.z = in.height;
        }

        const std::string text = chainageText(s.chainage);
        if (controls.showChainage) controls.showChainage(text);
        // The text is set before moveCamera renders, so each frame carries its own chainage.
        target.showText(text);
        target.moveCamera(s.camera, s.look, in.bomb);

        if (DirectXMod::WalkMode) {
            // walkLoop moves s.camera and s.look in place. False means abortRun was seen, and the
            // run leaves without unlocking the walk buttons.
            if (!walkLoop(s.camera, s.look, in.height, in.bomb, flags, target, controls)) return;
            events();
            if (controls.setWalkButtons) controls.setWalkButtons(false);
        }

        const bool loop = controls.loop && controls.loop();
        // Forward, the run ends once the look point is within an interval of the end: 0 to 100 by
        // 10 ends with camera 80 and look 90. Backward, 100 to 0 by 10 ends at camera 20. With
        // Loop set, the chainage returns to the start and the next pass steps from there again.
        if (forward ? s.lookChainage + i >= in.end : s.chainage - 2 * i <= in.end) {
            if (loop) {
                s.chainage = in.start;
                s.lookChainage = in.start + (forward ? i : -i);
            } else {
                flags.stopRequested = true;
            }
        }
        events();
    }
}

}  // namespace DriveThrough
