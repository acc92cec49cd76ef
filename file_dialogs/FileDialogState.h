#pragma once
// The state the file dialog keeps for the whole run of the program: one
// object, whose window is made and dropped with each request while these
// values live on (what the dialog's load renews is renewed there). Reset for
// tests to a new dialog's values.
#include <array>
#include <cstdint>
#include <map>
#include <string>

namespace kvr::file_dialogs {

struct FileDialogState {
    bool okPressed = false;
    std::string backFolder;       // the one folder "Back" returns to
    std::string typedNameLower;   // the typed name in lower case
    std::string startFolder;      // the folder the requester asked for
    bool saveMode = false;
    std::array<std::string, 11> customFolders{};     // slots 1 to 10; empty: free
    std::array<int32_t, 11> customSlotOfEntry{};     // the slot each "Custom" entry shows
    std::map<std::string, std::string> recentFolders;  // "K1" (the newest) to "K10"
    std::string lastDirUsed;      // with a trailing "/", as read at load
    bool activated = false;       // the name box has had the focus since the load
    std::array<int32_t, 4> previewColours{};  // ground model, triangles, control stations, traverse
    std::string quorvelIniPath;   // ProgramFolder + "Quorvel.ini"
};

FileDialogState& fileDialogState();

// Where the saved state lives: profile "kvr", section "File Open Dialog".
inline constexpr const char* StoreProfile = "kvr";
inline constexpr const char* StoreSection = "File Open Dialog";

}  // namespace kvr::file_dialogs
