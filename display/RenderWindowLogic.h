#pragma once
// What a render window does with its events, apart from the widget: mouse
// presses, moves and releases by interaction mode, the wheel, the coordinate
// read-out, activation, unload and the snapshot. The window's own display is
// entry Index of the display list; the current display is entry
// CurrentDisplay. A window whose display has gone (Index 0) does nothing.
//
// Mouse buttons: 1 left, 2 right, 4 middle; a move reports the sum of those held.
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "WheelNotches.h"

class DXDisplay;
class DisplayWindow;
class RenderWindowKeys;

class RenderWindowLogic {
public:
    explicit RenderWindowLogic(DisplayWindow& window);
    ~RenderWindowLogic();

    // Window state.
    bool heldUp = false, heldDown = false, heldLeft = false, heldRight = false;
    bool heldW = false, heldS = false, heldA = false, heldD = false;
    bool zoomBoxStarted = false;
    float zoomBoxStartX = 0, zoomBoxStartY = 0;
    float zoomBoxEndX = 0, zoomBoxEndY = 0;
    float zoomBoxLastX = 0, zoomBoxLastY = 0;
    bool dragLineActive = false;
    float dragStartX = 0, dragStartY = 0;
    float dragEndX = 0, dragEndY = 0;
    bool movingSectionStart = false, movingSectionEnd = false;
    double flySpeed = 0;

    DisplayWindow& window() { return window_; }
    int Index() const;
    // The window's own display and the current display (none when gone).
    DXDisplay* ownDisplay() const;
    DXDisplay* currentDisplay() const;

    // Drops the first corner of a zoom window and the start of a drag line.
    void forgetHalfMadeInput();

    void mouseDown(int button, int shift, float x, float y);
    void mouseMove(int buttons, int shift, float x, float y);
    void mouseUp(int button, int shift, float x, float y);
    // One wheel event of the mouse-wheel control: only a notch (±120) zooms.
    void wheel(int delta);
    // Wheel movement as the platform reports it, turned into notches.
    void wheelMoved(int delta);
    // The keyboard navigation (RenderWindowKeys.h).
    void keyDown(int keyCode, int shift);
    void keyUp(int keyCode, int shift);
    RenderWindowKeys& keys() { return *keys_; }

    void activate();
    void unload();

    // The snapshot: asks for a BMP file in the job folder (overwrite asked),
    // then saves the current display's picture. The chooser gets the start
    // folder and the filter and gives the chosen name, none when cancelled.
    using FileChooser = std::function<std::optional<std::string>(const std::string& folder, const std::string& filter)>;
    void setFileChooser(FileChooser chooser) { chooser_ = std::move(chooser); }
    void saveViewAsBitmap();

    // The read-out text of the status bar for a point, and the one without.
    static std::string readOut(double x, double y, double z);
    static std::string readOutNone();

private:
    void coordinateReadOut(int buttons, float x, float y, bool showTri);
    void showCameraBoxes(DXDisplay& d, bool camera, bool view);

    DisplayWindow& window_;
    std::unique_ptr<RenderWindowKeys> keys_;
    FileChooser chooser_;
    WheelNotches notches_;
};
