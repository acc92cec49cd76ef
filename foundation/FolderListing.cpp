#include "FolderListing.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>

#include <algorithm>
#include <memory>
#include <system_error>

#include "PathLayer.h"
#include "RtText.h"

namespace kvr::search {

namespace fs = std::filesystem;


bool matchesPattern(std::string_view pattern, std::string_view name) {
    return path::matchesWildcard(pattern, name);
}

bool matchesPatternList(std::string_view list, std::string_view name) {
    size_t start = 0;
    while (start <= list.size()) {
        size_t end = list.find(';', start);
        if (end == std::string_view::npos) end = list.size();
        std::string_view one = list.substr(start, end - start);
        while (!one.empty() && one.front() == ' ') one.remove_prefix(1);
        if (!one.empty() && matchesPattern(one, name)) return true;
        if (end == list.size()) break;
        start = end + 1;
    }
    return false;
}

std::optional<fs::path> resolveFolder(std::string_view folder) {
    if (folder.empty()) return std::nullopt;
    const auto found = path::resolveExisting(folder);
    if (!found) return std::nullopt;
    std::error_code ec;
    if (!fs::is_directory(*found, ec)) return std::nullopt;
    fs::path canon = fs::canonical(*found, ec);
    if (ec) return std::nullopt;
    return canon;
}

namespace {

bool isInside(const fs::path& p, const fs::path& root) {
    auto pi = p.begin();
    for (auto ri = root.begin(); ri != root.end(); ++ri, ++pi) {
        if (ri->empty()) continue;  // a trailing separator of the root
        if (pi == p.end() || *pi != *ri) return false;
    }
    return true;
}

}  // namespace

void listEntries(const fs::path& dir, const fs::path& root, std::vector<Entry>& out) {
    out.clear();
    // The folder is read with the system's directory stream: each entry
    // comes with its name and, on the usual file systems, its type, so a
    // large folder is listed without building a path or asking for the
    // status of every entry.
    DIR* stream = ::opendir(dir.c_str());
    if (!stream) return;
    const auto closer = std::unique_ptr<DIR, int (*)(DIR*)>(stream, ::closedir);
    const int dirFd = ::dirfd(stream);
    while (const dirent* d = ::readdir(stream)) {
        const char* n = d->d_name;
        if (n[0] == '.' && (n[1] == 0 || (n[1] == '.' && n[2] == 0))) continue;
        Entry entry;
        entry.name = n;
        unsigned char type = d->d_type;
        if (type == DT_UNKNOWN) {
            struct stat st {};
            if (::fstatat(dirFd, n, &st, AT_SYMLINK_NOFOLLOW) != 0) continue;
            type = S_ISLNK(st.st_mode) ? DT_LNK : S_ISDIR(st.st_mode) ? DT_DIR : DT_REG;
        }
        if (type == DT_LNK) {
            std::error_code ec2;
            const fs::path target = fs::canonical(dir / entry.name, ec2);
            if (ec2) continue;  // dangling
            if (fs::is_directory(target, ec2)) continue;
            if (!isInside(target, root)) continue;
            entry.folder = false;
        } else {
            entry.folder = type == DT_DIR;
        }
        entry.ascii = std::all_of(entry.name.begin(), entry.name.end(),
                                  [](char c) { return static_cast<unsigned char>(c) < 0x80; });
        out.push_back(std::move(entry));
    }
    // Two plain-ASCII names (nearly all) compare letter by letter in lower
    // case, which is compareNoCase's order for them without its scans for
    // other characters; the rest go through compareNoCase.
    std::sort(out.begin(), out.end(), [](const Entry& a, const Entry& b) {
        int c = 0;
        if (a.ascii && b.ascii) {
            const size_t n = std::min(a.name.size(), b.name.size());
            for (size_t i = 0; i < n && c == 0; ++i) {
                unsigned char x = static_cast<unsigned char>(a.name[i]), y = static_cast<unsigned char>(b.name[i]);
                if (x >= 'A' && x <= 'Z') x = static_cast<unsigned char>(x - 'A' + 'a');
                if (y >= 'A' && y <= 'Z') y = static_cast<unsigned char>(y - 'A' + 'a');
                if (x != y) c = x < y ? -1 : 1;
            }
            if (c == 0 && a.name.size() != b.name.size()) c = a.name.size() < b.name.size() ? -1 : 1;
        } else {
            c = rt::compareNoCase(a.name, b.name);
        }
        return c != 0 ? c < 0 : a.name < b.name;
    });
}

std::vector<Entry> listEntries(const fs::path& dir, const fs::path& root) {
    std::vector<Entry> out;
    listEntries(dir, root, out);
    return out;
}

std::string withTrailingSlash(std::string_view folder) {
    std::string s = path::toSlashes(folder);
    if (s.empty() || s.back() != '/') s += '/';
    return s;
}

}  // namespace kvr::search
