#include "OrdersDlg.h"

#include <QEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>

#include "RtNumber.h"

namespace {
// Twips to pixels at the screen's usual 15 twips to the pixel.
int px(int twips) { return twips / 15; }
}  // namespace

OrdersDlg::OrdersDlg(QWidget* parent) : QDialog(parent) {
    setWindowTitle("Column Order");
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    setFixedSize(px(2925 - 90), px(3525 - 405));
    const char* labels[3] = {"East Column:", "North Column:", "Level Column:"};
    const char* texts[3] = {"1", "2", "3"};
    for (int i = 0; i < 3; ++i) {
        auto* label = new QLabel(labels[i], this);
        label->move(px(480), px(240 + 360 * i));
        label->adjustSize();
        colBox[i] = new QLineEdit(texts[i], this);
        colBox[i]->setGeometry(px(1560), px(240 + 360 * i), px(735), px(285));
        colBox[i]->installEventFilter(this);
    }
    const char* options[3] = {"Comer delimited", "Space delimited", "Tab delimited"};
    for (int i = 0; i < 3; ++i) {
        delimopt[i] = new QRadioButton(options[i], this);
        delimopt[i]->setGeometry(px(480), px(1560 + 360 * i), px(2055), px(255));
    }
    delimopt[0]->setChecked(true);
    OKButton = new QPushButton("OK", this);
    OKButton->setGeometry(px(240), px(2880), px(1095), px(495));
    CancelButton = new QPushButton("Cancel", this);
    CancelButton->setGeometry(px(1560), px(2880), px(1095), px(495));
    for (QPushButton* b : {OKButton, CancelButton}) {
        b->setAutoDefault(false);
        b->setDefault(false);
    }
    connect(OKButton, &QPushButton::clicked, this, [this] {
        ok_ = true;
        done(QDialog::Accepted);
    });
    connect(CancelButton, &QPushButton::clicked, this, [this] {
        ok_ = false;
        done(QDialog::Rejected);
    });
}

bool OrdersDlg::eventFilter(QObject* watched, QEvent* event) {
    for (QLineEdit* box : colBox) {
        if (watched != box) continue;
        if (event->type() == QEvent::FocusIn) remembered_ = box->text();
        // A box left with anything but a number gets its earlier text back.
        if (event->type() == QEvent::FocusOut && !kvr::rt::IsNumeric(box->text().toStdString()))
            box->setText(remembered_);
    }
    return QDialog::eventFilter(watched, event);
}

void OrdersDlg::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_Escape || event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) return;
    QDialog::keyPressEvent(event);
}

int16_t OrdersDlg::column(int box) const {
    return kvr::rt::CInt(kvr::rt::Val(colBox[box]->text().toStdString()));
}
int16_t OrdersDlg::eastCol() const { return column(0); }
int16_t OrdersDlg::northCol() const { return column(1); }
int16_t OrdersDlg::levelCol() const { return column(2); }

std::string OrdersDlg::DelimChar() const {
    if (delimopt[0]->isChecked()) return ",";
    if (delimopt[1]->isChecked()) return " ";
    return "\t";
}
