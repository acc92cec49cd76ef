/*
 * This status-bar meter pairs a 0–100 bar with a Cancel button and stays hidden outside start and
 * finish. Each update also processes events, which lets the bar repaint and the button be pressed
 * during the work.
 */
#include "StatusProgometer.h"

#include <QCoreApplication>
#include <QHBoxLayout>
#include <QProgressBar>
#include <QPushButton>

StatusProgometer::StatusProgometer(QWidget* parent) : QWidget(parent) {
    setObjectName("StatusProgometer");
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    bar_ = new QProgressBar(this);
    bar_->setRange(0, 100);
    bar_->setFormat("%p%");
    bar_->setTextVisible(true);
    bar_->setFixedWidth(160);
    cancel_ = new QPushButton(tr("Cancel"), this);
    cancel_->setStatusTip(tr("Stops the work in progress after its current step"));
    row->addWidget(bar_);
    row->addWidget(cancel_);
    // The button disables itself, so a press counts once; start enables it again.
    connect(cancel_, &QPushButton::clicked, this, [this] {
        setCancel(true);
        cancel_->setEnabled(false);
    });
    hide();
}

void StatusProgometer::start() {
    KVR_Progometer::start();
    bar_->setValue(0);
    cancel_->setEnabled(true);
    show();
    // Events are processed so that the bar appears before the work goes on.
    QCoreApplication::processEvents();
}

void StatusProgometer::finish() {
    KVR_Progometer::finish();
    hide();
}

void StatusProgometer::setPercentDone(int percent) {
    KVR_Progometer::setPercentDone(percent);
    bar_->setValue(PercentDone());
    // Let the bar repaint and the Cancel button be pressed between steps.
    QCoreApplication::processEvents();
}
