#pragma once
// The shared progress strip that model loading shows inside the main window:
// a caption, the progress meter `prog` that the working code drives, and a
// line of the current step's text. Each change repaints it at once (a value it
// already shows only lets pending events run). Unloading
// it gives the keyboard focus back to the main window.
#include <QWidget>

#include "ModelProgressWindow.h"
#include "Progometer.h"

class QLabel;
class QProgressBar;

class ProgressDlg : public QWidget, public ModelProgressWindow {
    Q_OBJECT
public:
    // `mainWindow` is the window it shows over and gives the focus back to.
    explicit ProgressDlg(QWidget* mainWindow);
    ~ProgressDlg() override;

    // ModelProgressWindow.
    void attachToMainWindow() override;
    void setCaption(const std::string& caption) override;
    void showModeless() override;
    kvr::ui::KVR_Progometer& prog() override;
    void unload() override;

    std::string caption() const;
    // The step texts of the work (the loaders' status line).
    kvr::ui::StatusLine& steps();
    std::string stepText() const;
    QProgressBar* bar() const { return bar_; }

private:
    class Meter;
    class Steps;
    // Paints the strip (or the one part of it that changed) at once.
    void repaintNow(QWidget* part = nullptr);
    void letEventsRun();

    QWidget* mainWindow_;
    QProgressBar* bar_ = nullptr;
    QLabel* stepLabel_ = nullptr;
    std::unique_ptr<Meter> prog_;
    std::unique_ptr<Steps> steps_;
};
