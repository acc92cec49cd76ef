#pragma once
// The field-data file (.PDF) a survey data logger leaves after total-station
// work: comma-separated lines, per instrument set-up a station line and a
// reference line (the first field holds "PGM" and the set-up name), then the
// observations (circle reading and zenith angle in radians, slope distance,
// target height), each with a date and optional notes. The reader turns each
// accepted line into one point record and records the set-up structure in the
// record's flag bits; the reduction to coordinates is BIGCNVRT.
#include <cstdint>
#include <string>
#include <string_view>

#include "DirectXHelperRecords.h"
#include "PagedArray.h"
#include "PointNoteTable.h"
#include "Progometer.h"

namespace BIGPDFIN {

enum class PdfReadResult {
    Read,       // the file was read to its end
    NoFile,     // no file of that name; nothing read, nothing shown
    Refused,    // a document, not field data; the user was told
    Cancelled,  // the user stopped the read; no records
    Failed,     // a failure ended the read (reported); completed is false
};

// Reads a field-data file into records 1 to recordCount, their observed
// values and their label texts.
// A bare name without a full stop is a file of the job's field-data folder
// with the extension .PDF. With keepNotes, the date text and the fields after
// it become notes 1, 2, ... of the record that keeps the line; noteColumns is
// raised to the most notes on a line. Numbers read with the full stop.
PdfReadResult ReadPsionDataFile(const std::string& fileName, kvr::PagedArray<DirectXHelper::ModelPointRecord>& records,
                                kvr::PagedArray<DirectXHelper::FieldObservation>& observations,
                                kvr::PagedArray<std::string>& labels, int32_t& recordCount,
                                DirectXHelper::PointNoteTable& notes, int32_t& noteCount,
                                kvr::ui::KVR_Progometer* progress, bool keepNotes, bool& completed, double defaultDate,
                                int32_t& noteColumns);

// The date value of a field's date and time text; a leading weekday (MON to
// SUN and a blank) is ignored. ok is false, and the current date and time
// stand in, when the text is no date or time.
double ParseFieldDate(std::string_view text, bool& ok);

}  // namespace BIGPDFIN
