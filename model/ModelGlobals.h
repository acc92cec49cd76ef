#pragma once
// Program-wide values the model reads and the display and main window set.
#include <cstdint>
#include <string>

namespace kvr {

// Triangles a model draws in one draw call: the device's maximum primitive
// count divided by 3, rounded half to even. The display sets it from its
// device's capabilities; while it is 0 or below a build takes it from its own
// device the same way.
extern int32_t MaxPrimitivesPerCall;

// Colour key (0xAARRGGBB) of the feature textures that are not .tga files;
// -1 (opaque white) from start-up, 0 keys nothing.
extern int32_t TransparencyColour;

// The Tab character once a model's features have been loaded; empty before.
// The older print dialogs read it as the Tab column separator.
extern std::string TabChar;

// MaxPrimitivesPerCall from a device's maximum primitive count.
int32_t primitivesPerCallFor(uint32_t maxPrimitiveCount);

}  // namespace kvr
