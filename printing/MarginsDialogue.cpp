/*
 * Builds and runs the Margins window. The constructor lays out the paper-size row, four margin
 * boxes around a page sketch, the buttons and a hidden footer part, then loads the printer's
 * printable area and the stored margins and footer choice. Lengths are kept in twips and shown in
 * millimetres: one millimetre is TwipsPerUnit / 1000 twips, about 56.693. OKButton_Click checks
 * the boxes against the paper size shown and writes the values back before accepting, while Cancel
 * only rejects.
 */
#include "MarginsDialogue.h"

#include <QEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include <cmath>

#include "FunctionKeyFilter.h"
#include "Interaction.h"
#include "LIB_API_Printer.h"
#include "LIB_CTRLControls.h"
#include "LIB_STRG.h"
#include "PageSettings.h"
#include "PlanDrawContext.h"
#include "PrinterObject.h"
#include "RtFormat.h"
#include "RtNumber.h"

namespace kvr::printing {

namespace {

// Selects a box's whole text when it gets the focus.
class SelectAllOnFocus final : public QObject {
public:
    using QObject::QObject;
    // Returns false so the focus event still reaches the box; the select-all is added on top of
    // normal handling.
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::FocusIn)
            if (auto* box = qobject_cast<QLineEdit*>(watched)) LIB_CTRL::selectAllText(*box);
        return false;
    }
};

}  // namespace

QString MarginsDialogue::millimetres(double twips) {
    // "0.##" without the point when no decimals follow it ("10", not "10.").
    QString text = QString::fromStdString(kvr::rt::Format(twips * 1000.0 / TwipsPerUnit, "0.##"));
    if (text.endsWith(QLatin1Char('.'))) text.chop(1);
    return text;
}

MarginsDialogue::MarginsDialogue(QWidget* parent) : QDialog(parent) {
    setWindowTitle(QStringLiteral("Margins"));
    // The customize hint with only the title hint gives a title bar without the window buttons.
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    setModal(true);
    Label9 = new QLabel(QStringLiteral("Paper size:  Width:"), this);
    WidthValue = new QLabel(this);
    Label10 = new QLabel(QStringLiteral(" ;  length:"), this);
    LengthValue = new QLabel(this);
    auto* sizeRow = new QHBoxLayout;
    sizeRow->addWidget(Label9);
    sizeRow->addWidget(WidthValue);
    sizeRow->addWidget(new QLabel(QStringLiteral("mm"), this));
    sizeRow->addWidget(Label10);
    sizeRow->addWidget(LengthValue);
    sizeRow->addWidget(new QLabel(QStringLiteral("mm."), this));
    sizeRow->addStretch();
    const char* captions[4] = {"&Top:", "&Left:", "&Right:", "&Bottom:"};
    // One filter serves all four margin boxes and the footer box; it is parented to the dialog, so
    // it lives as long as they do.
    auto* focus = new SelectAllOnFocus(this);
    QWidget* boxes[4];
    for (int i = 0; i < 4; ++i) {
        NumberBox[i] = new QLineEdit(QStringLiteral("0"), this);
        NumberBox[i]->setObjectName(QStringLiteral("NumberBox%1").arg(i));
        NumberBox[i]->setMaximumWidth(70);
        NumberBox[i]->installEventFilter(focus);
        auto* label = new QLabel(QString::fromLatin1(captions[i]), this);
        // The buddy lets the caption's & mnemonic move the focus to its box.
        label->setBuddy(NumberBox[i]);
        auto* w = new QWidget(this);
        auto* l = new QHBoxLayout(w);
        l->setContentsMargins(0, 0, 0, 0);
        l->addWidget(label);
        l->addWidget(NumberBox[i]);
        l->addWidget(new QLabel(QStringLiteral("mm"), w));
        boxes[i] = w;
    }
    // The sketch of the page with the boxes around it.
    auto* page = new QFrame(this);
    page->setFrameShape(QFrame::Box);
    page->setMinimumSize(90, 110);
    auto* inner = new QFrame(page);
    inner->setFrameShape(QFrame::Box);
    inner->setFrameShadow(QFrame::Plain);
    inner->setStyleSheet(QStringLiteral("QFrame { border: 1px dotted gray; }"));
    // The dotted inner frame sits 12 pixels inside the page sketch on every side: 12 + 66 + 12 =
    // 90 and 12 + 86 + 12 = 110, the sketch's minimum size.
    inner->setGeometry(12, 12, 66, 86);
    auto* sketch = new QGridLayout;
    sketch->addWidget(boxes[0], 0, 1, Qt::AlignCenter);
    sketch->addWidget(boxes[1], 1, 0);
    sketch->addWidget(page, 1, 1, Qt::AlignCenter);
    sketch->addWidget(boxes[2], 1, 2);
    sketch->addWidget(boxes[3], 2, 1, Qt::AlignCenter);
    footerButton = new QPushButton(QStringLiteral("Set &Footer >>"), this);
    OKButton = new QPushButton(QStringLiteral("OK"), this);
    OKButton->setDefault(true);
    CancelButton = new QPushButton(QStringLiteral("Cancel"), this);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(footerButton);
    buttons->addStretch();
    buttons->addWidget(OKButton);
    buttons->addWidget(CancelButton);

    footerPart = new QWidget(this);
    auto* line = new QFrame(footerPart);
    line->setFrameShape(QFrame::HLine);
    footerOption[0] = new QRadioButton(QStringLiteral("Use &default footer (KVR)"), footerPart);
    footerOption[1] = new QRadioButton(QStringLiteral("&No footer"), footerPart);
    footerOption[2] = new QRadioButton(QStringLiteral("&Specify footer:"), footerPart);
    FooterBox = new QLineEdit(footerPart);
    // 5175 twips at 15 twips per pixel is 345 pixels.
    FooterBox->setMinimumWidth(5175 / 15);
    FooterBox->installEventFilter(focus);
    auto* fl = new QVBoxLayout(footerPart);
    fl->setContentsMargins(0, 0, 0, 0);
    fl->addWidget(line);
    for (auto* o : footerOption) fl->addWidget(o);
    fl->addWidget(FooterBox);
    footerPart->hide();

    auto* v = new QVBoxLayout(this);
    v->addLayout(sizeRow);
    v->addLayout(sketch);
    v->addLayout(buttons);
    v->addWidget(footerPart);
    // With a fixed size that follows the layout, showing the footer part makes the window grow to
    // fit it.
    v->setSizeConstraint(QLayout::SetFixedSize);
    kvr::installFunctionKeys(this, kvr::FunctionKeyEvent::KeyUp);

    connect(footerButton, &QPushButton::clicked, this, [this] { footerButton_Click(); });
    // toggled fires both for the button turning off and for the one turning on; either way the
    // footer box is enabled only while option 2 is checked.
    for (auto* o : footerOption) connect(o, &QRadioButton::toggled, this, [this] { footerOption_Click(); });
    connect(OKButton, &QPushButton::clicked, this, [this] { OKButton_Click(); });
    connect(CancelButton, &QPushButton::clicked, this, &QDialog::reject);

    // Load: the printer measured now, the page and the margins in millimetres.
    try {
        // The measurement is written into the shared PlanDrawContext, so other users of it see the
        // newly measured printer too.
        LIB_API::getDeviceTwipMetrics(kvr::ui::Printer().hDC(), PlanDrawContext.printableWidth,
                                      PlanDrawContext.printableHeight, PlanDrawContext.twipsPerPixelX,
                                      PlanDrawContext.twipsPerPixelY);
    } catch (...) {
        // A printer that cannot be measured leaves the last measured size.
    }
    // Shown as whole millimetres; OK reads these texts back, so its room-to-print checks use the
    // rounded sizes.
    WidthValue->setText(QString::fromStdString(kvr::rt::Format(PlanDrawContext.printableWidth * 1000.0 / TwipsPerUnit, "#0")));
    LengthValue->setText(QString::fromStdString(kvr::rt::Format(PlanDrawContext.printableHeight * 1000.0 / TwipsPerUnit, "#0")));
    NumberBox[0]->setText(millimetres(kvr::PageMargins.top));
    NumberBox[1]->setText(millimetres(kvr::PageMargins.left));
    NumberBox[2]->setText(millimetres(kvr::PageMargins.right));
    NumberBox[3]->setText(millimetres(kvr::PageMargins.bottom));
    // A stored choice outside 0 to 2 is shown as the default footer.
    const int choice = kvr::FooterChoice >= 0 && kvr::FooterChoice <= 2 ? kvr::FooterChoice : 0;
    footerOption[choice]->setChecked(true);
    // Called directly so the footer box's enabled state is set even when no toggled signal fires.
    footerOption_Click();
    // The box is filled only for choice 2; for the others it stays empty whatever FooterText
    // holds.
    if (kvr::FooterChoice == 2) FooterBox->setText(QString::fromStdString(kvr::FooterText));
}

