#pragma once
// The sprite routines of the model: vector copies and turns, the sprite
// texture cache of names found in the texture folder, and saving the texture
// folder in "Render.ini". (The spherical-to-vector routine lives with the
// foundation, which the borehole builder uses.)
#include <memory>
#include <string>

#include "D3DBasicTypes.h"
#include "D3DTypes.h"

class Direct3DDevice8;
class Direct3DTexture8;

namespace SpriteHelper {

void copyVector(D3DVECTOR& destination, const D3DVECTOR& source);
// (x, y, z, 0).
D3DXVECTOR4 toVector4(const D3DVECTOR& v);
// The point turned by `angle` (radians, right-hand rule) about the axis from
// axisStart to axisEnd, in single precision.
D3DVECTOR rotateAboutAxis(const D3DVECTOR& point, float angle, const D3DVECTOR& axisStart, const D3DVECTOR& axisEnd);

// Replaces `name` by the full path of the .bmp or .jpg picture of that file
// name in the texture folder (empty when there is none) and returns its
// texture from the sprite texture cache, made on first use with this device.
std::shared_ptr<Direct3DTexture8> loadTexture(std::shared_ptr<Direct3DDevice8> device, std::string& name);
// loadTexture of the program's default sprite picture, a .tga file; as the
// texture folder search knows only .bmp and .jpg files this is always empty.
std::shared_ptr<Direct3DTexture8> defaultTexture(std::shared_ptr<Direct3DDevice8> device);
extern const char* const DefaultTextureFile;

// Writes the folder to "Render.ini" in the support folder, section and key
// "TexturePath", and with `create` makes the folder when it is missing.
// Failures reach the caller.
void saveTexturePath(const std::string& folder, bool create);

// Drops the sprite texture cache (program state reset).
void releaseSpriteTextureCache();

}  // namespace SpriteHelper
