/*
 * Answers questions about path texts in Windows forms: whether a path exists, whether it could be
 * used, whether it is a directory, and whether it is well formed. Existence and directory checks
 * go through the path layer's resolveExisting; usability falls back to a check of the text, and
 * well-formedness looks only at the text. Accepted roots are "\\server\share", a drive such as
 * "C:\", a leading "\", and in IsPathUsable a leading "/".
 */
#include "Lib_FileApi.h"

#include <cctype>
#include <filesystem>
#include <vector>

#include "PathLayer.h"

namespace Lib_FileApi {

namespace {

std::string unquoted(std::string_view p) {
    // The text is cut at the first NUL, then one pair of enclosing quotes is removed.
    std::string s(p.substr(0, p.find('\0')));
    if (s.size() >= 2 && s.front() == '"' && s.back() == '"') s = s.substr(1, s.size() - 2);
    return s;
}

bool isNetworkPath(const std::string& s) { return s.size() >= 2 && s[0] == '\\' && s[1] == '\\'; }

// Letters above 127 are never taken as drive letters, whatever the locale.
bool isDriveLetter(char c) { return std::isalpha(static_cast<unsigned char>(c)) && static_cast<unsigned char>(c) < 128; }

// One name below a root: every character at least 32 and none of the
// characters a name may not hold.
bool nameIsClean(const std::string& name) {
    for (const char ch : name) {
        const auto c = static_cast<unsigned char>(ch);
        if (c < 32) return false;
        if (std::string_view("*\\:><|?\"/").find(ch) != std::string_view::npos) return false;
    }
    return true;
}

std::vector<std::string> split(const std::string& text, char sep) {
    std::vector<std::string> parts;
    size_t start = 0;
    while (true) {
        const size_t at = text.find(sep, start);
        parts.push_back(text.substr(start, at == std::string::npos ? std::string::npos : at - start));
        if (at == std::string::npos) return parts;
        start = at + 1;
    }
}

}  // namespace

bool PathExists(std::string_view path) {
    // A text holding a NUL is refused before any lookup.
    if (path.empty() || path.find('\0') != std::string_view::npos) return false;
    return kvr::path::resolveExisting(path).has_value();
}

bool IsPathUsable(std::string_view path, bool testNetwork) {
    const std::string s = unquoted(path);
    // An existing path is usable at once, unless it is a network path and testNetwork is false.
    if ((testNetwork || !isNetworkPath(s)) && PathExists(s)) return true;
    // The root and the separator of the rest.
    std::string rest;
    char sep = '\\';
    if (isNetworkPath(s)) {
        // \\server\share: with a server, the rest follows the share.
        const size_t shareStart = s.find('\\', 2);
        // "\\\x", where the server is empty, and "\\server", with no share, are refused.
        if (shareStart == std::string::npos || shareStart == 2) return false;
        const size_t shareEnd = s.find('\\', shareStart + 1);
        rest = shareEnd == std::string::npos ? std::string() : s.substr(shareEnd + 1);
    } else if (s.size() >= 3 && isDriveLetter(s[0]) && s[1] == ':' && s[2] == '\\') {
        rest = s.substr(3);
    } else if (!s.empty() && s[0] == '\\') {
        rest = s.substr(1);
    } else if (!s.empty() && s[0] == '/') {
        rest = s.substr(1);
        sep = '/';
    } else {
        return false;  // a relative name, or "C:name"
    }
    // A bare root such as "C:\" or "/" gives false.
    if (rest.empty()) return false;
    std::vector<std::string> names = split(rest, sep);
    bool result = false;
    bool first = true;
    for (size_t i = 0; i < names.size(); ++i) {
        const std::string& name = names[i];
        // With "/" as the root, "//x" splits to "" and "x"; the first empty name is skipped and
        // "x" decides.
        if (i == 0 && name.empty()) continue;  // a first empty name is passed over
        if (name.empty()) {
            if (first) return false;
            continue;  // keeps the answer of the name before it
        }
        first = false;
        if (!nameIsClean(name)) return false;
        // At least one clean name is needed: "C:\a\b" gives true, "C:\a?" gives false.
        result = true;
    }
    return result;
}

bool IsDirectory(std::string_view path) {
    if (path.empty() || path.find('\0') != std::string_view::npos) return false;
    const auto found = kvr::path::resolveExisting(path);
    std::error_code ec;
    // Only a path that resolves and is a directory gives true; an error from the status call gives
    // false.
    return found && std::filesystem::is_directory(*found, ec);
}

bool IsPathWellFormed(std::string_view path) {
    std::string s(path);
    for (char& c : s)
        if (c == '/') c = '\\';
    // Each "\.\" collapses to "\": "C:\a\.\b" becomes "C:\a\b".
    for (size_t at; (at = s.find("\\.\\")) != std::string::npos;) s.erase(at, 2);
    const bool network = s.rfind("\\\\", 0) == 0;
    const bool drive = s.size() >= 3 && s[1] == ':' && isDriveLetter(s[0]) && s[2] == '\\';
    const bool rooted = !s.empty() && s[0] == '\\';
    if (!network && !drive && !rooted) return false;
    // The search starts at the fourth character, so a drive's colon is allowed.
    if (s.size() > 3 && s.find_first_of(":*?<>|\"", 3) != std::string::npos) return false;
    if (s.size() > 2 && s.find("\\\\", 2) != std::string::npos) return false;
    // Any "\." left must begin "\..\": "C:\a\..\b" passes, "C:\a\.x" fails.
    for (size_t at = s.find("\\."); at != std::string::npos; at = s.find("\\.", at + 1))
        if (s.compare(at + 2, 2, ".\\") != 0) return false;
    return true;
}

}  // namespace Lib_FileApi
