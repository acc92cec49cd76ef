#include "WindowWaits.h"

#include <QCoreApplication>
#include <QEvent>
#include <QtCore/qtestsupport_core.h>
#include <QWidget>

namespace kvr::test {

namespace {

class PaintSeen : public QObject {
public:
    bool seen = false;
    bool eventFilter(QObject*, QEvent* e) override {
        if (e->type() == QEvent::Paint) seen = true;
        return false;
    }
};

}  // namespace

bool waitUntilPainted(QWidget* widget) {
    PaintSeen paint;
    widget->installEventFilter(&paint);
    // Asks for a paint of its own: one that came before the call does not count.
    widget->update();
    const bool painted = QTest::qWaitFor([&] { return paint.seen; }, WindowSafetyNetMs);
    widget->removeEventFilter(&paint);
    QCoreApplication::processEvents();
    return painted;
}

}  // namespace kvr::test
