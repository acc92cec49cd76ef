#include "Lib_BrowseChoosers.h"

#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <filesystem>

#include "GlobalState.h"
#include "Interaction.h"
#include "JobSettings.h"
#include "PathLayer.h"

namespace Lib_Browse {

namespace {

FileChooser fileChooser;
FolderChooser folderChooser;

const bool registered = kvr::rt::registerStateReset([] {
    fileChooser = nullptr;
    folderChooser = nullptr;
});

std::string trimmedLower(const std::string& text) {
    const auto first = text.find_first_not_of(" \t");
    if (first == std::string::npos) return {};
    std::string t = text.substr(first, text.find_last_not_of(" \t") - first + 1);
    std::transform(t.begin(), t.end(), t.begin(), [](unsigned char c) { return char(std::tolower(c)); });
    return t;
}

// The folder as found on disk (letter case ignored), else as given with "/".
std::string onDisk(const std::string& folder) {
    const auto found = kvr::path::resolveExisting(folder);
    return found ? found->string() : kvr::path::toSlashes(folder);
}

// Platform texts end at their first NUL character.
std::string cutAtNul(const std::string& text) { return text.substr(0, text.find('\0')); }

bool canList(const std::string& folder) {
    std::error_code ec;
    return !folder.empty() && std::filesystem::is_directory(folder, ec) && ::access(folder.c_str(), R_OK | X_OK) == 0;
}

}  // namespace

FileChooser setFileChooser(FileChooser chooser) {
    (void)registered;
    std::swap(fileChooser, chooser);
    return chooser;
}

FolderChooser setFolderChooser(FolderChooser chooser) {
    (void)registered;
    std::swap(folderChooser, chooser);
    return chooser;
}

FileChooserRequest fileRequest(QWidget* owner, const std::string& startFile, const std::string& title,
                               const std::string& filter, const std::string& folder) {
    FileChooserRequest r;
    r.owner = owner;
    r.folder = onDisk(folder.empty() ? kvr::JobFolder : folder);
    if (r.folder.empty() || r.folder.back() != '/') r.folder += '/';
    r.filter = filter;
    if (r.filter.empty() || r.filter.back() != '|') r.filter += '|';
    r.title = trimmedLower(title);
    r.startFile = trimmedLower(startFile);
    return r;
}

std::string browseForFile(QWidget* owner, const std::string& startFile, const std::string& title,
                          const std::string& filter, const std::string& /*defaultExtension*/,
                          const std::string& folder) {
    if (!fileChooser) return {};
    return cutAtNul(fileChooser(fileRequest(owner, startFile, title, filter, folder)));
}

std::string readableFolder(const std::string& folder) {
    std::filesystem::path p = onDisk(folder);
    for (int i = 0; i < 256 && !p.empty(); ++i) {
        if (canList(p.string())) return p.string();
        if (p == p.parent_path()) break;
        p = p.parent_path();
    }
    return {};
}

std::string browseForFolder(QWidget* owner, const std::string& title, const std::string& startFolder) {
    if (!folderChooser) return {};
    const std::string chosen = cutAtNul(folderChooser({owner, title, readableFolder(startFolder)}));
    if (chosen.empty()) return {};
    if (!canList(chosen)) {
        kvr::ui::msgBox("The folder " + chosen + " cannot be read.", kvr::ui::vbExclamation, title);
        return {};
    }
    return chosen;
}

std::string choosePictureFile(const FileChooserRequest& request) {
    if (!fileChooser) return {};
    FileChooserRequest r = request;
    r.thumbnails = true;
    return cutAtNul(fileChooser(r));
}

}  // namespace Lib_Browse
