#include "Lib_UNC.h"

#include "Errors.h"
#include "GlobalState.h"
#include "RtText.h"

namespace Lib_UNC {

namespace {

std::vector<DriveEntry>& table() {
    static std::vector<DriveEntry> drives;
    return drives;
}

[[maybe_unused]] const bool registered = kvr::rt::registerStateReset([] { table().clear(); });

bool isSep(char c) { return c == '\\' || c == '/'; }

std::string lower(std::string_view s) { return kvr::rt::LCase(std::string(s)); }

// A network path with "\" separators, as shares are recorded.
std::string backslashed(std::string_view s) {
    std::string out(s);
    for (char& c : out)
        if (c == '/') c = '\\';
    return out;
}

// Every occurrence of `what` in `text` replaced by `with`.
std::string replaceAll(std::string text, const std::string& what, const std::string& with) {
    if (what.empty()) return text;
    for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + with.size()))
        text.replace(at, what.size(), with);
    return text;
}

}  // namespace

void setDriveTable(std::vector<DriveEntry> drives) { table() = std::move(drives); }
const std::vector<DriveEntry>& driveTable() { return table(); }

bool isNetworkPath(std::string_view path) {
    return path.size() > 2 && isSep(path[0]) && isSep(path[1]) && !isSep(path[2]);
}

std::string getDriveRoots() {
    constexpr size_t kBuffer = 104;
    std::string roots;
    for (const DriveEntry& d : table()) {
        roots += d.root;
        roots.push_back('\0');
    }
    // The list and its closing NUL must fit the buffer.
    if (roots.size() + 1 > kBuffer) return {};
    return roots;
}

std::string getRemoteName(std::string_view drive) {
    for (const DriveEntry& d : table()) {
        if (d.remote && d.root.size() >= 2 && kvr::rt::equalsNoCase(d.root.substr(0, 2), drive))
            return d.remoteName.substr(0, 259);
    }
    return {};
}

std::string findMappedDrive(std::string_view path, std::string& remoteName) {
    if (!isNetworkPath(path)) {
        remoteName.clear();
        return std::string(path);
    }
    const std::string roots = getDriveRoots();
    const std::string lowerPath = lower(backslashed(path));
    size_t start = 0;
    while (start < roots.size()) {
        const size_t end = roots.find('\0', start);
        const std::string root = roots.substr(start, end - start);
        start = end + 1;
        bool remote = false;
        for (const DriveEntry& d : table())
            if (d.root == root) remote = d.remote;
        if (!remote) continue;
        const std::string name = getRemoteName(root.substr(0, 2));
        // A drive whose share cannot be read would match every path.
        if (name.empty()) continue;
        if (lowerPath.starts_with(lower(backslashed(name)))) {
            remoteName = name;
            return root;
        }
    }
    return {};
}

std::string toDriveForm(std::string_view path) {
    if (!(path.size() >= 2 && isSep(path[0]) && isSep(path[1]))) return std::string(path);
    std::string remote;
    const std::string root = findMappedDrive(path, remote);
    if (root.empty() || remote.empty()) return std::string(path);
    const std::string r = lower(backslashed(remote));
    return replaceAll(lower(backslashed(path)), r + "\\", lower(root));
}

std::string ContvertFromUNC(std::string_view path) {
    std::string result;
    Errors::StepRunner run("ContvertFromUNC");
    if (!run.step([&] { result = toDriveForm(path); })) return {};
    if (result.size() < 4 || result[result.size() - 4] != '.') return result;
    // Drop the file name: everything from the last separator on.
    const size_t last = result.find_last_of("\\/");
    return last == std::string::npos ? std::string() : result.substr(0, last);
}

}  // namespace Lib_UNC
