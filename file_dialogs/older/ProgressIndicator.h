#pragma once
// The progress window "Progress Indicator": once shown it presses
// ProgressStepButton again and again, each press doing one step of the
// caller's work, and shows the percentage the button's tag then holds, until
// the tag says "done", the user cancels (the Cancel button, or closing the
// window from its own title bar), or the window is hidden. No window of the
// program opens it; other code may.
#include <QProgressDialog>
#include <string>

class QProgressBar;
class QPushButton;

namespace OlderForms {

class ProgressIndicator : public QProgressDialog {
    Q_OBJECT
public:
    explicit ProgressIndicator(QWidget* parent = nullptr);

    QProgressBar* MeterPanel;
    QPushButton* CancelButton;
    // The cancel button's tag: "cancel" once the user cancelled.
    std::string CancelTag;

    // The step loop (run when the window is first painted after showing).
    void stepLoop();
    // Steps pressed in the last loop.
    int stepsRun() const { return steps_; }
    // Escape presses Cancel.
    void reject() override;

protected:
    void showEvent(QShowEvent* e) override;
    void closeEvent(QCloseEvent* e) override;

private:
    bool looping_ = false;
    int steps_ = 0;
};

}  // namespace OlderForms
