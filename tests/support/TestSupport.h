#pragma once
#include <cctype>
// Shared helpers of the test suites.
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "ScriptedInteraction.h"

namespace kvr::test {

// Readable case names for the test list and for failure messages.
inline std::string caseIdentifier(const std::string& text) {
    std::string id;
    bool upper = true;
    for (char c : text) {
        if (std::isalnum(static_cast<unsigned char>(c))) {
            id += upper ? char(std::toupper(static_cast<unsigned char>(c))) : c;
            upper = false;
        } else {
            upper = true;
        }
    }
    return id.empty() ? "Case" : id;
}

// The scripted interaction installed for every test (reset before each test).
kvr::ui::ScriptedInteraction& ui();

// A fresh empty folder for the running test, removed when the test ends.
class TempDir {
public:
    TempDir();
    ~TempDir();
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;
    const std::filesystem::path& path() const { return path_; }
    std::string str() const { return path_.string(); }
    std::filesystem::path operator/(const std::string& name) const { return path_ / name; }

private:
    std::filesystem::path path_;
};

// The error number (kvr::rt::RtError) that f raises; 0 when it raises none.
int errorNumberOf(const std::function<void()>& f);

// Points the configuration folder (registry store, bare INI names) at a fresh
// folder of the test's own for the lifetime of the object.
class ConfigDirScope {
public:
    ConfigDirScope();
    ~ConfigDirScope();
    ConfigDirScope(const ConfigDirScope&) = delete;
    ConfigDirScope& operator=(const ConfigDirScope&) = delete;
    TempDir dir;

private:
    std::string old_;
};

// Names `folder` as the support folder ("Support Path" under
// HKEY_LOCAL_MACHINE "SOFTWARE\VOR Ozizuzi") in the current registry store.
void setSupportFolder(const std::string& folder);

// Whole file as bytes, and writing bytes to a file.
std::string readBytes(const std::filesystem::path& file);
void writeBytes(const std::filesystem::path& file, const std::string& bytes);

// Path of a file in tests/fixtures.
std::filesystem::path fixture(const std::string& name);

// The project's samples folder (the sample job and its support folder).
std::filesystem::path samplesFolder();

// The lines of a text, without their line ends ("\n"; a "\r" before it stays).
std::vector<std::string> linesOf(const std::string& text);

// Holds the X clipboard for the life of the object. Every test process under
// one virtual display shares that clipboard, so a test that puts text there
// and reads it back takes its turn: another process holding a turn is waited
// for. Turns nest within a process.
class ClipboardTurn {
public:
    ClipboardTurn();
    ~ClipboardTurn();
    ClipboardTurn(const ClipboardTurn&) = delete;
    ClipboardTurn& operator=(const ClipboardTurn&) = delete;
};

}  // namespace kvr::test
