/*
 * Builds the controls shared by the older open and save forms and routes their events. The drive,
 * folder and file lists are chained: a drive change sets the folder list. A folder change refills
 * the file list, moves the drive list without its signal, changes the process's current folder and
 * shows the folder in lower case. nav_ records what the user last worked with: 0 for a file picked
 * in the list, 1 for a folder or pattern change, and 2 for typing in the name box. OKButton_Click
 * acts on nav_. Save forms close on a double click or on a complete name entered; open forms
 * accept through OK after a file was picked.
 */
#include "OlderFileForm.h"

#include <QComboBox>
#include <QDir>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <cctype>

#include "FILEOPS_Dialogs.h"
#include "FunctionKeyFilter.h"
#include "Interaction.h"
#include "LIB_CTRLControls.h"
#include "OlderFormsState.h"

namespace OlderForms {

namespace {

std::string lowerCase(std::string s) {
    for (auto& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return s;
}
std::string upperCase(std::string s) {
    for (auto& c : s) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return s;
}
std::string trimmed(const std::string& s) {
    const size_t b = s.find_first_not_of(' ');
    if (b == std::string::npos) return {};
    return s.substr(b, s.find_last_not_of(' ') - b + 1);
}

// Runs a step whose failure the forms pass over.
template <class F>
void ignoringFailure(F&& f) {
    try {
        f();
    } catch (...) {
    }
}

}  // namespace

// Changes the process-wide current folder, so relative paths used elsewhere follow the folder
// list.
void setCurrentFolder(const std::string& folder) { QDir::setCurrent(QString::fromStdString(folder)); }

OlderFileForm::OlderFileForm(Kind kind, QWidget* parent) : QDialog(parent), kind_(kind) {
    // Shows a title bar without the window's close and size buttons.
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    Label2 = new QLabel(QStringLiteral("File &Name:"), this);
    FileName = new QLineEdit(this);
    FileName->setObjectName(QStringLiteral("FileName"));
    Label2->setBuddy(FileName);
    FileBox = new FileListBox(this);
    FileBox->setObjectName(QStringLiteral("FileBox"));
    // *.gpf holds until showEvent applies a non-empty FilePattern.
    FileBox->setPattern("*.gpf");
    FileBox->setMinimumWidth(150);
    Label1 = new QLabel(QStringLiteral("&Directories:"), this);
    CurrentDir = new QLabel(QStringLiteral("CurrentDir"), this);
    // A long folder must not widen the form: the label takes the column's width.
    CurrentDir->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    CurrentDir->setMinimumWidth(0);
    DirsBox = new DirListBox(this);
    DirsBox->setObjectName(QStringLiteral("DirsBox"));
    Label1->setBuddy(DirsBox);
    Label3 = new QLabel(QStringLiteral("Dri&ves:"), this);
    DriveBox = new DriveListBox(this);
    DriveBox->setObjectName(QStringLiteral("DriveBox"));
    Label3->setBuddy(DriveBox);
    fileTypeLabel = new QLabel(QStringLiteral("File t&ype:"), this);
    fileTypeList = new QComboBox(this);
    fileTypeList->setObjectName(QStringLiteral("fileTypeList"));
    fileTypeLabel->setBuddy(fileTypeList);
    OKButton = new QPushButton(QStringLiteral("OK"), this);
    OKButton->setObjectName(QStringLiteral("OKButton"));
    CancelButton = new QPushButton(QStringLiteral("Cancel"), this);
    CancelButton->setObjectName(QStringLiteral("CancelButton"));

    // The file and drive lists start from the folder list's initial path.
    FileBox->setPath(DirsBox->Path());
    DriveBox->setDrive(DirsBox->Path());
    CurrentDir->setText(QString::fromStdString(lowerCase(DirsBox->Path())));
    kvr::installFunctionKeys(this);
    // The filter handles focus and keys in the name box (see eventFilter).
    FileName->installEventFilter(this);

    // A drive whose folder cannot be set leaves the folder list where it was.
    connect(DriveBox, &DriveListBox::driveChanged, this,
            [this] { ignoringFailure([&] { DirsBox->setPath(DriveBox->Drive()); }); });
    connect(DirsBox, &DirListBox::pathChanged, this, [this] { dirsChanged(); });
    connect(DirsBox, &QListWidget::itemClicked, this, [this] { DirsBox_Click(); });
    connect(FileBox, &QListWidget::itemClicked, this, [this] { FileBox_Click(); });
    connect(FileBox, &QListWidget::itemDoubleClicked, this, [this] { FileBox_DblClick(); });
    connect(FileBox, &FileListBox::pathChanged, this, [this] {
        ignoringFailure([&] {
            DirsBox->setPath(FileBox->Path());
            DriveBox->setDrive(FileBox->Path());
        });
        // Moving the file list's own path counts as folder navigation, so OK will then open a
        // folder rather than accept.
        nav_ = 1;
    });
    connect(FileBox, &FileListBox::patternChanged, this, [this] { nav_ = 1; });
    connect(FileName, &QLineEdit::textEdited, this, [this] { nav_ = 2; });
    connect(fileTypeList, &QComboBox::activated, this, [this] { fileTypeList_Click(); });
    connect(OKButton, &QPushButton::clicked, this, [this] { OKButton_Click(); });
    connect(CancelButton, &QPushButton::clicked, this, [this] { CancelButton_Click(); });
}

void OlderFileForm::dirsChanged() {
    ignoringFailure([&] { FileBox->setPath(DirsBox->Path()); });
    FileName->clear();
    if (isVisible()) FileName->setFocus();
    // Signals are blocked so that driveChanged does not fire and reset the folder list to the
    // drive's path.
    DriveBox->blockSignals(true);
    DriveBox->setDrive(DirsBox->Path());
    DriveBox->blockSignals(false);
    setCurrentFolder(DirsBox->Path());
    CurrentDir->setText(QString::fromStdString(lowerCase(DirsBox->Path())));
}

void OlderFileForm::showEvent(QShowEvent* e) {
    QDialog::showEvent(e);
    // FilePattern is set by the caller or by fileTypeList_Click; when empty, the list keeps its
    // pattern.
    if (!FilePattern.empty()) FileBox->setPattern(FilePattern);
    if (kind_ == Kind::Save) FileName->setFocus();
}

bool OlderFileForm::eventFilter(QObject* watched, QEvent* e) {
    if (watched == FileName) {
        if (e->type() == QEvent::FocusIn) {
            // Focus-in selects the whole name so typing replaces it; focus-out lets the derived
            // form react through leftNameBox.
            LIB_CTRL::selectAllText(*FileName);
        } else if (e->type() == QEvent::FocusOut) {
            leftNameBox();
        } else if (e->type() == QEvent::KeyPress) {
            const auto* k = static_cast<QKeyEvent*>(e);
            // Every key marks typing. Return and Enter are consumed after nameEntry, so the
            // dialog's default OK button does not also act on them.
            nav_ = 2;
            if (k->key() == Qt::Key_Return || k->key() == Qt::Key_Enter) {
                nameEntry();
                return true;
            }
        }
    }
    return QDialog::eventFilter(watched, e);
}

void OlderFileForm::FileBox_Click() {
    FileName->setText(QString::fromStdString(FileBox->FileName()));
    // A single click counts as a file pick, and fileChosen lets the derived form react, for
    // example with a preview.
    nav_ = 0;
    fileChosen();
}

void OlderFileForm::FileBox_DblClick() {
    FileName->setText(QString::fromStdString(FileBox->FileName()));
    setCurrentFolder(DirsBox->Path());
    // Only the save form closes on a double click; the open form stays shown.
    if (kind_ == Kind::Save) hide();
}

void OlderFileForm::fileTypeList_Click() {
    std::string folder, pattern;
    // The selected type gives a folder and a pattern. The save form always moves to the folder,
    // and a failure there is ignored; the open form moves only when the folder is not empty.
    FILEOPS::getFileTypeFilter(static_cast<int16_t>(fileTypeList->currentIndex()), folder, pattern);
    FilePattern = pattern;
    if (kind_ == Kind::Save || !folder.empty()) ignoringFailure([&] { DirsBox->setPath(folder); });
    FileBox->setPattern(FilePattern);
}

// Example: with pattern "*.gpf", " site " gives "site.gpf", "SITE" gives "SITE.GPF" and "Site"
// gives "Site.gpf". A name with a dot, an empty name, or a pattern not starting with "*." returns
// the text as typed, untrimmed.
std::string OlderFileForm::withPatternExtension(const std::string& typed) const {
    std::string name = trimmed(typed);
    const std::string& pattern = FileBox->Pattern();
    if (!name.empty() && name.find('.') == std::string::npos && pattern.size() >= 3 && pattern.compare(0, 2, "*.") == 0) {
        const std::string ext = pattern.substr(1);
        name += name == upperCase(name) ? upperCase(ext) : lowerCase(ext);
        return name;
    }
    return typed;
}

void OlderFileForm::nameEntry() {
    ignoringFailure([&] {
        // The typed text is handed to the file list, and the list's resulting pattern is then
        // normalised. A pattern without a dot gets ".*" added ("site" becomes "site.*"), and one
        // starting with a dot gets "*" in front (".gpf" becomes "*.gpf").
        FileBox->setFileName(FileName->text().toStdString());
        std::string pattern = FileBox->Pattern();
        if (pattern.find('.') == std::string::npos) pattern += ".*";
        if (!pattern.empty() && pattern[0] == '.') pattern = "*" + pattern;
        FileBox->setPattern(pattern);
    });
    FileName->setFocus();
    // On the save form, a name that is not empty and has no "*" is accepted; a wildcard only
    // filters the list.
    if (kind_ == Kind::Save) {
        const std::string name = FileName->text().toStdString();
        if (!name.empty() && name.find('*') == std::string::npos) {
            accepted();
            hide();
        }
    }
}

void OlderFileForm::OKButton_Click() {
    // After folder navigation, OK opens the highlighted folder instead of accepting; the open form
    // then preselects the first file and shows its name.
    if (nav_ == 1) {
        ignoringFailure([&] { DirsBox->setPath(DirsBox->highlightedPath()); });
        setCurrentFolder(DirsBox->Path());
        if (kind_ == Kind::Open && FileBox->count() > 0) {
            FileBox->setCurrentRow(0);
            FileName->setText(FileBox->item(0)->text());
        } else {
            FileName->clear();
        }
        FileName->setFocus();
    } else if (nav_ == 0) {
        accepted();
        hide();
    } else if (kind_ == Kind::Open) {
        const std::string name = withPatternExtension(FileName->text().toStdString());
        FileName->setText(QString::fromStdString(name));
        if (name.empty())
            kvr::ui::msgBox("You must select an existing file.", kvr::ui::vbExclamation, "Open File");
        nameEntry();
    } else {
        std::string name = FileName->text().toStdString();
        // Any result other than -1 from the upper-cased name's check clears the box and keeps the
        // form open.
        if (FILEOPS::validateFileName(upperCase(name), true) != -1) {
            FileName->clear();
            FileName->setFocus();
            return;
        }
        FileName->setText(QString::fromStdString(withPatternExtension(name)));
        nameEntry();
    }
}

// The name is cleared on hiding, so a caller that reads FileName after the form closes finds it
// empty.
void OlderFileForm::CancelButton_Click() {
    hide();
    FileName->clear();
}

}  // namespace OlderForms
