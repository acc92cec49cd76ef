#pragma once
// The folders the program keeps its settings in and looks in for the user's
// files. All come from the environment (XDG variables and HOME), so tests and
// the run script can point them at folders of their own.
#include <filesystem>

namespace kvr::folders {

// The configuration folder: $KVR_CONFIG_DIR, else $XDG_CONFIG_HOME/kvr3d,
// else ~/.config/kvr3d. Holds the registry store and win.ini.
std::filesystem::path configDir();
// The user's documents: $XDG_DOCUMENTS_DIR, else ~/Documents.
std::filesystem::path documentsDir();
// Application data (the user's, the common one and common program files alike):
// $XDG_DATA_HOME, else ~/.local/share.
std::filesystem::path dataHome();
// The desktop: $XDG_DESKTOP_DIR, else ~/Desktop.
std::filesystem::path desktopDir();
// The user's home folder: $HOME, else the password database's entry.
std::filesystem::path homeDir();
// The folder of the running executable.
std::filesystem::path programDir();

}  // namespace kvr::folders
