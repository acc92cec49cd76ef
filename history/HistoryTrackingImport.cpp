/*
 * Turns the entries of a tracking file's "tracking" section into note events of the job's history
 * file. ImportTrackingIntoHistoryFile checks the history file, then hands each entry with a value
 * to importEntry, which resolves the key through resolveTrackingKey and looks up file and user
 * indexes. The events are written as a new file or appended, the loaded history is reread, and
 * KeptEntries decides whether Yes deletes or rewrites the tracking file.
 */
#include "HistoryTrackingImport.h"

#include <filesystem>

#include "Errors.h"
#include "AtomicWrite.h"
#include "FileOps.h"
#include "HistoryEventTypes.h"
#include "HistoryFile.h"
#include "HistoryRewrite.h"
#include "Interaction.h"
#include "JobSettings.h"
#include "Lib_FileSearchAPI.h"
#include "PathLayer.h"
#include "PrivateProfile.h"
#include "RtError.h"
#include "RtText.h"
#include "Variant.h"

namespace Lib_History {

namespace fs = std::filesystem;

namespace {

constexpr const char* Title = "Import Tracking into History File";

void tell(const std::string& text) { kvr::ui::msgBox(text, kvr::ui::vbOKOnly | kvr::ui::vbExclamation, Title); }

std::optional<std::string> existing(const std::string& path) {
    if (const auto found = kvr::path::resolveExisting(path)) return found->string();
    return std::nullopt;
}

// Splits at every comma and keeps empty fields: "a,,b" gives "a", "", "b". Only three fields are
// used, so in "d,u,x,y" the details are "x".
std::vector<std::string> splitFields(const std::string& value) {
    std::vector<std::string> fields;
    size_t from = 0;
    for (;;) {
        const size_t at = value.find(',', from);
        fields.push_back(value.substr(from, at == std::string::npos ? std::string::npos : at - from));
        if (at == std::string::npos) break;
        from = at + 1;
    }
    return fields;
}

}  // namespace

// A missing file or section gives an empty section. A line without '=' becomes a key holding the
// whole text with an empty value; each entry keeps the line's raw bytes for rewriting.
TrackingSection readTrackingSection(const std::string& trackingFile) {
    TrackingSection section;
    const auto file = existing(trackingFile);
    if (!file) return section;
    auto held = kvr::ini::GetPrivateProfileSectionAsHeld("tracking", *file);
    if (!held) return section;
    section.header = std::move(held->header);
    for (kvr::ini::HeldLine& l : held->lines) {
        const size_t eq = l.text.find('=');
        TrackingEntry e;
        e.key = l.text.substr(0, eq);
        if (eq != std::string::npos) e.value = l.text.substr(eq + 1);
        e.line = std::move(l.bytes);
        section.entries.push_back(std::move(e));
    }
    return section;
}

// A key holding a path separator, or "." or "..", is returned unchanged. The extension is
// everything after the first dot, so "a.b.gpf" has "b.gpf" and is returned as it stands. A dotless
// key names a folder where key.nst is preferred to key.stg.
std::string resolveTrackingKey(const std::string& key) {
    if (key.empty() || key.find_first_of("/\\") != std::string::npos || key == "." || key == "..") return key;
    const size_t dot = key.find('.');
    const std::string ext = dot == std::string::npos ? std::string() : kvr::rt::LCase(key.substr(dot + 1));
    std::string candidate;
    if (ext == "gpf") {
        candidate = kvr::JobFolder + "/" + kvr::CoordFolderName + "/" + key;
    } else if (ext == "pdf") {
        candidate = kvr::JobFolder + "/" + kvr::ObservationFolderName + "/" + key;
    } else if (ext == "tun" || ext == "sec" || ext == "mpr") {
        candidate = Lib_FileSearchAPI::Return_StringPath(kvr::JobFolder) + "/" + key;
    } else if (dot == std::string::npos) {
        const std::string folder = Lib_FileSearchAPI::Return_StringPath(kvr::JobFolder) + "/" + key + "/";
        if (const auto nst = existing(folder + key + ".nst"); nst && fs::is_regular_file(*nst)) return *nst;
        candidate = folder + key + ".stg";
    } else {
        return key;
    }
    if (const auto found = existing(candidate); found && fs::is_regular_file(*found)) return *found;
    return key;
}

namespace {

// Adds the event of an entry with a value to `events`, or names the entry in
// `setAside`; an entry whose names the name lists refuse gives nothing (they
// report it). False when the user chose to leave after an error.
bool importEntry(const TrackingEntry& entry, const std::string& settings, Errors::StepRunner& runner,
                 std::vector<HistoryEvent>& events, std::vector<std::string>& setAside) {
    // The key up to its first NUL, quoted, names the entry in messages.
    const std::string named = "\"" + entry.key.substr(0, entry.key.find('\0')) + "\"";
    if (entry.key.find('\0') != std::string::npos || entry.value.find('\0') != std::string::npos) {
        setAside.push_back(named + " holds a NUL character");
        return true;
    }
    const std::vector<std::string> f = splitFields(entry.value);
    if (f.size() < 3) {
        setAside.push_back(named + " has fewer than three fields (date, user, description)");
        return true;
    }
    double stamp = 0;
    if (!kvr::rt::parseDateText(f[0], stamp)) {
        setAside.push_back(named + " has no date: \"" + f[0] + "\"");
        return true;
    }
    HistoryEvent e;
    bool usable = false;
    // The step's result is false only when the user chose to leave after an error, and then the
    // whole import stops.
    const bool goOn = runner.step([&] {
        std::string name = entry.key.empty() ? std::string() : resolveTrackingKey(entry.key);
        const int16_t file = GetHistoryFileIndex(name, settings);
        const int16_t user = GetHistoryUserIndex(f[1], settings);
        if (file == NameRefused || user == NameRefused) return;  // reported by the name lists
        e.FileKind = 0;
        e.FileIndex = file;
        e.UserIndex = user;
        e.EventGroup = GroupNote;
        e.EventType = 0;
        e.TimeStamp = stamp;
        e.Details = f[2];
        usable = true;
    });
    // An entry the name lists refuse gives no event, but the import goes on.
    if (usable) events.push_back(std::move(e));
    return goOn;
}

// The entries not imported, as the tracking file holds them, and what Yes
// to the delete question does with the file: deletes it when every entry
// was imported; otherwise writes it whole holding its section header and just
// those entries, so that the next import takes nothing twice and loses none.
// A failure is reported and leaves the file as it was.
class KeptEntries {
public:
    void add(const TrackingEntry& entry) {
        lines_ += entry.line;
        ++count_;
    }

