#pragma once
// Window helpers: context help and keeping a window on top.
#include <cstdint>
#include <functional>

class QWidget;

namespace LIB_API {

// Shows the program's help at a topic. The front end that owns the help
// registers it; until then context help shows nothing.
void setHelpViewer(std::function<void(int32_t topic)> viewer);

// Opens the help at the topic of the control that has the focus (its
// "HelpContextID" property), or of the active window when the control has none.
void showContextHelp();

// Makes the window stay on top of the others (onTop not 0) or not, without
// moving or sizing it. A failure shows "Error: " with its number and description.
void FormOnTop(QWidget* form, int16_t onTop);

}  // namespace LIB_API
