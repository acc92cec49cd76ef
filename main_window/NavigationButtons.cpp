#include "NavigationButtons.h"

#include <QCheckBox>
#include <algorithm>
#include <QEvent>
#include <QLabel>
#include <QScrollBar>
#include <QToolButton>
#include <cmath>

#include "DXDisplay.h"
#include "DirectXMod.h"
#include "DisplayWindow.h"
#include "TwipsGeometry.h"

namespace tw = kvr::twips;

namespace {

const QColor MoveColour(192, 192, 255);  // buttons driven by the move speed
const QColor TurnColour(255, 255, 192);  // buttons driven by the turn speed

// Reports a press and a release of any mouse button on a held button; the
// button keeps the mouse while it is held, so its release comes back to it.
// Qt hands a disabled widget's mouse events to its event filters: a press on
// a disabled button starts nothing, and only the release of a hold begun
// while the button was enabled ends it.
class HeldFilter : public QObject {
public:
    HeldFilter(QObject* parent, std::function<void()> down, std::function<void()> up)
        : QObject(parent), down_(std::move(down)), up_(std::move(up)) {}

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        const auto* w = qobject_cast<QWidget*>(watched);
        switch (event->type()) {
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonDblClick:
            if (w && !w->isEnabled()) return true;
            holding_ = true;
            down_();
            break;
        case QEvent::MouseButtonRelease:
            if (!holding_) return w && !w->isEnabled();
            holding_ = false;
            up_();
            break;
        default: break;
        }
        return QObject::eventFilter(watched, event);
    }

private:
    std::function<void()> down_, up_;
    bool holding_ = false;
};

void colour(QWidget* w, const QColor& c) {
    w->setStyleSheet(QStringLiteral("QToolButton { background-color: %1; border: 1px solid gray; }").arg(c.name()));
}

// The mode buttons' navigation values in the order of modeBusy_.
int slotOf(int value) {
    switch (value) {
    case 0: return 0;
    case 2: return 1;
    case 3: return 2;
    case 4: return 3;
    case 5: return 4;
    default: return 5;
    }
}

}  // namespace

