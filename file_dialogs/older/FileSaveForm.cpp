/*
 * Builds the "File Save" form on the shared older form by adding a Browse button, making OK the
 * default button and setting a grid layout with the buttons in a third column. The protected
 * constructor, given false, hides the button and sets no layout, so its widgets stay unplaced
 * until layOut is called. Browse asks for a folder, starting at the folder list's path, and moves
 * the drive and folder lists to it.
 */
#include "FileSaveForm.h"

#include <QComboBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "Lib_BrowseChoosers.h"

namespace OlderForms {

FileSaveForm::FileSaveForm(QWidget* parent) : FileSaveForm(parent, true) {}

FileSaveForm::FileSaveForm(QWidget* parent, bool withBrowse) : OlderFileForm(Kind::Save, parent) {
    setObjectName(QStringLiteral("FileSaveForm"));
    setWindowTitle(QStringLiteral("File Save"));
    btnBrowse = new QPushButton(QStringLiteral("Browse..."), this);
    btnBrowse->setObjectName(QStringLiteral("btnBrowse"));
    btnBrowse->setVisible(withBrowse);
    OKButton->setDefault(true);
    connect(btnBrowse, &QPushButton::clicked, this, [this] { btnBrowse_Click(); });
    // With withBrowse false no layout is set here; layOut must then be called separately, with
    // false, so the hidden button stays out of the column.
    if (withBrowse) layOut(true);
}

void FileSaveForm::layOut(bool withBrowse) {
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
    auto* buttons = new QVBoxLayout;
    buttons->addWidget(OKButton);
    buttons->addWidget(CancelButton);
    if (withBrowse) buttons->addWidget(btnBrowse);
    buttons->addStretch(1);
    grid->addLayout(buttons, 0, 2, 7, 1);
    resize(406, 270);  // 6090 x 4050 twips
}

void FileSaveForm::btnBrowse_Click() {
    try {
        const std::string folder = Lib_Browse::browseForFolder(this, "Browse for Save Directory", DirsBox->Path());
        // An empty answer leaves both lists as they are; any exception from the chooser or from
        // setting the drive or path is swallowed, so the form stays open and unchanged.
        if (folder.empty()) return;
        DriveBox->setDrive(folder);
        DirsBox->setPath(folder);
    } catch (...) {
    }
}

}  // namespace OlderForms
