#pragma once
// A progress bar with a Cancel button for long work that polls for a stop:
// the work moves `MeterPanel` and stops once cancelRequested() is true
// (Cancel, Escape, or the user closing the window, which only hides it).
#include <QWidget>

class QLabel;
class QProgressBar;
class QPushButton;

class ProgressIndicator2 : public QWidget {
    Q_OBJECT
public:
    explicit ProgressIndicator2(QWidget* parent = nullptr);

    // The cancel request: empty while the work may go on, "cancel" once the
    // user asked to stop.
    QString cancelTag() const { return cancelTag_; }
    bool cancelRequested() const { return cancelTag_ == "cancel"; }
    // Moves the bar and lets pending window events run so that it repaints.
    void setMeter(int value);
    // Closes the window for good (an unload by code).
    void unload();

    QProgressBar* MeterPanel = nullptr;
    QPushButton* CancelButton = nullptr;
    QLabel* ProgressCaption = nullptr;

protected:
    void closeEvent(QCloseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    QString cancelTag_;
    bool unloading_ = false;
};
