/*
 * Builds the Print Features dialog in a bold font: a multi-selection feature list with All and
 * None buttons, text and graphic check boxes that both start checked, a Printer Setup button, and
 * OK and Cancel. DialogOK starts false. OK sets it true and accepts only when something would be
 * printed; otherwise a message appears and the dialog stays open. Cancel and reject() both go
 * through CancelButton_Click, so DialogOK is false whenever the dialog is rejected.
 */
#include "PrintFeaturesDlg.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

#include "DialogState.h"
#include "FunctionKeyFilter.h"
#include "Interaction.h"
#include "PrinterSetup.h"

namespace kvr::printing {

PrintFeaturesDlg::PrintFeaturesDlg(QWidget* parent) : QDialog(parent) {
    setObjectName("PrintFeaturesDlg");
    setWindowTitle("Print Features");
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    QFont bold = font();
    bold.setBold(true);
    setFont(bold);
    kvr::DialogOK = kvr::vbFalse;

    Label1 = new QLabel("Select &feature(s):", this);
    featureList = new QListWidget(this);
    featureList->setObjectName("featureList");
    // In MultiSelection mode each click toggles one item without a modifier key.
    featureList->setSelectionMode(QAbstractItemView::MultiSelection);
    Label1->setBuddy(featureList);
    AllButton = new QPushButton("&All", this);
    AllButton->setObjectName("AllButton");
    NoneButton = new QPushButton("&None", this);
    NoneButton->setObjectName("NoneButton");
    PrintText = new QCheckBox("Print &Text", this);
    PrintText->setObjectName("PrintText");
    PrintText->setChecked(true);
    PrintGraphic = new QCheckBox("Print &Graphic", this);
    PrintGraphic->setObjectName("PrintGraphic");
    PrintGraphic->setChecked(true);
    PrintsetupButton = new QPushButton("P&rinter Setup...", this);
    PrintsetupButton->setObjectName("PrintsetupButton");
    OKButton = new QPushButton("OK", this);
    OKButton->setObjectName("OKButton");
    OKButton->setDefault(true);
    CancelButton = new QPushButton("Cancel", this);
    CancelButton->setObjectName("CancelButton");
    // Only OK is a default button, so Enter presses OK whichever button has focus.
    for (QPushButton* b : {AllButton, NoneButton, PrintsetupButton, CancelButton}) b->setAutoDefault(false);

    auto* grid = new QGridLayout(this);
    grid->addWidget(Label1, 0, 0);
    grid->addWidget(featureList, 1, 0, 5, 1);
    auto* side = new QVBoxLayout;
    for (QWidget* w : std::initializer_list<QWidget*>{AllButton, NoneButton, PrintText, PrintGraphic, PrintsetupButton})
        side->addWidget(w);
    side->addStretch();
    side->addWidget(OKButton);
    side->addWidget(CancelButton);
    grid->addLayout(side, 1, 1, 5, 1);

    connect(AllButton, &QPushButton::clicked, this, [this] {
        for (int i = 0; i < featureList->count(); ++i) featureList->item(i)->setSelected(true);
    });
    connect(NoneButton, &QPushButton::clicked, this, [this] {
        for (int i = 0; i < featureList->count(); ++i) featureList->item(i)->setSelected(false);
    });
    // The printer set-up opens over this dialog, which stays open with its settings.
    connect(PrintsetupButton, &QPushButton::clicked, this, [] { CM_MENU::showPrinterSetup(); });
    connect(OKButton, &QPushButton::clicked, this, [this] { OKButton_Click(); });
    connect(CancelButton, &QPushButton::clicked, this, [this] { CancelButton_Click(); });
    kvr::installFunctionKeys(this, kvr::FunctionKeyEvent::KeyUp);
    // 4185 / 15 = 279 and 3360 / 15 = 224 pixels. This is only the starting size; nothing here
    // fixes it.
    resize(4185 / 15, 3360 / 15);
}

void PrintFeaturesDlg::OKButton_Click() {
    // Printing needs at least one of the two check boxes checked and at least one feature
    // selected.
    const bool output = PrintText->isChecked() || PrintGraphic->isChecked();
    if (output && !featureList->selectedItems().isEmpty()) {
        kvr::DialogOK = kvr::vbTrue;
        accept();
        return;
    }
    // Either answer leads back to the dialog, its settings kept.
    kvr::ui::msgBox("You have not selected anything to print.", kvr::ui::vbExclamation | kvr::ui::vbOKCancel,
                    "Print Features");
}

void PrintFeaturesDlg::CancelButton_Click() {
    kvr::DialogOK = kvr::vbFalse;
    QDialog::reject();
}

// Routing reject() here makes Escape behave like the Cancel button, including clearing DialogOK.
void PrintFeaturesDlg::reject() { CancelButton_Click(); }

}  // namespace kvr::printing
