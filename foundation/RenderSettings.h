#pragma once
// The display settings read at start-up from "render.ini" and "kvr.ini" and
// written back when the main window closes: the folder the model file dialog
// opens in, the four recent model files, and the starting settings of each
// surface number that a model's presentation file starts from. The
// background colour of the views is the display's (DirectXMod::ScreenColour).
// Reset for tests to no folder, no recent files and empty surface defaults.
#include <array>
#include <cstdint>
#include <string>

namespace kvr {

// Folder the next model file dialog opens in; no trailing separator when
// set by a file choice.
extern std::string LastPath;
// Recent model files, entries 1 to 4, most recent first; entry 0 is never
// used; empty text marks an unused entry.
extern std::array<std::string, 5> LastFiles;

// Per surface number 0 to 255 (entries 1 to 255 used).
struct SurfaceDefaultTable {
    std::array<int32_t, 256> cutColour{};   // 0x00BBGGRR
    std::array<int32_t, 256> fillColour{};  // 0x00BBGGRR
    std::array<int16_t, 256> useFlag{};     // -1 shown
    std::array<double, 256> dip{};
    std::array<std::string, 256> name{};
};
extern SurfaceDefaultTable SurfaceDefaults;

// Standard colours n of the classic 16-colour palette (0x00BBGGRR).
int32_t standardColour(int n);

}  // namespace kvr
