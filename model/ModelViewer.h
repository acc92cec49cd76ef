#pragma once
// What a model asks of the display it is shown in, which is built above it:
// where the current display's eye is, in the models' frame (the highlight
// marker is sized by its distance from the eye). The display layer registers
// the source when it makes a display; with none registered, or no display
// current, there is no eye. Program state resets clear it.
#include <functional>
#include <optional>

#include "D3DBasicTypes.h"

namespace ModelViewer {

using EyeSource = std::function<std::optional<D3DVECTOR>()>;
void setCurrentEyeSource(EyeSource source);
std::optional<D3DVECTOR> currentEye();

}  // namespace ModelViewer
