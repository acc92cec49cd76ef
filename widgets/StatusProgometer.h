#pragma once
// The progress control that sits in the main window's status bar: the
// percentage done on a bar and a Cancel button. Hidden while no work runs;
// BeginProgress shows it at 0, each new value repaints it, Cancel sets the
// cancel flag that the work reads between its steps, and EndProgress hides it.
#include <QWidget>

#include "Progometer.h"

class QProgressBar;
class QPushButton;

class StatusProgometer : public QWidget, public kvr::ui::KVR_Progometer {
    Q_OBJECT
public:
    explicit StatusProgometer(QWidget* parent = nullptr);

    void start() override;
    void finish() override;
    void setPercentDone(int percent) override;

    QProgressBar* bar() const { return bar_; }
    QPushButton* cancelButton() const { return cancel_; }

private:
    QProgressBar* bar_ = nullptr;
    QPushButton* cancel_ = nullptr;
};
