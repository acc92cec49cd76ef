#pragma once
// The preset views of a display's camera view (DXDisplay::setPresetView) and
// the caption of each, named after where the eye stands: 0 north-east,
// 1 south-east, 2 north-west and 3 south-west of the models' centre, each
// raised by half its distance (4 looks down from above with north up and has
// no menu item). The menus that offer them take these captions, so a caption
// always matches the view it gives.
#include <string>

namespace PresetViews {

inline constexpr int Count = 4;

// "NE Isometric", "SE Isometric", "NW Isometric", "SW Isometric"; empty for other numbers.
std::string caption(int view);
// The longer form the camera bar's tips use: "North east isometric view",
// "South east isometric view", "North west isometric view", "South west
// isometric view"; empty for other numbers.
std::string description(int view);
// The view of a caption, −1 for none.
int viewOf(const std::string& caption);

}  // namespace PresetViews
