#include "QtProgometer.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QDialog>
#include <QHBoxLayout>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>

namespace kvr::ui {

namespace {

// The window; closing it counts as Cancel when cancelling is allowed.
class ProgressDialog final : public QDialog {
public:
    ProgressDialog(QWidget* parent, std::function<void()> onClose) : QDialog(parent), onClose_(std::move(onClose)) {}

protected:
    void closeEvent(QCloseEvent* e) override {
        onClose_();
        e->ignore();
    }
    void reject() override { onClose_(); }  // Escape

private:
    std::function<void()> onClose_;
};

}  // namespace

QtProgometer::QtProgometer(QWidget* parent) {
    auto* dlg = new ProgressDialog(parent, [this] {
        if (cancelAllowed_) setCancel(true);
    });
    window_.reset(dlg);
    dlg->setModal(false);
    dlg->setWindowFlag(Qt::WindowContextHelpButtonHint, false);
    step_ = new QLabel(dlg);
    step_->setMinimumWidth(320);
    bar_ = new QProgressBar(dlg);
    bar_->setRange(0, 100);
    bar_->setValue(0);
    cancelButton_ = new QPushButton(QStringLiteral("Cancel"), dlg);
    cancelButton_->setEnabled(false);
    QObject::connect(cancelButton_, &QPushButton::clicked, dlg, [this] {
        if (cancelAllowed_) setCancel(true);
    });
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(cancelButton_);
    auto* layout = new QVBoxLayout(dlg);
    layout->addWidget(step_);
    layout->addWidget(bar_);
    layout->addLayout(buttons);
}

QtProgometer::~QtProgometer() = default;

QWidget* QtProgometer::window() const { return window_.get(); }

void QtProgometer::setCaption(const std::string& caption) {
    window_->setWindowTitle(QString::fromStdString(caption));
}

std::string QtProgometer::caption() const { return window_->windowTitle().toStdString(); }

void QtProgometer::setStepText(const std::string& text) {
    step_->setText(QString::fromStdString(text));
    if (window_->isVisible()) repaintNow();
}

std::string QtProgometer::stepText() const { return step_->text().toStdString(); }

void QtProgometer::setCancelAllowed(bool allowed) {
    cancelAllowed_ = allowed;
    cancelButton_->setEnabled(allowed);
}

void QtProgometer::show() {
    window_->show();
    repaintNow();
}

void QtProgometer::hide() { window_->hide(); }

bool QtProgometer::isVisible() const { return window_->isVisible(); }

void QtProgometer::start() {
    KVR_Progometer::start();
    bar_->setValue(0);
    shownByStart_ = !window_->isVisible();
    if (shownByStart_) window_->show();
    repaintNow();
}

void QtProgometer::finish() {
    KVR_Progometer::finish();
    if (shownByStart_) window_->hide();
    shownByStart_ = false;
}

void QtProgometer::setPercentDone(int percent) {
    const int before = PercentDone();
    KVR_Progometer::setPercentDone(percent);
    if (PercentDone() != before || bar_->value() != PercentDone()) {
        bar_->setValue(PercentDone());
        repaintNow();
    }
}

void QtProgometer::repaintNow() {
    if (window_->isVisible()) window_->repaint();
    QCoreApplication::processEvents();
}

}  // namespace kvr::ui
