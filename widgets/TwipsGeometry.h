#pragma once
// Window geometry in twips, the unit the dialogs are laid out in: 1440 twips
// to the inch at the screen's logical resolution (15 twips to the pixel at
// 96 dots per inch). Sizes given for a form are its outer size, frame
// included: the classic frame of a fixed dialog (a caption bar and thin
// borders) is taken off to get the client area.
#include <QString>

class QFont;
class QWidget;

namespace kvr::twips {

double perPixelX();
double perPixelY();
int toPixelsX(double twips);
int toPixelsY(double twips);

// The primary screen's size in twips.
double screenWidth();
double screenHeight();

// A text's width and height in a font, in twips.
double textWidth(const QFont& font, const QString& text);
double textHeight(const QFont& font);

// Places a control: left, top, width and height in twips of its parent's client area.
void place(QWidget* w, double left, double top, double width, double height);
void move(QWidget* w, double left, double top);
void setWidth(QWidget* w, double width);
// Puts a form at a screen position with an outer size, all in twips.
void placeForm(QWidget* form, double left, double top, double outerWidth, double outerHeight);
// The outer size of a form from its client size, and back, in twips.
inline constexpr double FrameWidth = 90;
inline constexpr double FrameHeight = 405;

// Width and height of a control in twips.
double widthOf(const QWidget* w);
double heightOf(const QWidget* w);

}  // namespace kvr::twips
