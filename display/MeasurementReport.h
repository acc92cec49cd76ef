#pragma once
// The figures of a point-to-point measurement as the "Information" window
// shows them, and that window, which the main window (built above the
// display) registers at start-up. With none registered a measurement is
// shown nowhere. Program state resets clear it.
#include <array>
#include <functional>
#include <string>

struct MeasurementReport {
    std::array<std::string, 2> labels;            // the two points' labels
    std::array<std::string, 2> east, north, level;  // their coordinates, "0.000"
    std::string bearing;                           // from point 1 to point 2, in the job's angle unit
    std::string hzDist;                            // plan distance over the job's scale factor, "0.000"
    std::string slopeDist;                         // distance in space, "0.000"
};

namespace MeasurementWindow {

// Shows the figures modally; returns once the user has closed the window.
using Shower = std::function<void(const MeasurementReport& report)>;
void setShower(Shower shower);
void show(const MeasurementReport& report);

}  // namespace MeasurementWindow
