#pragma once
// Windows shortcut files (".lnk"), read and written by our own code in the
// shell link binary format: the fixed header, the item list (skipped by its
// size), the link information (the local base path with its suffix, or the
// network share with its suffix) and the string data (description, relative
// path, working folder, arguments and icon location, ANSI or UTF-16 as the
// header's flags say). What follows the strings (extra data blocks) is not
// needed and not read. ANSI texts are Windows-1252; inside the program text
// is UTF-8.
//
// cShellLinkA holds what its last successful GetLinkInfo read; a read that
// fails part way keeps what it had stored before the failure. Nothing here
// reads outside the bytes of the file, whatever its offsets and counts say.
#include <cstdint>
#include <string>
#include <string_view>

namespace kvr::file_dialogs {

// What one shortcut holds.
struct ShellLinkData {
    std::string target;        // the target path, the network form preferred
    std::string localPath;     // local base path and suffix ("C:\data\a.gpf", or a path of this system)
    std::string networkPath;   // share name, "\" and suffix ("\\server\share\a.gpf")
    std::string description;
    std::string relativePath;  // the target relative to the shortcut's folder
    std::string workingDir;
    std::string arguments;
    std::string iconFile;
    int32_t iconIndex = 0;
    int32_t showCommand = 0;
    uint16_t hotKey = 0;
};

// Reads the bytes of a shortcut file. False for anything that is not a
// whole shortcut: too short, a wrong header size or class id, a section that
// runs past the end of the bytes or an offset that points outside its section.
// `out` holds what was read before the failure.
bool parseShellLink(std::string_view bytes, ShellLinkData& out);

// The bytes of a shortcut holding `link` (target as local base path, strings
// as UTF-16). The same data give the same bytes.
std::string formatShellLink(const ShellLinkData& link, uint32_t fileAttributes = 0, uint32_t fileSize = 0,
                            uint64_t writeTime = 0);

class cShellLinkA {
public:
    const std::string& ExeName() const { return exeName_; }
    const std::string& ExeArgs() const { return exeArgs_; }
    const std::string& WorkingDir() const { return workingDir_; }
    const std::string& Description() const { return description_; }
    const std::string& IconFile() const { return iconFile_; }
    int32_t IconIndex() const { return iconIndex_; }
    int32_t ShowCommand() const { return showCommand_; }
    uint16_t HotKey() const { return hotKey_; }
    // The relative path the last read found (used to find a target kept
    // beside the shortcut on a share mounted here).
    const std::string& RelativePath() const { return relativePath_; }

    // The folder of a shell special-folder number, empty for one this
    // system has none of.
    std::string GetSystemFolderPath(int32_t hWnd, int16_t folderId) const;
    // Writes a shortcut to sExeFile at sLinkFile (replaced whole). False when
    // either path is empty or the file cannot be written.
    bool CreateLink(const std::string& sLinkDesc, const std::string& sLinkFile, const std::string& sExeFile,
                    const std::string& sWorkDir, const std::string& sExeArgs, int32_t IconIdx, int32_t iHotKey,
                    int32_t eShow);
    // Reads the shortcut at sLinkFile; False for an empty path or a file
    // that cannot be read as one (values stored before the failure stay).
    bool GetLinkInfo(const std::string& sLinkFile);

private:
    void store(const ShellLinkData& d);

    std::string exeName_, exeArgs_, workingDir_, description_, iconFile_, relativePath_;
    int32_t iconIndex_ = 0;
    int32_t showCommand_ = 0;
    uint16_t hotKey_ = 0;
};

// The special-folder numbers of the file dialog's "Windows" group.
inline constexpr int32_t CSIDL_DESKTOP = 0, CSIDL_PERSONAL = 5, CSIDL_RECENT = 8, CSIDL_DRIVES = 17,
                         CSIDL_COMMON_DOCUMENTS = 46;

// The folder the file dialog shows for a special-folder number: the
// desktop and "My Computer" as virtual folders, documents and public
// documents as the XDG folders, "Recently Used" the "Recent" folder in the
// configuration folder (made when missing). Empty for others.
std::string specialFolderShown(int32_t folderId);
// The real folder of a special-folder number (the desktop's own folder
// rather than the virtual one); empty for "My Computer" and unknown ones.
std::string specialFolderPath(int32_t folderId);

// Recent documents: a shortcut to the file, named after it with ".lnk"
// added, in the "Recently Used" folder (one per file name, replaced), the
// oldest dropped past the limit. False when the shortcut cannot be written.
inline constexpr int RecentDocumentsLimit = 150;
bool addToRecentDocuments(const std::string& file, int limit = RecentDocumentsLimit);

}  // namespace kvr::file_dialogs
