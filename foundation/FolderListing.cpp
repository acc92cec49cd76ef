#include "FolderListing.h"

#include <algorithm>
#include <system_error>

#include "PathLayer.h"
#include "RtText.h"

namespace kvr::search {

namespace fs = std::filesystem;

namespace {

// UTF-8 text as code points (a stray byte stands for itself).
std::u32string codePoints(std::string_view s) {
    std::u32string out;
    out.reserve(s.size());
    for (size_t i = 0; i < s.size();) {
        const unsigned char c = static_cast<unsigned char>(s[i]);
        const size_t n = rt::charBytes(s, i);
        char32_t cp = c;
        if (n == 2) cp = ((c & 0x1Fu) << 6) | (s[i + 1] & 0x3Fu);
        else if (n == 3) cp = ((c & 0x0Fu) << 12) | ((s[i + 1] & 0x3Fu) << 6) | (s[i + 2] & 0x3Fu);
        else if (n == 4)
            cp = ((c & 0x07u) << 18) | ((s[i + 1] & 0x3Fu) << 12) | ((s[i + 2] & 0x3Fu) << 6) | (s[i + 3] & 0x3Fu);
        out.push_back(cp);
        i += n;
    }
    return out;
}

// "*" and "?" over code points; the classic two-pointer walk with one
// backtrack point, linear in practice.
bool glob(const std::u32string& p, const std::u32string& n) {
    size_t pi = 0, ni = 0, star = std::u32string::npos, mark = 0;
    while (ni < n.size()) {
        if (pi < p.size() && (p[pi] == U'?' || p[pi] == n[ni])) {
            ++pi;
            ++ni;
        } else if (pi < p.size() && p[pi] == U'*') {
            star = pi++;
            mark = ni;
        } else if (star != std::u32string::npos) {
            pi = star + 1;
            ni = ++mark;
        } else {
            return false;
        }
    }
    while (pi < p.size() && p[pi] == U'*') ++pi;
    return pi == p.size();
}

}  // namespace

bool matchesPattern(std::string_view pattern, std::string_view name) {
    if (pattern == "*.*" || pattern == "*") return true;
    const std::u32string n = codePoints(rt::UCase(name));
    const std::u32string p = codePoints(rt::UCase(pattern));
    if (!p.empty() && p.back() == U'.') {
        std::u32string base = p;
        while (!base.empty() && base.back() == U'.') base.pop_back();
        if (n.find(U'.') == std::u32string::npos && glob(base, n)) return true;
    }
    return glob(p, n);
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
