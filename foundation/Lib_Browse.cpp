#include "Lib_Browse.h"

#include <filesystem>

#include "KnownFolders.h"
#include "PathLayer.h"

namespace Lib_Browse {

namespace fs = std::filesystem;

namespace {

bool isDir(const fs::path& p) {
    std::error_code ec;
    return fs::is_directory(p, ec);
}

std::string folderOf(int32_t folderId) {
    switch (folderId) {
    case CSIDL_DESKTOP: return kvr::folders::desktopDir().string();
    case CSIDL_PERSONAL:
    case CSIDL_MYDOCUMENTS: return kvr::folders::documentsDir().string();
    case CSIDL_APPDATA:
    case CSIDL_COMMON_APPDATA:
    case CSIDL_PROGRAM_FILES_COMMON: return kvr::folders::dataHome().string();
    default: return {};
    }
}

}  // namespace

bool doesFileExist(std::string_view path) {
    for (const fs::path& p : kvr::path::listMatching(path))
        if (!isDir(p)) return true;
    return false;
}

bool doesFolderExist(std::string_view path) {
    if (path.empty()) return false;
    if (path.back() == '/' || path.back() == '\\') path.remove_suffix(1);
    if (path.empty()) return isDir("/");
    for (const fs::path& p : kvr::path::listMatching(path))
        if (isDir(p)) return true;
    return false;
}

std::string getShellFolderPath(int32_t /*ownerWindow*/, int32_t folderId, int32_t /*options*/) {
    return folderOf(folderId);
}

std::string getSpecialFolderPath(int32_t folderId) { return folderOf(folderId); }

}  // namespace Lib_Browse
