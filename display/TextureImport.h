#pragma once
// Bringing a chosen texture picture into the texture folder for a surface.
// A picture outside the folder is offered for import ("Import Texture?");
// a picture of the same name already there is replaced only when the user
// agrees, and a copy that fails is reported. The answer is the file the
// surface should use, or none when the surface must keep its texture.
#include <optional>
#include <string>

namespace TextureImport {

// Whether `file` lies in `folder` or below it, letter case ignored.
bool insideFolder(const std::string& file, const std::string& folder);

std::optional<std::string> textureForSurface(const std::string& chosen, const std::string& textureFolder);

}  // namespace TextureImport
