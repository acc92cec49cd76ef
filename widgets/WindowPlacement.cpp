#include "WindowPlacement.h"

#include <QApplication>
#include <QEvent>
#include <QPointer>
#include <QScreen>
#include <QWidget>
#include <algorithm>

namespace kvr::windows {

namespace {

const char* const PlacedProperty = "kvrPlacedOnce";

QPointer<QWidget>& mainWindow() {
    static QPointer<QWidget> w;
    return w;
}

// Windows the program opens as windows of its own: not menus, tool tips,
// drop-down lists or splash screens, which Qt places by what they belong to.
bool placeable(const QWidget* w) {
    if (!w->isWindow()) return false;
    switch (w->windowType()) {
    case Qt::Window:
    case Qt::Dialog:
    case Qt::Sheet:
    case Qt::Tool: return true;
    default: return false;
    }
}

// The nearest window on the screen that the window belongs to: its parent's
// window, or that window's own owner when it is not shown (a dialog of a
// hidden helper window), else the main window.
QWidget* ownerWindow(QWidget* w) {
    for (QWidget* p = w->parentWidget(); p; p = p->window()->parentWidget())
        if (p->window()->isVisible()) return p->window();
    QWidget* main = mainWindow();
    return main && main != w && main->isVisible() ? main : nullptr;
}

// The frame around a window's client area: its own once the window manager
// has framed it, else its owner's (a dialog gets the same title bar).
QMargins frameMargins(const QWidget* w, const QWidget* owner) {
    auto of = [](const QWidget* x) {
        const QRect f = x->frameGeometry(), g = x->geometry();
        return QMargins(g.left() - f.left(), g.top() - f.top(), f.right() - g.right(), f.bottom() - g.bottom());
    };
    const QMargins own = of(w);
    if (!own.isNull() || !owner) return own;
    return of(owner);
}

class Placer : public QObject {
public:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() != QEvent::Show || busy_ || !watched->isWidgetType()) return false;
        auto* w = static_cast<QWidget*>(watched);
        if (!placeable(w) || w == mainWindow()) return false;
        // The window's own show handling first (it may size itself), then
        // the place for that size, before the window reaches the screen.
        busy_ = true;
        QCoreApplication::sendEvent(w, event);
        busy_ = false;
        place(w);
        return true;
    }

private:
    bool busy_ = false;
};

Placer* placer = nullptr;

}  // namespace

QRect placed(const QRect& frame, const QRect& owner, const QRect& available, bool centre) {
    QRect r = frame;
    if (centre && owner.isValid()) r.moveCenter(owner.center());
    if (!available.isValid()) return r;
    const int x = std::max(available.left(), std::min(r.left(), available.right() + 1 - r.width()));
    const int y = std::max(available.top(), std::min(r.top(), available.bottom() + 1 - r.height()));
    r.moveTopLeft(QPoint(x, y));
    return r;
}

void place(QWidget* w) {
    if (!w || !w->isWindow() || w->windowState() & (Qt::WindowMaximized | Qt::WindowFullScreen)) return;
    QWidget* owner = ownerWindow(w);
    const bool first = !w->property(PlacedProperty).toBool();
    w->setProperty(PlacedProperty, true);
    const QMargins m = frameMargins(w, owner);
    const QRect frame(w->pos(), w->size().grownBy(m));
    QScreen* screen = owner ? owner->screen() : w->screen();
    if (!screen) screen = QGuiApplication::primaryScreen();
    const QRect available = screen ? screen->availableGeometry() : QRect();
    const QRect to = placed(frame, owner ? owner->frameGeometry() : QRect(), available, first && owner);
    if (to.topLeft() != w->pos()) w->move(to.topLeft());
}

QWidget* ownerOf(QWidget* window) { return window ? ownerWindow(window) : nullptr; }

void install(QWidget* main) {
    mainWindow() = main;
    if (!main) {
        if (placer) qApp->removeEventFilter(placer);
        delete placer;
        placer = nullptr;
        return;
    }
    if (!placer) {
        placer = new Placer;
        qApp->installEventFilter(placer);
    }
}

}  // namespace kvr::windows
