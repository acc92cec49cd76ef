#pragma once
// The front end of the file dialogs: asking the user for a file to open or a
// name to save to through the program's file dialog (FileOpenDialog.h),
// remembering the folder of the last file opened, guarding saves over an
// existing file, checking typed file names, and a file's tracking text from
// the project history. Text comparisons here ignore letter case.
#include <cstdint>
#include <string>
#include <vector>

namespace kvr {

// The name last chosen in SaveFileAs; empty after a cancel.
extern std::string SaveAsFileName;
// Folder (empty: the job folder) and pattern of each file type of the older
// open and save forms, by position in their type lists.
extern std::vector<std::string> FileTypeFolders;
extern std::vector<std::string> FileTypePatterns;

}  // namespace kvr

namespace FILEOPS {

// Asks for a file to open: the dialog starts in the folder argument, the job
// folder or the folder of the last file opened (see the .cpp), shows the
// filter and the caption, with the name filled in when given. The chosen
// full path, or empty text when the user cancelled. The two numbers have no
// effect. A chosen file's folder becomes LastOpenFolder unless keepFolder.
std::string Open_File_DLL(const std::string& filter, const std::string& folder, const std::string& caption,
                          const std::string& fileName, int16_t unused1 = -1, int16_t unused2 = 1,
                          bool keepFolder = false);

// The filter from a type: "All Files|*.*" for none, a whole filter as it is,
// else an extension ("All DXF files (*.DXF)|*.dxf|All Files|*.*").
std::string filterForType(const std::string& type);

// Open_File_DLL with the filter of a type and the caption "File Open" when
// none is given; DialogOK is false afterwards.
std::string OpenFile(const std::string& type, const std::string& folder, const std::string& caption,
                     const std::string& fileName);

// Open_File_DLL with the filter of description and pattern pairs 0 to
// count-1, starting in folders[0], captioned "File Open"; DialogOK is false
// afterwards.
std::string openFileOfTypes(const std::vector<std::string>& patterns, const std::vector<std::string>& descriptions,
                            const std::vector<std::string>& folders, int16_t count);

// Asks for a name to save to. When the chosen file exists (and the check is
// not skipped): with noAuthority the user is told the file may not be
// overwritten and chooses again; otherwise the file-exists question offers
// overwriting and a new name (existingChoice 0), appending and a new name
// (positive) or all three (negative). On return existingChoice is -1 to
// append, 0 to overwrite or when the file did not exist. The chosen path, or
// empty text when cancelled; kept in SaveAsFileName.
std::string SaveFileAs(const std::string& defaultExtension, const std::string& fileName, const std::string& filter,
                       bool noAuthority, int16_t& existingChoice, int16_t unused, const std::string& folder,
                       const std::string& caption, bool skipExistingCheck = false);

// -1 acceptable, 0 empty, 1 a full stop where none is allowed, 2 a forbidden
// character, 3 a refused file type; with showMessages the reason is shown.
int16_t validateFileName(const std::string& name, bool showMessages);

// The file's tracking text from the project history: date, user and
// description separated by commas.
std::string getFileTrackingInfo(const std::string& fileName);

// The three labels that show a file's tracking text.
class TrackingLabels {
public:
    virtual ~TrackingLabels() = default;
    virtual void setModifiedOn(const std::string& text) = 0;
    virtual void setModifiedBy(const std::string& text) = 0;
    virtual void setDescription(const std::string& text) = 0;
};
void showFileTrackingInfo(TrackingLabels& window, const std::string& fileName);

// The folder (the job folder when the table's is empty) and pattern of a
// file type of the older forms; a type the tables do not hold gives the job
// folder and "*.*".
void getFileTypeFilter(int16_t index, std::string& folder, std::string& pattern);

}  // namespace FILEOPS
