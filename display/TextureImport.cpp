#include "TextureImport.h"

#include <QDir>
#include <QFileInfo>
#include <filesystem>
#include <system_error>

#include "AtomicWrite.h"
#include "Interaction.h"
#include "Texture_Helper.h"

namespace fs = std::filesystem;

namespace TextureImport {

bool insideFolder(const std::string& file, const std::string& folder) {
    const QString f = QDir::cleanPath(QFileInfo(QString::fromStdString(file)).absoluteFilePath());
    QString d = QDir::cleanPath(QFileInfo(QString::fromStdString(folder)).absoluteFilePath());
    if (!d.endsWith('/')) d += '/';
    return f.startsWith(d, Qt::CaseInsensitive);
}

std::optional<std::string> textureForSurface(const std::string& chosen, const std::string& textureFolder) {
    if (chosen.empty()) return std::nullopt;
    if (textureFolder.empty() || insideFolder(chosen, textureFolder)) return chosen;
    const int answer = kvr::ui::msgBox("The texture you have chosen does not reside within your textures storage "
                                       "directory\r\n\r\nWould you like to import the file?",
                                       kvr::ui::vbYesNo | kvr::ui::vbQuestion, "Import Texture?");
    if (answer != kvr::ui::vbYes) return chosen;  // used from where it lies

    const fs::path source(chosen);
    const fs::path target = fs::path(textureFolder) / source.filename();
    std::error_code ec;
    if (fs::exists(target, ec)) {
        const int replace = kvr::ui::msgBox("A texture named \"" + source.filename().string() +
                                                "\" is already in your textures storage directory.\r\n\r\n"
                                                "Would you like to replace it?",
                                            kvr::ui::vbYesNo | kvr::ui::vbQuestion, "Import Texture?");
        if (replace != kvr::ui::vbYes) return std::nullopt;
    }
    fs::create_directories(target.parent_path(), ec);
    // Copied beside the texture it replaces and then renamed over it: a
    // failure leaves the stored texture as it was.
    std::string bytes;
    int err = kvr::io::readWholeFile(source, bytes);
    if (!err) err = kvr::io::replaceFileContents(target, bytes);
    if (err) {
        kvr::ui::msgBox("The texture could not be copied into your textures storage directory:\r\n" +
                            kvr::io::failureText(err) +
                            "\r\n\r\nThe surface keeps its texture.",
                        kvr::ui::vbExclamation, "Import Texture?");
        return std::nullopt;
    }
    const std::string found = Texture_Helper::findTextureFile(target.string());
    return found.empty() ? target.string() : found;
}

}  // namespace TextureImport
