/*
 * Writes history files whole and merges one history file into another. A whole write stages each
 * file in a FileSet, optionally keeping the old content under its safety copy name, and commits
 * them all together. If anything fails before the commit, every staged file is discarded and the
 * user is told. Merging reads the source's events, drops those SameHistoryEvent finds in the
 * loaded store (through StoreIndex), and either writes a new target or appends to the existing
 * one. Afterwards the store is brought in line with the target, and for both writes and merges the
 * store's file position is reset whenever the store holds a file that was written.
 */
#include "HistoryRewrite.h"

#include <bit>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <functional>
#include <unordered_map>

#include "AtomicWrite.h"
#include "FileOps.h"
#include "FileSet.h"
#include "HistoryFile.h"
#include "Interaction.h"
#include "RtText.h"

namespace Lib_History {

namespace fs = std::filesystem;

namespace {

void show(const std::string& text, const std::string& title) {
    kvr::ui::msgBox(text, kvr::ui::vbOKOnly | kvr::ui::vbExclamation, title);
}

// A hash that agrees with SameHistoryEvent: equal events hash alike.
size_t eventHash(const HistoryEvent& e) {
    // The check for 0.0 is true for -0.0 as well, and this turns both into +0.0. Their bit
    // patterns differ, but SameHistoryEvent finds them equal.
    const double t = e.TimeStamp == 0.0 ? 0.0 : e.TimeStamp;  // 0 and -0 are equal numbers
    size_t h = std::hash<uint64_t>()(std::bit_cast<uint64_t>(t));
    const auto mix = [&h](size_t v) { h ^= v + 0x9e3779b97f4a7c15ULL + (h << 6) + (h >> 2); };
    mix(static_cast<uint16_t>(e.FileKind));
    mix(static_cast<uint16_t>(e.FileIndex));
    mix(static_cast<uint16_t>(e.UserIndex));
    mix(static_cast<uint16_t>(e.EventGroup));
    mix(static_cast<uint16_t>(e.EventType));
    // The details are lowercased because SameHistoryEvent compares them without regard to case,
    // and equal events must land on the same hash.
    mix(std::hash<std::string>()(kvr::rt::LCase(e.Details)));
    return h;
}

// The loaded history, looked up by event.
class StoreIndex {
public:
    // Takes a snapshot of the store's events at construction. holds then compares against
    // HistoryEvents by position, so the store must not change while the index is in use.
    StoreIndex() {
        const auto n = static_cast<size_t>(std::max<int32_t>(HistoryEventCount, 0));
        byHash_.reserve(n);
        for (size_t i = 0; i < n && i < HistoryEvents.size(); ++i) byHash_.emplace(eventHash(HistoryEvents[i]), i);
    }
    bool holds(const HistoryEvent& e) const {
        const auto range = byHash_.equal_range(eventHash(e));
        for (auto it = range.first; it != range.second; ++it)
            if (SameHistoryEvent(HistoryEvents[it->second], e)) return true;
        return false;
    }

private:
    std::unordered_multimap<size_t, size_t> byHash_;
};

}  // namespace

std::string SafetyCopyName(const std::string& file) {
    const fs::path p(file);
    std::string name = kvr::rt::LCase(p.filename().string());
    bool replaced = false;
    // The name is lowercased and every ".bin" becomes "bin.bak". The search resumes past the seven
    // inserted characters, so the replacement is never matched again.
    for (size_t at = name.find(".bin"); at != std::string::npos; at = name.find(".bin", at + 7)) {
        name.replace(at, 4, "bin.bak");
        replaced = true;
    }
    // A name without ".bin" gets ".bak" added, so "log.dat" becomes "log.dat.bak".
    if (!replaced) name += ".bak";
    return (p.parent_path() / name).string();
}

void CreatFilePath(const std::string& file) {
    std::error_code ec;
    // An existing file needs no folders, and a failure to create them is left to the write that
    // follows to report.
    if (fs::exists(file, ec)) return;
    const fs::path folder = fs::path(file).parent_path();
    if (!folder.empty()) fs::create_directories(folder, ec);
}

bool writeWholeHistoryFile(const std::string& file, const std::string& bytes, bool keepSafetyCopy) {
    return writeWholeHistoryFiles({{file, bytes}}, keepSafetyCopy);
}

namespace {

namespace ops = kvr::io::ops;

// Stages the present content of `file` as its safety copy: the old file
// itself takes the safety copy's name in the commit, by a second name made
// for it beside the new safety copy's hidden name (no byte is copied; once
// the commit has put the new file in place the old one keeps only the safety
// copy's name). Where the file system has no hard links, its bytes are
// copied into the staged file.
int stageSafetyCopy(kvr::io::FileSet& set, const std::string& file) {
    fs::path staged;
    if (const int err = set.stage(SafetyCopyName(file), staged)) return err;
    const fs::path old = kvr::io::replacementTarget(file);
    const fs::path linked = staged.string() + "-old";
    int err = ops::link(old, linked);
    if (err == 0) {
        // The staged name is replaced by the link, so the commit finds the old content there, and
        // a failed rename removes the extra link.
        err = ops::rename(linked, staged);
        if (err) (void)ops::remove(linked);
        return err;
    }
    // Only errors that mean links are not available fall back to copying; any other error stops
    // the staging.
    if (err != EPERM && err != EOPNOTSUPP && err != ENOSYS && err != EMLINK && err != EXDEV) return err;
    std::string bytes;
    if ((err = kvr::io::readWholeFile(file, bytes)) != 0) return err;
    int fd = -1;
    if ((err = ops::openForUpdate(staged, fd)) != 0) return err;
    err = ops::writeAll(fd, bytes, staged);
    const int closed = ops::close(fd, staged, err ? ops::Role::Cleanup : ops::Role::Data);
    return err ? err : closed;
}

// Stages a history file from its events, a block at a time.
int stageRecords(kvr::io::FileSet& set, HistoryFileRecords& f) {
    fs::path staged;
    if (const int err = set.stage(f.file, staged)) return err;
    int fd = -1;
    if (const int err = ops::openForUpdate(staged, fd)) return err;
    constexpr size_t Block = size_t(1) << 20;
    // The buffer starts with what historyFileBytes makes from no events and this lastIndex, and
    // the records follow it.
    std::string out = historyFileBytes({}, f.lastIndex);
    out.reserve(Block + 2 * 65536);
    f.changedOnReading.clear();
    f.size = 0;
    int err = 0;
    // Records are sent out about 1 MiB at a time, so a large history never sits whole in memory. A
    // write error stops the loop.
    for (size_t k = 0; k < f.records.size() && err == 0; ++k) {
        bool otherwise = false;
        appendRecordBytes(out, *f.records[k], nullptr, &otherwise);
        // Keeps the indices of records for which appendRecordBytes sets its last argument, and the
        // list starts afresh on each staging.
        if (otherwise) f.changedOnReading.push_back(k);
        if (out.size() >= Block) {
            err = ops::writeAll(fd, out, staged);
            // f.size adds up every byte handed to the writes, header included.
            f.size += int64_t(out.size());
            out.clear();
        }
    }
    if (err == 0 && !out.empty()) err = ops::writeAll(fd, out, staged);
    f.size += int64_t(out.size());
    // After a write error, the close runs as cleanup and the write error is the one returned.
    const int closed = ops::close(fd, staged, err ? ops::Role::Cleanup : ops::Role::Data);
    return err ? err : closed;
}

// One file of a whole-file write: its bytes, or its events.
struct WholeFile {
    // Exactly one of bytes and records is set: bytes for a ready-made file and records for a file
    // built from events.
    const std::string& file;
    const std::string* bytes;
    HistoryFileRecords* records;
};

bool writeWhole(const std::vector<WholeFile>& files, bool keepSafetyCopy) {
    const std::string title = "WriteOut_HistoryFile";
    std::string names;
    for (const auto& f : files) names += (names.empty() ? "" : " and ") + f.file;
    const std::string subject = (files.size() == 1 ? "The history file " : "The history files ") + names;
    kvr::io::FileSet set;
    int err = 0;
    for (const WholeFile& f : files) {
        // Folders are created for every file, even after an earlier file has failed.
        CreatFilePath(f.file);
        std::error_code ec;
        // A safety copy is staged only when asked for and only when a regular file is already
        // there, so a new file has none.
        if (err == 0 && keepSafetyCopy && fs::is_regular_file(f.file, ec)) err = stageSafetyCopy(set, f.file);
        if (err == 0) err = f.records ? stageRecords(set, *f.records) : set.stageBytes(f.file, *f.bytes);
    }
    if (err != 0) {
        // Nothing staged is kept, so every file keeps its old content.
        set.discard();
        show(subject + " could not be written: " + kvr::io::failureText(err) + ". " +
                 (files.size() == 1 ? "The file is as it was." : "The files are as they were."),
             title);
        return false;
    }
    const kvr::io::FileSet::Result r = set.commit();
    if (!r.committed) {
        show(subject + " could not be written: " + r.reason() + ". " + r.outcome(), title);
        return false;
    }
    for (const auto& f : files)
        if (storeFile() == f.file) setStoreFile(f.file, -1);
    return true;
}

}  // namespace

bool writeWholeHistoryFiles(const std::vector<std::pair<std::string, std::string>>& files, bool keepSafetyCopy) {
    std::vector<WholeFile> whole;
    for (const auto& [file, bytes] : files) whole.push_back({file, &bytes, nullptr});
    return writeWhole(whole, keepSafetyCopy);
}

bool writeWholeHistoryFiles(std::vector<HistoryFileRecords>& files, bool keepSafetyCopy) {
    std::vector<WholeFile> whole;
    for (HistoryFileRecords& f : files) whole.push_back({f.file, nullptr, &f});
    return writeWhole(whole, keepSafetyCopy);
}

bool WriteOut_HistoryFile(const std::string& file, const std::vector<HistoryEvent>& events, int32_t lastIndex) {
    kvr::ui::HourglassCursor hourglass;
    bool cut = false;
    // Details longer than 65535 bytes are cut while the bytes are built, and the user is told
    // once.
    const std::string bytes = historyFileBytes(events, lastIndex, &cut);
    if (cut)
        show("The details of a history event are longer than 65535 bytes; they are cut to 65535 bytes.",
             "WriteOut_HistoryFile");
    return writeWholeHistoryFile(file, bytes, true);
}

bool SameHistoryEvent(const HistoryEvent& a, const HistoryEvent& b) {
    // The timestamp must be exactly equal, and only the details ignore letter case.
    return a.TimeStamp == b.TimeStamp && kvr::rt::equalsNoCase(a.Details, b.Details) && a.FileKind == b.FileKind &&
           a.FileIndex == b.FileIndex && a.UserIndex == b.UserIndex && a.EventGroup == b.EventGroup &&
           a.EventType == b.EventType;
}

bool MergeHistoryFile(const std::string& source, const std::string& target) {
    const std::string title = "Read History File";
    kvr::ui::HourglassCursor hourglass;
    std::error_code ec;
    if (!fs::exists(source, ec)) return false;

    // The source's records.
    std::string bytes;
    if (kvr::io::readWholeFile(source, bytes) != 0) return false;
    std::vector<HistoryEvent> records;
    const HistoryBytes src = parseHistoryBytes(bytes, &records);
    bytes.clear();
    bytes.shrink_to_fit();
    // A source with a wrong header is reported to the user. Any other unreadable or empty source
    // fails without a message.
    if (src.kind == HistoryBytes::Kind::WrongHeader) {
        kvr::ui::msgBox("Invalid History File", kvr::ui::vbOKOnly);
        return false;
    }
    if (src.kind != HistoryBytes::Kind::Records || src.held <= 0) return false;
    // The records are walked from index 1, so index 0 is never merged.
    const auto sourceCount = static_cast<size_t>(src.held);

    // The target's next record index; a target that cannot be read is never
    // started afresh.
    int32_t m = 0;
    bool targetExists = fs::exists(target, ec);
    if (targetExists) {
        std::string head;
        const int err = kvr::io::readWholeFile(target, head);
        if (err != 0) {
            show("The history file " + target + " cannot be read (" + kvr::io::failureText(err) +
                     "); nothing is merged into it.",
                 title);
            return false;
        }
        const HistoryBytes t = parseHistoryBytes(head, nullptr);
        if (t.kind == HistoryBytes::Kind::WrongHeader) {
            kvr::ui::msgBox("Invalid History File", kvr::ui::vbOKOnly);
            return false;
        }
        if (t.kind == HistoryBytes::Kind::Records) {
            // A target that is missing more records than tolerated, or whose next index would
            // overflow, is refused rather than appended to.
            if (int64_t(t.lastIndex) + 1 - t.held > MissingRecordsTolerated || t.lastIndex == INT32_MAX) {
                show("The history file " + target + ": its record count is past what the file can hold; nothing is merged into it.",
                     title);
                return false;
            }
            m = t.lastIndex + 1;
        }
    }

    // Built from the store as it was before the merge. restoreHistoryFile reloads the store first
    // so that this snapshot is the target's.
    const StoreIndex store;
    std::vector<HistoryEvent> added;
    if (m == 0) {
        // A target without records is started with the source's first event.
        if (sourceCount > 1) {
            // The first source event is taken without the duplicate test, and the rest are tested
            // against the store.
            added.push_back(records[1]);
            for (size_t k = 2; k < sourceCount; ++k)
                if (!store.holds(records[k])) added.push_back(records[k]);
            // Only a source with events past index 0 is written. A target written here gets a
            // safety copy of any file it replaces.
            if (!writeWholeHistoryFile(target, historyFileBytes(added, static_cast<int32_t>(added.size()) - 1), true))
                return false;
        }
        // The store is reloaded from the target whether or not anything was written.
        HistoryEventCount = ReadHistoryFile(target, HistoryEvents);
        return true;
    }

    for (size_t k = 1; k < sourceCount; ++k)
        if (!store.holds(records[k])) added.push_back(records[k]);
    if (!added.empty()) {
        std::string out;
        for (const HistoryEvent& e : added) appendRecordBytes(out, e);
        int64_t end = -1;
        // Appends after index m - 1, the target's last record, and reports the end of the write
        // through end.
        if (const int err = appendHistoryRecords(target, m - 1, out, static_cast<int32_t>(added.size()), end); err != 0) {
            show("The history file " + target + " could not be written: " + kvr::io::failureText(err) +
                     ". The events it held are as they were; nothing is merged.",
                 title);
            return false;
        }
        // When the store already holds the whole target, the new events are added to it in memory
        // instead of reading the file again.
        if (storeFile() == target && HistoryEventCount == m) {
            // The store holds the target: it takes the new events as they were written.
            HistoryEvents.resize(static_cast<size_t>(m));
            HistoryEvents.insert(HistoryEvents.end(), added.begin(), added.end());
            HistoryEventCount = m + static_cast<int32_t>(added.size());
            HistoryEvents.emplace_back();
            setStoreFile(target, end);
            return true;
        }
    }
    // The store is reloaded from the target unless it already holds it. That covers a store of
    // another file, a count that differs from the target's, and a merge with nothing to add.
    if (!(storeFile() == target && HistoryEventCount == m)) HistoryEventCount = ReadHistoryFile(target, HistoryEvents);
    return true;
}

}  // namespace Lib_History
