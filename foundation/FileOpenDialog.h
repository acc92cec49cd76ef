#pragma once
// The program's file dialog as the file requests see it (frm_KVR_FileOpen):
// the members a request sets before the modal show and reads after it, and
// the file-exists question a save asks. The front end (FILEOPS_Dialogs.h)
// makes a fresh dialog for each request through the registered makers: the
// program registers its windows at start-up, tests register scripted ones.
// Without a maker no dialog can be shown and a request answers as cancelled.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

namespace kvr {

class FileOpenDialog {
public:
    virtual ~FileOpenDialog() = default;

    // True for saving ("Save", "Save File"), false for opening ("Open", "Open File").
    virtual void setSet_Mode_As_Save_File(bool save) = 0;
    virtual bool Set_Mode_As_Save_File() const = 0;
    // The filter: descriptions and patterns alternating, separated by "|".
    virtual void setFileTypes(const std::string& filter) = 0;
    // Set: a text with a folder takes the dialog to that folder and puts the
    // part after the last separator in the name box; other text goes into
    // the box. Get: the full path of the named file, empty when none.
    virtual void setFileName(const std::string& name) = 0;
    virtual std::string FileName() const = 0;
    virtual void setFilePath(const std::string& folder) = 0;
    virtual std::string filePath() const = 0;
    virtual void setCaption(const std::string& caption) = 0;
    virtual std::string Caption() const = 0;
    // The check box "Move current model to background".
    virtual void setBackgroundCheckVisible(bool visible) = 0;
    // The file-name box, written directly when the user asked for a new name.
    virtual void setTxtFileName(const std::string& text) = 0;
    // Shows the dialog modally; the answer is OK_Pressed and FileName.
    virtual void showModal() = 0;
    virtual bool OK_Pressed() const = 0;
};

// The question asked when a name to save to exists (FileExistsDialog): the
// file's name, which of the three answers are offered, the modal show, and
// the answer (0 append, 1 overwrite, 2 a new name) with DialogOK set by its
// OK (true) or Cancel (false).
class FileExistsQuestion {
public:
    virtual ~FileExistsQuestion() = default;
    virtual void setFileName(const std::string& path) = 0;
    virtual void setOptionVisible(int option, bool visible) = 0;
    virtual void showModal() = 0;
    // The selected option button, 0 to 2.
    virtual int selectedOption() const = 0;
};

using FileOpenDialogMaker = std::function<std::unique_ptr<FileOpenDialog>()>;
using FileExistsQuestionMaker = std::function<std::unique_ptr<FileExistsQuestion>()>;

// Registers the makers; each returns the one it replaces. Program state
// resets forget them.
FileOpenDialogMaker setFileOpenDialogMaker(FileOpenDialogMaker maker);
FileExistsQuestionMaker setFileExistsQuestionMaker(FileExistsQuestionMaker maker);
std::unique_ptr<FileOpenDialog> makeFileOpenDialog();
std::unique_ptr<FileExistsQuestion> makeFileExistsQuestion();

// The project history's tracking text of a file (Lib_History's
// Get_History_Tracking: file name, flag, history file; empty history file
// means the job's). The history registers it; until then every file has no
// tracking text.
using HistoryTrackingLookup = std::function<std::string(const std::string&, int16_t, const std::string&)>;
HistoryTrackingLookup setHistoryTrackingLookup(HistoryTrackingLookup lookup);
std::string historyTracking(const std::string& fileName, int16_t flag, const std::string& historyFile);

}  // namespace kvr
