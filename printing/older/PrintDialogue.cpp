/*
 * Builds the older print dialog and runs its handlers. The constructor creates and lays out the
 * controls, watches focus on the copies and other-separator boxes, connects each button to its
 * handler and then loads. Every later showing loads again, so each one starts narrow, with the
 * separator frame hidden and DialogOK false. The font, margins and setup buttons act on global
 * printer and margin state and may tick Reformat. OK settles the file name caption and the
 * separator, then sets DialogOK and hides the dialog; Cancel clears DialogOK and rejects.
 */
#include "PrintDialogue.h"

#include <QCheckBox>
#include <QEvent>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>
#include <cmath>

#include "ColumnSeparatorState.h"
#include "DialogState.h"
#include "Errors.h"
#include "FILEOPS_Dialogs.h"
#include "FunctionKeyFilter.h"
#include "Interaction.h"
#include "JobSettings.h"
#include "LIB_CTRLControls.h"
#include "LIB_PRN.h"
#include "LIB_STRG.h"
#include "PageSettings.h"
#include "PrinterObject.h"
#include "PrinterSetup.h"
#include "PrintingWindows.h"
#include "RtFormat.h"
#include "RtNumber.h"
#include "SeparatorChoice.h"

namespace PrintingOlder {

namespace {

// Runs f and swallows any exception it throws, so a failing printing window or printer call does
// not escape the handler and the handler's next step still runs.
template <class F>
void ignoringFailure(F&& f) {
    try {
        f();
    } catch (...) {
    }
}

// Used as both the status tip and the tool tip of the disabled Margins and Font buttons while
// PrintingWindows reports no services available.
const char* const NoPrintingWindows = "Comes with the report fonts and margins dialogs.";

}  // namespace

PrintDialogue::PrintDialogue(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("PrintDialogue"));
    setWindowTitle(QStringLiteral("Print"));
    // The customized flags add only the title hint, so no close, minimise or maximise hints are
    // set and the dialog is left through OK or Cancel.
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    Label1 = new QLabel(QStringLiteral("Printer:"), this);
    PrinterName = new QLabel(this);
    Label2 = new QLabel(QStringLiteral("Font:"), this);
    FontNameLabel = new QLabel(this);
    Label3 = new QLabel(QStringLiteral("Size:"), this);
    FontSizeLabel = new QLabel(this);
    Line1 = new QFrame(this);
    Line1->setFrameShape(QFrame::HLine);
    Label4 = new QLabel(QStringLiteral("&Copies:"), this);
    // The copies box starts at one; Copies_LostFocus later checks what is typed into it.
    Copies = new QLineEdit(QStringLiteral("1"), this);
    Copies->setObjectName(QStringLiteral("Copies"));
    // Making the box the label's buddy lets the label's mnemonic move the focus into the copies
    // box.
    Label4->setBuddy(Copies);
    Collate = new QCheckBox(QStringLiteral("Collate Cop&ies"), this);
    Collate->setObjectName(QStringLiteral("Collate"));
    FileCheck = new QCheckBox(QStringLiteral("Print to te&xt File"), this);
    FileCheck->setObjectName(QStringLiteral("FileCheck"));
    FileName = new QLabel(this);
    FileName->setObjectName(QStringLiteral("FileName"));
    Reformat = new QCheckBox(QStringLiteral("Reformat"), this);
    Reformat->setObjectName(QStringLiteral("Reformat"));
    // Never shown; callers read its tick after the dialog closes, and the font, margins and setup
    // handlers set it.
    Reformat->hide();
    OKButton = new QPushButton(QStringLiteral("OK"), this);
    OKButton->setObjectName(QStringLiteral("OKButton"));
    OKButton->setDefault(true);
    CancelButton = new QPushButton(QStringLiteral("Cancel"), this);
    CancelButton->setObjectName(QStringLiteral("CancelButton"));
    PrintSetupButton = new QPushButton(QStringLiteral("&Setup..."), this);
    PrintSetupButton->setObjectName(QStringLiteral("PrintSetupButton"));
    MarginsButton = new QPushButton(QStringLiteral("&Margins..."), this);
    MarginsButton->setObjectName(QStringLiteral("MarginsButton"));
    FontButton = new QPushButton(QStringLiteral("&Font..."), this);
    FontButton->setObjectName(QStringLiteral("FontButton"));
    SeparatorButton = new QPushButton(QStringLiteral("Se&parator >>"), this);
    SeparatorButton->setObjectName(QStringLiteral("SeparatorButton"));
    // The separator button and frame stay disabled until FileCheck is ticked, and the frame stays
    // hidden until the separator button is clicked.
    SeparatorButton->setEnabled(false);
    SeparatorFrame = new SeparatorChoice(this);
    SeparatorFrame->setEnabled(false);
    SeparatorFrame->hide();
    // Auto-default is turned off on every button so that focusing one of them does not make it the
    // Enter button; OK is then set as the default again.
    for (QPushButton* b : {OKButton, CancelButton, PrintSetupButton, MarginsButton, FontButton, SeparatorButton})
        b->setAutoDefault(false);
    OKButton->setDefault(true);

