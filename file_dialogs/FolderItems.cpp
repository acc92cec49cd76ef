/*
 * Builds the rows of the file list: a folder's entries, the mounted volumes, and the folder text
 * as the list gives it. listFolder reads a directory with one status call per entry, keeps
 * subfolders and the files that match one of the splitPatterns results, fills in name, kind, size
 * and time, then sorts folders first. listVolumes reads the process's mount table, skipping pseudo
 * file systems other than the root and mount points already seen. Whether extensions are hidden is
 * read from the registry layer's setting on each listing.
 */
#include "FolderItems.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <fstream>
#include <set>
#include <sstream>

#include "KnownFolders.h"
#include "PathLayer.h"
#include "RegistryStore.h"
#include "RtNumber.h"
#include "RtText.h"
#include "cRegistry.h"

namespace kvr::file_dialogs {

namespace {

// Only blanks and tabs are trimmed; a text of nothing else gives "".
std::string trimmed(const std::string& s) {
    const size_t a = s.find_first_not_of(" \t");
    if (a == std::string::npos) return {};
    const size_t b = s.find_last_not_of(" \t");
    return s.substr(a, b - a + 1);
}

// "site.gpf" gives "GPF File"; a name without a full stop, or ending in one, gives "File";
// ".bashrc" gives "BASHRC File".
std::string kindOf(const std::string& name) {
    const size_t dot = name.rfind('.');
    if (dot == std::string::npos || dot + 1 == name.size()) return "File";
    return rt::UCase(name.substr(dot + 1)) + " File";
}

// Mount points are written with octal escapes for blanks and the like.
std::string unescapeMount(const std::string& s) {
    std::string out;
    for (size_t i = 0; i < s.size(); ++i) {
        if (s[i] == '\\' && i + 3 < s.size() + 0 && std::isdigit(static_cast<unsigned char>(s[i + 1]))) {
            // Three octal digits after the backslash make one character: "/mnt/my\040disk" gives
            // "/mnt/my disk".
            out += static_cast<char>(std::stoi(s.substr(i + 1, 3), nullptr, 8));
            i += 3;
        } else {
            out += s[i];
        }
    }
    return out;
}

// A file's name as a list that hides extensions shows it: without the part
// from its last full stop ("site.gpf" shows as "site"); a name whose only
// full stop leads it, or ends it, shows whole.
std::string withoutExtension(const std::string& name) {
    const size_t dot = name.rfind('.');
    if (dot == std::string::npos || dot == 0 || dot + 1 == name.size()) return name;
    return name.substr(0, dot);
}

}  // namespace

bool hidesKnownExtensions() {
    // Any exception from the registry layer reads as false.
    try {
        cRegistry reg;
        reg.setClassKey(reg::HKEY_CURRENT_USER);
        reg.setSectionKey("Software\\Microsoft\\Windows\\CurrentVersion\\Explorer\\Advanced");
        reg.setValueKey("HideFileExt");
        const std::string text = reg.Value().toText();
        if (text.empty()) return false;
        const std::string lower = rt::LCase(text);
        // "True" in any letter case is true; "0" is false, and "5" is true.
        if (lower == "true") return true;
        if (lower == "false" || !rt::IsNumeric(text)) return false;
        return rt::Val(text) != 0;
    } catch (...) {
        return false;
    }
}

// "*.GPF; *.TXT" gives "*.GPF" and "*.TXT"; "" and " ; " give "*.*".
std::vector<std::string> splitPatterns(const std::string& pattern) {
    std::vector<std::string> out;
    size_t start = 0;
    while (start <= pattern.size()) {
        const size_t at = pattern.find(';', start);
        std::string one = trimmed(pattern.substr(start, at == std::string::npos ? std::string::npos : at - start));
        if (!one.empty()) out.push_back(one);
        if (at == std::string::npos) break;
        start = at + 1;
    }
    if (out.empty()) out.push_back("*.*");
    return out;
}

std::string normalFolder(const std::string& folder) {
    if (folder.empty() || isVirtualFolder(folder)) return folder;
    std::string f = path::toSlashes(folder);
    // Only absolute paths are normalised lexically: "/a/./b/../c/" gives "/a/c/".
    if (!f.empty() && f.front() == '/') f = std::filesystem::path(f).lexically_normal().string();
    if (auto found = path::resolveExisting(f)) f = found->string();
    while (f.size() > 1 && f.back() == '/') f.pop_back();
    return f;
}

std::string folderOfVirtual(const std::string& folder) {
    if (folder == DesktopFolder) return folders::desktopDir().string();
    return {};
}

std::vector<FileViewItem> listFolder(const std::string& folder, const std::string& pattern) {
    std::vector<FileViewItem> items;
    // An empty folder, as a virtual folder with no real folder gives, lists nothing.
    if (folder.empty()) return items;
    const std::vector<std::string> patterns = splitPatterns(pattern);
    DIR* dir = ::opendir(folder.c_str());
    if (!dir) return items;
    // fstatat against the open directory's descriptor needs no full path per entry; flag 0 follows
    // links, so a link to a folder lists as a folder.
    const int fd = ::dirfd(dir);
    const std::string base = folder.back() == '/' ? folder : folder + "/";
    // The setting is read once for each listing, not once per entry.
    const bool hide = hidesKnownExtensions();
    while (const dirent* e = ::readdir(dir)) {
        const std::string name = e->d_name;
        if (name == "." || name == "..") continue;
        struct stat st {};
        if (::fstatat(fd, e->d_name, &st, 0) != 0) {
            // A dangling link or an entry gone meanwhile: listed as a file.
            st = {};
            st.st_mode = S_IFREG;
        }
        FileViewItem item;
        item.isFolder = S_ISDIR(st.st_mode);
        if (!item.isFolder) {
            bool match = false;
            // A shortcut shows with the files of its target's type
            // ("site.gpf.lnk" under "*.GPF").
            const bool shortcut = name.size() > 4 && rt::LCase(name.substr(name.size() - 4)) == ".lnk";
            for (const std::string& p : patterns)
                if (path::matchesWildcard(p, name) ||
                    (shortcut && path::matchesWildcard(p, std::string_view(name).substr(0, name.size() - 4)))) {
                    match = true;
                    break;
                }
            if (!match) continue;
        }
        // Only file names lose their extension; the full path keeps the real name.
        item.name = hide && !item.isFolder ? withoutExtension(name) : name;
        item.fullPath = base + name;
        item.description = item.isFolder ? "File folder" : kindOf(name);
        // Folders always have size 0 but keep their modified time.
        item.size = item.isFolder ? 0 : static_cast<std::uintmax_t>(st.st_size);
        item.modified = static_cast<std::int64_t>(st.st_mtime);
        items.push_back(std::move(item));
    }
    ::closedir(dir);
    // Sorted on keys made once: folders first, then by name without regard
    // to letter case.
    std::vector<std::pair<std::string, size_t>> keys(items.size());
    // Each key is "0" for a folder or "1" for a file, then the name in lower case; names that
    // differ only in case fall back to the raw bytes, so "A" sorts before "a".
    for (size_t i = 0; i < items.size(); ++i) keys[i] = {(items[i].isFolder ? "0" : "1") + rt::LCase(items[i].name), i};
    std::sort(keys.begin(), keys.end(), [&](const auto& a, const auto& b) {
        return a.first != b.first ? a.first < b.first : items[a.second].name < items[b.second].name;
    });
    std::vector<FileViewItem> sorted;
    sorted.reserve(items.size());
    // Items are moved into key order, leaving the old vector's items empty.
    for (const auto& k : keys) sorted.push_back(std::move(items[k.second]));
    return sorted;
}

std::vector<FileViewItem> listVolumes() {
    static const std::set<std::string> virtualKinds = {
        "proc", "sysfs", "devtmpfs", "devpts", "tmpfs", "cgroup", "cgroup2", "securityfs", "pstore", "bpf",
        "debugfs", "tracefs", "mqueue", "hugetlbfs", "configfs", "fusectl", "autofs", "binfmt_misc", "overlay",
        "nsfs", "rpc_pipefs", "efivarfs", "ramfs", "squashfs"};
    std::vector<FileViewItem> items;
    std::set<std::string> seen;
    std::ifstream mounts("/proc/self/mounts");
    std::string line;
    while (std::getline(mounts, line)) {
        std::istringstream in(line);
        std::string device, point, kind;
        if (!(in >> device >> point >> kind)) continue;
        point = unescapeMount(point);
        // A pseudo file system is skipped unless it is mounted at the root.
        if (point != "/" && virtualKinds.count(kind)) continue;
        // A mount point mounted more than once is listed once, from its first line.
        if (!seen.insert(point).second) continue;
        FileViewItem item;
        item.isFolder = true;
        item.fullPath = point;
        // The name is the last part of the mount point: "/mnt/usb" gives "usb".
        item.name = point == "/" ? "/" : point.substr(point.rfind('/') + 1);
        item.description = "Volume (" + kind + ")";
        items.push_back(std::move(item));
    }
    // When no line gives a mount point, as with a missing mount table, the root alone is listed.
    if (seen.empty()) items.push_back({"/", "/", true, "Volume", 0, 0});
    std::sort(items.begin(), items.end(), [](const FileViewItem& a, const FileViewItem& b) {
        // The root sorts first, the others by mount point in byte order.
        if ((a.fullPath == "/") != (b.fullPath == "/")) return a.fullPath == "/";
        return a.fullPath < b.fullPath;
    });
    return items;
}

}  // namespace kvr::file_dialogs
