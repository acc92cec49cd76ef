#include "WindowWaits.h"

#include <QCoreApplication>
#include <QEvent>
#include <QResizeEvent>
#include <QtWidgets/qtestsupport_widgets.h>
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

class ResizeSeen : public QObject {
public:
    explicit ResizeSeen(const QSize& size) : want(size) {}
    QSize want;
    bool seen = false;
    bool eventFilter(QObject*, QEvent* e) override {
        if (e->type() == QEvent::Resize && static_cast<QResizeEvent*>(e)->size() == want) seen = true;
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

::testing::AssertionResult resizeShown(QWidget* window, const QSize& asked) {
    if (!QTest::qWaitForWindowExposed(window, WindowSafetyNetMs))
        return ::testing::AssertionFailure() << "the window was never exposed";
    // The size the window takes: within its least and greatest sizes, as a resize keeps it.
    const QSize size = asked.boundedTo(window->maximumSize()).expandedTo(window->minimumSize());
    ResizeSeen resized(size);
    window->installEventFilter(&resized);
    const bool already = window->size() == size;
    window->resize(size);
    const bool taken =
        already || QTest::qWaitFor([&] { return resized.seen && window->size() == size; }, WindowSafetyNetMs);
    window->removeEventFilter(&resized);
    QCoreApplication::processEvents();
    if (taken && window->size() == size) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "asked for " << size.width() << "x" << size.height() << ", the window has "
                                         << window->width() << "x" << window->height()
                                         << (resized.seen ? "" : " and no resize event to the size asked for came");
}

}  // namespace kvr::test
