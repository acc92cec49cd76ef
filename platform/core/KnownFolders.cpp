#include "KnownFolders.h"

#include <pwd.h>
#include <unistd.h>

#include <cstdlib>
#include <system_error>

namespace kvr::folders {

namespace fs = std::filesystem;

namespace {

// The variable's value when it is set and not empty.
const char* envValue(const char* name) {
    const char* v = std::getenv(name);
    return (v && *v) ? v : nullptr;
}

}  // namespace

fs::path homeDir() {
    if (const char* h = envValue("HOME")) return h;
    if (const passwd* pw = getpwuid(getuid()); pw && pw->pw_dir) return pw->pw_dir;
    return "/";
}

fs::path configDir() {
    if (const char* v = envValue("KVR_CONFIG_DIR")) return v;
    if (const char* v = envValue("XDG_CONFIG_HOME")) return fs::path(v) / "kvr3d";
    return homeDir() / ".config" / "kvr3d";
}

fs::path documentsDir() {
    if (const char* v = envValue("XDG_DOCUMENTS_DIR")) return v;
    return homeDir() / "Documents";
}

fs::path dataHome() {
    if (const char* v = envValue("XDG_DATA_HOME")) return v;
    return homeDir() / ".local" / "share";
}

fs::path desktopDir() {
    if (const char* v = envValue("XDG_DESKTOP_DIR")) return v;
    return homeDir() / "Desktop";
}

fs::path programDir() {
    std::error_code ec;
    const fs::path exe = fs::read_symlink("/proc/self/exe", ec);
    if (ec || exe.empty()) return fs::current_path(ec);
    return exe.parent_path();
}

}  // namespace kvr::folders
