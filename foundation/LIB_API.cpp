#include "LIB_API.h"

#include "PrivateProfile.h"
#include "RtError.h"
#include "RtText.h"

namespace LIB_API {

namespace {

void flushIniCache() { kvr::ini::WritePrivateProfileString(std::nullopt, std::nullopt, std::nullopt, std::nullopt); }

std::string beforeNul(const std::string& buffer) { return buffer.substr(0, buffer.find('\0')); }

// The key-name list of a section, read with a buffer that grows by `step`
// until the list fits.
std::string keyList(std::string_view section, std::string_view file, std::string_view defaultText, uint32_t step) {
    std::string buffer;
    for (uint32_t size = step;; size += step)
        if (kvr::ini::GetPrivateProfileString(section, std::nullopt, defaultText, buffer, size, file) < size - 2)
            return buffer;
}

}  // namespace

std::string getIniString(std::string_view section, std::string_view key, std::string_view file,
                         std::string_view defaultText, int32_t size) {
    flushIniCache();
    if (size < 0) kvr::rt::raise(kvr::rt::InvalidCall);
    std::string buffer;
    kvr::ini::GetPrivateProfileString(section, key, defaultText, buffer, static_cast<uint32_t>(size), file);
    return beforeNul(buffer);
}

int32_t getIniInt(std::string_view section, std::string_view key, std::string_view file, int32_t defaultValue) {
    return kvr::ini::GetPrivateProfileInt(section, key, defaultValue, file);
}

bool getIniBoolean(std::string_view section, std::string_view key, bool defaultValue, std::string_view file) {
    const std::string v = getIniString(section, key, file, "Not Found", 1024);
    if (v == "-1" || v == "True") return true;
    if (v == "0" || v == "False") return false;
    return kvr::ini::GetPrivateProfileInt(section, key, defaultValue ? -1 : 0, file) != 0;
}

void getIniKeys(std::string_view section, std::string_view file, std::vector<std::string>& names, int32_t& nextIndex) {
    flushIniCache();
    const std::string buffer = keyList(section, file, "Not Found", 4096);
    if (buffer.compare(0, 9, "Not Found") == 0) return;
    std::string_view rest = buffer;
    for (;;) {
        if (nextIndex < 0) kvr::rt::raise(kvr::rt::SubscriptOutOfRange);
        if (static_cast<size_t>(nextIndex) >= names.size()) names.resize(static_cast<size_t>(nextIndex) + 10);
        const size_t nul = rest.find('\0');
        if (nul == std::string_view::npos) {
            names[static_cast<size_t>(nextIndex)].clear();
            return;
        }
        names[static_cast<size_t>(nextIndex)] = std::string(rest.substr(0, nul));
        rest.remove_prefix(nul + 1);
        ++nextIndex;
        if (rest.empty() || rest.front() == '\0') return;
    }
}

void getIniSection(std::string_view section, std::vector<std::string>& keys, std::vector<std::string>& values,
                   int32_t& count, std::string_view file) {
    std::string buffer;
    kvr::ini::GetPrivateProfileSection(section, buffer, 32767, file);
    const size_t pair = buffer.find(std::string_view("\0\0", 2));
    const std::string_view text = std::string_view(buffer).substr(0, pair);
    std::vector<std::string_view> lines;
    for (size_t pos = 0; !text.empty();) {
        const size_t nul = text.find('\0', pos);
        lines.push_back(text.substr(pos, nul == std::string_view::npos ? std::string_view::npos : nul - pos));
        if (nul == std::string_view::npos) break;
        pos = nul + 1;
    }
    count = static_cast<int32_t>(lines.size());
    keys.assign(lines.size() + 1, std::string());
    values.assign(lines.size() + 1, std::string());
    for (size_t i = 0; i < lines.size(); ++i) {
        const size_t eq = lines[i].find('=');
        if (eq == std::string_view::npos) continue;
        keys[i] = std::string(lines[i].substr(0, eq));
        values[i] = std::string(lines[i].substr(eq + 1));
    }
}

void fillListWithIniKeys(const std::function<void(const std::string&)>& addItem, std::string_view section,
                         std::string_view file) {
    flushIniCache();
    const std::string buffer = keyList(section, file, "", 2048);
    std::string_view rest = buffer;
    while (!rest.empty() && rest.front() != '\0') {
        const size_t nul = rest.find('\0');
        if (nul == std::string_view::npos) break;
        addItem(std::string(rest.substr(0, nul)));
        rest.remove_prefix(nul + 1);
    }
}

std::string getWinIniString(std::string_view section, std::string_view key) {
    std::string buffer;
    kvr::ini::GetProfileString(section, key, "Not Found", buffer, 256);
    return beforeNul(buffer);
}

bool isValidIniName(std::string_view text) {
    if (kvr::rt::trimView(text).empty()) return false;
    return text.find_first_of("\";=[]") == std::string_view::npos;
}

}  // namespace LIB_API
