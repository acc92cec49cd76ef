#pragma once
// One event of a job's activity history, as History.bin holds it (20 bytes
// plus the details on disk, HistoryFile.h), and one entry of the version 12
// history file Tracking.bin (HistoryV12Import.h).
#include <array>
#include <cstdint>
#include <string>

namespace Lib_History {

struct HistoryEvent {
    // Kind of file by its extension: 0 none or other, 1 gpf, 2 pdf, 3 sec,
    // 4 nst, 5 tun, 6 rep, 7 dxf or dwg.
    int16_t FileKind = 0;
    // Position (from 0) of the event's file name in HistoryFileNames.
    int16_t FileIndex = 0;
    // Position (from 0) of the event's user key in HistoryUserNames.
    int16_t UserIndex = 0;
    // Event group 1..22 (HistoryEventTypes.h); 0 marks a blank record.
    int16_t EventGroup = 0;
    // Event type within the group, 0..35; 0 is the group as a whole.
    int16_t EventType = 0;
    // Local date and time as a date value (days since 30 December 1899).
    double TimeStamp = 0.0;
    // Free text (UTF-8 in the program, Windows-1252 in the file).
    std::string Details;

    bool operator==(const HistoryEvent&) const = default;
};

// One entry of the version 12 history file.
struct V12HistoryRecord {
    int32_t Lead = 0;
    std::string FileName;
    std::string UserName;
    double TimeStamp = 0.0;
    int16_t EventCode = 0;
    std::array<double, 4> RealValues{};
    std::array<int16_t, 4> IntegerValues{};
    std::string Text;
};

}  // namespace Lib_History
