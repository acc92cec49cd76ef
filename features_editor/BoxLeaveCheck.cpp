/*
 * Checks the text of each watched line edit when it loses the focus and selects its whole text
 * when it gets it. A refused text shows its message and the box takes the focus back. Both the
 * selection and the refocus are queued with zero-delay timers, so they run after the focus event.
 */
#include "BoxLeaveCheck.h"

#include <QAbstractButton>
#include <QApplication>
#include <QEvent>
#include <QLineEdit>
#include <QTimer>

#include "Interaction.h"
#include "LIB_CTRLControls.h"

namespace features_editor {

BoxLeaveCheck::BoxLeaveCheck(QAbstractButton* cancel, QObject* parent) : QObject(parent), cancel_(cancel) {}

void BoxLeaveCheck::watch(QLineEdit* box, Check check) {
    checks_[box] = std::move(check);
    box->installEventFilter(this);
}

bool BoxLeaveCheck::eventFilter(QObject* watched, QEvent* event) {
    auto* box = qobject_cast<QLineEdit*>(watched);
    const auto it = checks_.find(watched);
    if (!box || it == checks_.end()) return QObject::eventFilter(watched, event);
    if (event->type() == QEvent::FocusIn) {
        QTimer::singleShot(0, box, [box] { LIB_CTRL::selectAllText(*box); });
    } else if (event->type() == QEvent::FocusOut && !checking_ && box->window()->isVisible()) {
        // The widget taking the focus is already the focus widget here.
        QWidget* next = QApplication::focusWidget();
        // Moving to Cancel, or leaving while the mouse is over it, skips the check so Cancel can
        // close without a refusal.
        if (next == cancel_ || (cancel_ && cancel_->underMouse())) return false;
        if (const auto refusal = it->second(box->text().toStdString())) {
            // Set while the message box is up: it takes the focus and raises another FocusOut,
            // which must not check again.
            checking_ = true;
            kvr::ui::msgBox(refusal->text, refusal->style, refusal->title);
            checking_ = false;
            QTimer::singleShot(0, box, [box] { box->setFocus(); });
        }
    }
    // The events always go on to the box.
    return false;
}

}  // namespace features_editor
