#pragma once
// Writing a whole history file with a safety copy of the one it replaces,
// and merging the events of one history file into another.
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "HistoryEvent.h"

namespace Lib_History {

// The safety copy of a history file: beside it, its file name lower-cased
// with every ".bin" replaced by "bin.bak" (History.bin: historybin.bak); a
// name without ".bin" gets ".bak" added.
std::string SafetyCopyName(const std::string& file);

// Writes a complete history file from the array (header, version 1, the
// last record index given, every element as a record). An existing file is
// kept as its safety copy; the new file and the copy are put in place
// together or not at all. Failures are reported and leave the old file as it
// was; returns whether the file was written.
bool WriteOut_HistoryFile(const std::string& file, const std::vector<HistoryEvent>& events, int32_t lastIndex);

// Creates every missing folder of the path (not its last component).
void CreatFilePath(const std::string& file);

// Appends the events of `source` (all but its record 0) that the loaded
// history does not already hold to `target`, then reloads the store from the
// target. False when the source holds no events, or the target cannot be
// read, has a wrong header or cannot be written (reported; the target is as
// it was).
bool MergeHistoryFile(const std::string& source, const std::string& target);

// The duplicate test: equal time stamps, details equal with letter case
// ignored, and equal file kind, file index, user index, group and type.
bool SameHistoryEvent(const HistoryEvent& a, const HistoryEvent& b);

// Writes `bytes` as the whole history file, with the old file (when there is
// one and `keepSafetyCopy`) as its safety copy, all or nothing. Reports a
// failure; returns whether the file was written. The safety copy is the old
// file itself under its second name (its bytes are not copied), or, where
// the file system has no hard links, a copy of its bytes.
bool writeWholeHistoryFile(const std::string& file, const std::string& bytes, bool keepSafetyCopy);
// Several history files (each with its safety copy) replaced together: all
// new, or all as they were.
bool writeWholeHistoryFiles(const std::vector<std::pair<std::string, std::string>>& files, bool keepSafetyCopy);

// A history file to be written whole from events: the header, version 1,
// `lastIndex`, then a record of each event in order (what historyFileBytes
// gives for them), encoded a block at a time straight into the new file.
struct HistoryFileRecords {
    std::string file;
    int32_t lastIndex = -1;
    std::vector<const HistoryEvent*> records;
    // Filled by the writer: the positions of the records whose details read
    // back other than the event holds them (outside Windows-1252, or cut at
    // 65535 bytes).
    std::vector<size_t> changedOnReading;
    int64_t size = 0;  // filled by the writer: the bytes written
};
// The same as writeWholeHistoryFiles, for files given by their events.
bool writeWholeHistoryFiles(std::vector<HistoryFileRecords>& files, bool keepSafetyCopy);

}  // namespace Lib_History
