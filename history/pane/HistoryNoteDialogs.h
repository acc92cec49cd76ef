#pragma once
// The small history dialogs: "Add Note to History" (a note about a file,
// recorded as a Note event), the "Event Viewer" (one row of the history list,
// read-only) and "Add Note to Project History" (a note about the file just
// saved or exported; complete, opened by nothing yet).
#include <QDialog>
#include <cstdint>
#include <string>

class QDateTimeEdit;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;

namespace Lib_History {

class frm_AddNoteDialog : public QDialog {
    Q_OBJECT
public:
    explicit frm_AddNoteDialog(QWidget* parent = nullptr);
    // The file the note is about, as a full path.
    void setFileName(const std::string& name);
    std::string FileName() const { return fileName_; }
    void setNotes(const std::string& text);
    bool OK_Pressed() const { return okPressed_; }
    // Whether OK's note reached the history file.
    bool NoteWritten() const { return written_; }

    QLineEdit* t_File;
    QLineEdit* t_Path;
    QLineEdit* t_User;
    QDateTimeEdit* DTPicker1;
    QPlainTextEdit* t_Notes;
    QPushButton* OKButton;
    QPushButton* CancelButton;

protected:
    void reject() override;

private:
    void okClicked();
    std::string fileName_;
    bool okPressed_ = false;
    bool written_ = false;
};

// Opens the note dialog for a file (ContractName when the name is empty)
// and records the note on OK; true when a note was recorded. The user is
// told when OK recorded nothing.
bool ShowAddNoteDialog(const std::string& fileName, QWidget* parent = nullptr);

class frmEventDialog : public QDialog {
    Q_OBJECT
public:
    explicit frmEventDialog(QWidget* parent = nullptr);
    void setFileName(const std::string& text);
    void setFullFileName(const std::string& text);
    void setTimeStamp(const std::string& text);
    void setUserName(const std::string& text);
    void setEventName(const std::string& text);
    void setDetails(const std::string& text);

    QGroupBox* Frame1;
    QLineEdit* t_File;
    QLineEdit* t_Path;
    QLineEdit* t_User;
    QDateTimeEdit* DTPicker1;
    QPlainTextEdit* t_Details;
    QPushButton* OKButton;
};

class FetchTrackingInfo : public QDialog {
    Q_OBJECT
public:
    explicit FetchTrackingInfo(QWidget* parent = nullptr);
    // The event group to record (Note unless set).
    void setEventDetails(int32_t group) { group_ = group; }
    int32_t EventDetails() const { return group_; }
    bool Can_Continue() const { return canContinue_; }

    QLabel* Label1;
    QLabel* ModifiedBy;
    QLabel* ModifiedOn;
    QLineEdit* Description;
    QPushButton* OKButton;
    QPushButton* CancelButton;
    QPushButton* HelpButton;

protected:
    void reject() override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void okClicked();
    int32_t group_ = 14;
    bool canContinue_ = false;
};

// The file that FetchTrackingInfo's Export note names; nothing sets it yet,
// so an Export note is recorded under the export target.
extern std::string HistoryExportSourceName;

}  // namespace Lib_History
