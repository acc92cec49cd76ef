#pragma once
// Shared helpers of the test suites.
#include <filesystem>
#include <functional>
#include <string>

#include "ScriptedInteraction.h"

namespace kvr::test {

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

// The runtime error number that f raises; 0 when it raises none.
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

}  // namespace kvr::test
