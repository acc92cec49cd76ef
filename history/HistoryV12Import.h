#pragma once
// Import of the version 12 history file "Tracking.bin": asked on loading a
// job that has no History.bin, its entries become events of a new
// History.bin. Tracking.bin itself is never changed.
//
// Tracking.bin, little-endian: the 20 characters "KVR Binary File 1   ", a
// 16-bit value (ignored), the 32-bit last record index, then the records:
// 4 bytes not interpreted, a 16-bit length and the file name, a 16-bit length
// and the user name, the time stamp (double date value), the 16-bit event
// code, four doubles, four 16-bit integers, a 16-bit length and the text.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "HistoryEvent.h"
#include "Progometer.h"

namespace Lib_History {

inline constexpr std::string_view V12Header = "KVR Binary File 1   ";

// Asks whether to convert; Yes converts the entries and writes them as the
// job's History.bin, No (or nothing to convert) starts a History.bin holding
// one blank record. Returns the number of events now in `events`.
int32_t ReadV12HistoryFile(const std::string& file, std::vector<HistoryEvent>& events,
                           kvr::ui::KVR_Progometer* progress = nullptr);

// Turns records 0..count into events (in place: the records' texts are
// cleaned). On return `count` is the last index of the events made. True
// when at least one event was made.
bool ConvertV12Entries(std::vector<V12HistoryRecord>& records, std::vector<HistoryEvent>& events, int32_t& count,
                       kvr::ui::KVR_Progometer* progress = nullptr);

// The event group and type of an event phrase (group -1 and type 0 when
// none; group -1 and type -1 for a phrase known not to be recorded).
void ParseEventPhrase(std::string_view text, std::string_view second, int16_t& group, int16_t& type);

// The records of a version 12 file's bytes (record 0 up to its last index,
// missing records blank, an index far past what the bytes can hold cut to
// what they hold). `headerOk` false for a wrong header; `truncated` set when
// the index was cut.
std::vector<V12HistoryRecord> parseV12Bytes(std::string_view bytes, bool& headerOk, bool& truncated);

// The details of a converted entry: the four reals (full stop, up to 15
// significant digits), the four integers and the text, joined by ",".
std::string v12Details(const V12HistoryRecord& r);

}  // namespace Lib_History