void MarginsDialogue::footerButton_Click() { footerPart->show(); }

void MarginsDialogue::footerOption_Click() { FooterBox->setEnabled(footerOption[2]->isChecked()); }

void MarginsDialogue::refuse(const char* text, QLineEdit* focus) {
    kvr::ui::msgBox(text, kvr::ui::vbExclamation, "Set Printer Margins");
    focus->setFocus();
}

void MarginsDialogue::OKButton_Click() {
    double value[4];
    for (int i = 0; i < 4; ++i) {
        const std::string text = NumberBox[i]->text().toStdString();
        // A box that is not a number gets the focus back without a message.
        if (!LIB_STRG::isValidNumber(kvr::rt::Variant(text))) {
            NumberBox[i]->setFocus();
            return;
        }
        value[i] = kvr::rt::Val(text);
        if (value[i] < 0) {
            refuse("Margins cannot be negative.", NumberBox[i]);
            return;
        }
    }
    const double width = kvr::rt::Val(WidthValue->text().toStdString());
    const double length = kvr::rt::Val(LengthValue->text().toStdString());
    // Example: a 210 mm width with left 100 and right 110 leaves 0 mm, which is refused and
    // focuses the left box.
    if (width - value[1] - value[2] <= 0) {
        refuse("Left/right margins too wide - no space left to print.", NumberBox[1]);
        return;
    }
    if (length - value[0] - value[3] <= 0) {
        refuse("Top/bottom margins too deep - no space left to print.", NumberBox[0]);
        return;
    }
    // Millimetres back to twips: 25 mm becomes 25 × 56693 / 1000 = 1417.325 twips.
    kvr::PageMargins.top = static_cast<float>(value[0] * TwipsPerUnit / 1000.0);
    kvr::PageMargins.left = static_cast<float>(value[1] * TwipsPerUnit / 1000.0);
    kvr::PageMargins.right = static_cast<float>(value[2] * TwipsPerUnit / 1000.0);
    kvr::PageMargins.bottom = static_cast<float>(value[3] * TwipsPerUnit / 1000.0);
    // The choice stays 3 when no option is checked.
    int choice = 3;
    for (int i = 0; i < 3 && choice == 3; ++i)
        if (footerOption[i]->isChecked()) choice = i;
    kvr::FooterChoice = static_cast<int16_t>(choice);
    // For choices 0 and 1, the stored FooterText is left as it was.
    if (choice == 2) kvr::FooterText = FooterBox->text().toStdString();
    accept();
}

}  // namespace kvr::printing