NavigationButtons::NavigationButtons(QWidget* parent) : QFrame(parent) {
    setObjectName("MoveControl");
    setFixedSize(tw::toPixelsX(3135), tw::toPixelsY(4695));

    auto modeButton = [this](QWidget* owner, const QString& glyph, const char* tip, int left, int top, int value) {
        auto* b = new QToolButton(owner);
        b->setText(glyph);
        b->setToolTip(QString::fromUtf8(tip));
        b->setCheckable(true);
        // Exclusive within their own container only, as option buttons are.
        b->setAutoExclusive(true);
        tw::place(b, left, top, 375, 375);
        connect(b, &QToolButton::clicked, this, [this, value] { modeButtonClick(value); });
        return b;
    };
    optNoneMode = modeButton(this, QStringLiteral("\u2715"), "Exit movement mode", 240, 480, 0);
    Frame4 = new QFrame(this);
    Frame4->setObjectName("Frame4");
    Frame4->setFrameShape(QFrame::NoFrame);
    // The frame spans its own three buttons only, so that it covers neither
    // the exit button on its left nor the real-time zoom button on its right.
    tw::place(Frame4, 840, 480, 1575, 375);
    optRotateMode = modeButton(Frame4, QStringLiteral("\u21bb"), "3D Orbit", 0, 0, 2);
    optMoveMode = modeButton(Frame4, QStringLiteral("\u2725"), "Pan", 600, 0, 3);
    optZoomArea = modeButton(Frame4, QStringLiteral("\u25a2"), "Zoom Window", 1200, 0, 4);
    optZoomMode = modeButton(this, QStringLiteral("\u00b1"), "Realtime Zoom", 2520, 480, 5);

    cmdMoveUp = heldButton(MoveUp, QStringLiteral("\u25b2"), "Pan Up", 1440, 960, 375, 615, true);
    cmdMoveLeft = heldButton(MoveLeft, QStringLiteral("\u25c0"), "Pan Left", 600, 1800, 615, 375, true);
    cmdMoveDown = heldButton(MoveDown, QStringLiteral("\u25bc"), "Pan Down", 1440, 2400, 375, 615, true);
    cmdMoveRight = heldButton(MoveRight, QStringLiteral("\u25b6"), "Pan Right", 2040, 1800, 615, 375, true);
    cmdZoomIn = heldButton(ZoomIn, QStringLiteral("+"), "Zoom In", 2040, 1200, 375, 375, true);
    cmdZoomOut = heldButton(ZoomOut, QStringLiteral("\u2212"), "Zoom Out", 2040, 2400, 375, 375, true);
    cmdTiltUp = heldButton(TiltUp, QStringLiteral("\u2912"), "Pitch Back", 360, 1200, 375, 375, false);
    cmdTiltDown = heldButton(TiltDown, QStringLiteral("\u2913"), "Pitch Forward", 360, 2400, 375, 375, false);
    cmdPitchUp = heldButton(PitchUp, QStringLiteral("\u2191"), "Look Up", 840, 1200, 375, 375, false);
    cmdPitchDown = heldButton(PitchDown, QStringLiteral("\u2193"), "Look Down", 840, 2400, 375, 375, false);
    cmdRotateLeft = heldButton(RotateLeft, QStringLiteral("\u21ba"), "Rotate Anticlockwise", 840, 3000, 375, 375, false);
    cmdRotateRight = heldButton(RotateRight, QStringLiteral("\u21bb"), "Rotate Clockwise", 2040, 3000, 375, 375, false);

    cmdZoomExtents = new QToolButton(this);
    cmdZoomExtents->setText(QStringLiteral("\u2302"));
    cmdZoomExtents->setToolTip(QStringLiteral("Reset View"));
    tw::place(cmdZoomExtents, 1440, 1800, 375, 375);
    connect(cmdZoomExtents, &QToolButton::clicked, this, [this] { cmdZoomExtents_Click(); });

    auto bar = [this](int left, int top, int maximum, int start) {
        auto* b = new QScrollBar(Qt::Horizontal, this);
        b->setRange(1, maximum);
        b->setSingleStep(1);
        b->setPageStep(std::max(1, maximum / 10));
        b->setValue(start);
        tw::place(b, left, top, 2895, 150);
        return b;
    };
    auto label = [this](const char* caption, int left, int top, int width, const QColor& text) {
        auto* l = new QLabel(QString::fromUtf8(caption), this);
        l->setAlignment(Qt::AlignCenter);
        l->setStyleSheet(QStringLiteral("color: %1;").arg(text.name()));
        tw::place(l, left, top, width, 255);
        return l;
    };
    // One unit and 0.02 radians a step to start with.
    SpeedBar = bar(120, 3585, 100, 10);
    lblSpeed = label("Pan/Zoom Speed", 240, 3720, 2655, QColor(128, 128, 255));
    TurnBar = bar(120, 3960, 20, 2);
    Label1 = label("Pitch/Rotate Speed", 120, 4080, 2895, QColor(192, 192, 0));
    pitchInvert = new QCheckBox(QStringLiteral("Invert up/down"), this);
    pitchInvert->setToolTip(QStringLiteral("Invert shite"));
    tw::place(pitchInvert, 840, 4320, 1455, 255);
    // Wide enough for its caption in the font in use.
    pitchInvert->resize(std::max(pitchInvert->width(), pitchInvert->sizeHint().width()), pitchInvert->height());

    timer_.setInterval(PeriodMs);
    connect(&timer_, &QTimer::timeout, this, [this] { heldPass(); });
}

QToolButton* NavigationButtons::heldButton(Held which, const QString& glyph, const char* tip, int left, int top,
                                           int width, int height, bool moveSpeedColour) {
    auto* b = new QToolButton(this);
    b->setText(glyph);
    b->setToolTip(QString::fromUtf8(tip));
    colour(b, moveSpeedColour ? MoveColour : TurnColour);
    tw::place(b, left, top, width, height);
    b->installEventFilter(new HeldFilter(b, [this, which] { heldDown(which); }, [this, which] { heldUp(which); }));
    return b;
}

// ---- Speeds ----

float NavigationButtons::moveSpeed() const { return float(SpeedBar->value()) / 10.0f; }

// The product is taken in single precision, as the speeds are held: 0.025 ×
// 100 is then 2.5, which rounds to 2.
void NavigationButtons::setMoveSpeed(float speed) { SpeedBar->setValue(int(std::nearbyint(speed * 10.0f))); }

