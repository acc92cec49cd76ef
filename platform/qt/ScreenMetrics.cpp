#include "ScreenMetrics.h"

#include <QGuiApplication>
#include <QScreen>

namespace kvr::ui {

namespace {
double twipsPerPixel(bool across) {
    if (!qobject_cast<QGuiApplication*>(QCoreApplication::instance())) return 15.0;
    const QScreen* screen = QGuiApplication::primaryScreen();
    if (!screen) return 15.0;
    const double dpi = across ? screen->logicalDotsPerInchX() : screen->logicalDotsPerInchY();
    return dpi > 0 ? 1440.0 / dpi : 15.0;
}
}  // namespace

double screenTwipsPerPixelX() { return twipsPerPixel(true); }
double screenTwipsPerPixelY() { return twipsPerPixel(false); }

}  // namespace kvr::ui
