#include "LIB_API_System.h"

#include <fcntl.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <filesystem>

#include "AtomicWrite.h"

namespace LIB_API {

namespace {

// The temporary folder with a trailing "/"; empty when it cannot be had or
// is longer than the 256 characters the caller's buffer takes.
std::string tempFolder() {
    std::error_code ec;
    std::string folder = std::filesystem::temp_directory_path(ec).string();
    if (ec || folder.empty()) return {};
    if (folder.back() != '/') folder += '/';
    if (folder.size() > 256) return {};
    return folder;
}

std::string nameFor(const std::string& folder, const std::string& prefix, uint16_t number) {
    char hex[8];
    std::snprintf(hex, sizeof hex, "%X", static_cast<unsigned>(number));
    return folder + prefix.substr(0, 3) + hex + ".TMP";
}

}  // namespace

uint32_t getTempFileName(const std::string& prefix, uint16_t unique, std::string& fileName) {
    const std::string folder = tempFolder();
    if (folder.empty()) return 0;
    if (unique != 0) {
        fileName = nameFor(folder, prefix, unique);
        return unique;
    }
    // Start from the clock and take the first number whose file can be made new.
    const auto ticks = std::chrono::steady_clock::now().time_since_epoch().count();
    uint16_t number = static_cast<uint16_t>(ticks);
    for (int tries = 0; tries < 65535; ++tries, ++number) {
        if (number == 0) continue;
        const std::string name = nameFor(folder, prefix, number);
        const int err = kvr::io::createNewFile(name, {}, 0600);
        if (err == 0) {
            fileName = name;
            return number;
        }
        if (err != EEXIST) return 0;
    }
    return 0;
}

int32_t getPlatformId() { return 2; }

bool isWindowsNT() { return (getPlatformId() & 2) != 0; }

}  // namespace LIB_API
