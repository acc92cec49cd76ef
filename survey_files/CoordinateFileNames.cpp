#include "CoordinateFileNames.h"

#include <QString>

#include <algorithm>
#include <filesystem>
#include <system_error>
#include <vector>

#include "GlobalState.h"

namespace fs = std::filesystem;

namespace kvr::gpf {

namespace {

bool isRegularFile(const std::string& path) {
    std::error_code ec;
    return fs::is_regular_file(fs::path(path), ec);
}

bool isFolder(const std::string& path) {
    std::error_code ec;
    return fs::is_directory(fs::path(path), ec);
}

bool sameNoCase(const std::string& a, const std::string& b) {
    if (a.size() == b.size() &&
        std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
            return (static_cast<unsigned char>(x) < 0x80 && static_cast<unsigned char>(y) < 0x80)
                       ? std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y))
                       : x == y;
        }))
        return true;
    return QString::fromUtf8(a.data(), static_cast<qsizetype>(a.size()))
               .compare(QString::fromUtf8(b.data(), static_cast<qsizetype>(b.size())), Qt::CaseInsensitive) == 0;
}

// The entry of the folder whose name matches without regard to case.
std::string matchInFolder(const std::string& folder, const std::string& name) {
    std::error_code ec;
    std::vector<std::string> matches;
    for (fs::directory_iterator it(folder.empty() ? fs::path(".") : fs::path(folder), ec), end; !ec && it != end;
         it.increment(ec)) {
        const std::string entry = it->path().filename().string();
        if (sameNoCase(entry, name)) matches.push_back(entry);
    }
    if (matches.empty()) return {};
    std::sort(matches.begin(), matches.end());
    return matches.front();
}

}  // namespace

std::string withSlashes(const std::string& path) {
    std::string s = path;
    std::replace(s.begin(), s.end(), '\\', '/');
    return s;
}

bool fileNameHasFullStop(const std::string& path) {
    const std::string s = withSlashes(path);
    const size_t slash = s.rfind('/');
    return s.find('.', slash == std::string::npos ? 0 : slash + 1) != std::string::npos;
}

std::string findFileNoCase(const std::string& rawPath) {
    const std::string path = withSlashes(rawPath);
    if (path.empty()) return {};
    if (isRegularFile(path)) return path;

    std::string built;
    size_t pos = 0;
    if (path[0] == '/') {
        built = "/";
        pos = 1;
    }
    while (pos <= path.size()) {
        size_t next = path.find('/', pos);
        if (next == std::string::npos) next = path.size();
        const std::string comp = path.substr(pos, next - pos);
        const bool last = next == path.size();
        pos = next + 1;
        if (comp.empty()) {
            if (last) return {};
            continue;
        }
        const std::string folder = built;
        std::string candidate = built.empty() || built.back() == '/' ? built + comp : built + "/" + comp;
        const bool exists = last ? isRegularFile(candidate) : isFolder(candidate);
        if (!exists) {
            if (comp == "." || comp == "..") return {};
            const std::string match = matchInFolder(folder, comp);
            if (match.empty()) return {};
            candidate = built.empty() || built.back() == '/' ? built + match : built + "/" + match;
            if (last ? !isRegularFile(candidate) : !isFolder(candidate)) return {};
        }
        built = candidate;
        if (last) return built;
    }
    return {};
}

}  // namespace kvr::gpf

namespace BIGGPFIN {

namespace {

std::function<std::string()>& folderSource() {
    static std::function<std::string()> source;
    return source;
}

const bool registered = kvr::rt::registerStateReset([] { folderSource() = nullptr; });

}  // namespace

void setCoordinateFolderSource(std::function<std::string()> source) { folderSource() = std::move(source); }

std::string resolveCoordinateFileName(const std::string& name) {
    (void)registered;
    std::string n = kvr::gpf::withSlashes(name);
    if (!kvr::gpf::fileNameHasFullStop(n)) n += ".GPF";
    if (n.find('/') == std::string::npos && folderSource()) {
        std::string folder = kvr::gpf::withSlashes(folderSource()());
        if (!folder.empty()) {
            if (folder.back() != '/') folder += '/';
            const std::string found = kvr::gpf::findFileNoCase(folder + n);
            if (!found.empty()) return found;
        }
    }
    const std::string found = kvr::gpf::findFileNoCase(n);
    return found.empty() ? n : found;
}

}  // namespace BIGGPFIN
