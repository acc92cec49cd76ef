/*
 * Builds the "Print to File" form on top of the older file-save form and adds a separator frame
 * under OK and Cancel. The constructor lays out the inherited controls in a two-column grid,
 * selects the current ColumnSeparator and turns on path completion in the file name box. OK stores
 * the chosen separator before the inherited OK handling runs. Enter and Escape are swallowed, and
 * closing from the title bar empties the name that File_Name returns.
 */
#include "frmPrint2File.h"

#include <QCloseEvent>
#include <QComboBox>
#include <QGridLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "ColumnSeparatorState.h"
#include "Lib_BrowseAutoComplete.h"
#include "SeparatorChoice.h"

namespace PrintingOlder {

frmPrint2File::frmPrint2File(QWidget* parent) : OlderForms::FileSaveForm(parent, false) {
    setObjectName(QStringLiteral("frmPrint2File"));
    setWindowTitle(QStringLiteral("Print to File"));
    setWindowFlags(Qt::Tool | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    Label2->setText(QStringLiteral("File &Name:"));
    fileTypeList->setEditable(true);
    fileTypeList->setEditText(QStringLiteral("Combo1"));
    // With OK not the default and Enter and Escape swallowed in keyPressEvent, the keyboard alone
    // neither confirms nor cancels the form.
    OKButton->setDefault(false);
    OKButton->setAutoDefault(false);
    CancelButton->setAutoDefault(false);
    SeparatorFrame = new SeparatorChoice(this);

    auto* grid = new QGridLayout(this);
    grid->addWidget(Label2, 0, 0);
    grid->addWidget(FileName, 1, 0);
    grid->addWidget(FileBox, 2, 0, 3, 1);
    grid->addWidget(fileTypeLabel, 5, 0);
    grid->addWidget(fileTypeList, 6, 0);
    grid->addWidget(Label1, 0, 1);
    grid->addWidget(CurrentDir, 1, 1);
    grid->addWidget(DirsBox, 2, 1, 3, 1);
    grid->addWidget(Label3, 5, 1);
    grid->addWidget(DriveBox, 6, 1);
    grid->setColumnStretch(0, 1);
    grid->setColumnStretch(1, 1);
    auto* right = new QVBoxLayout;
    right->addWidget(OKButton);
    right->addWidget(CancelButton);
    right->addWidget(SeparatorFrame);
    right->addStretch(1);
    // The button column spans all seven grid rows at the right of both list columns.
    grid->addLayout(right, 0, 2, 7, 1);
    resize(486, 247);  // 7290 x 3705 twips

    // Load: the separator that came in, completion of typed paths.
    SeparatorFrame->select(kvr::ColumnSeparator);
    Lib_Browse::enableAutoComplete(FileName, Lib_Browse::SHACF_FILESYSTEM);
}

std::string frmPrint2File::File_Name() const { return FileName->text().toStdString(); }

void frmPrint2File::OKButton_Click() {
    // The separator is stored first, so it is set whatever the inherited handler then does with
    // the file name.
    kvr::ColumnSeparator = SeparatorFrame->chosen();
    OlderForms::FileSaveForm::OKButton_Click();
}

void frmPrint2File::keyPressEvent(QKeyEvent* e) {
    // Neither Escape nor Enter closes this form.
    if (e->key() == Qt::Key_Escape || e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter) {
        // These keys never reach the inherited key handler.
        e->ignore();
        return;
    }
    OlderForms::FileSaveForm::keyPressEvent(e);
}

void frmPrint2File::closeEvent(QCloseEvent* e) {
    // Closed from its title bar: no file.
    FileName->clear();
    OlderForms::FileSaveForm::closeEvent(e);
}

}  // namespace PrintingOlder
