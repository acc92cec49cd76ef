#pragma once
// The navigation panel at the foot of the main window's side panel
// (MoveControl): twelve buttons that move the camera of the current display
// step by step for as long as a mouse button is held on them, the reset
// button, the five mode buttons that choose what a drag in a render window
// does, the two speed bars and the look-up inversion.
//
// A held button makes its first step at once and one more every 30 ms until
// it is released (a click makes exactly one); each step draws one frame; the
// release re-sorts the display's features for the new eye. The rotate and
// tilt buttons first move the rotation centre to the ground under the middle
// of the view. Each pass re-reads the current display and the speeds, so a
// display closed while a button is held ends the steps.
#include <QFrame>
#include <QTimer>
#include <array>
#include <functional>

class QAbstractButton;
class QCheckBox;
class QLabel;
class QScrollBar;
class QToolButton;

class NavigationButtons : public QFrame {
    Q_OBJECT
public:
    // The held steps: the twelve buttons and the two turns no button raises.
    enum Held {
        MoveUp,
        MoveDown,
        MoveLeft,
        MoveRight,
        ZoomIn,
        ZoomOut,
        RotateLeft,
        RotateRight,
        TiltUp,
        TiltDown,
        PitchUp,
        PitchDown,
        TurnLeft,
        TurnRight,
        HeldCount
    };
    static constexpr int PeriodMs = 30;

    explicit NavigationButtons(QWidget* parent = nullptr);

    // Controls, by their names.
    QAbstractButton* optNoneMode;
    QFrame* Frame4;
    QAbstractButton* optRotateMode;
    QAbstractButton* optMoveMode;
    QAbstractButton* optZoomArea;
    QAbstractButton* optZoomMode;
    QToolButton* cmdMoveUp;
    QToolButton* cmdMoveLeft;
    QToolButton* cmdMoveDown;
    QToolButton* cmdMoveRight;
    QToolButton* cmdZoomIn;
    QToolButton* cmdZoomOut;
    QToolButton* cmdZoomExtents;
    QToolButton* cmdTiltUp;
    QToolButton* cmdTiltDown;
    QToolButton* cmdPitchUp;
    QToolButton* cmdPitchDown;
    QToolButton* cmdRotateLeft;
    QToolButton* cmdRotateRight;
    QScrollBar* SpeedBar;
    QLabel* lblSpeed;
    QScrollBar* TurnBar;
    QLabel* Label1;
    QCheckBox* pitchInvert;

    // The speeds: move 0.1 to 10 units a step (SpeedBar ÷ 10), turn 0.01 to
    // 0.2 radians a step (TurnBar ÷ 100). Setting rounds to the bar's whole
    // steps, halves to even.
    float moveSpeed() const;
    void setMoveSpeed(float speed);
    float TurnSpeed() const;
    void setTurnSpeed(float speed);
    bool pitchInverted() const;
    void setPitchInverted(bool inverted);

    // The held steps' mouse-down and mouse-up (any mouse button) and one pass
    // of the loop, as the timer runs it (false once the loop has ended).
    void heldDown(Held button);
    void heldUp(Held button);
    bool heldPass();
    bool held(Held button) const { return held_[size_t(button)]; }

    // "Reset View": the window's own reset when it gives one (resetView),
    // else the current display's start view.
    void cmdZoomExtents_Click();
    std::function<void()> resetView;
    // In camera space the buttons that move the model view, the mode buttons
    // of the model view and the look-up inversion have nothing to act on: they
    // are disabled until model space is back. "Exit movement mode" and
    // "Reset View" stay.
    void setCameraSpace(bool on);
    // A mode button's click, by its navigation value (0, 2, 3, 4 or 5): asks
    // for that mode; a click that arrives while the same button's click is
    // being handled (the mode change presses the button again) is ignored.
    void modeButtonClick(int value);

private:
    QToolButton* heldButton(Held which, const QString& glyph, const char* tip, int left, int top, int width,
                            int height, bool moveSpeedColour);
    void step(Held which);
    void setRealtimeZoomMode();

    std::array<bool, HeldCount> held_{};
    Held current_ = MoveUp;
    QTimer timer_;
    std::array<bool, 6> modeBusy_{};
};
