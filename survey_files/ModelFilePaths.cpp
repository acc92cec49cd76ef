#include "ModelFilePaths.h"

#include <sys/stat.h>

#include "JobSettings.h"
#include "PathLayer.h"

namespace kvr::files {

bool hasFolder(std::string_view name) { return name.find_first_of("/\\") != std::string_view::npos; }

size_t lastSeparator(std::string_view name) { return name.find_last_of("/\\"); }

std::string_view fileNameOnly(std::string_view name) {
    const size_t p = lastSeparator(name);
    return p == std::string_view::npos ? name : name.substr(p + 1);
}

std::string addSeparator(std::string_view folder) {
    std::string s(folder);
    if (!s.empty() && s.back() != '/' && s.back() != '\\') s += '/';
    return s;
}

std::optional<std::string> findFile(std::string_view name) {
    const std::string_view leaf = fileNameOnly(name);
    if (leaf.empty() || leaf.front() == '.') return std::nullopt;
    const auto found = kvr::path::resolveExisting(name);
    if (!found) return std::nullopt;
    struct stat st {};
    if (::stat(found->c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return std::nullopt;
    return found->string();
}

std::string inCoordFolder(std::string_view name) {
    return addSeparator(kvr::JobFolder) + addSeparator(kvr::CoordFolderName) + std::string(name);
}

}  // namespace kvr::files
