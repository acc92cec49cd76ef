/*
 * Converts between twips and pixels using the screen's twips-per-pixel in each axis, and places,
 * moves and sizes widgets given in twips. Pixel values are rounded to the nearest whole pixel, and
 * sizes are kept from going below zero.
 */
#include "TwipsGeometry.h"

#include <QFontMetricsF>
#include <QGuiApplication>
#include <QScreen>
#include <QWidget>
#include <cmath>

#include "ScreenMetrics.h"

namespace kvr::twips {

double perPixelX() { return kvr::ui::screenTwipsPerPixelX(); }
double perPixelY() { return kvr::ui::screenTwipsPerPixelY(); }
// Rounding is to the nearest pixel; at 15 twips per pixel, 120 twips gives 8 pixels and 1335 gives
// 89.
int toPixelsX(double twips) { return static_cast<int>(std::lround(twips / perPixelX())); }
int toPixelsY(double twips) { return static_cast<int>(std::lround(twips / perPixelY())); }

double screenWidth() {
    const QScreen* s = QGuiApplication::primaryScreen();
    // With no primary screen, a 1024×768 pixel screen is assumed.
    return (s ? s->geometry().width() : 1024) * perPixelX();
}
double screenHeight() {
    const QScreen* s = QGuiApplication::primaryScreen();
    return (s ? s->geometry().height() : 768) * perPixelY();
}

double textWidth(const QFont& font, const QString& text) {
    return QFontMetricsF(font).horizontalAdvance(text) * perPixelX();
}
double textHeight(const QFont& font) { return QFontMetricsF(font).height() * perPixelY(); }

void place(QWidget* w, double left, double top, double width, double height) {
    w->setGeometry(toPixelsX(left), toPixelsY(top), std::max(0, toPixelsX(width)), std::max(0, toPixelsY(height)));
}
void move(QWidget* w, double left, double top) { w->move(toPixelsX(left), toPixelsY(top)); }
void setWidth(QWidget* w, double width) { w->resize(std::max(0, toPixelsX(width)), w->height()); }

// The outer size minus FrameWidth and FrameHeight gives the client size, which is never less than
// one pixel.
void placeForm(QWidget* form, double left, double top, double outerWidth, double outerHeight) {
    form->move(toPixelsX(left), toPixelsY(top));
    form->setFixedSize(std::max(1, toPixelsX(outerWidth - FrameWidth)), std::max(1, toPixelsY(outerHeight - FrameHeight)));
}

double widthOf(const QWidget* w) { return w->width() * perPixelX(); }
double heightOf(const QWidget* w) { return w->height() * perPixelY(); }

}  // namespace kvr::twips
