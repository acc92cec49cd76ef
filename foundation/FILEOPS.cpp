#include "FILEOPS.h"

#include "Lib_Browse.h"

namespace FILEOPS {

namespace {
constexpr size_t PathLimit = 4096;
}

std::string addBackslash(std::string_view path) {
    if (path.empty() || path.size() >= PathLimit) return std::string(path);
    if (path.back() == '/' || path.back() == '\\') return std::string(path);
    return std::string(path) + "/";
}

std::string getFileNameOnly(std::string_view path) {
    const size_t sep = path.find_last_of("\\/");
    return std::string(sep == std::string_view::npos ? path : path.substr(sep + 1));
}

std::string stripFolderPath(std::string_view path) { return getFileNameOnly(path); }

bool dirExists(std::string_view path) { return Lib_Browse::doesFolderExist(path); }

}  // namespace FILEOPS
