#include "ColoursDisplayDlg.h"

#include <QEvent>
#include <QLabel>
#include <QPushButton>

#include "ColourChooser.h"
#include "TwipsGeometry.h"

namespace tw = kvr::twips;

namespace symbol_editor {

ColoursDisplayDlg::ColoursDisplayDlg(QWidget* parent) : QDialog(parent, Qt::Dialog | Qt::WindowTitleHint) {
    setWindowTitle(QStringLiteral("Display Colours"));
    for (int i = 0; i < 5; ++i) {
        Labels[size_t(i)] = new QLabel(this);
        DispPic[size_t(i)] = new QLabel(this);
        DispPic[size_t(i)]->setAutoFillBackground(true);
        DispPic[size_t(i)]->setFrameStyle(QFrame::Box | QFrame::Plain);
        DispPic[size_t(i)]->installEventFilter(this);
        DispPic[size_t(i)]->setToolTip(QStringLiteral("Double-click to change the colour"));
        tw::place(Labels[size_t(i)], 60, 180 + 360 * i, 1700, 255);
        tw::place(DispPic[size_t(i)], 1800, 180 + 360 * i, 300, 255);
        setColour(i, 0);
    }
    OKButton = new QPushButton(QStringLiteral("&OK"), this);
    CancelButton = new QPushButton(QStringLiteral("&Cancel"), this);
    OKButton->setDefault(true);
    tw::place(OKButton, 120, 2040, 1035, 435);
    tw::place(CancelButton, 1260, 2040, 1035, 435);
    connect(OKButton, &QPushButton::clicked, this, [this] {
        ok_ = true;
        done(QDialog::Accepted);
    });
    connect(CancelButton, &QPushButton::clicked, this, [this] {
        ok_ = false;
        done(QDialog::Rejected);
    });
    setFixedSize(tw::toPixelsX(2475), tw::toPixelsY(2535));
}

void ColoursDisplayDlg::setColour(int i, uint32_t c) {
    colours_[size_t(i)] = c;
    QPalette p = DispPic[size_t(i)]->palette();
    p.setColor(QPalette::Window, QColor(int(c & 0xFF), int((c >> 8) & 0xFF), int((c >> 16) & 0xFF)));
    DispPic[size_t(i)]->setPalette(p);
}

void ColoursDisplayDlg::setUpForSymbolEditor() {
    setFixedSize(tw::toPixelsX(2475), tw::toPixelsY(2685));
    tw::move(OKButton, 120, 1680);
    tw::move(CancelButton, 1260, 1680);
    Labels[0]->hide();
    DispPic[0]->hide();
    const char* captions[4] = {"Line Colour", "Screen Colour", "CP Colour", "IP Colour"};
    for (int i = 1; i < 5; ++i) {
        Labels[size_t(i)]->setText(QString::fromLatin1(captions[i - 1]));
        tw::move(Labels[size_t(i)], 60, 180 + 360 * (i - 1));
        tw::move(DispPic[size_t(i)], 1800, 180 + 360 * (i - 1));
        Labels[size_t(i)]->resize(std::min(Labels[size_t(i)]->sizeHint().width(), DispPic[size_t(i)]->x() - 6),
                                  std::max(Labels[size_t(i)]->height(), Labels[size_t(i)]->sizeHint().height()));
    }
}

bool ColoursDisplayDlg::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::MouseButtonDblClick)
        for (int i = 0; i < 5; ++i)
            if (watched == DispPic[size_t(i)]) {
                if (const auto chosen = kvr::ui::chooseProgramColour(int32_t(colours_[size_t(i)]), this))
                    setColour(i, uint32_t(*chosen));
                return true;
            }
    return QDialog::eventFilter(watched, event);
}

}  // namespace symbol_editor
