#include "HistoryArchive.h"

#include <algorithm>
#include <bit>
#include <filesystem>
#include <unordered_map>

#include "Errors.h"
#include "AtomicWrite.h"
#include "Cp1252.h"
#include "FileOps.h"
#include "HistoryEventTypes.h"
#include "HistoryFile.h"
#include "HistoryRewrite.h"
#include "HistorySearch.h"
#include "Interaction.h"
#include "JobSettings.h"
#include "LIB_API.h"
#include "PathLayer.h"
#include "PrivateProfile.h"
#include "RtError.h"
#include "RtText.h"

namespace Lib_History {

namespace fs = std::filesystem;

namespace {

constexpr const char* Title = "ArchiveHistory";

void tell(const std::string& text) { kvr::ui::msgBox(text, kvr::ui::vbOKOnly | kvr::ui::vbExclamation, Title); }

size_t stampKey(const HistoryEvent& e) {
    const double t = e.TimeStamp == 0.0 ? 0.0 : e.TimeStamp;
    return std::hash<uint64_t>()(std::bit_cast<uint64_t>(t)) ^ (size_t(uint16_t(e.EventGroup)) << 16) ^
           size_t(uint16_t(e.EventType));
}

// The job folder as it is on disk (its name may be kept in other letter case).
std::string jobFolderOnDisk() {
    if (const auto found = kvr::path::resolveExisting(kvr::JobFolder + "/")) {
        std::string s = found->string();
        while (s.size() > 1 && s.back() == '/') s.pop_back();
        return s;
    }
    return kvr::JobFolder;
}

// The archive file as it is on disk: an existing file or folder found
// whatever its letter case, a name without a folder in the job folder.
// Empty when its folder does not exist (no folder is made for it).
std::string archiveOnDisk(const std::string& name) {
    if (const auto found = kvr::path::resolveExisting(name); found && !fs::is_directory(*found)) return found->string();
    const fs::path p(name);
    if (!p.has_parent_path()) return jobFolderOnDisk() + "/" + name;
    const auto folder = kvr::path::resolveExisting(p.parent_path().string() + "/");
    if (!folder || p.filename().empty()) return {};
    return (*folder / p.filename()).string();
}

bool samePath(const std::string& a, const std::string& b) {
    std::error_code ec;
    if (fs::exists(a, ec) && fs::exists(b, ec)) return fs::equivalent(a, b, ec);
    return kvr::rt::equalsNoCase(fs::path(a).lexically_normal().string(), fs::path(b).lexically_normal().string());
}

}  // namespace

bool archiveSelectsTime(double stamp, double cutoff, int timeEvent) {
    if (timeEvent != ArchiveBefore && timeEvent != ArchiveAfter) return false;
    const auto m = wholeMinute(stamp), c = wholeMinute(cutoff);
    if (!m || !c) return false;
    return timeEvent == ArchiveBefore ? *m < *c : *m > *c;
}

std::vector<HistoryEvent> mergedArchive(std::vector<HistoryEvent> held, const std::vector<HistoryEvent>& added) {
    std::unordered_multimap<size_t, size_t> index;
    index.reserve(held.size());
    for (size_t i = 0; i < held.size(); ++i) index.emplace(stampKey(held[i]), i);
    const size_t before = held.size();
    for (const HistoryEvent& e : added) {
        bool there = false;
        const auto range = index.equal_range(stampKey(e));
        for (auto it = range.first; it != range.second && !there; ++it) there = SameHistoryEvent(held[it->second], e);
        if (!there) held.push_back(e);
    }
    (void)before;
    std::stable_sort(held.begin(), held.end(),
                     [](const HistoryEvent& a, const HistoryEvent& b) { return a.TimeStamp > b.TimeStamp; });
    return held;
}

std::string currentArchiveName() {
    const std::string v =
        LIB_API::getIniString("History Options", "Current Archive", jobSettingsPath(), "Not Found", 1024);
    if (v.empty() || kvr::rt::equalsNoCase(v, "Not Found")) return jobFolderOnDisk() + "/History_Backup.bin";
    return v;
}

void setCurrentArchiveName(const std::string& name) {
    kvr::ini::WritePrivateProfileString("History Options", "Current Archive", name, jobSettingsPath());
}

ArchiveOutcome ArchiveHistory(const std::string& archiveName, bool applyToAll, int16_t removeSequential,
                              int16_t timeEvent, double days, double hours, double minutes, double cutoff,
                              kvr::ui::KVR_Progometer* progress) {
    // The selection depends on the cutoff and the Archive switches alone.
    (void)applyToAll, (void)removeSequential, (void)days, (void)hours, (void)minutes;
    Errors::StepRunner runner(Title);
    const int32_t count = std::min<int32_t>(HistoryEventCount, static_cast<int32_t>(HistoryEvents.size()));
    std::vector<int32_t> archived, kept;
    archived.reserve(static_cast<size_t>(std::max(count, 0)));
    kept.reserve(static_cast<size_t>(std::max(count, 0)));
    if (progress) progress->start();
    int lastShown = 0;
    // The cutoff's minute once; each event's against it (archiveSelectsTime).
    const std::optional<int64_t> cut = wholeMinute(cutoff);
    const bool byTime = cut && (timeEvent == ArchiveBefore || timeEvent == ArchiveAfter);
    const int64_t cutoffMinute = cut.value_or(0);
    const auto selectsTime = [&](double stamp) {
        if (!byTime) return false;
        const auto m = wholeMinute(stamp);
        return m && (timeEvent == ArchiveBefore ? *m < cutoffMinute : *m > cutoffMinute);
    };
    for (int32_t i = count - 1; i >= 0; --i) {
        const HistoryEvent& e = HistoryEvents[static_cast<size_t>(i)];
        bool selected = false;
        if (e.EventGroup < 0 || e.EventGroup > MaxEventGroup || e.EventType < 0 || e.EventType > MaxEventType) {
            // Reported; an event the pass cannot classify stays in History.bin.
            const bool goOn = runner.step([&] {
                throw kvr::rt::Error(9, "History event " + std::to_string(i) + " has group " +
                                            std::to_string(e.EventGroup) + " and type " + std::to_string(e.EventType) +
                                            ", outside the known groups and types");
            });
            if (!goOn) {
                if (progress) progress->finish();
                return ArchiveOutcome::Failed;
            }
        } else if (e.EventGroup != 0 && selectsTime(e.TimeStamp)) {
            selected = EventOption(e.EventGroup, e.EventType).Archive != 0;
        }
        (selected ? archived : kept).push_back(i);
        if (progress && count > 0) {
            const int percent = 100 - static_cast<int>(double(i) / double(count) * 100.0);
            if (percent != lastShown) {
                lastShown = percent;
                progress->setPercentDone(percent);
                if (progress->Cancel()) {
                    progress->finish();
                    return ArchiveOutcome::Cancelled;
                }
            }
        }
    }
    if (progress) progress->finish();
    if (archived.empty()) return ArchiveOutcome::NothingSelected;

    const std::string historyFile = jobHistoryFile();
    const std::string archivePath = archiveOnDisk(archiveName);
    if (archivePath.empty()) {
        tell("The archive file " + archiveName + " cannot be written: its folder does not exist. Nothing is archived.");
        return ArchiveOutcome::Failed;
    }
    if (samePath(archivePath, historyFile)) {
        tell("The archive cannot be the job's history file " + historyFile + "; nothing is archived.");
        return ArchiveOutcome::Failed;
    }

    // What the archive file holds already stays in it.
    std::vector<HistoryEvent> held;
    bool merge = false;
    std::error_code ec;
    if (fs::exists(archivePath, ec)) {
        std::string bytes;
        if (const int err = kvr::io::readWholeFile(archivePath, bytes); err != 0) {
            tell("The archive file " + archivePath + " cannot be read (" + kvr::io::failureText(err) +
                 "); nothing is archived.");
            return ArchiveOutcome::Failed;
        }
        std::vector<HistoryEvent> records;
        const HistoryBytes b = parseHistoryBytes(bytes, &records);
        if (b.kind == HistoryBytes::Kind::WrongHeader) {
            tell("The archive file " + archivePath + " is not a history file; nothing is archived.");
            return ArchiveOutcome::Failed;
        }
        if (b.kind == HistoryBytes::Kind::Records) {
            if (int64_t(b.lastIndex) + 1 - b.held > MissingRecordsTolerated) {
                tell("The archive file " + archivePath +
                     " is damaged: its record count is past what the file holds; nothing is archived.");
                return ArchiveOutcome::Failed;
            }
            for (int64_t k = 0; k < b.held; ++k)
                if (records[static_cast<size_t>(k)].EventGroup != 0) held.push_back(std::move(records[static_cast<size_t>(k)]));
            merge = !held.empty();
        }
    }

    // The two files from the events, each behind its blank lead record.
    const HistoryEvent blank{};
    std::vector<HistoryEvent> all;
    HistoryFileRecords archiveFile{archivePath, 0, {&blank}, {}};
    if (merge) {
        std::vector<HistoryEvent> added;
        added.reserve(archived.size());
        for (int32_t i : archived) added.push_back(HistoryEvents[static_cast<size_t>(i)]);
        all = mergedArchive(std::move(held), added);
        archiveFile.records.reserve(all.size() + 1);
        for (const HistoryEvent& e : all) archiveFile.records.push_back(&e);
    } else {
        archiveFile.records.reserve(archived.size() + 1);
        for (int32_t i : archived) archiveFile.records.push_back(&HistoryEvents[static_cast<size_t>(i)]);
    }
    archiveFile.lastIndex = static_cast<int32_t>(archiveFile.records.size()) - 1;
    HistoryFileRecords keptFile{historyFile, static_cast<int32_t>(kept.size()), {&blank}, {}};
    keptFile.records.reserve(kept.size() + 1);
    for (int32_t i : kept) keptFile.records.push_back(&HistoryEvents[static_cast<size_t>(i)]);
    // The archive and the history file in one commit: the events are in one
    // of them or the other, never in both or neither.
    std::vector<HistoryFileRecords> files;
    files.reserve(2);
    files.push_back(std::move(archiveFile));
    files.push_back(std::move(keptFile));
    if (!writeWholeHistoryFiles(files, true)) {
        if (fs::exists(historyFile, ec)) HistoryEventCount = ReadHistoryFile(historyFile, HistoryEvents);
        return ArchiveOutcome::Failed;
    }
    // The store takes the new History.bin as reading it would give it: the
    // lead record, the kept events in the file's order and one spare
    // element; details that do not read back as they are held (outside
    // Windows-1252, or cut) are read back from their records. It is built in
    // place: the kept events to the front in their order, then turned round
    // behind a blank lead record.
    std::vector<HistoryEvent>& store = HistoryEvents;
    size_t front = 0;
    for (auto it = kept.rbegin(); it != kept.rend(); ++it, ++front)
        if (static_cast<size_t>(*it) != front) store[front] = std::move(store[static_cast<size_t>(*it)]);
    store.resize(kept.size());
    store.resize(kept.size() + 2);
    std::reverse(store.begin(), store.begin() + static_cast<std::ptrdiff_t>(kept.size()) + 1);
    for (size_t k : files[1].changedOnReading) {
        std::string record;
        appendRecordBytes(record, store[k]);
        store[k].Details = kvr::cp1252::toUtf8(std::string_view(record).substr(RecordFixedSize));
    }
    HistoryEventCount = static_cast<int32_t>(kept.size()) + 1;
    setStoreFile(historyFile, files[1].size);
    ReloadHistoryNames();
    return ArchiveOutcome::Archived;
}

}  // namespace Lib_History
