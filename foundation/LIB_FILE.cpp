#include "LIB_FILE.h"

#include <filesystem>

#include "PathLayer.h"

namespace LIB_FILE {

void splitPath(const std::string& path, std::string& basePath, std::string& outerFolder, std::string& innerFolder,
               std::string& fileName, std::string& extension) {
    auto isSep = [](char ch) { return ch == '\\' || ch == '/'; };
    // 1-based positions of the last three separators (0 when missing).
    size_t c = 0, b = 0, a = 0;
    for (size_t i = path.size(); i > 0; --i) {
        if (!isSep(path[i - 1])) continue;
        if (c == 0) c = i;
        else if (b == 0) b = i;
        else {
            a = i;
            break;
        }
    }
    basePath = a > 0 ? path.substr(0, a - 1) : std::string();
    outerFolder = b > 0 ? path.substr(a, b - a - 1) : std::string();
    innerFolder = c > 0 ? path.substr(b, c - b - 1) : std::string();
    fileName = path.substr(c);
    extension.clear();
    if (const size_t dot = fileName.find('.'); dot != std::string::npos) {
        extension = fileName.substr(dot + 1);
        fileName.resize(dot);
    }
}

bool fileExists(const std::string& path) {
    try {
        for (const auto& entry : kvr::path::listMatching(path)) {
            std::error_code ec;
            const std::string name = entry.filename().string();
            if (!name.empty() && name[0] != '.' && std::filesystem::is_regular_file(entry, ec)) return true;
        }
    } catch (...) {
    }
    return false;
}

}  // namespace LIB_FILE
