#pragma once
// The texture a picture file chosen for a feature code gives it. A picture
// inside the texture folder is used where it is; one from elsewhere is copied
// into the folder after the user agrees, and an existing texture of that name
// is replaced only when the user says so. A file that is no picture, a
// refused question or a failed copy leaves the code's texture as it was.
#include <optional>
#include <string>

namespace features_editor {

// The question asked before a picture from outside the texture folder is copied in.
std::string importQuestion();

// The texture for `chosen` (a full path; empty when the chooser was
// cancelled), with `texturePath` the texture folder: the chosen path itself
// inside the folder (letter case ignored), else the imported copy. Nothing
// when the texture is to stay as it was; every refusal is told to the user
// except a cancelled chooser and a "No".
std::optional<std::string> textureFromChosenFile(const std::string& chosen, const std::string& texturePath);

}  // namespace features_editor
