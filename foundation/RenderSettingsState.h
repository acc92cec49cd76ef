#pragma once
// The main window's file settings kept in "render.ini": the folder the model
// file dialog starts in and the recent files. The start-up reads them, the
// model file dialog updates them, the main window writes them back when it
// closes. Reset for tests to no folder and no recent files.
#include <array>
#include <string>

namespace kvr {

// The folder the model file dialog starts in.
extern std::string LastPath;
// Entries 1 to 4 are the recent files, newest first; an empty text is an
// empty slot. The other entries are not used.
extern std::array<std::string, 21> LastFiles;

}  // namespace kvr
