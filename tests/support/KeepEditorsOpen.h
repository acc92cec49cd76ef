#pragma once
// Every windowed test program shares one X server without a window manager:
// another program's window taking the focus deactivates ours, and a
// deactivated window closes any open cell editor, leaving the test holding a
// closed one. While one of these lives, focus lost that way is swallowed;
// focus moved by the test itself (a click, a tab) still closes the editor.
#include <QApplication>
#include <QFocusEvent>

namespace kvr::test {

class KeepEditorsOpen : public QObject {
public:
    KeepEditorsOpen() { qApp->installEventFilter(this); }
    ~KeepEditorsOpen() override {
        if (qApp) qApp->removeEventFilter(this);
    }
    KeepEditorsOpen(const KeepEditorsOpen&) = delete;
    KeepEditorsOpen& operator=(const KeepEditorsOpen&) = delete;
    bool eventFilter(QObject*, QEvent* e) override {
        return e->type() == QEvent::FocusOut &&
               static_cast<QFocusEvent*>(e)->reason() == Qt::ActiveWindowFocusReason;
    }
};

}  // namespace kvr::test
