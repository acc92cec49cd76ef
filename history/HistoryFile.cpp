/*
 * Reads, appends to and records events in a job's History.bin and keeps the in-memory store
 * (HistoryEvents and the file and user name lists) in step with it. The file is a header whose
 * text is matched ignoring case, a 32-bit last-record index at byte 22, then records with a fixed
 * part (five 16-bit fields, a little-endian double and a 16-bit details length) followed by the
 * details in Windows-1252. WriteTrackingToHistoryFile is the entry point for recording. It checks
 * the type's Record switch and turns the file and user names into indexes, adding new names to the
 * job settings file. It then either commits the names and the event together or appends the event
 * through UpdateHistoryFile. Events that cannot be written go to HeldHistoryEvents. storePath and
 * storeEnd remember which file the store mirrors and where its records end, so that an append can
 * skip rereading the file.
 */
#include "HistoryFile.h"

#include <fcntl.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>

#include "FileSet.h"
#include "AtomicWrite.h"
#include "Cp1252.h"
#include "FileOps.h"
#include "GlobalState.h"
#include "HistoryEventTypes.h"
#include "HistoryRewrite.h"
#include "Interaction.h"
#include "JobSettings.h"
#include "LIB_API.h"
#include "PathLayer.h"
#include "PrivateProfile.h"
#include "ProgramSettings.h"
#include "RtDate.h"
#include "RtError.h"
#include "RtText.h"

