#include "ProgressIndicator2.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QScreen>

namespace {
int px(int twips) { return twips / 15; }
}  // namespace

ProgressIndicator2::ProgressIndicator2(QWidget* parent)
    : QWidget(parent, Qt::Tool | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint) {
    setWindowTitle("Progress Indicator");
    QFont bold = font();
    bold.setBold(true);
    setFont(bold);
    setFixedSize(px(4950), px(270) + 20);
    MeterPanel = new QProgressBar(this);
    MeterPanel->setGeometry(0, 0, px(4035), px(255));
    MeterPanel->setRange(0, 100);
    CancelButton = new QPushButton("Cancel", this);
    CancelButton->setGeometry(px(4080), 0, px(855), px(255));
    ProgressCaption = new QLabel("Processing...", this);
    ProgressCaption->move(px(240), px(240));
    ProgressCaption->adjustSize();
    connect(CancelButton, &QPushButton::clicked, this, [this] { cancelTag_ = "cancel"; });
    // Just above the middle of the screen.
    if (const QScreen* screen = QGuiApplication::primaryScreen()) {
        const QRect s = screen->geometry();
        move((s.width() - width()) / 2, s.height() / 2 - height());
    }
}

void ProgressIndicator2::setMeter(int value) {
    MeterPanel->setValue(value);
    QCoreApplication::processEvents();
}

void ProgressIndicator2::unload() {
    unloading_ = true;
    close();
}

void ProgressIndicator2::closeEvent(QCloseEvent* event) {
    if (unloading_) {
        event->accept();
        return;
    }
    // The user's close asks the work to stop and only hides the window.
    cancelTag_ = "cancel";
    event->ignore();
    hide();
}

void ProgressIndicator2::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_Escape) {
        CancelButton->click();
        return;
    }
    QWidget::keyPressEvent(event);
}
