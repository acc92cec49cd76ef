#pragma once
// What the older open and save forms (and the print-to-file form built on the
// save form) share: the name box, the drive, folder and file lists, the file
// type list, OK and Cancel, and how OK reads the way the user got there (the
// navigation state: 0 a file was chosen in the list, 1 the folder list was
// clicked or the file list changed its folder or pattern, 2 the name box was
// typed in or left).
//
// A caller prepares the lists and FilePattern, shows the form modally and then
// reads the text of FileName: empty when cancelled, else the chosen name in
// the current folder (the forms make the chosen folder the current folder).
// The forms hide on OK and Cancel; the caller deletes them after reading.
#include <QDialog>
#include <cstdint>
#include <string>

#include "OlderListBoxes.h"

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;

namespace OlderForms {

class OlderFileForm : public QDialog {
    Q_OBJECT
public:
    QLabel* Label2;
    QLineEdit* FileName;
    FileListBox* FileBox;
    QLabel* Label1;
    QLabel* CurrentDir;
    DirListBox* DirsBox;
    QLabel* Label3;
    DriveListBox* DriveBox;
    QLabel* fileTypeLabel;
    QComboBox* fileTypeList;
    QPushButton* OKButton;
    QPushButton* CancelButton;

    int16_t navigationState() const { return nav_; }
    // The handlers, as the controls' events run them.
    virtual void OKButton_Click();
    virtual void CancelButton_Click();
    void fileTypeList_Click();
    void FileBox_Click();
    void FileBox_DblClick();
    void DirsBox_Click() { nav_ = 1; }
    // Enter in the name box.
    void nameEntry();

protected:
    // Open: OK in state 2 warns about an empty name and double click only
    // copies the name. Save: OK in state 2 checks the name, and a double click
    // or a complete typed name accepts.
    enum class Kind { Open, Save };
    OlderFileForm(Kind kind, QWidget* parent);

    // The name with the extension of a "*.ext" pattern added when it has none.
    std::string withPatternExtension(const std::string& typed) const;
    virtual void fileChosen() {}
    virtual void leftNameBox() { nav_ = 2; }
    virtual void accepted() {}
    void showEvent(QShowEvent* e) override;
    bool eventFilter(QObject* watched, QEvent* e) override;

    Kind kind_;
    int16_t nav_ = 0;

private:
    void dirsChanged();
};

// Makes the folder the process's current folder; failures are ignored.
void setCurrentFolder(const std::string& folder);

}  // namespace OlderForms
