/*
 * The progress strip is a tool window holding a bar and a step label, and two nested adapters feed
 * it from the work. Meter stands in for the progress meter and Steps for the status line. Each
 * adapter keeps a reference to the strip, and the strip owns both through unique_ptr members, so
 * they are destroyed with it. Every update either repaints through repaintNow or, when the value
 * is already shown, only lets pending events run; both do nothing while the strip is hidden.
 */
#include "ProgressDlg.h"

#include <QApplication>
#include <QLabel>
#include <QProgressBar>
#include <QVBoxLayout>

class ProgressDlg::Meter : public kvr::ui::KVR_Progometer {
public:
    explicit Meter(ProgressDlg& owner) : owner_(owner) {}
    // The base bookkeeping runs first, then the bar restarts from zero and is painted before the
    // work goes on.
    void start() override {
        KVR_Progometer::start();
        owner_.bar_->setValue(0);
        owner_.repaintNow();
    }
    void finish() override {
        KVR_Progometer::finish();
        owner_.bar_->setValue(100);
        owner_.repaintNow();
    }
    // The bar takes PercentDone(), the value the base class kept after its own handling, rather
    // than the raw argument.
    void setPercentDone(int percent) override {
        KVR_Progometer::setPercentDone(percent);
        // A percentage the bar already shows changes no pixel: only pending
        // events run.
        if (owner_.bar_->value() == PercentDone()) return owner_.letEventsRun();
        owner_.bar_->setValue(PercentDone());
        // Only the bar changed: the rest of the strip is not painted again.
        owner_.repaintNow(owner_.bar_);
    }

private:
    ProgressDlg& owner_;
};

class ProgressDlg::Steps : public kvr::ui::StatusLine {
public:
    explicit Steps(ProgressDlg& owner) : owner_(owner) {}
    // This mirrors the meter: the base text is updated, unchanged text only lets events run, and a
    // new text repaints the whole strip.
    void setSimpleText(const std::string& text) override {
        StatusLine::setSimpleText(text);
        const QString shown = QString::fromStdString(text);
        if (owner_.stepLabel_->text() == shown) return owner_.letEventsRun();
        owner_.stepLabel_->setText(shown);
        owner_.repaintNow();
    }

private:
    ProgressDlg& owner_;
};

// The window is a tool window with a title bar and no other decorations.
ProgressDlg::ProgressDlg(QWidget* mainWindow)
    : QWidget(mainWindow, Qt::Tool | Qt::CustomizeWindowHint | Qt::WindowTitleHint),
      mainWindow_(mainWindow),
      prog_(std::make_unique<Meter>(*this)),
      steps_(std::make_unique<Steps>(*this)) {
    setObjectName("ProgressDlg");
    setWindowTitle(" ");
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(4, 4, 4, 4);
    bar_ = new QProgressBar(this);
    bar_->setRange(0, 100);
    bar_->setObjectName("prog");
    stepLabel_ = new QLabel(this);
    layout->addWidget(bar_);
    layout->addWidget(stepLabel_);
    // The width works out to 400 pixels; the height follows the layout.
    setFixedWidth(6000 / 15);
}

ProgressDlg::~ProgressDlg() = default;

kvr::ui::KVR_Progometer& ProgressDlg::prog() { return *prog_; }
kvr::ui::StatusLine& ProgressDlg::steps() { return *steps_; }

void ProgressDlg::attachToMainWindow() { QCoreApplication::processEvents(); }

void ProgressDlg::setCaption(const std::string& caption) { setWindowTitle(QString::fromStdString(caption)); }
std::string ProgressDlg::caption() const { return windowTitle().toStdString(); }
std::string ProgressDlg::stepText() const { return stepLabel_->text().toStdString(); }

// adjustSize runs before centring so that rect() has the final size; a main window centred at
// (500,400) and a strip whose rect centre is (200,30) put the strip at (300,370).
void ProgressDlg::showModeless() {
    if (mainWindow_) {
        // Centred over the main window.
        const QRect owner = mainWindow_->frameGeometry();
        adjustSize();
        move(owner.center() - rect().center());
    }
    show();
    repaintNow();
}

// Clearing the label and bar means the next showing starts empty; then the main window gets
// activation and focus back.
void ProgressDlg::unload() {
    hide();
    stepLabel_->clear();
    bar_->setValue(0);
    if (mainWindow_) {
        mainWindow_->activateWindow();
        mainWindow_->setFocus();
    }
}

// repaint() paints at once, and the event pass excludes user input, so the user cannot click or
// type into the program while the work runs.
void ProgressDlg::repaintNow(QWidget* part) {
    if (!isVisible()) return;
    (part ? part : this)->repaint();
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
}

void ProgressDlg::letEventsRun() {
    if (isVisible()) QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
}
