#pragma once
// The keyboard navigation of a render window.
//
// In the model view of the window's own display eight keys pitch, turn, zoom
// and pan the view while they are held: Up 38 and Down 40 pitch, Left 37 and
// Right 39 turn, W 87 and S 83 zoom, A 65 and D 68 pan, by the main window's
// turn and move speeds (and its look-up inversion) as they were when the key
// went down. A held key makes its first step at once and one more every 30 ms
// until it is released; only the key pressed last moves the view, and an
// earlier key still held takes over again when the later one is released.
// The key repeat of a held key adds nothing.
//
// In the camera view Escape ends the interaction mode; in "Fly About" or
// "Walk About" any other key starts the fly loop, which steps the camera of
// the current display while any of Up, Down, Left, Right, Page Up, Page
// Down, Home, End, Insert and Delete counts as pressed (the key-state
// tracker), one pass after another, each pass drawing one frame. Walking
// keeps the eye at the display's ModelHeightAdjustment above model 1.
//
// Both loops run from timers between window events (no loop inside another),
// re-reading the display each pass, so a display closed meanwhile ends them.
#include <vector>

#include <QTimer>

class RenderWindowLogic;

class RenderWindowKeys {
public:
    explicit RenderWindowKeys(RenderWindowLogic& window);

    void keyDown(int keyCode, int shift);
    void keyUp(int keyCode, int shift);

    static constexpr int HeldPeriodMs = 30;

    // One pass of each loop, as their timers run them (tests call them
    // directly): false once the loop has ended.
    bool heldPass();
    bool flyPass();
    bool heldRunning() const { return !held_.empty(); }
    bool flying() const { return flyTimer_.isActive(); }

private:
    struct HeldKey {
        int key = 0;
        float move = 0, turn = 0;
        bool inverted = false;
    };
    bool* flagOf(int key);
    // One step of a held key; false when it failed, which ends its loop.
    bool step(const HeldKey& k);
    void dropHeld(int key);
    void flyWithKeys();

    RenderWindowLogic& window_;
    std::vector<HeldKey> held_;  // in order of pressing; the last one moves the view
    QTimer heldTimer_;
    QTimer flyTimer_;
};
