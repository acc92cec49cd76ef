#pragma once
// What the display layer asks of the main window, which is built above it:
// the mode controls that the interaction mode presses or checks, the section
// strip, the model list and property grid, the position boxes, the status bar
// and the navigation speeds. The main window registers its implementation at
// start-up; until then there are no such controls, nothing is set, and the
// speeds are those of the speed bars at their start.
#include <memory>
#include <string>

class MainWindowLink {
public:
    virtual ~MainWindowLink() = default;

    // Menus and tool bars whose items the interaction mode checks or presses,
    // each with its item or button number.
    enum class Control {
        MNU_Display,        // "&Display" items 2 to 5 (checked)
        MNU_Camera_Move,    // "Fly About" 1, "Walk About" 2 (checked)
        CamBar,             // camera bar buttons 1, 2 (pressed)
        MNU_Camera,         // "Set Camera Position" 1, "Set Centre Of View" 2 (checked)
        MNU_Edit_Triangle,  // "Change Surface By Line" 1, "Change Surface" 2 (checked)
        TriangleBar,        // triangle bar buttons 1, 2 (pressed)
        MNU_Tools,          // "&View Cross Section" 2 (checked)
        ToolsToolBar,       // tools bar button 2 (pressed)
    };
    // The five mode option buttons of the navigation panel.
    enum class ModeOption { optNoneMode, optMoveMode, optRotateMode, optZoomArea, optZoomMode };
    // The position boxes of the side panel, each with its entries from 0.
    enum class Box { CamBox, ViewBox, RotationBox };

    virtual void setControl(Control control, int item, bool on) {}
    // Pressing an option button raises its click handler, which asks for its
    // mode again; the main window ignores that re-entry.
    virtual void setModeOption(ModeOption option, bool pressed) {}
    // Height of the section strip `sectionPic` in twips (0 while it is closed).
    virtual void setSectionStripHeight(int twips) {}
    virtual int sectionStripHeight() const { return 0; }
    // Enables the camera and view boxes for typing (camera editing).
    virtual void enableCameraBoxes() {}
    // Shows the status text of the current interaction mode.
    virtual void setStatusMessage() {}

    // A display was added or removed (commands that need one follow).
    virtual void displaysChanged() {}

    virtual void clearModelList() {}
    virtual void clearPropertyGrid() {}
    virtual void populateModelList() {}

    virtual void setPositionBox(Box box, int index, const std::string& text) {}
    // A panel of the status bar (panels from 1); `refresh` repaints the bar at once.
    virtual void setStatusPanel(int panel, const std::string& text, bool refresh) {}

    // Navigation speeds of the speed bars and the look-up inversion.
    virtual float moveSpeed() const { return 0.1f; }
    virtual float TurnSpeed() const { return 0.01f; }
    virtual bool pitchInverted() const { return false; }
};

namespace DirectXMod {

// The registered main window (a do-nothing link until one is registered).
MainWindowLink& mainWindow();
// Registers the main window's link; null goes back to none. Program state
// resets go back to none.
void setMainWindow(std::shared_ptr<MainWindowLink> link);

}  // namespace DirectXMod
