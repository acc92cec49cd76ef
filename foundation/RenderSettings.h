#pragma once
// The display settings read at start-up: the starting settings of each
// surface number that a model's presentation file starts from (from
// "kvr.ini"), beside the folder of the model file dialog and the recent files
// of "render.ini" (RenderSettingsState.h). The background colour of the views
// is the display's (DirectXMod::ScreenColour). Reset for tests to empty
// surface defaults.
#include <array>
#include <cstdint>
#include <string>

#include "RenderSettingsState.h"

namespace kvr {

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
