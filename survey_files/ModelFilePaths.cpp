#include "ModelFilePaths.h"

#include <sys/stat.h>

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <system_error>
#include <vector>

#include "JobSettings.h"

namespace kvr::files {

namespace fs = std::filesystem;

std::string toInternal(std::string_view name) {
    std::string s(name);
    std::replace(s.begin(), s.end(), '\\', '/');
    return s;
}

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

namespace {

bool isRegularFile(const std::string& path) {
    struct stat st {};
    return ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

bool equalNoCase(std::string_view a, std::string_view b) {
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
           });
}

// The entry of `folder` whose name matches `part` without regard to case;
// the first in sorted order when several do.
std::optional<std::string> matchEntry(const std::string& folder, std::string_view part) {
    std::error_code ec;
    std::vector<std::string> hits;
    for (fs::directory_iterator it(folder.empty() ? "." : folder, ec), end; !ec && it != end; it.increment(ec)) {
        const std::string name = it->path().filename().string();
        if (equalNoCase(name, part)) hits.push_back(name);
    }
    if (hits.empty()) return std::nullopt;
    std::sort(hits.begin(), hits.end());
    return hits.front();
}

}  // namespace

std::optional<std::string> findFile(std::string_view name) {
    const std::string path = toInternal(name);
    if (path.empty()) return std::nullopt;
    const std::string_view leaf = fileNameOnly(path);
    if (leaf.empty() || leaf.front() == '.') return std::nullopt;
    if (isRegularFile(path)) return path;

    // Walk the components, matching each one without regard to case.
    std::string resolved;
    size_t start = 0;
    if (path.front() == '/') {
        resolved = "/";
        start = 1;
    }
    while (start <= path.size()) {
        const size_t slash = path.find('/', start);
        const std::string_view part =
            std::string_view(path).substr(start, slash == std::string::npos ? std::string::npos : slash - start);
        if (!part.empty()) {
            const std::string folder = resolved;
            std::string next;
            if (part == "." || part == "..") {
                next = std::string(part);
            } else if (fs::exists(fs::path(folder.empty() ? "." : folder) / std::string(part))) {
                next = std::string(part);
            } else {
                auto hit = matchEntry(folder, part);
                if (!hit) return std::nullopt;
                next = *hit;
            }
            resolved += next;
            if (slash != std::string::npos) resolved += '/';
        }
        if (slash == std::string::npos) break;
        start = slash + 1;
    }
    if (!isRegularFile(resolved)) return std::nullopt;
    return resolved;
}

std::string inCoordFolder(std::string_view name) {
    return addSeparator(kvr::JobFolder) + addSeparator(kvr::CoordFolderName) + std::string(name);
}

}  // namespace kvr::files
