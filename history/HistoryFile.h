#pragma once
// The job's history file (History.bin) and the program-wide event store
// that mirrors it.
//
// The file, little-endian with no padding: the 20 characters
// "KVR Binary File 2010", a 16-bit version (written as 1, never tested), the
// 32-bit last record index n (the file holds records 0..n; negative: none),
// then the records: FileKind, FileIndex, UserIndex, EventGroup, EventType
// (16-bit each), the time stamp (a double date value, local time), a 16-bit
// byte count L and L bytes of details in Windows-1252. Bytes after record n
// belong to no record.
//
// File and user names are kept in the job settings file, sections
// [History Files] and [History Users]: one lower-cased key per name, whose
// position in the section (from 0) is the index events carry.
//
// No event is lost: a file that cannot be read, has a wrong header or an
// index it cannot hold is never started afresh; an append writes and
// flushes its record before the index that counts it; an event that cannot
// be written is reported and held, and held events are written when the job
// changes and when the program ends (HistoryLoad.h).
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "HistoryEvent.h"

namespace Lib_History {

// ---- The event store (the history of the current job) ----
// Events 0 .. HistoryEventCount - 1 in file order; the array may hold spare
// blank elements after them.
extern std::vector<HistoryEvent> HistoryEvents;
extern int32_t HistoryEventCount;
// Key names of [History Files] and [History Users], in file order.
extern std::vector<std::string> HistoryFileNames;
extern int32_t HistoryFileCount;
extern std::vector<std::string> HistoryUserNames;
extern int32_t HistoryUserCount;

// An event waiting to be written, with the job it belongs to.
struct HeldEvent {
    HistoryEvent event;
    std::string historyFile;   // the job's History.bin
    std::string settingsFile;  // the job's settings file
    std::string jobFolder;     // the job folder: the file name of a pending event written at a job change
};
// Events recorded without a file name, held until an event with one comes.
extern std::vector<HeldEvent> PendingHistoryEvents;
extern int32_t PendingHistoryEventCount;
// Events whose append failed (reported), written again later.
extern std::vector<HeldEvent> HeldHistoryEvents;

inline constexpr std::string_view HistoryHeader = "KVR Binary File 2010";
inline constexpr size_t HistoryHeaderSize = 26;  // header, version, last record index
inline constexpr size_t RecordFixedSize = 20;
// Most names each list can hold: their positions are 16-bit in the file.
inline constexpr int32_t MaxHistoryNames = 32767;
// GetHistoryFileIndex and GetHistoryUserIndex: a name that cannot be kept
// in the settings file (reported).
inline constexpr int16_t NameRefused = -2;

// Paths of the current job: JobFolder/History.bin and the job settings file.
std::string jobHistoryFile();
std::string jobSettingsPath();

// Fills `events` from the history file (elements 0..n with at least one
// spare) and returns the number of events n + 1: 0 for a missing, empty or
// unreadable file, a wrong header ("Invalid History File") or a negative
// index. Missing records of a short file stay blank; an index far past what
// the file can hold is reported and only the records it holds count. The
// name lists are reloaded from the job settings file in every case.
int32_t ReadHistoryFile(const std::string& historyFile, std::vector<HistoryEvent>& events);

// Appends the event to the history file, creating it when it is missing,
// empty or holds no records, and mirrors it into the store when the store
// holds that file. Returns HistoryEventCount. An append that cannot be made
// is reported and the event held (HeldHistoryEvents).
int32_t UpdateHistoryFile(const std::string& historyFile, const HistoryEvent& event);

// Records one event in the job's history when its type's Record switch is on
// (HistoryEventTypes.h); an event without a file name is held until the next
// one with a file name. A group outside 0..22 or a type outside 0..35 is an
// error reported under "Write Tracking to History File". The user is
// EventUserName(userName).
void WriteTrackingToHistoryFile(std::string fileName, std::string userName, int32_t group,
                                const std::string& details, int16_t type);

// Reloads both name lists from the job settings file (key order).
void ReloadHistoryNames();
// The same from a given settings file.
void ReloadHistoryNames(const std::string& settingsFile);

// Finds or adds a file name in [History Files]: its position; -1 for an
// empty name; NameRefused for a name the section cannot keep (holding "=",
// a line break or blanks at its ends, beginning with ";" or "[", one past
// the most names, or a settings file that cannot be written), reported.
// The name is lower-cased in place.
int16_t GetHistoryFileIndex(std::string& fileName, const std::string& settingsFile);
// The same for a user key in [History Users]; the caller's text is kept.
int16_t GetHistoryUserIndex(const std::string& userKey, const std::string& settingsFile);

// The computer's host name (at most 31 characters), trimmed.
std::string ComputerName();
// The name an event is recorded under: the operator's name without blanks at
// its ends, or, when no operator name is set (empty), the login name of the
// user running the program ("user" when the system knows none).
std::string EventUserName(const std::string& operatorName);
// The text up to its first NUL, without leading and trailing blanks.
std::string TrimAtNul(std::string_view text);
// True when the file exists, is not empty and begins with the header
// (letter case ignored). Never shows a message.
bool IsFilea2010HistoryFile(const std::string& file);

// Opens a history file for reading (OpenHistoryForRead) or for writing in
// place, created empty when missing (OpenHistoryForWrite); false when it
// cannot be opened. CloseHistory closes either.
bool OpenHistoryForRead(const std::string& file, int& handle);
bool OpenHistoryForWrite(const std::string& file, int& handle);
void CloseHistory(int handle);

// ---- Bytes ----
// A whole history file: header, version 1, last record index, the records.
std::string historyFileBytes(const std::vector<HistoryEvent>& events, int32_t lastIndex, bool* cut = nullptr);
// Appends one record; details longer than 65535 bytes are cut (`cut` set).
// `readsOtherwise`, when given, tells whether the record's details may read
// back other than the event holds them (not ASCII, or cut).
void appendRecordBytes(std::string& out, const HistoryEvent& event, bool* cut = nullptr,
                       bool* readsOtherwise = nullptr);
// Whether every byte of the text is below 0x80.
bool asciiText(std::string_view text);

// What the bytes of a history file hold.
struct HistoryBytes {
    enum class Kind { Empty, WrongHeader, NoRecords, Records } kind = Kind::Empty;
    int32_t lastIndex = -1;  // as stored (Records and NoRecords with an index)
    int64_t held = 0;        // records the bytes hold, up to lastIndex + 1
    int64_t end = 0;         // byte offset after the last record held
};
// Parses `bytes`; with `events`, replaces its elements by the records held
// and one spare blank element (left alone for bytes that hold no records).
HistoryBytes parseHistoryBytes(std::string_view bytes, std::vector<HistoryEvent>* events);
// The most records `size` bytes of a history file can hold.
int64_t recordsThatFit(int64_t size);
// Missing records beyond which a short file's index is taken as damage.
inline constexpr int64_t MissingRecordsTolerated = 100;

// Appends records to a history file that holds records 0..lastIndex: they
// go after the last record held and are flushed, then the index is set to
// count them and flushed. Returns 0 (with `end` the offset after the last new
// record) or the errno of the step that failed; the records the file counted
// are as they were either way.
int appendHistoryRecords(const std::string& file, int32_t lastIndex, const std::string& records, int32_t count,
                         int64_t& end);

// ---- The store's link to its file ----
// The file the store mirrors ("" when none) and the byte offset after its
// last event (-1 when not known).
const std::string& storeFile();
void setStoreFile(const std::string& file, int64_t end);
// Whether an append to `file` goes into the store.
bool storeMirrors(const std::string& file);

// Held events are written quietly (one summary afterwards) while this is set.
struct QuietAppends {
    QuietAppends();
    ~QuietAppends();
};

}  // namespace Lib_History
