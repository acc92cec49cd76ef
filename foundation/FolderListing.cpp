#include "FolderListing.h"

#include <algorithm>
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

std::vector<Entry> listEntries(const fs::path& dir, const fs::path& root) {
    std::vector<Entry> out;
    std::error_code ec;
    fs::directory_iterator it(dir, fs::directory_options::skip_permission_denied, ec);
    if (ec) return out;
    for (const fs::directory_iterator end; it != end; it.increment(ec)) {
        if (ec) break;
        const fs::directory_entry& e = *it;
        std::error_code ec2;
        Entry entry;
        entry.name = e.path().filename().string();
        if (e.is_symlink(ec2)) {
            const fs::path target = fs::canonical(e.path(), ec2);
            if (ec2) continue;  // dangling
            if (fs::is_directory(target, ec2)) continue;
            if (!isInside(target, root)) continue;
            entry.folder = false;
        } else {
            entry.folder = e.is_directory(ec2);
        }
        out.push_back(std::move(entry));
    }
    std::sort(out.begin(), out.end(), [](const Entry& a, const Entry& b) {
        const int c = rt::compareNoCase(a.name, b.name);
        return c != 0 ? c < 0 : a.name < b.name;
    });
    return out;
}

std::string withTrailingSlash(std::string_view folder) {
    std::string s = path::toSlashes(folder);
    if (s.empty() || s.back() != '/') s += '/';
    return s;
}

}  // namespace kvr::search
