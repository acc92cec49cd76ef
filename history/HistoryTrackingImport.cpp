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

std::vector<TrackingEntry> readTrackingSection(const std::string& trackingFile) {
    std::vector<TrackingEntry> entries;
    const auto file = existing(trackingFile);
    if (!file) return entries;
    std::error_code ec;
    const auto size = fs::file_size(*file, ec);
    if (ec || size > 0x7FFFFFF0u) return entries;
    // Room for the whole section: nothing of it is cut.
    const auto room = static_cast<uint32_t>(size * 2 + 16);
    std::string buffer;
    const uint32_t n = kvr::ini::GetPrivateProfileSection("tracking", buffer, room, *file);
    size_t from = 0;
    while (from < n) {
        size_t end = buffer.find('\0', from);
        if (end == std::string::npos || end > n) end = n;
        const std::string line = buffer.substr(from, end - from);
        from = end + 1;
        if (line.empty()) continue;
        const size_t eq = line.find('=');
        entries.push_back(eq == std::string::npos ? TrackingEntry{line, ""}
                                                  : TrackingEntry{line.substr(0, eq), line.substr(eq + 1)});
    }
    return entries;
}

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

TrackingImport ImportTrackingIntoHistoryFile(const std::string& trackingFile) {
    const auto tracking = existing(trackingFile);
    if (!tracking) return TrackingImport::NothingToImport;
    const std::vector<TrackingEntry> entries = readTrackingSection(*tracking);
    if (entries.empty()) return TrackingImport::NothingToImport;

    const std::string settings = jobSettingsPath();
    const std::string historyFile = jobHistoryFile();

    // What the history file holds; one that cannot be read is never started afresh.
    int32_t lastIndex = -1;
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
            if (int64_t(b.lastIndex) + 1 - b.held > MissingRecordsTolerated || b.lastIndex == INT32_MAX) {
                tell("The history file " + historyFile +
                     " is damaged: its record count is past what the file holds; nothing is imported.");
                return TrackingImport::Stopped;
            }
            lastIndex = b.lastIndex;
            fresh = false;
        }
    }

    // The events, in key order. An entry with too few fields or no date is
    // set aside; the good ones before and after it are imported, and the
    // ones set aside are named in one message.
    Errors::StepRunner runner(Title);
    std::vector<HistoryEvent> events;
    std::vector<std::string> setAside;
    int32_t withValues = 0;
    for (const TrackingEntry& entry : entries) {
        if (entry.value.empty()) continue;
        ++withValues;
        const std::vector<std::string> f = splitFields(entry.value);
        if (f.size() < 3) {
            setAside.push_back("\"" + entry.key + "\" has fewer than three fields (date, user, description)");
            continue;
        }
        double stamp = 0;
        if (!kvr::rt::parseDateText(f[0], stamp)) {
            setAside.push_back("\"" + entry.key + "\" has no date: \"" + f[0] + "\"");
            continue;
        }
        HistoryEvent e;
        bool usable = false;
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
        if (!goOn) return TrackingImport::Stopped;
        if (usable) events.push_back(std::move(e));
    }
    auto reportSetAside = [&] {
        if (setAside.empty()) return;
        std::string text = "These entries of " + *tracking + " were not imported:";
        for (const std::string& s : setAside) text += "\r\n" + s;
        tell(text);
    };
    if (withValues > 0 && events.empty()) {
        reportSetAside();
        return TrackingImport::Stopped;
    }

    if (!events.empty()) {
        bool written = false;
        if (fresh) {
            written = writeWholeHistoryFile(historyFile, historyFileBytes(events, static_cast<int32_t>(events.size()) - 1),
                                            true);
        } else {
            std::string records;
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
    if (fs::exists(historyFile, ec)) HistoryEventCount = ReadHistoryFile(historyFile, HistoryEvents);
    reportSetAside();

    if (kvr::ui::msgBox("Delete Tracking.inf from Project ?", kvr::ui::vbYesNo | kvr::ui::vbExclamation,
                        "Delete Ftracking File") == kvr::ui::vbYes) {
        if (const int err = kvr::io::ops::remove(*tracking, kvr::io::ops::Role::Data); err != 0)
            tell("The tracking file " + *tracking + " could not be deleted: " + kvr::io::failureText(err) + ".");
    }
    return TrackingImport::Imported;
}

}  // namespace Lib_History
