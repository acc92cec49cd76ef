#pragma once
// Answers a modal window from inside its own event loop: once a window of
// type T is the active modal window, the action runs on it (clicking its
// buttons, typing into it). A window that never shows fails the test; so does
// one the action leaves open, which is then closed so the test cannot hang.
// The waits are generous: on a loaded machine a dialog can take seconds.
#include <gtest/gtest.h>

#include <QApplication>
#include <QDialog>
#include <QPointer>
#include <QTimer>
#include <functional>
#include <memory>

#include "WindowWaits.h"

namespace kvr::test {

// `accept`, when given, passes over windows of type T it refuses: a second
// dialog of the same type is told apart from a first one still on screen.
template <class T>
void onModal(std::function<void(T*)> action, std::function<bool(T*)> accept = {}) {
    auto* timer = new QTimer;
    auto tries = std::make_shared<int>(0);
    timer->setInterval(10);
    QObject::connect(timer, &QTimer::timeout, [timer, tries, action, accept] {
        if (auto* w = qobject_cast<T*>(QApplication::activeModalWidget());
            w && w->isVisible() && (!accept || accept(w))) {
            timer->stop();
            timer->deleteLater();
            QPointer<QWidget> shown(w);
            QTimer::singleShot(WindowSafetyNetMs, [shown] {
                if (!shown || !shown->isVisible()) return;
                ADD_FAILURE() << "the modal " << T::staticMetaObject.className() << " was left open";
                // Close it and whatever it opened in turn.
                for (int i = 0; i < 5 && shown && shown->isVisible(); ++i) {
                    QWidget* top = QApplication::activeModalWidget();
                    if (!top) top = shown;
                    ADD_FAILURE() << "closing " << top->metaObject()->className() << " \""
                                  << top->windowTitle().toStdString() << "\"";
                    if (auto* dialog = qobject_cast<QDialog*>(top)) dialog->reject();
                    else top->close();
                    QApplication::processEvents();
                }
            });
            action(w);
        } else if (++*tries > WindowSafetyNetMs / 10) {
            timer->stop();
            timer->deleteLater();
            ADD_FAILURE() << "no modal " << T::staticMetaObject.className() << " was shown";
        }
    });
    timer->start();
}

}  // namespace kvr::test
