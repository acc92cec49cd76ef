#include "LIB_API_Window.h"

#include <QApplication>
#include <QVariant>
#include <QWidget>

#include "Errors.h"
#include "Interaction.h"
#include "RtError.h"

namespace LIB_API {

namespace {

std::function<void(int32_t)>& helpViewer() {
    static std::function<void(int32_t)> viewer;
    return viewer;
}

int32_t helpContextOf(const QWidget* w) {
    return w ? w->property("HelpContextID").toInt() : 0;
}

}  // namespace

void setHelpViewer(std::function<void(int32_t topic)> viewer) { helpViewer() = std::move(viewer); }

void showContextHelp() {
    int32_t topic = helpContextOf(QApplication::focusWidget());
    if (topic == 0) topic = helpContextOf(QApplication::activeWindow());
    if (helpViewer()) helpViewer()(topic);
}

void FormOnTop(QWidget* form, int16_t onTop) {
    try {
        if (!form) kvr::rt::raise(91);
        const bool visible = form->isVisible();
        const QRect geometry = form->geometry();
        form->setWindowFlag(Qt::WindowStaysOnTopHint, onTop != 0);
        // Changing the flags hides a shown window: show it again where it was.
        if (visible) {
            form->setGeometry(geometry);
            form->show();
        }
    } catch (...) {
        const Errors::PendingError err = Errors::pendingFromCurrentException();
        kvr::ui::msgBox("Error: " + std::to_string(err.number) + ". " + err.description, kvr::ui::vbOKOnly,
                        "FormOnTop");
    }
}

}  // namespace LIB_API