    // A four-column grid: captions sit in column 0, and the printer name, the separator line and
    // the file name span all four columns.
    auto* details = new QGridLayout;
    details->addWidget(Label1, 0, 0);
    details->addWidget(PrinterName, 0, 1, 1, 3);
    details->addWidget(Label2, 1, 0);
    details->addWidget(FontNameLabel, 1, 1);
    details->addWidget(Label3, 1, 2);
    details->addWidget(FontSizeLabel, 1, 3);
    details->addWidget(Line1, 2, 0, 1, 4);
    details->addWidget(Label4, 3, 0);
    details->addWidget(Copies, 3, 1);
    details->addWidget(Collate, 3, 2, 1, 2);
    details->addWidget(FileCheck, 4, 0, 1, 2);
    details->addWidget(FileName, 5, 0, 1, 4);
    details->addWidget(Reformat, 6, 0);
    auto* buttons = new QVBoxLayout;
    for (QPushButton* b : {OKButton, CancelButton, PrintSetupButton, MarginsButton, FontButton, SeparatorButton})
        buttons->addWidget(b);
    buttons->addStretch(1);
    // The separator frame sits right of the buttons and takes no space while hidden;
    // SeparatorButton_Click widens the dialog when it shows the frame.
    auto* top = new QHBoxLayout(this);
    top->addLayout(details, 1);
    top->addLayout(buttons);
    top->addWidget(SeparatorFrame);

    // Without registered printing windows, the margins and font dialogs cannot open, so their
    // buttons are disabled and their tips say why.
    if (!PrintingWindows::available()) {
        for (QPushButton* b : {MarginsButton, FontButton}) {
            b->setEnabled(false);
            b->setStatusTip(QString::fromUtf8(NoPrintingWindows));
            b->setToolTip(QString::fromUtf8(NoPrintingWindows));
        }
    }

    // Both boxes select their whole text on focus in; only Copies is also checked when it loses
    // focus.
    Copies->installEventFilter(this);
    SeparatorFrame->OtherSeparatorBox->installEventFilter(this);
    kvr::installFunctionKeys(this, kvr::FunctionKeyEvent::KeyUp);
    connect(FileCheck, &QCheckBox::clicked, this, [this] { FileCheck_Click(); });
    connect(FontButton, &QPushButton::clicked, this, [this] { FontButton_Click(); });
    connect(MarginsButton, &QPushButton::clicked, this, [this] { MarginsButton_Click(); });
    connect(PrintSetupButton, &QPushButton::clicked, this, [this] { PrintSetupButton_Click(); });
    connect(SeparatorButton, &QPushButton::clicked, this, [this] { SeparatorButton_Click(); });
    // All four options share one handler, which only decides whether the other-separator box is
    // enabled.
    for (QRadioButton* o : SeparatorFrame->SeparatorOpt)
        connect(o, &QRadioButton::clicked, this, [this] { SeparatorOpt_Click(); });
    connect(OKButton, &QPushButton::clicked, this, [this] { OKButton_Click(); });
    connect(CancelButton, &QPushButton::clicked, this, [this] { CancelButton_Click(); });
    // Loading here prepares the dialog once at construction; showEvent repeats it on each showing.
    load();
}

// Resets the dialog to its starting state: not confirmed, separator frame hidden, narrow width,
// and fresh printer and font captions.
void PrintDialogue::load() {
    kvr::DialogOK = kvr::vbFalse;
    separatorShown_ = false;
    SeparatorFrame->hide();
    setFixedWidth(NarrowWidth);
    ShowPrinterDetails();
}

void PrintDialogue::showEvent(QShowEvent* e) {
    // Every showing starts as a fresh load: narrow, no separator, not confirmed.
    load();
    QDialog::showEvent(e);
}

// The base result is always returned, so the filter never swallows an event; the result of the
// copies check is not used here.
bool PrintDialogue::eventFilter(QObject* watched, QEvent* e) {
    if (e->type() == QEvent::FocusIn) {
        if (auto* box = qobject_cast<QLineEdit*>(watched)) LIB_CTRL::selectAllText(*box);
    } else if (e->type() == QEvent::FocusOut && watched == Copies) {
        Copies_LostFocus();
    }
    return QDialog::eventFilter(watched, e);
}

// Fills the printer caption as "device on port", then the font name and size, with the size
// formatted by "##0" as a whole number; each part runs as its own step of the "Print Setup"
// runner.
void PrintDialogue::ShowPrinterDetails() {
    Errors::StepRunner run("Print Setup");
    run.step([&] {
        const auto printer = CM_MENU::programPrinterAccess()->currentPrinter();
        PrinterName->setText(QString::fromStdString(printer.device + " on " + printer.port));
    });
    run.step([&] {
        auto& p = kvr::ui::Printer();
        FontNameLabel->setText(QString::fromStdString(p.FontName()));
        FontSizeLabel->setText(QString::fromStdString(kvr::rt::Format(p.FontSize(), "##0")));
    });
}

