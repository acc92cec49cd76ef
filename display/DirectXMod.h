#pragma once
// The program's list of 3D displays and their render windows, and the
// interaction mode that tells the render windows what a click or drag means.
//
// Display n is entry n of DisplayList and its window entry n of
// DisplayWindows (entry 0 is never used); a window's Index is its display's
// number and follows it when earlier displays are removed, and so does its
// caption, the number as decimal text.
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "D3DTypes.h"
#include "InteractionMode.h"

class DXDisplay;
class DisplayWindow;

namespace DirectXMod {

// Display globals.
extern std::vector<std::shared_ptr<DXDisplay>> DisplayList;  // entries 0 to DisplayCount
extern std::vector<DisplayWindow*> DisplayWindows;           // same entries; the windows own themselves
extern int DisplayCount;
extern int CurrentDisplay;   // 0 before the first display exists
extern int CurrentModel;     // selected model of the current display, from 1; 0 for none
extern InteractionMode CurrentMode;
extern InteractionMode ModeBeforeNavigation;
extern InteractionMode ReturnMode;  // where a rotation-centre pick returns to
extern float PanAnchorX, PanAnchorY;  // the view's pan offsets when a pan drag began
extern bool WalkMode;                 // the drive-through's walk runs: render windows ignore moves
extern int32_t ScreenColour;          // background of the 3D views, 0x00BBGGRR
extern int32_t ClearColour;           // the same in the device's 0xAARRGGBB order
extern int32_t MaxActiveLights, MaxSimultaneousTextures;  // of the last device's capabilities

// The display of a number, or none outside 1 to DisplayCount.
DXDisplay* display(int n);
DisplayWindow* window(int n);
// The current display, or none while CurrentDisplay names no display.
DXDisplay* currentDisplay();

// Makes the render windows: the main window registers a maker that puts a
// new window among its children; the maker gives none where no 3D view can
// be shown. Program state resets forget it.
using WindowFactory = std::function<DisplayWindow*()>;
void setWindowFactory(WindowFactory factory);

// Adds a display with its window and device, makes it current, shows it and
// draws its first frame. A device that cannot be made leaves nothing behind;
// the user is told why. True when the display was added.
bool createDisplay();
// Removes display n (1 to DisplayCount; anything else does nothing) and moves
// the later displays down one number, their windows' Index and caption with
// them, and CurrentDisplay with them when it named one of them. The window is
// not closed here; its Index becomes 0.
void deleteDisplay(int n);
void setCurrentDisplay(int n);
void renderAllDisplays();
void renderFirstDisplay();
// After a render window changed size: resets its display's device and renders every display.
void resizeDisplay(DisplayWindow& window);
// Triangles per draw call (kvr::MaxPrimitivesPerCall, which the models read)
// and the other limits from a device's capabilities; every display hands over
// its device's once the device is made, so the last device made sets them.
void setDeviceLimits(const D3DCAPS8& caps);
inline void readDeviceLimits(const D3DCAPS8& caps) { setDeviceLimits(caps); }
// SingleColourValue of model k + 1 of the current display.
void setModelSingleColour(int k, int32_t colour);
// ClearColour from ScreenColour; every display renders and takes the back colour.
void applyScreenColour();
// After the user abandoned a device error: the display whose device failed
// stops drawing and its window closes; the other displays go on.
void fatalDeviceError();
// Sets the interaction mode and the main window's mode controls; the
// request is rewritten when it toggles a mode off. Returns the mode before.
InteractionMode setInteractionMode(InteractionMode& mode);

// The display whose device routine is running (the one a fatal device error
// closes), set for the length of a scope.
class DisplayInHand {
public:
    explicit DisplayInHand(const DXDisplay* display);
    ~DisplayInHand();
    DisplayInHand(const DisplayInHand&) = delete;
    DisplayInHand& operator=(const DisplayInHand&) = delete;

private:
    const DXDisplay* previous_;
};

}  // namespace DirectXMod
