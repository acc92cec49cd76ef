#pragma once
// A render window as the display layer sees it: the window a display's device
// draws into, with the display number it shows (`Index`), its caption, its
// back colour, and showing, hiding and closing it. `RenderWindow` implements
// it over its widget; tests use a plain fake with a recording device.
#include <cstdint>
#include <optional>
#include <string>

#include <QRect>

#include "D3DWindow.h"

class DisplayWindow : public D3DWindow {
public:
    // The number of the display the window shows (0 before it has one, and
    // again after its display was removed).
    virtual int Index() const = 0;
    virtual void setIndex(int index) = 0;

    virtual std::string caption() const = 0;
    virtual void setCaption(const std::string& caption) = 0;
    // A program colour (0x00BBGGRR).
    virtual void setBackColour(int32_t colour) = 0;

    virtual void showWindow() = 0;
    virtual void hideWindow() = 0;
    virtual bool isShown() const = 0;
    // Closes the window once the event that asked has been handled (its
    // unload then removes its display).
    virtual void requestClose() = 0;

    // The zoom-window rubber band drawn over the picture until the next frame
    // is presented (client pixels; none removes it).
    virtual void setRubberBand(std::optional<QRect> band) = 0;

    // Forgets input a mode has half taken (the first corner of a zoom window,
    // the start of a drag line): called when the mode changes or the view is
    // reset, so that the next click starts afresh.
    virtual void forgetHalfMadeInput() {}
};
