#include "OrdersDlg.h"

#include <QEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include "RtNumber.h"

namespace {
// Twips to pixels at the screen's usual 15 twips to the pixel.
int px(int twips) { return twips / 15; }
}  // namespace

OrdersDlg::OrdersDlg(QWidget* parent) : QDialog(parent) {
    setWindowTitle("Column Order");
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);

    // Laid out so that every caption shows whole in the font in use: the
    // boxes and buttons keep at least their designed sizes.
    auto* page = new QVBoxLayout(this);
    page->setContentsMargins(px(480), px(240), px(480), px(240));
    page->setSpacing(px(120));
    auto* columns = new QGridLayout;
    columns->setHorizontalSpacing(px(120));
    columns->setVerticalSpacing(px(75));
    const char* labels[3] = {"East Column:", "North Column:", "Level Column:"};
    const char* texts[3] = {"1", "2", "3"};
    for (int i = 0; i < 3; ++i) {
        columnLabel[i] = new QLabel(labels[i], this);
        colBox[i] = new QLineEdit(texts[i], this);
        colBox[i]->setMinimumSize(px(735), px(285));
        colBox[i]->installEventFilter(this);
        columns->addWidget(columnLabel[i], i, 0);
        columns->addWidget(colBox[i], i, 1);
    }
    page->addLayout(columns);

    auto* separators = new QVBoxLayout;
    separators->setSpacing(px(105));
    const char* options[3] = {"Comer delimited", "Space delimited", "Tab delimited"};
    for (int i = 0; i < 3; ++i) {
        delimopt[i] = new QRadioButton(options[i], this);
        delimopt[i]->setMinimumHeight(px(255));
        separators->addWidget(delimopt[i]);
    }
    delimopt[0]->setChecked(true);
    page->addLayout(separators);

    auto* buttons = new QHBoxLayout;
    buttons->setSpacing(px(225));
    OKButton = new QPushButton("OK", this);
    CancelButton = new QPushButton("Cancel", this);
    for (QPushButton* b : {OKButton, CancelButton}) {
        b->setMinimumSize(px(1095), px(495));
        buttons->addWidget(b);
    }
    page->addLayout(buttons);
    // Return answers OK.
    CancelButton->setAutoDefault(false);
    OKButton->setAutoDefault(false);
    OKButton->setDefault(true);

    connect(OKButton, &QPushButton::clicked, this, [this] {
        // Return in a box leaves it without losing the focus: its text is
        // checked here as leaving it would.
        if (editing_) checkBox(editing_);
        ok_ = true;
        done(QDialog::Accepted);
    });
    connect(CancelButton, &QPushButton::clicked, this, [this] {
        ok_ = false;
        done(QDialog::Rejected);
    });
    page->setSizeConstraint(QLayout::SetFixedSize);
}

void OrdersDlg::checkBox(QLineEdit* box) {
    // A box left with anything but a number gets its earlier text back.
    if (!kvr::rt::IsNumeric(box->text().toStdString())) box->setText(remembered_);
}

bool OrdersDlg::eventFilter(QObject* watched, QEvent* event) {
    for (QLineEdit* box : colBox) {
        if (watched != box) continue;
        if (event->type() == QEvent::FocusIn) {
            remembered_ = box->text();
            editing_ = box;
        }
        if (event->type() == QEvent::FocusOut) {
            checkBox(box);
            editing_ = nullptr;
        }
    }
    return QDialog::eventFilter(watched, event);
}

void OrdersDlg::keyPressEvent(QKeyEvent* event) {
    // Escape does not close the question; Return and Enter press OK.
    if (event->key() == Qt::Key_Escape) return;
    QDialog::keyPressEvent(event);
}

int16_t OrdersDlg::column(int box) const {
    // A number beyond the 16-bit range stands for the nearest one it holds.
    const double value = kvr::rt::Val(colBox[box]->text().toStdString());
    if (value >= 32767) return 32767;
    if (value <= -32768) return -32768;
    return kvr::rt::CInt(value);
}
int16_t OrdersDlg::eastCol() const { return column(0); }
int16_t OrdersDlg::northCol() const { return column(1); }
int16_t OrdersDlg::levelCol() const { return column(2); }

std::string OrdersDlg::DelimChar() const {
    if (delimopt[0]->isChecked()) return ",";
    if (delimopt[1]->isChecked()) return " ";
    return "\t";
}