    // The wording follows the count: none asks to delete the file, otherwise it names how many
    // entries Yes would leave.
    std::string question() const {
        if (count_ == 0) return "Delete Tracking.inf from Project ?";
        const std::string which =
            count_ == 1 ? std::string("the entry that was") : "the " + std::to_string(count_) + " entries that were";
        return "Delete the imported entries from Tracking.inf ?\r\nYes leaves Tracking.inf holding only " + which +
               " not imported.";
    }

    // Both failures are only reported; the caller still reports the import as done.
    void answerYes(const std::string& file, const std::string& header) const {
        if (count_ == 0) {
            if (const int err = kvr::io::ops::remove(file, kvr::io::ops::Role::Data); err != 0)
                tell("The tracking file " + file + " could not be deleted: " + kvr::io::failureText(err) + ".");
        } else if (const int err = kvr::io::replaceFileContents(file, header + lines_); err != 0) {
            tell("The tracking file " + file + " could not be written: " + kvr::io::failureText(err) +
                 ". It is as it was, every entry still in it.");
        }
    }

private:
    std::string lines_;
    size_t count_ = 0;
};

}  // namespace

TrackingImport ImportTrackingIntoHistoryFile(const std::string& trackingFile) {
    const auto tracking = existing(trackingFile);
    if (!tracking) return TrackingImport::NothingToImport;
    const TrackingSection section = readTrackingSection(*tracking);
    const std::vector<TrackingEntry>& entries = section.entries;
    if (entries.empty()) return TrackingImport::NothingToImport;

    const std::string settings = jobSettingsPath();
    const std::string historyFile = jobHistoryFile();

    // What the history file holds; one that cannot be read is never started afresh.
    int32_t lastIndex = -1;
    // Stays true when there is no history file or its bytes hold neither a wrong header nor
    // records; the events are then written as a whole new file.
    bool fresh = true;
    std::error_code ec;
    if (fs::exists(historyFile, ec)) {
        std::string bytes;
        if (const int err = kvr::io::readWholeFile(historyFile, bytes); err != 0) {
            tell("The history file " + historyFile + " cannot be read (" + kvr::io::failureText(err) +
                 "); nothing is imported.");
            return TrackingImport::Stopped;
        }
        const HistoryBytes b = parseHistoryBytes(bytes, nullptr);
        if (b.kind == HistoryBytes::Kind::WrongHeader) {
            tell("Invalid File: " + historyFile + " is not a history file; nothing is imported.");
            return TrackingImport::Stopped;
        }
        if (b.kind == HistoryBytes::Kind::Records) {
            // Summed in 64 bits so a last index near INT32_MAX cannot overflow.
            if (int64_t(b.lastIndex) + 1 - b.held > MissingRecordsTolerated || b.lastIndex == INT32_MAX) {
                tell("The history file " + historyFile +
                     " is damaged: its record count is past what the file holds; nothing is imported.");
                return TrackingImport::Stopped;
            }
            lastIndex = b.lastIndex;
            fresh = false;
        }
    }

    // The events, in key order. An entry with too few fields or no date, or
    // a line holding a NUL, is set aside; the good ones before and after it
    // are imported, and the ones set aside are named in one message. Every
    // entry with a value that gives no event is kept for the tracking file.
    Errors::StepRunner runner(Title);
    std::vector<HistoryEvent> events;
    std::vector<std::string> setAside;
    KeptEntries kept;
    int32_t withValues = 0;
    for (const TrackingEntry& entry : entries) {
        // An entry with an empty value is neither counted nor kept, so it drops out when the
        // tracking file is rewritten or deleted.
        if (entry.value.empty()) continue;
        ++withValues;
        const size_t eventsBefore = events.size();
        if (!importEntry(entry, settings, runner, events, setAside)) return TrackingImport::Stopped;
        // No new event means the entry was set aside or refused; its raw line is kept.
        if (events.size() == eventsBefore) kept.add(entry);
    }
    auto reportSetAside = [&] {
        if (setAside.empty()) return;
        std::string text = "These entries of " + *tracking + " were not imported:";
        for (const std::string& s : setAside) text += "\r\n" + s;
        tell(text);
    };
    // Values were there but none gave an event: the import stops before the history or tracking
    // file is touched.
    if (withValues > 0 && events.empty()) {
        reportSetAside();
        return TrackingImport::Stopped;
    }

    if (!events.empty()) {
        bool written = false;
        if (fresh) {
            // A new file numbers the events from 0, so three events give last index 2.
            written = writeWholeHistoryFile(historyFile, historyFileBytes(events, static_cast<int32_t>(events.size()) - 1),
                                            true);
        } else {
            std::string records;
            // Records are encoded in order and appended after lastIndex as one block.
            for (const HistoryEvent& e : events) appendRecordBytes(records, e);
            int64_t end = -1;
            const int err =
                appendHistoryRecords(historyFile, lastIndex, records, static_cast<int32_t>(events.size()), end);
            if (err != 0)
                tell("The history file " + historyFile + " could not be written: " + kvr::io::failureText(err) +
                     ". Its events are as they were; nothing is imported.");
            written = err == 0;
            if (written && storeFile() == historyFile) setStoreFile(historyFile, -1);
        }
        if (!written) return TrackingImport::Stopped;
    }
    // Runs even when nothing was written, so the loaded events and count always match the file.
    if (fs::exists(historyFile, ec)) HistoryEventCount = ReadHistoryFile(historyFile, HistoryEvents);
    reportSetAside();

    // Only Yes touches the tracking file; any other answer leaves it as it was.
    if (kvr::ui::msgBox(kept.question(), kvr::ui::vbYesNo | kvr::ui::vbExclamation, "Delete Ftracking File") ==
        kvr::ui::vbYes)
        kept.answerYes(*tracking, section.header);
    return TrackingImport::Imported;
}

}  // namespace Lib_History
