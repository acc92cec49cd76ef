#pragma once
// Existence tests and the special folders. Names may use "\" or "/" and are
// matched without regard to letter case; the last part may hold the
// wildcards "*" and "?". Nothing here shows a message: a failed lookup gives
// false or empty text.
#include <cstdint>
#include <string>
#include <string_view>

namespace Lib_Browse {

// Shell folder ids the program asks for.
enum ShellFolder : int32_t {
    CSIDL_DESKTOP = 0,
    CSIDL_PERSONAL = 5,             // documents
    CSIDL_MYDOCUMENTS = 12,         // documents as the desktop shows them
    CSIDL_APPDATA = 26,             // the user's application data
    CSIDL_COMMON_APPDATA = 35,      // application data common to all users
    CSIDL_PROGRAM_FILES_COMMON = 43,
};

// True when at least one entry that matches the path is not a folder.
bool doesFileExist(std::string_view path);

// True when at least one entry that matches the path (one trailing separator
// removed first) is a folder. Empty text gives false.
bool doesFolderExist(std::string_view path);

// The folder of a shell folder id, without a separator at its end, or empty
// text for an id the program does not use. Always the current user's folders:
// documents are $XDG_DOCUMENTS_DIR (else ~/Documents), the application-data
// and common program-files folders $XDG_DATA_HOME (else ~/.local/share), the
// desktop $XDG_DESKTOP_DIR (else ~/Desktop). The owner window and the lookup
// options (current or default location) make no difference here.
std::string getShellFolderPath(int32_t ownerWindow, int32_t folderId, int32_t options);
std::string getSpecialFolderPath(int32_t folderId);

}  // namespace Lib_Browse
