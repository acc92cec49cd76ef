#include "FileExistsDialog.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include "DialogState.h"

FileExistsDialog::FileExistsDialog(QWidget* parent) : QDialog(parent) {
    setWindowTitle("File Exists");
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    if (kvr::HostForm) setWindowIcon(kvr::HostForm->windowIcon());
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(new QLabel("File:", this));
    fileName = new QLabel("filename", this);
    fileName->setWordWrap(true);
    fileName->setMinimumWidth(6255 / 15);
    layout->addWidget(fileName);
    auto* line = new QFrame(this);
    line->setFrameShape(QFrame::HLine);
    layout->addWidget(line);
    layout->addWidget(new QLabel("A file with this name already exists.", this));
    layout->addWidget(new QLabel("Do you want to:", this));
    const char* captions[3] = {"&Append to it, combining in the new data", "&Overwrite it, destroying the old data",
                               "Choose a &new name for your new data"};
    for (int i = 0; i < 3; ++i) {
        Opt[i] = new QRadioButton(captions[i], this);
        layout->addWidget(Opt[i]);
    }
    Opt[2]->setChecked(true);
    auto* buttons = new QHBoxLayout;
    OKButton = new QPushButton("OK", this);
    OKButton->setDefault(true);
    CancelButton = new QPushButton("Cancel", this);
    HelpCommand = new QPushButton("&Help", this);
    buttons->addWidget(OKButton);
    buttons->addWidget(CancelButton);
    buttons->addWidget(HelpCommand);
    layout->addLayout(buttons);
    connect(OKButton, &QPushButton::clicked, this, [this] {
        kvr::DialogOK = kvr::vbTrue;
        accept();
    });
    connect(CancelButton, &QPushButton::clicked, this, [this] {
        kvr::DialogOK = kvr::vbFalse;
        reject();
    });
}

bool FileExistsDialog::Overwrite() const { return Opt[1]->isChecked() && kvr::DialogOK == kvr::vbTrue; }
bool FileExistsDialog::Append() const { return Opt[0]->isChecked() && kvr::DialogOK == kvr::vbTrue; }

void FileExistsDialog::setFileName(const std::string& path) { fileName->setText(QString::fromStdString(path)); }

void FileExistsDialog::setOptionVisible(int option, bool visible) {
    if (option >= 0 && option < 3) Opt[option]->setVisible(visible);
}

void FileExistsDialog::showModal() {
    kvr::DialogOK = kvr::vbFalse;
    exec();
}

int FileExistsDialog::selectedOption() const {
    for (int i = 0; i < 3; ++i)
        if (Opt[i]->isChecked()) return i;
    return 2;
}

void FileExistsDialog::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_Escape) {
        CancelButton->click();
        return;
    }
    QDialog::keyPressEvent(event);
}
