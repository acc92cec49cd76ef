#pragma once
// The drive-through run: the camera of the display steps along the
// display's design string from a start to an end chainage, one interval per
// pass, shifted sideways by an offset, looking at the string one interval on
// (turned by a look bearing when one is set), at a height over the terrain or
// at a fixed level. Each pass renders one frame and then lets pending window
// events run, so the dialog's buttons steer the run through the shared flags.
// No timer and no sleep: the run advances one interval per rendered frame.
#include <functional>
#include <optional>
#include <string>

#include "RunTarget.h"

namespace DriveThrough {

struct RunInputs {
    double start = 0, end = 0, interval = 0;
    // Sideways, positive to the right looking along increasing chainage.
    double offset = 0;
    // Height over the terrain when hugging, else the camera's level.
    double height = 0;
    bool hug = false;
    // The camera looks straight down at the look point.
    bool bomb = false;
};

// The flags the dialog's buttons set and the run reads at fixed points.
struct RunFlags {
    bool stopRequested = false;
    bool abortRun = true;
    bool paused = false;
    bool nextRequested = false;
    bool lastRequested = false;
    // The table slot the running string is in (-1 while none is).
    int workSlot = -1;
};

// What the run needs of the dialog that steers it.
struct RunControls {
    std::function<double()> lookBearing;  // radians, clockwise positive
    std::function<bool()> loop;
    std::function<void(const std::string&)> showChainage;
    std::function<void()> processEvents;
    // Walk mode: the arrow keys' and Esc's state (virtual key codes; down
    // now or pressed since the previous query), the lock of the dialog's
    // buttons, and whether Stop is held down.
    std::function<bool(int)> keyState;
    std::function<void(bool)> setWalkButtons;
    std::function<bool()> stopPressed;
};

// The run's positions while it goes: the walk loop moves them in place.
struct RunState {
    double chainage = 0, lookChainage = 0;
    Point3 camera, look;
};

// The message that refuses a run of these box values (empty when the run can
// go): the interval must be above 0 and not above the range.
std::string checkRunInterval(double start, double end, double interval, bool intervalGiven);

// The text shown in the dialog and over the view at a chainage.
std::string chainageText(double chainage);

// Runs until Stop, the end of the range without Loop, or abortRun. The
// display's string is copied into a slot of the program-wide string table
// that the run holds while it goes and frees when it ends, so the table is
// left as the run found it.
void runDriveThrough(const RunInputs& in, RunFlags& flags, RunTarget& target, const RunControls& controls,
                     RunState* observe = nullptr);

}  // namespace DriveThrough
