#include "TestSupport.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>

#include <cstdlib>

#include "RegistryStore.h"
#include "RtError.h"

#include <fstream>
#include <random>
#include <sstream>
#include <stdexcept>

namespace kvr::test {

kvr::ui::ScriptedInteraction& ui() {
    static kvr::ui::ScriptedInteraction scripted;
    return scripted;
}

TempDir::TempDir() {
    std::random_device rd;
    const char* base = std::getenv("KVR_TEST_ROOT");
    std::filesystem::path root = base ? base : std::filesystem::temp_directory_path();
    for (;;) {
        path_ = root / ("t" + std::to_string(rd()));
        if (std::filesystem::create_directories(path_)) break;
    }
}

TempDir::~TempDir() {
    std::error_code ec;
    std::filesystem::remove_all(path_, ec);
}

int errorNumberOf(const std::function<void()>& f) {
    try {
        f();
    } catch (const kvr::rt::Error& e) {
        return e.number();
    }
    return 0;
}

ConfigDirScope::ConfigDirScope() {
    const char* old = std::getenv("KVR_CONFIG_DIR");
    old_ = old ? old : "";
    setenv("KVR_CONFIG_DIR", dir.str().c_str(), 1);
}

ConfigDirScope::~ConfigDirScope() { setenv("KVR_CONFIG_DIR", old_.c_str(), 1); }

void setSupportFolder(const std::string& folder) {
    kvr::reg::createKey(kvr::reg::HKEY_LOCAL_MACHINE, "SOFTWARE\\VOR Ozizuzi");
    kvr::reg::setValue(kvr::reg::HKEY_LOCAL_MACHINE, "SOFTWARE\\VOR Ozizuzi", "Support Path", kvr::reg::REG_SZ,
                       std::string(folder.c_str(), folder.size() + 1));
}

std::string readBytes(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    if (!in) throw std::runtime_error("cannot read " + file.string());
    std::ostringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

void writeBytes(const std::filesystem::path& file, const std::string& bytes) {
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    if (!out) throw std::runtime_error("cannot write " + file.string());
    out << bytes;
}

std::filesystem::path fixture(const std::string& name) {
#ifdef KVR_FIXTURES_DIR
    return std::filesystem::path(KVR_FIXTURES_DIR) / name;
#else
    return std::filesystem::path("tests/fixtures") / name;
#endif
}

std::filesystem::path samplesFolder() { return fixture("x").parent_path().parent_path().parent_path() / "samples"; }

std::vector<std::string> linesOf(const std::string& text) {
    std::vector<std::string> out;
    std::istringstream in(text);
    for (std::string l; std::getline(in, l);) out.push_back(l);
    return out;
}

namespace {
int clipboardTurns = 0;
int clipboardLock = -1;
}  // namespace

ClipboardTurn::ClipboardTurn() {
    if (clipboardTurns++ > 0) return;
    const std::string lock = (std::filesystem::temp_directory_path() / "kvr-test-clipboard.lock").string();
    clipboardLock = ::open(lock.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0666);
    if (clipboardLock >= 0)
        while (::flock(clipboardLock, LOCK_EX) != 0 && errno == EINTR) {
        }
}

ClipboardTurn::~ClipboardTurn() {
    if (--clipboardTurns > 0 || clipboardLock < 0) return;
    ::flock(clipboardLock, LOCK_UN);
    ::close(clipboardLock);
    clipboardLock = -1;
}

}  // namespace kvr::test
