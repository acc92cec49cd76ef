#pragma once
// Hands the key events of a form to the shared function keys before its
// controls see them (the form previews its keys), translated to the key codes
// and shift mask that LIB_DRAW::handleFunctionKeys takes.
//
// A form acts on the keys of its own controls only: a window of its own among
// its children (a dialog, a menu) and a child that is a form with function
// keys of its own (a render window inside the main window) are left to
// themselves, so that one key press starts a program once.
#include <QObject>
#include <cstdint>

class QWidget;
class QKeyEvent;

namespace kvr {

// The key code of a Qt key: F1 to F16 are 112 to 127, letters 65 to 90,
// digits 48 to 57, Enter 13, Escape 27; 0 for a key with none of these.
int16_t vbKeyCode(int qtKey);
// The shift mask of the modifiers: 1 Shift, 2 Ctrl, 4 Alt.
int16_t vbShiftMask(Qt::KeyboardModifiers modifiers);

// Which key event of the form goes to the function keys.
enum class FunctionKeyEvent { KeyDown, KeyUp };

// Every key event of the form and of its controls (including those added
// later) goes to LIB_DRAW::handleFunctionKeys once, and then on as usual.
// A second call for the same form changes nothing.
void installFunctionKeys(QWidget* form, FunctionKeyEvent when = FunctionKeyEvent::KeyDown);

// Whether the form's key events go to the function keys.
bool hasFunctionKeys(const QWidget* form);

}  // namespace kvr
