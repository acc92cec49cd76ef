#include "FunctionKeyFilter.h"

#include <QChildEvent>
#include <QKeyEvent>
#include <QPointer>
#include <QVariant>
#include <QWidget>

#include "FunctionKeyLauncher.h"

namespace kvr {

int16_t vbKeyCode(int qtKey) {
    if (qtKey >= Qt::Key_F1 && qtKey <= Qt::Key_F16) return static_cast<int16_t>(112 + (qtKey - Qt::Key_F1));
    if (qtKey >= Qt::Key_A && qtKey <= Qt::Key_Z) return static_cast<int16_t>(65 + (qtKey - Qt::Key_A));
    if (qtKey >= Qt::Key_0 && qtKey <= Qt::Key_9) return static_cast<int16_t>(48 + (qtKey - Qt::Key_0));
    if (qtKey == Qt::Key_Return || qtKey == Qt::Key_Enter) return 13;
    if (qtKey == Qt::Key_Escape) return 27;
    return 0;
}

int16_t vbShiftMask(Qt::KeyboardModifiers modifiers) {
    int16_t mask = 0;
    if (modifiers & Qt::ShiftModifier) mask |= LIB_DRAW::vbShiftMask;
    if (modifiers & Qt::ControlModifier) mask |= LIB_DRAW::vbCtrlMask;
    if (modifiers & Qt::AltModifier) mask |= LIB_DRAW::vbAltMask;
    return mask;
}

namespace {

// The dynamic property that marks a form whose keys a filter handles.
constexpr const char* FormMark = "kvrFunctionKeyForm";

class FunctionKeyFilter final : public QObject {
public:
    FunctionKeyFilter(QWidget* form, FunctionKeyEvent when) : QObject(form), form_(form), when_(when) {
        form->setProperty(FormMark, true);
        watch(form);
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::ChildAdded) {
            if (auto* w = qobject_cast<QWidget*>(static_cast<QChildEvent*>(event)->child())) watch(w);
            return false;
        }
        const QEvent::Type wanted = when_ == FunctionKeyEvent::KeyDown ? QEvent::KeyPress : QEvent::KeyRelease;
        if (event->type() != wanted) return false;
        auto* at = qobject_cast<QWidget*>(watched);
        if (!at || !ownsKeysOf(at)) return false;
        auto* key = static_cast<QKeyEvent*>(event);
        // A key a control leaves alone travels on to its parents: act on it
        // where it arrived first, not again on the way up.
        const Seen seen{key->timestamp(), key->key(), key->isAutoRepeat(), event};
        if (seen == last_ && lastAt_ && lastAt_ != at && at->isAncestorOf(lastAt_)) return false;
        last_ = seen;
        lastAt_ = at;
        int16_t code = vbKeyCode(key->key());
        int16_t mask = vbShiftMask(key->modifiers());
        if (code != 0) LIB_DRAW::handleFunctionKeys(code, mask);
        return false;
    }

private:
    struct Seen {
        quint64 time = 0;
        int key = 0;
        bool repeat = false;
        const QEvent* event = nullptr;
        bool operator==(const Seen&) const = default;
    };

    // Whether a key arriving at `w` is this form's: the nearest form above it
    // (itself included) is this one, with no window of its own in between.
    bool ownsKeysOf(const QWidget* w) const {
        for (; w; w = w->parentWidget()) {
            if (w == form_) return true;
            if (w->isWindow() || w->property(FormMark).toBool()) return false;
        }
        return false;
    }

    void watch(QWidget* w) {
        w->installEventFilter(this);
        for (QObject* child : w->children())
            if (auto* cw = qobject_cast<QWidget*>(child)) watch(cw);
    }

    QWidget* form_;
    FunctionKeyEvent when_;
    Seen last_;
    QPointer<QWidget> lastAt_;
};

}  // namespace

void installFunctionKeys(QWidget* form, FunctionKeyEvent when) {
    if (!form || hasFunctionKeys(form)) return;
    new FunctionKeyFilter(form, when);
}

bool hasFunctionKeys(const QWidget* form) { return form && form->property(FormMark).toBool(); }

}  // namespace kvr
