#pragma once
// Where the program's windows and dialogs open: over the window they belong
// to, wholly on the screen. A window opening for the first time is centred
// over its owner (its parent's window, else the program's main window); any
// window shown is then kept inside the available area of its screen, title
// bar and frame included. Positions a window's code gives before it is shown
// are replaced: they were laid out for a screen, not for the owner.
#include <QMargins>
#include <QRect>

class QWidget;

namespace kvr::windows {

// The outer rectangle (frame included) a window of outer size `frame` takes:
// centred over `owner` when `centre`, else where `frame` is, then moved the
// least needed to lie inside `available` (its top-left corner kept on the
// screen when it is larger than the screen).
QRect placed(const QRect& frame, const QRect& owner, const QRect& available, bool centre);

// Places every top-level window the application shows from now on, as
// above; `main` is the owner of windows that have no parent. Calling it
// again changes the main window; null stops the placing.
void install(QWidget* main);

// Places one window now (as its showing would).
void place(QWidget* window);

// The window on the screen that `window` belongs to: its parent's window, or
// the nearest shown window above that one, else the main window (null when
// there is none).
QWidget* ownerOf(QWidget* window);

}  // namespace kvr::windows
