#pragma once
// The progress window: a small modeless window with a caption, the text of
// the current step, a progress bar and a Cancel button. It is the progress
// indicator that long work drives; each change of the percentage repaints it
// by letting pending window events run. Cancel sets the cancel flag, and only
// while the caller allows cancelling (otherwise the button is disabled).
#include <memory>
#include <string>

#include "Progometer.h"

class QWidget;
class QLabel;
class QProgressBar;
class QPushButton;

namespace kvr::ui {

class QtProgometer final : public KVR_Progometer {
public:
    explicit QtProgometer(QWidget* parent = nullptr);
    ~QtProgometer() override;

    void setCaption(const std::string& caption);
    std::string caption() const;
    void setStepText(const std::string& text);
    std::string stepText() const;
    void setCancelAllowed(bool allowed);
    bool cancelAllowed() const { return cancelAllowed_; }

    void show();
    void hide();
    bool isVisible() const;

    // Shows the window (when hidden) and starts at 0; finish hides it again
    // when start showed it.
    void start() override;
    void finish() override;
    void setPercentDone(int percent) override;

    // The window and its parts, for the program's own layout and for tests.
    QWidget* window() const;
    QProgressBar* bar() const { return bar_; }
    QPushButton* cancelButton() const { return cancelButton_; }

private:
    void repaintNow();

    std::unique_ptr<QWidget> window_;
    QLabel* step_ = nullptr;
    QProgressBar* bar_ = nullptr;
    QPushButton* cancelButton_ = nullptr;
    bool cancelAllowed_ = false;
    bool shownByStart_ = false;
};

}  // namespace kvr::ui