float NavigationButtons::TurnSpeed() const { return float(TurnBar->value()) / 100.0f; }

void NavigationButtons::setTurnSpeed(float speed) { TurnBar->setValue(int(std::nearbyint(speed * 100.0f))); }

bool NavigationButtons::pitchInverted() const { return pitchInvert->isChecked(); }

void NavigationButtons::setPitchInverted(bool inverted) { pitchInvert->setChecked(inverted); }

// ---- Held buttons ----

void NavigationButtons::heldDown(Held button) {
    DXDisplay* d = DirectXMod::currentDisplay();
    if (!d) return;
    if (button == RotateLeft || button == RotateRight || button == TiltUp || button == TiltDown) {
        // The turn is about the ground under the middle of the view.
        const QSize size = d->myTarget() ? d->myTarget()->clientSize() : QSize();
        d->setRotationCentre(float(size.width()) / 2, float(size.height()) / 2);
    }
    // The mouse stays with the pressed button: no other held step can be running.
    held_.fill(false);
    held_[size_t(button)] = true;
    current_ = button;
    step(button);
    timer_.start();
}

void NavigationButtons::heldUp(Held button) {
    held_[size_t(button)] = false;
    if (current_ == button) timer_.stop();
    if (DXDisplay* d = DirectXMod::currentDisplay()) d->sortFeatures();
}

bool NavigationButtons::heldPass() {
    if (!held_[size_t(current_)]) {
        timer_.stop();
        return false;
    }
    if (!DirectXMod::currentDisplay()) {
        // The display went while the button was held.
        held_.fill(false);
        timer_.stop();
        return false;
    }
    step(current_);
    return true;
}

void NavigationButtons::step(Held which) {
    DXDisplay* d = DirectXMod::currentDisplay();
    if (!d) return;
    const float m = moveSpeed(), t = TurnSpeed();
    const bool inverted = pitchInverted();
    switch (which) {
    case MoveUp: d->pan(0, -m, true); break;
    case MoveDown: d->pan(0, m, true); break;
    case MoveLeft: d->pan(-m, 0, true); break;
    case MoveRight: d->pan(m, 0, true); break;
    case ZoomIn: d->Zoom(m, true); break;
    case ZoomOut: d->Zoom(-m, true); break;
    case RotateLeft: d->rotate(-t, true); break;
    case RotateRight: d->rotate(t, true); break;
    case TiltUp: d->tilt(t, true); break;
    case TiltDown: d->tilt(-t, true); break;
    case PitchUp: d->pitch(inverted ? t : -t, true); break;
    case PitchDown: d->pitch(inverted ? -t : t, true); break;
    case TurnLeft: d->turn(t, true); break;
    case TurnRight: d->turn(-t, true); break;
    case HeldCount: break;
    }
}

// ---- Reset and modes ----

void NavigationButtons::cmdZoomExtents_Click() {
    if (resetView) {
        resetView();
        return;
    }
    if (DirectXMod::CurrentDisplay > 0)
        if (DXDisplay* d = DirectXMod::currentDisplay()) d->DXUnzoom();
}

void NavigationButtons::modeButtonClick(int value) {
    bool& busy = modeBusy_[size_t(slotOf(value))];
    if (busy) return;
    busy = true;
    struct Done {
        bool& flag;
        ~Done() { flag = false; }
    } done{busy};
    InteractionMode mode{1, int16_t(value)};
    DirectXMod::setInteractionMode(mode);
}

void NavigationButtons::setRealtimeZoomMode() {
    InteractionMode mode{1, 5};
    DirectXMod::setInteractionMode(mode);
}

void NavigationButtons::setCameraSpace(bool on) {
    const QString tip = on ? QStringLiteral("Moves the model view: back in model space (Reset View)") : QString();
    for (QWidget* b : std::initializer_list<QWidget*>{
             optRotateMode, optMoveMode, optZoomArea, optZoomMode, cmdMoveUp, cmdMoveLeft, cmdMoveDown, cmdMoveRight,
             cmdZoomIn, cmdZoomOut, cmdTiltUp, cmdTiltDown, cmdPitchUp, cmdPitchDown, cmdRotateLeft, cmdRotateRight,
             pitchInvert}) {
        b->setEnabled(!on);
        b->setStatusTip(tip);
    }
}
