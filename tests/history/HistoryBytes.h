#pragma once
// Hand-made history files for the tests: the bytes written out field by
// field, independently of the program's writer, and a job folder to hold them.
#include <cstdint>
#include <cstring>
#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "HistoryEvent.h"
#include "HistoryFile.h"
#include "JobSettings.h"
#include "ProgramSettings.h"
#include "TestSupport.h"

namespace historytest {

inline void le16(std::string& s, int v) {
    s.push_back(char(v & 0xFF));
    s.push_back(char((v >> 8) & 0xFF));
}
inline void le32(std::string& s, int32_t v) {
    for (int i = 0; i < 4; ++i) s.push_back(char((uint32_t(v) >> (8 * i)) & 0xFF));
}
inline void leDouble(std::string& s, double d) {
    uint64_t u;
    std::memcpy(&u, &d, 8);
    for (int i = 0; i < 8; ++i) s.push_back(char((u >> (8 * i)) & 0xFF));
}

// Header text, version and last record index.
inline std::string header(int32_t lastIndex, const std::string& text = "KVR Binary File 2010", int version = 1) {
    std::string s = text;
    le16(s, version);
    le32(s, lastIndex);
    return s;
}

// One record; `details` are the bytes as stored (Windows-1252).
inline std::string record(int kind, int file, int user, int group, int type, double stamp, const std::string& details) {
    std::string s;
    le16(s, kind);
    le16(s, file);
    le16(s, user);
    le16(s, group);
    le16(s, type);
    leDouble(s, stamp);
    le16(s, int(details.size()));
    return s + details;
}

inline Lib_History::HistoryEvent event(int file, int user, int group, int type, double stamp, std::string details,
                                       int kind = 0) {
    Lib_History::HistoryEvent e;
    e.FileKind = int16_t(kind);
    e.FileIndex = int16_t(file);
    e.UserIndex = int16_t(user);
    e.EventGroup = int16_t(group);
    e.EventType = int16_t(type);
    e.TimeStamp = stamp;
    e.Details = std::move(details);
    return e;
}

inline std::string recordOf(const Lib_History::HistoryEvent& e) {
    return record(e.FileKind, e.FileIndex, e.UserIndex, e.EventGroup, e.EventType, e.TimeStamp, e.Details);
}

// A job folder of the test's own: JobFolder and ContractName point at it.
struct Job {
    kvr::test::TempDir dir;
    Job() {
        kvr::JobFolder = dir.str();
        kvr::ContractName = "site";
    }
    std::filesystem::path history() const { return dir / "History.bin"; }
    std::filesystem::path settings() const { return dir / "site.ini"; }
    std::string historyPath() const { return history().string(); }
    std::string settingsPath() const { return settings().string(); }
};

// The records a history file holds, its blank lead record first, as the
// program's parser reads them.
inline std::vector<Lib_History::HistoryEvent> recordsOf(const std::filesystem::path& file) {
    std::vector<Lib_History::HistoryEvent> records;
    const Lib_History::HistoryBytes b = Lib_History::parseHistoryBytes(kvr::test::readBytes(file), &records);
    records.resize(size_t(std::max<int64_t>(b.held, 0)));
    return records;
}

}  // namespace historytest
