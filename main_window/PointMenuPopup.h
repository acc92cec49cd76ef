#pragma once
// The point menu's popup and picture chooser as Qt shows them.
#include "PointMenu.h"

class QWidget;

namespace PointMenuPopup {

// A popup at the pointer and the picture chooser titled "Choose a texture".
PointMenu::Ui ui(QWidget* owner);

}  // namespace PointMenuPopup
