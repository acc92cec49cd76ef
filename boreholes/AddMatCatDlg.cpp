/*
 * A modal prompt for one name: a labelled text box, OK as the default button, and Cancel. OK runs
 * tryAccept, which refuses an empty name or one that MaterialsDatabase::isAcceptableName rejects,
 * and accepts only otherwise. setPrompt retitles the window and relabels the box so the dialog can
 * ask for other names, and name reads the typed text back.
 */
#include "AddMatCatDlg.h"

#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include "FunctionKeyFilter.h"
#include "Interaction.h"
#include "MaterialsDatabase.h"
#include "RtText.h"

AddMatCatDlg::AddMatCatDlg(QWidget* parent) : QDialog(parent) {
    setObjectName("AddMatCatDlg");
    setWindowTitle("Add Materials");
    auto* layout = new QGridLayout(this);
    Label1 = new QLabel("Enter &Material Description", this);
    EditMat = new QLineEdit(this);
    EditMat->setObjectName("EditMat");
    // The buddy lets the label's &M mnemonic move the focus to the text box.
    Label1->setBuddy(EditMat);
    OKButt = new QPushButton("OK", this);
    OKButt->setDefault(true);
    CancelButt = new QPushButton("Cancel", this);
    layout->addWidget(Label1, 0, 0, 1, 2);
    layout->addWidget(EditMat, 1, 0, 1, 2);
    layout->addWidget(OKButt, 2, 0);
    layout->addWidget(CancelButt, 2, 1);
    // OK goes through tryAccept instead of straight to accept, so a refused name keeps the dialog
    // open.
    connect(OKButt, &QPushButton::clicked, this, [this] { tryAccept(); });
    connect(CancelButt, &QPushButton::clicked, this, &QDialog::reject);
    kvr::installFunctionKeys(this, kvr::FunctionKeyEvent::KeyUp);
}

void AddMatCatDlg::setPrompt(const std::string& caption, const std::string& label) {
    setWindowTitle(QString::fromStdString(caption));
    Label1->setText(QString::fromStdString(label));
}

std::string AddMatCatDlg::name() const { return EditMat->text().toStdString(); }

void AddMatCatDlg::tryAccept() {
    const std::string text = name();
    if (text.empty()) {
        kvr::ui::msgBox("You must give a name to the Material.", kvr::ui::vbExclamation, "Add Materials");
    } else if (!MaterialsDatabase::isAcceptableName(text)) {
        kvr::ui::msgBox(text + " is not a valid name.\r\nIt should not contain punctuation.", kvr::ui::vbExclamation,
                        "Add Materials");
    } else {
        accept();
        return;
    }
    // After a refusal the whole text is selected, so typing replaces it.
    EditMat->setFocus();
    EditMat->selectAll();
}
