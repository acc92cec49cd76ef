/*
 * Builds the "Printing" progress window and wraps it as a PrintingWindows::PrintIndicator for the
 * report code. The cancel button hides the window and sets CancelTag to "cancel". Each window
 * activation clears the tag. The printing loop sets the page and refreshes through
 * LoadedIndicator, which owns the window.
 */
#include "PrintIndicator.h"

#include <QApplication>
#include <QEvent>
#include <QGridLayout>
#include <QLabel>
#include <QPushButton>

#include "DialogState.h"

namespace kvr::printing {

PrintIndicator::PrintIndicator(QWidget* parent) : QDialog(parent) {
    setObjectName("PrintIndicator");
    setWindowTitle("Printing");
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::Tool);
    // The label text is ChainageWord followed by a colon.
    Label1 = new QLabel(QString::fromStdString(kvr::ChainageWord + ":"), this);
    Label1->setObjectName("Label1");
    ChainageValue = new QLabel("000000.000", this);
    ChainageValue->setObjectName("ChainageValue");
    Label2 = new QLabel("Page:", this);
    Label2->setObjectName("Label2");
    PageValue = new QLabel("1", this);
    PageValue->setObjectName("PageValue");
    CancelButton = new QPushButton("Cancel Printing", this);
    CancelButton->setObjectName("CancelButton");
    CancelButton->setAutoDefault(false);
    auto* grid = new QGridLayout(this);
    grid->addWidget(Label1, 0, 0);
    grid->addWidget(ChainageValue, 0, 1);
    grid->addWidget(Label2, 1, 0);
    grid->addWidget(PageValue, 1, 1);
    grid->addWidget(CancelButton, 2, 0, 1, 2);
    connect(CancelButton, &QPushButton::clicked, this, [this] { CancelButton_Click(); });
    // The size is fixed at 182x96 pixels, or larger where the layout's size hint needs more in
    // either direction.
    setFixedSize(std::max(182, sizeHint().width()), std::max(96, sizeHint().height()));
}

bool PrintIndicator::event(QEvent* e) {
    // Because each activation clears the tag, the loop must read a cancel request before the
    // window is activated again.
    if (e->type() == QEvent::WindowActivate) CancelTag.clear();
    return QDialog::event(e);
}

// Escape presses the cancel button.
void PrintIndicator::reject() { CancelButton_Click(); }

void PrintIndicator::CancelButton_Click() {
    hide();
    CancelTag = "cancel";
    // processEvents lets the hide take effect at once, even while the printing loop keeps the
    // event loop busy.
    QApplication::processEvents();
}

namespace {

class LoadedIndicator final : public PrintingWindows::PrintIndicator {
public:
    // The parent is whichever window is active when the indicator loads, which may be none.
    LoadedIndicator() : window_(std::make_unique<kvr::printing::PrintIndicator>(QApplication::activeWindow())) {}
    void setPage(int page) override { window_->PageValue->setText(QString::number(page)); }
    void hideChainage() override {
        window_->Label1->hide();
        window_->ChainageValue->hide();
    }
    // repaint paints at once, unlike update, so the new page number shows even while the loop does
    // not return to the event loop.
    void refresh() override { window_->repaint(); }
    kvr::printing::PrintIndicator& window() { return *window_; }

private:
    std::unique_ptr<kvr::printing::PrintIndicator> window_;
};

}  // namespace

// Each call creates a new window.
std::unique_ptr<PrintingWindows::PrintIndicator> loadPrintIndicator() { return std::make_unique<LoadedIndicator>(); }

}  // namespace kvr::printing
