#include "PathLayer.h"

#include <algorithm>

#include "RtText.h"

namespace kvr::path {

namespace fs = std::filesystem;

namespace {

bool existsNoThrow(const fs::path& p) {
    std::error_code ec;
    return fs::exists(p, ec);
}

bool isDirNoThrow(const fs::path& p) {
    std::error_code ec;
    return fs::is_directory(p, ec);
}

// Names in `dir`, sorted, "." and ".." left out; empty when it cannot be listed.
std::vector<std::string> namesIn(const fs::path& dir) {
    std::vector<std::string> names;
    std::error_code ec;
    fs::directory_iterator it(dir.empty() ? fs::path(".") : dir, ec);
    if (ec) return names;
    for (const fs::directory_iterator end; it != end; it.increment(ec)) {
        if (ec) break;
        names.push_back(it->path().filename().string());
    }
    std::sort(names.begin(), names.end());
    return names;
}

// Decodes UTF-8 into code points; a stray byte stands for itself.
std::u32string codePoints(std::string_view s) {
    std::u32string out;
    for (size_t i = 0; i < s.size();) {
        const size_t n = kvr::rt::charBytes(s, i);
        const auto b0 = static_cast<unsigned char>(s[i]);
        char32_t c = b0;
        if (n == 2) c = (b0 & 0x1F) << 6 | (s[i + 1] & 0x3F);
        else if (n == 3) c = (b0 & 0x0F) << 12 | (s[i + 1] & 0x3F) << 6 | (s[i + 2] & 0x3F);
        else if (n == 4) c = (b0 & 0x07) << 18 | (s[i + 1] & 0x3F) << 12 | (s[i + 2] & 0x3F) << 6 | (s[i + 3] & 0x3F);
        out.push_back(c);
        i += n;
    }
    return out;
}

bool globMatch(const std::u32string& p, const std::u32string& s) {
    size_t pi = 0, si = 0, starP = std::u32string::npos, starS = 0;
    while (si < s.size()) {
        if (pi < p.size() && (p[pi] == U'?' || p[pi] == s[si])) {
            ++pi;
            ++si;
        } else if (pi < p.size() && p[pi] == U'*') {
            starP = pi++;
            starS = si;
        } else if (starP != std::u32string::npos) {
            pi = starP + 1;
            si = ++starS;
        } else {
            return false;
        }
    }
    while (pi < p.size() && p[pi] == U'*') ++pi;
    return pi == p.size();
}

}  // namespace

std::string toSlashes(std::string_view name) {
    std::string s(name);
    std::replace(s.begin(), s.end(), '\\', '/');
    return s;
}

bool startsWithDrive(std::string_view name) {
    return name.size() >= 2 && name[1] == ':' &&
           ((name[0] >= 'A' && name[0] <= 'Z') || (name[0] >= 'a' && name[0] <= 'z'));
}

bool hasWildcard(std::string_view name) {
    const std::string s = toSlashes(name);
    const size_t slash = s.rfind('/');
    const std::string_view last = std::string_view(s).substr(slash == std::string::npos ? 0 : slash + 1);
    return last.find_first_of("*?") != std::string_view::npos;
}

std::optional<fs::path> resolveExisting(std::string_view name) {
    if (name.empty() || startsWithDrive(name)) return std::nullopt;
    const fs::path given(toSlashes(name));
    const bool wantDir = !given.has_filename();
    if (existsNoThrow(given)) {
        if (wantDir && !isDirNoThrow(given)) return std::nullopt;
        return given;
    }
    fs::path cur;
    for (const fs::path& part : given) {
        const std::string comp = part.string();
        if (comp.empty()) continue;  // the trailing separator
        if (part == given.root_directory() || part == given.root_name() || comp == "." || comp == "..") {
            cur /= part;
            continue;
        }
        if (existsNoThrow(cur / part)) {
            cur /= part;
            continue;
        }
        if (!cur.empty() && !isDirNoThrow(cur)) return std::nullopt;
        std::optional<std::string> found;
        for (const std::string& entry : namesIn(cur))
            if (kvr::rt::equalsNoCase(entry, comp)) {
                found = entry;
                break;
            }
        if (!found) return std::nullopt;
        cur /= *found;
    }
    if (cur.empty() || (wantDir && !isDirNoThrow(cur))) return std::nullopt;
    return cur;
}

std::optional<fs::path> resolveForWrite(std::string_view name) {
    if (name.empty() || startsWithDrive(name)) return std::nullopt;
    const fs::path given(toSlashes(name));
    if (!given.has_filename()) return std::nullopt;
    const fs::path leaf = given.filename();
    fs::path folder;
    if (given.has_parent_path()) {
        auto dir = resolveExisting(given.parent_path().string());
        if (!dir || !isDirNoThrow(*dir)) return std::nullopt;
        folder = *dir;
    }
    if (existsNoThrow(folder / leaf)) return folder / leaf;
    for (const std::string& entry : namesIn(folder))
        if (kvr::rt::equalsNoCase(entry, leaf.string())) return folder / entry;
    return folder / leaf;
}

namespace {

bool isAsciiText(std::string_view t) {
    for (const char c : t)
        if (static_cast<unsigned char>(c) >= 0x80) return false;
    return true;
}

char asciiLowerChar(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

}  // namespace

bool matchesWildcard(std::string_view pattern, std::string_view name) {
    // The commonest pattern, "*" and a plain ending (such as "*.gif"), on
    // plain-ASCII text: an ending compared without letter case, with no
    // decoding. A pattern ending in "." keeps the full rules below.
    if (pattern.size() > 1 && pattern[0] == '*' && pattern.back() != '.' &&
        pattern.find_first_of("*?", 1) == std::string_view::npos && isAsciiText(pattern) && isAsciiText(name)) {
        const std::string_view tail = pattern.substr(1);
        if (name.size() < tail.size()) return false;
        const std::string_view end = name.substr(name.size() - tail.size());
        for (size_t i = 0; i < tail.size(); ++i)
            if (asciiLowerChar(tail[i]) != asciiLowerChar(end[i])) return false;
        return true;
    }
    const std::u32string p = codePoints(kvr::rt::LCase(pattern));
    const std::u32string s = codePoints(kvr::rt::LCase(name));
    if (p == U"*.*" || p == U"*") return true;
    if (globMatch(p, s)) return true;
    // "*." and "*.." also list the names without a full stop.
    if (!p.empty() && p.back() == U'.' && s.find(U'.') == std::u32string::npos) {
        std::u32string base = p;
        while (!base.empty() && base.back() == U'.') base.pop_back();
        return globMatch(base, s);
    }
    return false;
}

std::vector<fs::path> listMatching(std::string_view pattern) {
    std::vector<fs::path> out;
    if (pattern.empty() || startsWithDrive(pattern)) return out;
    const fs::path given(toSlashes(pattern));
    const std::string leaf = given.filename().string();
    if (leaf.empty()) return out;
    fs::path folder;
    if (given.has_parent_path()) {
        auto dir = resolveExisting(given.parent_path().string());
        if (!dir || !isDirNoThrow(*dir)) return out;
        folder = *dir;
    }
    const bool wild = leaf.find_first_of("*?") != std::string::npos;
    for (const std::string& entry : namesIn(folder)) {
        const bool hit = wild ? matchesWildcard(leaf, entry) : kvr::rt::equalsNoCase(entry, leaf);
        if (hit) out.push_back(folder / entry);
    }
    return out;
}

}  // namespace kvr::path
