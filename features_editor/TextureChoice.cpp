#include "TextureChoice.h"

#include "FILEOPS.h"
#include "FileCopy.h"
#include "Interaction.h"
#include "LIB_STRG.h"
#include "Lib_Browse.h"
#include "RtError.h"
#include "RtText.h"
#include "Texture_Helper.h"
#include "MFreeImage.h"

namespace features_editor {

namespace {

constexpr const char* ImportTitle = "Import Texture?";

// True when `path` lies in `folder` (compared as text, letter case ignored,
// "\" and "/" alike), so that a folder "Tex" does not hold "TexOld/a.bmp".
bool isInsideFolder(const std::string& path, const std::string& folder) {
    std::string f = FILEOPS::addBackslash(folder);
    std::string p = path;
    for (char& c : f)
        if (c == '\\') c = '/';
    for (char& c : p)
        if (c == '\\') c = '/';
    return !f.empty() && p.size() > f.size() && kvr::rt::equalsNoCase(std::string_view(p).substr(0, f.size()), f);
}

}  // namespace

std::string importQuestion() {
    return "The texture you have chosen does not reside within your textures storage directory" + LIB_STRG::LineBreak +
           LIB_STRG::LineBreak + "Would you like to import the file?";
}

std::optional<std::string> textureFromChosenFile(const std::string& chosen, const std::string& texturePath) {
    using namespace kvr::ui;
    if (chosen.empty()) return std::nullopt;
    std::string refusal;
    try {
        if (MFreeImage::LoadImageFile(chosen).isNull()) refusal = "The file " + chosen + " is not a picture.";
    } catch (const kvr::rt::Error& e) {
        // The loader names the file when the picture is too large; otherwise it says only "Invalid picture".
        refusal = e.description().find(chosen) != std::string::npos ? e.description() : std::string();
        if (refusal.empty()) refusal = "The file " + chosen + " is not a picture and cannot be a texture.";
    }
    if (!refusal.empty()) {
        msgBox(refusal, vbExclamation, "Choose texture");
        return std::nullopt;
    }
    if (isInsideFolder(chosen, texturePath)) return chosen;
    if (msgBox(importQuestion(), vbYesNo | vbQuestion, ImportTitle) != vbYes) return std::nullopt;

    const std::string name = FILEOPS::getFileNameOnly(chosen);
    const std::string target = FILEOPS::addBackslash(texturePath) + name;
    if (Lib_Browse::doesFileExist(target)) {
        const int answer = msgBox("A texture named " + name + " is already in your textures storage directory." +
                                      LIB_STRG::LineBreak + LIB_STRG::LineBreak + "Do you want to replace it?",
                                  vbYesNo | vbQuestion, ImportTitle);
        if (answer != vbYes) return std::nullopt;
    }
    try {
        kvr::copyFile(chosen, target);
    } catch (const kvr::rt::Error& e) {
        msgBox("The texture could not be copied to " + target + "." + LIB_STRG::LineBreak + e.description(),
               vbExclamation, ImportTitle);
        return std::nullopt;
    }
    // The folder's own search names the texture; a name it does not list
    // (another picture format) is the copy itself.
    const std::string found = Texture_Helper::findTextureFile(name);
    return found.empty() ? target : found;
}

}  // namespace features_editor
