#pragma once
// Finding a texture picture by its file name.
#include <string>

namespace Texture_Helper {

// The first "*.bmp", then "*.jpg", file anywhere under the texture folder
// (created when missing) whose name equals the file-name part of the
// argument, letter case ignored; empty text when there is none.
std::string findTextureFile(const std::string& fileName);

}  // namespace Texture_Helper
