#pragma once
// The progress window a model build shows: the program's shared progress
// window, opened over the main window with a caption, its progress control,
// and closed at the end. The front end implements it; tests use their own.
#include <string>

#include "Progometer.h"

class ModelProgressWindow {
public:
    virtual ~ModelProgressWindow() = default;
    // Makes the main window its parent and lets pending window events run once.
    virtual void attachToMainWindow() = 0;
    virtual void setCaption(const std::string& caption) = 0;
    // Shows the window without blocking.
    virtual void showModeless() = 0;
    virtual kvr::ui::KVR_Progometer& prog() = 0;
    virtual void unload() = 0;
};
