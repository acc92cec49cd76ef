#include "KeyStateTracker.h"

#include <QCoreApplication>
#include <QEvent>
#include <QKeyEvent>

#include "GlobalState.h"

namespace kvr::ui {

namespace {
bool valid(int key) { return key > 0 && key < 256; }
const bool registered = kvr::rt::registerStateReset([] { KeyStateTracker::instance().releaseAll(); });
}  // namespace

KeyStateTracker::KeyStateTracker() { (void)registered; }

KeyStateTracker& KeyStateTracker::instance() {
    static KeyStateTracker* tracker = new KeyStateTracker;  // lives as long as the program
    tracker->watchApplication();
    return *tracker;
}

void KeyStateTracker::watchApplication() {
    if (watching_ || !QCoreApplication::instance()) return;
    watching_ = true;
    QCoreApplication::instance()->installEventFilter(this);
    // A later application object is watched again from the first use after it.
    connect(QCoreApplication::instance(), &QObject::destroyed, this, [this] {
        watching_ = false;
        releaseAll();
    });
}

bool KeyStateTracker::isDown(int key) const { return valid(key) && down_[size_t(key)]; }

bool KeyStateTracker::query(int key) {
    if (!valid(key)) return false;
    const bool counts = down_[size_t(key)] || pressedSinceQuery_[size_t(key)];
    pressedSinceQuery_[size_t(key)] = false;
    return counts;
}

void KeyStateTracker::press(int key) {
    if (!valid(key)) return;
    down_[size_t(key)] = true;
    pressedSinceQuery_[size_t(key)] = true;
}

void KeyStateTracker::release(int key) {
    if (valid(key)) down_[size_t(key)] = false;
}

void KeyStateTracker::releaseAll() {
    down_.fill(false);
    pressedSinceQuery_.fill(false);
}

bool KeyStateTracker::eventFilter(QObject* watched, QEvent* event) {
    switch (event->type()) {
    case QEvent::KeyPress:
        press(virtualKeyOf(static_cast<QKeyEvent*>(event)->key()));
        break;
    case QEvent::KeyRelease: {
        // The key repeat of a held key sends releases too; the key stays down.
        auto* key = static_cast<QKeyEvent*>(event);
        if (!key->isAutoRepeat()) release(virtualKeyOf(key->key()));
        break;
    }
    case QEvent::ApplicationDeactivate:
        down_.fill(false);
        break;
    default:
        break;
    }
    return QObject::eventFilter(watched, event);
}

int KeyStateTracker::virtualKeyOf(int key) {
    if (key >= Qt::Key_A && key <= Qt::Key_Z) return 65 + (key - Qt::Key_A);
    if (key >= Qt::Key_0 && key <= Qt::Key_9) return 48 + (key - Qt::Key_0);
    if (key >= Qt::Key_F1 && key <= Qt::Key_F12) return 112 + (key - Qt::Key_F1);
    switch (key) {
    case Qt::Key_Left: return 37;
    case Qt::Key_Up: return 38;
    case Qt::Key_Right: return 39;
    case Qt::Key_Down: return 40;
    case Qt::Key_Escape: return 27;
    case Qt::Key_PageUp: return 33;
    case Qt::Key_PageDown: return 34;
    case Qt::Key_End: return 35;
    case Qt::Key_Home: return 36;
    case Qt::Key_Insert: return 45;
    case Qt::Key_Delete: return 46;
    case Qt::Key_Space: return 32;
    case Qt::Key_Return:
    case Qt::Key_Enter: return 13;
    case Qt::Key_Tab: return 9;
    case Qt::Key_Shift: return 16;
    case Qt::Key_Control: return 17;
    case Qt::Key_Alt: return 18;
    default: return 0;
    }
}

}  // namespace kvr::ui
