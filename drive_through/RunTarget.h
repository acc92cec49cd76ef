#pragma once
// What the drive-through needs of the 3D display it drives: the display's
// own copy of the string, the ground level, the overlay text and the camera.
// The program's target asks the display that is current at each call, so a
// render window activated during a run is driven from its next pass on;
// tests drive a recording target.
#include <string>

class DisplayDesignString;

namespace DriveThrough {

// A point in survey coordinates.
struct Point3 {
    double e = 0, n = 0, z = 0;
};

// The level a display gives outside the triangles of its model.
inline constexpr double NoLevel = -999;

class RunTarget {
public:
    virtual ~RunTarget() = default;
    // True while there is a display to drive.
    virtual bool exists() = 0;
    // The display's own string; none without a display.
    virtual DisplayDesignString* designString() = 0;
    // Ground level of the display's first model; NoLevel outside its
    // triangles or without a model.
    virtual double groundLevel(double e, double n) = 0;
    // Shows the text over the view (empty text: the overlay stays on, blank).
    virtual void showText(const std::string& text) = 0;
    // Places the camera and renders one frame.
    virtual void moveCamera(const Point3& camera, const Point3& look, bool bomb) = 0;
    // After the dialog closes: the overlay goes and the start view returns.
    virtual void endDriving() = 0;
    // The file of the display's first model; empty without one.
    virtual std::string firstModelFile() = 0;
};

// The display current at each call.
class CurrentDisplayTarget final : public RunTarget {
public:
    bool exists() override;
    DisplayDesignString* designString() override;
    double groundLevel(double e, double n) override;
    void showText(const std::string& text) override;
    void moveCamera(const Point3& camera, const Point3& look, bool bomb) override;
    void endDriving() override;
    std::string firstModelFile() override;
};

}  // namespace DriveThrough