// The guard stops re-entry while the message box or setFocus shifts focus and sends another
// focus-out. A number is accepted when it rounds to 1 through 32767: "2.6" rounds to 3, is
// accepted and enables Collate unless Collate is hidden. "0.4" rounds to 0 and brings the message.
// "40000" or text that is not a number is refused without a message. After any refusal the focus
// goes back into the box and false is returned.
bool PrintDialogue::Copies_LostFocus() {
    if (checkingCopies_) return true;
    checkingCopies_ = true;
    bool accepted = false;
    const std::string text = Copies->text().toStdString();
    if (LIB_STRG::isValidNumber(kvr::rt::Variant(text))) {
        const double value = kvr::rt::Val(text);
        if (std::nearbyint(value) <= 0) {
            kvr::ui::msgBox("Copies must be positive.", kvr::ui::vbExclamation, "Print Setup");
        } else if (std::nearbyint(value) <= 32767) {
            const int n = kvr::rt::CInt(value);
            if (!Collate->isHidden()) Collate->setEnabled(n > 1);
            accepted = true;
        }
    }
    if (!accepted) Copies->setFocus();
    checkingCopies_ = false;
    return accepted;
}

// Unticking only disables the button and frame; it neither hides a shown frame nor narrows the
// dialog.
void PrintDialogue::FileCheck_Click() {
    const bool on = FileCheck->isChecked();
    SeparatorButton->setEnabled(on);
    SeparatorFrame->setEnabled(on);
}

// DialogOK has been false since load unless the fonts window set it; while it stays false, for
// example when no services are registered, the font, Reformat and captions are left unchanged.
void PrintDialogue::FontButton_Click() {
    ignoringFailure([] {
        if (auto* s = PrintingWindows::services()) s->showFonts();
    });
    if (kvr::DialogOK == kvr::vbFalse) return;
    ignoringFailure([] { LIB_PRN::setPrinterFont(2); });
    Reformat->setChecked(true);
    ignoringFailure([this] { ShowPrinterDetails(); });
}

// The four margins are copied before the margins window opens and compared afterwards, so Reformat
// is ticked only when one of them actually changed.
void PrintDialogue::MarginsButton_Click() {
    const kvr::PageMarginSet before = kvr::PageMargins;
    ignoringFailure([] {
        if (auto* s = PrintingWindows::services()) s->showMargins();
    });
    const kvr::PageMarginSet& after = kvr::PageMargins;
    if (after.left != before.left || after.right != before.right || after.top != before.top ||
        after.bottom != before.bottom)
        Reformat->setChecked(true);
}

// Unlike the font and margins handlers, this one always sets the printer font and ticks Reformat,
// whatever the setup dialog did or even if it failed.
void PrintDialogue::PrintSetupButton_Click() {
    ignoringFailure([] { CM_MENU::showPrinterSetup(); });
    ignoringFailure([] { LIB_PRN::setPrinterFont(2); });
    Reformat->setChecked(true);
    ignoringFailure([this] { ShowPrinterDetails(); });
}

// Widens the dialog only once per load; later clicks return at once. The other box is disabled,
// the current ColumnSeparator is selected, and SeparatorOpt_Click then enables the box again if
// the Other option ended up checked.
void PrintDialogue::SeparatorButton_Click() {
    if (separatorShown_) return;
    separatorShown_ = true;
    setFixedWidth(WideWidth);
    SeparatorFrame->show();
    SeparatorFrame->OtherSeparatorBox->setEnabled(false);
    SeparatorFrame->select(kvr::ColumnSeparator);
    SeparatorOpt_Click();
}

// Index 3 is the Other option, so the one-character box is usable only while Other is checked.
void PrintDialogue::SeparatorOpt_Click() {
    SeparatorFrame->OtherSeparatorBox->setEnabled(SeparatorFrame->SeparatorOpt[3]->isChecked());
}

// The file route asks for a text file name and leaves the caption empty when printing to paper.
// The separator is copied into ColumnSeparator only if the frame was opened; otherwise the old
// value stays. hide ends a modal run without accept, so callers read DialogOK to learn the
// outcome.
void PrintDialogue::OKButton_Click() {
    if (FileCheck->isChecked()) {
        int16_t append = 0;
        const std::string chosen = FILEOPS::SaveFileAs("", "", "Text Files (*.txt)|*.txt|All Files|*.*", false, append,
                                                       0, kvr::JobFolder, "");
        FileName->setText(QString::fromStdString(chosen));
        // No file chosen: the dialog stays open rather than print on paper.
        if (chosen.empty()) return;
    } else {
        FileName->clear();
    }
    if (separatorShown_) kvr::ColumnSeparator = SeparatorFrame->chosen();
    kvr::DialogOK = kvr::vbTrue;
    hide();
}

// Clears DialogOK before rejecting, so an earlier confirmation in the same showing is not read as
// one.
void PrintDialogue::CancelButton_Click() {
    kvr::DialogOK = kvr::vbFalse;
    reject();
}

}  // namespace PrintingOlder