namespace Lib_History {

namespace fs = std::filesystem;

// Element i holds event i of the file; the loaded count is HistoryEventCount, and at least one
// spare blank element follows the events.
std::vector<HistoryEvent> HistoryEvents(1);
int32_t HistoryEventCount = 0;
// Names sit at positions 0..count−1, and an event's FileIndex or UserIndex is that position;
// entries beyond the count are ignored.
std::vector<std::string> HistoryFileNames(1);
int32_t HistoryFileCount = 0;
std::vector<std::string> HistoryUserNames(1);
int32_t HistoryUserCount = 0;
// Events recorded without a file name (file index −1). They wait here until an event with a file
// name arrives and are then appended with that event's file index.
std::vector<HeldEvent> PendingHistoryEvents;
int32_t PendingHistoryEventCount = 0;
// Each held event keeps its history file, settings path and job folder, so it can be written to
// the right job later.
std::vector<HeldEvent> HeldHistoryEvents;

namespace {

// Empty means the store is tied to no file yet; storeMirrors then accepts any file, and the first
// write binds it.
std::string storePath;
// −1 means the end of the records is unknown, so endOfRecords reads the file instead.
int64_t storeEnd = -1;
// Nonzero silences the per-event messages; QuietAppends raises it for its lifetime, and nested
// guards add up.
int quiet = 0;

[[maybe_unused]] const bool registered = kvr::rt::registerStateReset([] {
    HistoryEvents.assign(1, HistoryEvent{});
    HistoryEventCount = 0;
    HistoryFileNames.assign(1, std::string());
    HistoryFileCount = 0;
    HistoryUserNames.assign(1, std::string());
    HistoryUserCount = 0;
    PendingHistoryEvents.clear();
    PendingHistoryEventCount = 0;
    HeldHistoryEvents.clear();
    storePath.clear();
    storeEnd = -1;
    quiet = 0;
});

// ---- Little-endian numbers ----
void put16(std::string& out, int16_t v) {
    // Low byte first; for example 0x1234 is written as 34 12.
    const auto u = static_cast<uint16_t>(v);
    out.push_back(static_cast<char>(u & 0xFF));
    out.push_back(static_cast<char>(u >> 8));
}
void put32(std::string& out, int32_t v) {
    const auto u = static_cast<uint32_t>(v);
    for (int i = 0; i < 4; ++i) out.push_back(static_cast<char>((u >> (8 * i)) & 0xFF));
}
void store16(char* p, int16_t v) {
    const auto u = static_cast<uint16_t>(v);
    p[0] = static_cast<char>(u & 0xFF);
    p[1] = static_cast<char>(u >> 8);
}
// Returns the raw 16 bits; callers cast to int16_t where the field is signed.
uint16_t get16(const unsigned char* p) { return static_cast<uint16_t>(p[0] | (p[1] << 8)); }
int32_t get32(const unsigned char* p) {
    return static_cast<int32_t>(static_cast<uint32_t>(p[0]) | (static_cast<uint32_t>(p[1]) << 8) |
                                (static_cast<uint32_t>(p[2]) << 16) | (static_cast<uint32_t>(p[3]) << 24));
}
double getDouble(const unsigned char* p) {
    uint64_t u = 0;
    // p[0] ends up as the lowest byte; the 64-bit pattern is then copied into the double
    // unchanged.
    for (int i = 7; i >= 0; --i) u = (u << 8) | p[i];
    double v;
    std::memcpy(&v, &u, 8);
    return v;
}

// The four bytes of the last-record index field at byte 22.
std::string indexBytes(int32_t index) {
    std::string s;
    put32(s, index);
    return s;
}

bool headerMatches(std::string_view bytes) {
    // Bytes shorter than the header text never match.
    return bytes.size() >= HistoryHeader.size() &&
           kvr::rt::equalsNoCase(bytes.substr(0, HistoryHeader.size()), HistoryHeader);
}

void show(const std::string& text) {
    kvr::ui::msgBox(text, kvr::ui::vbOKOnly | kvr::ui::vbExclamation, kvr::ui::ProgramTitle);
}

// An event that could not be appended: reported (unless held events are
// being written, which report once for all) and held.
void hold(const std::string& historyFile, const HistoryEvent& event, const std::string& why) {
    HeldHistoryEvents.push_back({event, historyFile, jobSettingsPath(), kvr::JobFolder});
    if (quiet == 0)
        show("The history event could not be written to " + historyFile + ": " + why +
             ". It is kept and written again when the job changes or the program ends.");
}

// Reads the two name sections of a settings file into the lists.
void loadNamesFrom(const std::string& settings) {
    // The lists are cleared first, so a failed or empty read leaves no names from an earlier job.
    HistoryFileNames.assign(1, std::string());
    HistoryUserNames.assign(1, std::string());
    HistoryFileCount = 0;
    HistoryUserCount = 0;
    // No job: the lists stay empty.
    if (settings.empty()) return;
    try {
        LIB_API::getIniKeys("History Files", settings, HistoryFileNames, HistoryFileCount);
        LIB_API::getIniKeys("History Users", settings, HistoryUserNames, HistoryUserCount);
    } catch (const kvr::rt::Error&) {
        // A settings file that cannot be read lists no names.
    }
}

void loadNameLists() {
    if (kvr::hasJob())
        loadNamesFrom(jobSettingsPath());
    else
        loadNamesFrom("");
}

// The problem with a name as a key of a settings section, or empty.
std::string keyProblem(const std::string& name, int32_t count) {
    // Callers never pass an empty name, which front() and back() need. A name with "=" or a line
    // break would not read back as one key. ";" and "[" begin comment and section lines in a
    // settings file, and profile readers trim outer blanks.
    if (count >= MaxHistoryNames) return "the job's history already holds the most names it can (32767)";
    if (name.find('=') != std::string::npos) return "a name may not hold \"=\"";
    if (name.find_first_of("\r\n") != std::string::npos) return "a name may not hold a line break";
    if (name.front() == ';' || name.front() == '[') return "a name may not begin with \";\" or \"[\"";
    if (name.front() == ' ' || name.front() == '\t' || name.back() == ' ' || name.back() == '\t')
        return "a name may not begin or end with a blank";
    return {};
}

// While an event is recorded, the names it adds are gathered here and
// written in the same commit as the event (null: each written at once).
std::vector<kvr::ini::ProfileChange>* gatheredNames = nullptr;

// Finds or adds a lower-cased name in a list and its section.
int16_t findOrAdd(const std::string& lower, std::vector<std::string>& names, int32_t& count, const char* section,
                  const std::string& settingsFile) {
    // Compared after lower-casing, and bounded by the list's size as well as the count.
    for (int32_t i = 0; i < count && static_cast<size_t>(i) < names.size(); ++i)
        if (kvr::rt::equalsNoCase(kvr::rt::LCase(names[static_cast<size_t>(i)]), lower)) return static_cast<int16_t>(i);
    const std::string problem = keyProblem(lower, count);
    if (!problem.empty()) {
        show("The name \"" + lower + "\" cannot be kept in the job's history (" + problem + "); the event is not recorded.");
        return NameRefused;
    }
    // A new name takes the next position, and its settings value is that position as decimal text;
    // for example a third name is written with value "2".
    const int32_t at = count;
    // While gathering, nothing is written yet, but the list and count are updated now. A caller
    // that gives up puts back the old count (dropNames), and findOrAdd ignores entries beyond it.
    if (gatheredNames) {
        gatheredNames->push_back({section, lower, std::to_string(at)});
    } else if (!kvr::ini::WritePrivateProfileString(section, lower, std::to_string(at), settingsFile)) {
        show("The name \"" + lower + "\" could not be written to " + settingsFile + "; the event is not recorded.");
        return NameRefused;
    }
    // Grows the list when the new position is past its end.
    if (names.size() <= static_cast<size_t>(at)) names.resize(static_cast<size_t>(at) + 1);
    names[static_cast<size_t>(at)] = lower;
    count = at + 1;
    return static_cast<int16_t>(at);
}

// What an append finds in an existing history file.
struct Probe {
    enum class State { Missing, Unreadable, Empty, WrongHeader, NoRecords, Records, Damaged } state = State::Missing;
    int err = 0;
    int32_t lastIndex = -1;
    int64_t size = 0;
};

// Reads only the header bytes, using pread, to classify the file without loading it.
Probe probe(const std::string& file) {
    Probe p;
    std::error_code ec;
    if (!fs::exists(file, ec)) return p;
    int fd = -1;
    if (!OpenHistoryForRead(file, fd)) {
        p.state = Probe::State::Unreadable;
        p.err = errno;
        return p;
    }
    struct stat st{};
    unsigned char head[HistoryHeaderSize];
    ssize_t got = 0;
    if (::fstat(fd, &st) == 0 && S_ISREG(st.st_mode)) {
        p.size = st.st_size;
        got = ::pread(fd, head, sizeof head, 0);
    } else {
        // A directory is reported as EISDIR.
        p.err = S_ISDIR(st.st_mode) ? EISDIR : errno;
        got = -1;
    }
    if (got < 0 && p.err == 0) p.err = errno;
    CloseHistory(fd);
    if (got < 0) {
        p.state = Probe::State::Unreadable;
        return p;
    }
    // A zero-length file is Empty before any header check.
    if (p.size == 0) {
        p.state = Probe::State::Empty;
        return p;
    }
    if (!headerMatches(std::string_view(reinterpret_cast<const char*>(head), static_cast<size_t>(got)))) {
        p.state = Probe::State::WrongHeader;
        return p;
    }
    // The header text matches, but the file ends before the whole header, so there is no index to
    // read.
    if (got < static_cast<ssize_t>(HistoryHeaderSize)) {
        p.state = Probe::State::NoRecords;
        return p;
    }
    p.lastIndex = get32(head + 22);
    // A negative index means the header holds no records.
    if (p.lastIndex < 0) {
        p.state = Probe::State::NoRecords;
        return p;
    }
    const int64_t claimed = int64_t(p.lastIndex) + 1;
    // recordsThatFit counts only fixed parts, and details add bytes, so it is the most records a
    // file of this size can hold. A claimed count above that plus the tolerance, or an index that
    // cannot be incremented, marks the file Damaged.
    if (p.lastIndex == INT32_MAX || claimed > recordsThatFit(p.size) + MissingRecordsTolerated)
        p.state = Probe::State::Damaged;
    else
        p.state = Probe::State::Records;
    return p;
}

// The byte offset after record `lastIndex` of the file (or after the last
// record it holds); -1 when it cannot be read.
int64_t endOfRecords(const std::string& file, int32_t lastIndex) {
    // The cached end is used only when the store is bound to exactly this file and holds lastIndex
    // + 1 events. Otherwise the whole file is read and parsed, without keeping events, just to
    // find where its records end.
    if (storeMirrors(file) && storeEnd >= 0 && HistoryEventCount == int64_t(lastIndex) + 1 && storePath == file)
        return storeEnd;
    std::string bytes;
    if (kvr::io::readWholeFile(file, bytes) != 0) return -1;
    return parseHistoryBytes(bytes, nullptr).end;
}

// Puts an appended event into the store at the position that matches the file.
void mirror(const std::string& file, int32_t index, const HistoryEvent& event, int64_t end) {
    // A store bound to another file is left untouched.
    if (!storeMirrors(file)) return;
    storePath = file;
    HistoryEventCount = index + 1;
    // When there is no spare element after the new count, the store grows to count + 100 elements.
    if (HistoryEvents.size() <= static_cast<size_t>(HistoryEventCount))
        HistoryEvents.resize(static_cast<size_t>(HistoryEventCount) + 100);
    HistoryEvents[static_cast<size_t>(index)] = event;
    storeEnd = end;
}

}  // namespace

// An existing path that resolveExisting finds for the name is preferred; otherwise
// JobFolder/History.bin as built, where a new file will be created.
std::string jobHistoryFile() {
    const std::string name = kvr::JobFolder + "/History.bin";
    if (const auto found = kvr::path::resolveExisting(name)) return found->string();
    return name;
}

std::string jobSettingsPath() {
    const std::string name = kvr::jobSettingsFile();
    if (const auto found = kvr::path::resolveExisting(name)) return found->string();
    return name;
}

void ReloadHistoryNames() { loadNameLists(); }
void ReloadHistoryNames(const std::string& settingsFile) { loadNamesFrom(settingsFile); }

const std::string& storeFile() { return storePath; }
void setStoreFile(const std::string& file, int64_t end) {
    storePath = file;
    storeEnd = end;
}
// Empty storePath is unbound, so any file is accepted.
bool storeMirrors(const std::string& file) { return storePath.empty() || storePath == file; }

// Raised for the guard's lifetime and lowered in its destructor.
QuietAppends::QuietAppends() { ++quiet; }
QuietAppends::~QuietAppends() { --quiet; }

// ---- Bytes ----

bool asciiText(std::string_view text) {
    // Eight bytes at a time: a byte from 0x80 up sets a high bit.
    uint64_t high = 0;
    // memcpy reads each eight-byte group without needing aligned memory; bytes left after the last
    // full group are ORed one at a time. The per-byte 0x80 mask works whatever the byte order.
    size_t i = 0;
    for (; i + 8 <= text.size(); i += 8) {
        uint64_t w;
        std::memcpy(&w, text.data() + i, 8);
        high |= w;
    }
    for (; i < text.size(); ++i) high |= static_cast<unsigned char>(text[i]);
    return (high & 0x8080808080808080ULL) == 0;
}

void appendRecordBytes(std::string& out, const HistoryEvent& e, bool* cut, bool* readsOtherwise) {
    // ASCII details are their own Windows-1252 bytes: no copy.
    std::string converted;
    const bool ascii = asciiText(e.Details);
    // Non-ASCII details are converted from UTF-8 to Windows-1252.
    if (!ascii) converted = kvr::cp1252::fromUtf8(e.Details);
    std::string_view details = ascii ? std::string_view(e.Details) : std::string_view(converted);
    // The length field is 16 bits, so the details are capped at 65535 bytes; for example 70000
    // ASCII bytes are written as 65535 and *cut is set.
    if (details.size() > 65535) {
        details = details.substr(0, 65535);
        if (cut) *cut = true;
    }
    // True when reading the record back would not give the same Details, because they were
    // converted or cut.
    if (readsOtherwise) *readsOtherwise = !ascii || details.size() != e.Details.size();
    char fixed[RecordFixedSize];
    store16(fixed, e.FileKind);
    store16(fixed + 2, e.FileIndex);
    store16(fixed + 4, e.UserIndex);
    store16(fixed + 6, e.EventGroup);
    store16(fixed + 8, e.EventType);
    uint64_t u;
    std::memcpy(&u, &e.TimeStamp, 8);
    // The double's bit pattern, low byte first.
    for (int i = 0; i < 8; ++i) fixed[10 + i] = static_cast<char>((u >> (8 * i)) & 0xFF);
    // The length is stored as its unsigned 16 bits in the signed field.
    store16(fixed + 18, static_cast<int16_t>(static_cast<uint16_t>(details.size())));
    out.append(fixed, RecordFixedSize);
    out += details;
}

std::string historyFileBytes(const std::vector<HistoryEvent>& events, int32_t lastIndex, bool* cut) {
    std::string out;
    size_t size = HistoryHeaderSize;
    // The reserve uses the UTF-8 sizes, so it is an estimate of the final size.
    for (const HistoryEvent& e : events) size += RecordFixedSize + e.Details.size();
    out.reserve(size);
    out += HistoryHeader;
    // The header is the header text, a 16-bit 1, then the last-record index, which lands at byte
    // 22.
    put16(out, 1);
    put32(out, lastIndex);
    for (const HistoryEvent& e : events) appendRecordBytes(out, e, cut);
    return out;
}

int64_t recordsThatFit(int64_t size) {
    // For example, a size of the header plus 45 bytes with 20-byte fixed parts gives 2.
    return size <= int64_t(HistoryHeaderSize) ? 0 : (size - int64_t(HistoryHeaderSize)) / int64_t(RecordFixedSize);
}

HistoryBytes parseHistoryBytes(std::string_view bytes, std::vector<HistoryEvent>* events) {
    HistoryBytes r;
    // Empty bytes return the default result unchanged.
    if (bytes.empty()) return r;
    if (!headerMatches(bytes)) {
        r.kind = HistoryBytes::Kind::WrongHeader;
        return r;
    }
    r.kind = HistoryBytes::Kind::NoRecords;
    // Without a full header, end is how far the header goes.
    r.end = static_cast<int64_t>(std::min(bytes.size(), HistoryHeaderSize));
    if (bytes.size() < HistoryHeaderSize) return r;
    const auto* p = reinterpret_cast<const unsigned char*>(bytes.data());
    r.lastIndex = get32(p + 22);
    if (r.lastIndex < 0) return r;
    r.kind = HistoryBytes::Kind::Records;
    const int64_t wanted = int64_t(r.lastIndex) + 1;
    // Never more elements than the bytes can hold records for.
    const int64_t room = std::min(wanted, recordsThatFit(static_cast<int64_t>(bytes.size())));
    if (events) {
        events->clear();
        events->reserve(static_cast<size_t>(room) + 1);
    }
    size_t at = HistoryHeaderSize;
    // Records are read while fewer than lastIndex + 1 are held and a whole fixed part remains. end
    // then lies just past the last record read, so bytes after it are not counted as records.
    while (r.held < wanted && at + RecordFixedSize <= bytes.size()) {
        const unsigned char* q = p + at;
        // Details that are pure ASCII are kept as they are; any others are converted from
        // Windows-1252 to UTF-8.
        const size_t length = get16(q + 18);
        const size_t available = std::min(length, bytes.size() - at - RecordFixedSize);
        if (events) {
            HistoryEvent& e = events->emplace_back();
            e.FileKind = static_cast<int16_t>(get16(q));
            e.FileIndex = static_cast<int16_t>(get16(q + 2));
            e.UserIndex = static_cast<int16_t>(get16(q + 4));
            e.EventGroup = static_cast<int16_t>(get16(q + 6));
            e.EventType = static_cast<int16_t>(get16(q + 8));
            e.TimeStamp = getDouble(q + 10);
            const std::string_view raw(bytes.data() + at + RecordFixedSize, available);
            if (asciiText(raw))
                e.Details.assign(raw);
            else
                e.Details = kvr::cp1252::toUtf8(raw);
        }
        ++r.held;
        at += RecordFixedSize + available;
        if (available < length) break;  // a record cut short by the end of the file: what it holds is kept
    }
    // One spare blank element after the records held.
    if (events) events->emplace_back();
    r.end = static_cast<int64_t>(at);
    return r;
}

// ---- Reading ----

int32_t ReadHistoryFile(const std::string& historyFile, std::vector<HistoryEvent>& events) {
    // The events are reset to one blank element. A missing or unreadable file, a wrong header or
    // no records all return 0.
    events.assign(1, HistoryEvent{});
    int32_t result = 0;
    int64_t end = -1;
    std::error_code ec;
    std::string bytes;
    if (fs::exists(historyFile, ec) && kvr::io::readWholeFile(historyFile, bytes) == 0) {
        const HistoryBytes b = parseHistoryBytes(bytes, &events);
        if (b.kind == HistoryBytes::Kind::WrongHeader) {
            kvr::ui::msgBox("Invalid History File", kvr::ui::vbOKOnly);
        } else if (b.kind == HistoryBytes::Kind::Records) {
            const int64_t wanted = int64_t(b.lastIndex) + 1;
            // Up to MissingRecordsTolerated missing records are padded with blank elements and
            // counted. For example, if a file claims 12 and holds 11, it returns 12 when the
            // tolerance is at least 1, and element 11 is blank. More missing than that returns
            // only the held count, after a message.
            if (wanted - b.held > MissingRecordsTolerated) {
                show("The history file " + historyFile + " names " + std::to_string(wanted) + " events but holds " +
                     std::to_string(b.held) + "; the events it holds are read.");
                result = static_cast<int32_t>(b.held);
            } else {
                result = static_cast<int32_t>(wanted);
            }
            // Elements 0..n and one spare.
            if (events.size() < static_cast<size_t>(result) + 1) events.resize(static_cast<size_t>(result) + 1);
            // The end is kept only when every claimed record is held; otherwise it is −1, so the
            // next append rereads the file.
            end = b.held == wanted ? b.end : -1;
        }
    }
    // Only a read into the store itself binds the store to this file.
    if (&events == &HistoryEvents) setStoreFile(historyFile, result > 0 ? end : -1);
    // The name lists are reloaded from the job settings on every read.
    loadNameLists();
    return result;
}

// ---- Appending ----

int32_t UpdateHistoryFile(const std::string& historyFile, const HistoryEvent& event) {
    // Returns the store's count, which stays unchanged when the event is held or goes to a file
    // the store does not mirror.
    bool cut = false;
    std::string record;
    appendRecordBytes(record, event, &cut);
    if (cut && quiet == 0)
        show("The details of the history event are longer than 65535 bytes; they are cut to 65535 bytes.");
    HistoryEvent stored = event;
    // When the details were cut, the store keeps exactly what the file will read back.
    if (cut) stored.Details = kvr::cp1252::toUtf8(std::string_view(record).substr(RecordFixedSize));

    const Probe p = probe(historyFile);
    using S = Probe::State;
    switch (p.state) {
    case S::Unreadable:
        hold(historyFile, event, "it cannot be read (" + kvr::io::failureText(p.err) + ")");
        return HistoryEventCount;
    case S::WrongHeader:
        if (quiet == 0) kvr::ui::msgBox("Invalid History File", kvr::ui::vbOKOnly);
        hold(historyFile, event, "it is not a history file");
        return HistoryEventCount;
    case S::Damaged:
        hold(historyFile, event,
             "its record count (" + std::to_string(p.lastIndex) + ") is past what the file can hold");
        return HistoryEventCount;
    case S::Missing:
    case S::Empty:
    case S::NoRecords: {
        // A new file: header, index 0 and the event, written whole (an old
        // file's bytes are kept as its safety copy).
        const std::string bytes = historyFileBytes({stored}, 0);
        // The true flag, given for a NoRecords file, keeps the old file's bytes as a safety copy.
        if (!writeWholeHistoryFile(historyFile, bytes, p.state == S::NoRecords)) {
            hold(historyFile, event, "the file could not be written");
            return HistoryEventCount;
        }
        if (storeMirrors(historyFile)) {
            storePath = historyFile;
            HistoryEventCount = 1;
            // At least 102 elements, which leaves spare blanks after element 0.
            if (HistoryEvents.size() < 102) HistoryEvents.resize(102);
            HistoryEvents[0] = stored;
            storeEnd = static_cast<int64_t>(bytes.size());
        }
        return HistoryEventCount;
    }
    case S::Records: break;
    }

    // The new event goes one past the file's last index; for example after index 4 it is index 5.
    const int32_t index = p.lastIndex + 1;
    int64_t end = -1;
    if (const int err = appendHistoryRecords(historyFile, p.lastIndex, record, 1, end); err != 0) {
        hold(historyFile, event, err == EIO ? "it cannot be read or written" : kvr::io::failureText(err));
        return HistoryEventCount;
    }
    mirror(historyFile, index, stored, end);
    return HistoryEventCount;
}

int appendHistoryRecords(const std::string& file, int32_t lastIndex, const std::string& records, int32_t count,
                         int64_t& end) {
    // The records go after the last record held, are flushed, and only then
    // does the index count them.
    const int64_t at = endOfRecords(file, lastIndex);
    if (at < 0) return EIO;
    // Checked before opening, so an index that would pass INT32_MAX changes nothing.
    if (int64_t(lastIndex) + count > INT32_MAX) return EFBIG;
    int fd = -1;
    int err = kvr::io::ops::openForUpdate(file, fd);
    // The old size is kept so a failed append can cut the file back to it.
    struct stat before {};
    if (err == 0 && ::fstat(fd, &before) != 0) err = errno;
    if (err == 0) err = kvr::io::ops::writeAllAt(fd, records, at, file);
    if (err == 0) err = kvr::io::ops::sync(fd, file);
    if (err == 0) {
        err = kvr::io::ops::writeAllAt(fd, indexBytes(lastIndex + count), 22, file);
        if (err == 0) err = kvr::io::ops::sync(fd, file);
        // An index that may not have reached the disk is put back, so that
        // the events are written again later and never counted twice.
        if (err != 0) (void)kvr::io::ops::writeAllAt(fd, indexBytes(lastIndex), 22, file);
    }
    // What a failed append wrote goes: the file is its old length again.
    if (err != 0 && fd >= 0 && before.st_size >= 0 &&
        kvr::io::ops::truncate(fd, static_cast<long long>(before.st_size), file) != 0)
        kvr::io::ops::noteCleanup("could not cut " + file + " back to its former length");
    // Once flushed, the file holds what it should; closing cannot change that.
    if (fd >= 0) (void)kvr::io::ops::close(fd, file, kvr::io::ops::Role::Cleanup);
    // end is set only on success and is the offset just after the appended records.
    if (err == 0) end = at + static_cast<int64_t>(records.size());
    return err;
}

// ---- Recording ----

namespace {

// Written: names and event are committed. Failed: reported, nothing changed. NotTogether: the
// caller writes them separately.
enum class NamesAndEvent { Written, Failed, NotTogether };

// The new names of an event and the event itself in one commit: the job's
// settings file and the history file, both new or both as they were. For a
// history file that is missing, empty or holds records; any other is left to
// the usual append (NotTogether).
NamesAndEvent writeNamesWithEvent(const std::vector<kvr::ini::ProfileChange>& names, const std::string& settings,
                                  const std::string& historyFile, const HistoryEvent& event) {
    bool cut = false;
    std::string record;
    appendRecordBytes(record, event, &cut);
    HistoryEvent stored = event;
    if (cut) stored.Details = kvr::cp1252::toUtf8(std::string_view(record).substr(RecordFixedSize));
    const Probe p = probe(historyFile);
    using S = Probe::State;
    std::string bytes;
    int32_t index = 0;
    // A missing or empty file gets a fresh header with index 0 and the event.
    if (p.state == S::Missing || p.state == S::Empty) {
        bytes = historyFileBytes({stored}, 0);
    } else if (p.state == S::Records) {
        const int64_t at = endOfRecords(historyFile, p.lastIndex);
        if (at < 0 || kvr::io::readWholeFile(historyFile, bytes) != 0 || static_cast<size_t>(at) > bytes.size() ||
            p.lastIndex == INT32_MAX)
            return NamesAndEvent::NotTogether;
        // The file is cut at the end of its records, so the record follows them directly.
        bytes.resize(static_cast<size_t>(at));
        bytes += record;
        index = p.lastIndex + 1;
        // The index field at byte 22 takes the new index; for example lastIndex 4 becomes 5.
        bytes.replace(22, 4, indexBytes(index));
    } else {
        return NamesAndEvent::NotTogether;
    }
    if (cut && quiet == 0)
        show("The details of the history event are longer than 65535 bytes; they are cut to 65535 bytes.");
    // A failure to build the edited settings file counts as EIO.
    const auto edited = kvr::ini::ProfileWithChanges(names, settings);
    kvr::io::FileSet set;
    int err = edited ? 0 : EIO;
    // The settings file is staged only when the names actually change it.
    if (!err && edited->changed) err = set.stageBytes(edited->file, edited->bytes);
    if (!err) err = set.stageBytes(historyFile, bytes);
    std::string outcome = "The files are as they were.";
    if (!err) {
        // Both files are committed in one set, so they are both new or both as they were.
        const kvr::io::FileSet::Result r = set.commit();
        if (!r.committed) {
            err = r.error ? r.error : EIO;
            outcome = r.outcome();
        }
    }
    if (err) {
        // Staged copies are dropped, so neither file changes.
        set.discard();
        show("The history event and its new names could not be written to " + settings + " and " + historyFile + ": " +
             kvr::io::failureText(err) + ". " + outcome + " The event is not recorded.");
        return NamesAndEvent::Failed;
    }
    // Index 0 means the history file was written fresh.
    if (index == 0) {
        if (storeMirrors(historyFile)) {
            storePath = historyFile;
            HistoryEventCount = 1;
            if (HistoryEvents.size() < 102) HistoryEvents.resize(102);
            HistoryEvents[0] = stored;
            storeEnd = static_cast<int64_t>(bytes.size());
        }
    } else {
        mirror(historyFile, index, stored, static_cast<int64_t>(bytes.size()));
    }
    return NamesAndEvent::Written;
}

void releasePending(int16_t fileIndex) {
    std::vector<HeldEvent> pending;
    // The list and its count are emptied before writing, so each pending event is released once.
    // Each goes to its own history file with the given file index.
    pending.swap(PendingHistoryEvents);
    PendingHistoryEventCount = 0;
    for (HeldEvent& h : pending) {
        h.event.FileIndex = fileIndex;
        UpdateHistoryFile(h.historyFile, h.event);
    }
}

}  // namespace

void WriteTrackingToHistoryFile(std::string fileName, std::string userName, int32_t group, const std::string& details,
                                int16_t type) {
    const std::string title = "Write Tracking to History File";
    HistoryEventOption option;
    try {
        if (group < 0 || group > MaxEventGroup || type < 0 || type > MaxEventType)
            throw kvr::rt::Error(9, "Subscript out of range");
        option = EventOption(group, type);
    } catch (const kvr::rt::Error& e) {
        show(title + ": error " + std::to_string(e.number()) + ", " + e.description() + " (event group " +
             std::to_string(group) + ", type " + std::to_string(type) + ").");
        return;
    }
    // With the type not recorded and nothing pending, there is nothing to do, so names are not
    // even looked up.
    if (option.Record == 0 && PendingHistoryEventCount < 1) return;
    if (!kvr::hasJob()) {
        if (option.Record != 0) show("No job is open: the history event is not recorded.");
        return;
    }
    const std::string settings = jobSettingsPath();
    const std::string history = jobHistoryFile();
    // New names are gathered, then written with the event in one commit (or
    // in one write of the settings file when no event is written now).
    std::vector<kvr::ini::ProfileChange> names;
    // Kept so that dropNames can undo the new names in the lists.
    const int32_t filesBefore = HistoryFileCount, usersBefore = HistoryUserCount;
    // While set, findOrAdd only gathers new names; it is cleared straight after both lookups.
    gatheredNames = &names;
    const int16_t fileIndex = GetHistoryFileIndex(fileName, settings);
    // The user key is the operator name, " on " and the host name; it is skipped when the file
    // name was refused.
    const int16_t userIndex =
        fileIndex == NameRefused ? NameRefused : GetHistoryUserIndex(EventUserName(userName) + " on " + ComputerName(), settings);
    gatheredNames = nullptr;
    const auto dropNames = [&] {
        HistoryFileCount = filesBefore;
        HistoryUserCount = usersBefore;
    };
    if (fileIndex == NameRefused || userIndex == NameRefused) {
        dropNames();
        return;
    }
    // Names and event are written in one commit only when there are new names, the event is
    // recorded, its file index is known, and no pending events must be appended first.
    const bool together = !names.empty() && option.Record != 0 && fileIndex >= 0 && PendingHistoryEventCount < 1;
    // Otherwise the new names are written now, in one write of the settings file.
    if (!names.empty() && !together) {
        if (!kvr::ini::WritePrivateProfileStrings(names, settings)) {
            dropNames();
            show("The names of the history event could not be written to " + settings + "; the event is not recorded.");
            return;
        }
        names.clear();
    }
    if (option.Record == 0) {
        // A type that is not recorded still releases waiting events, but only once a file name
        // gives them an index.
        if (fileIndex >= 0) releasePending(fileIndex);
        return;
    }
    HistoryEvent e;
    e.FileKind = 0;
    e.FileIndex = fileIndex;
    e.UserIndex = userIndex;
    e.EventGroup = static_cast<int16_t>(group);
    e.EventType = type;
    e.TimeStamp = kvr::rt::Now();
    e.Details = details;
    // No file name: the event waits among the pending events.
    if (fileIndex == -1) {
        PendingHistoryEvents.push_back({e, history, settings, kvr::JobFolder});
        PendingHistoryEventCount = static_cast<int32_t>(PendingHistoryEvents.size());
        return;
    }
    // Pending events are appended before this one, so they come first in the file.
    if (PendingHistoryEventCount >= 1) releasePending(fileIndex);
    if (together) {
        const NamesAndEvent done = writeNamesWithEvent(names, settings, history, e);
        if (done == NamesAndEvent::Written) return;
        if (done == NamesAndEvent::Failed) {
            dropNames();
            return;
        }
        // A history file the event cannot join in one commit: the names
        // first, in one write, then the event as any other.
        if (!kvr::ini::WritePrivateProfileStrings(names, settings)) {
            dropNames();
            show("The names of the history event could not be written to " + settings + "; the event is not recorded.");
            return;
        }
    }
    UpdateHistoryFile(history, e);
}

int16_t GetHistoryFileIndex(std::string& fileName, const std::string& settingsFile) {
    // An empty list is reset to one blank element before the search.
    if (HistoryFileCount == 0) HistoryFileNames.assign(1, std::string());
    if (fileName.empty()) return -1;
    // The caller's string is lower-cased in place.
    fileName = kvr::rt::LCase(fileName);
    return findOrAdd(fileName, HistoryFileNames, HistoryFileCount, "History Files", settingsFile);
}

int16_t GetHistoryUserIndex(const std::string& userKey, const std::string& settingsFile) {
    if (HistoryUserCount == 0) HistoryUserNames.assign(1, std::string());
    const std::string lower = kvr::rt::LCase(userKey);
    // An empty key is refused, so the event is not recorded.
    if (lower.empty()) return NameRefused;
    return findOrAdd(lower, HistoryUserNames, HistoryUserCount, "History Users", settingsFile);
}

std::string ComputerName() {
    char buffer[65] = {};
    // One byte is kept back, so the zeroed buffer always ends with a NUL even when the name is
    // truncated; at most 31 characters are kept.
    if (::gethostname(buffer, sizeof buffer - 1) != 0) return {};
    return TrimAtNul(std::string_view(buffer, std::min<size_t>(std::strlen(buffer), 31)));
}

std::string EventUserName(const std::string& operatorName) {
    // Fallbacks in order: the operator name, the password entry of the current user, LOGNAME,
    // USER, then "user".
    std::string name = kvr::rt::Trim(operatorName);
    if (!name.empty()) return name;
    if (const passwd* pw = ::getpwuid(::getuid()); pw && pw->pw_name) name = kvr::rt::Trim(pw->pw_name);
    for (const char* variable : {"LOGNAME", "USER"}) {
        if (!name.empty()) break;
        if (const char* value = std::getenv(variable)) name = kvr::rt::Trim(value);
    }
    return name.empty() ? "user" : name;
}

std::string TrimAtNul(std::string_view text) {
    // With no NUL, find gives npos and the whole text is kept before trimming.
    const size_t nul = text.find('\0');
    return kvr::rt::Trim(text.substr(0, nul));
}

bool IsFilea2010HistoryFile(const std::string& file) {
    int fd = -1;
    if (!OpenHistoryForRead(file, fd)) return false;
    char head[20];
    // True only when the bytes read hold the whole header text, because headerMatches needs at
    // least its length; a file that cannot be opened gives false.
    const ssize_t got = ::pread(fd, head, sizeof head, 0);
    CloseHistory(fd);
    return got > 0 && headerMatches(std::string_view(head, static_cast<size_t>(got)));
}

bool OpenHistoryForRead(const std::string& file, int& handle) {
    return kvr::io::openForReading(file, handle) == 0;
}

bool OpenHistoryForWrite(const std::string& file, int& handle) {
    handle = -1;
    std::error_code ec;
    // A missing file is first created empty with mode 0644; handle stays −1 on any failure.
    if (!fs::exists(file, ec) && kvr::io::createNewFile(file, "", 0644) != 0) return false;
    return kvr::io::ops::openForUpdate(file, handle) == 0;
}

void CloseHistory(int handle) {
    // Negative handles, such as those of failed opens, are ignored.
    if (handle >= 0) ::close(handle);
}

}  // namespace Lib_History
