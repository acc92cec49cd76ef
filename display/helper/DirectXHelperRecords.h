#pragma once
// The per-point records a model keeps beside its coordinates, the note entry of
// a note table, and the routines that pack them from and unpack them into the
// parallel arrays the display code works with. Also the two plain record
// builders for vertices and vectors.
#include <cstdint>
#include <string>
#include <vector>

#include "D3DBasicTypes.h"
#include "PagedArray.h"
#include "ShortText.h"

namespace DirectXHelper {

// Flag bits of a point record.
inline constexpr int32_t RecordHasNotes = 0x2000000;         // bit 25
inline constexpr int32_t RecordStation = 0x4000000;          // bit 26
inline constexpr int32_t RecordReference = 0x8000000;        // bit 27 (26 and 27: backsight)
inline constexpr int32_t RecordCoordinatePoint = 0x10000000; // bit 28 alone
inline constexpr int32_t RecordObservedPoint = 0x30000000;   // bits 28 and 29

// One point's record: its label (the point number as text), the instrument or
// target height, the date and time (days since 30 December 1899) and the
// flags. A point's coordinates are the model's X, Y and Z; the field-data
// reader keeps its observations beside the records until they are reduced.
// The fields are ordered widest first so the record carries no padding; it is
// only ever filled field by field, never by position.
struct ModelPointRecord {
    kvr::ShortText PtNo;
    double Dat = 0;
    float Target = 0;
    int32_t flag = 0;

    bool operator==(const ModelPointRecord&) const = default;
};
static_assert(sizeof(ModelPointRecord) == sizeof(kvr::ShortText) + sizeof(double) + sizeof(float) + sizeof(int32_t),
              "a point record carries no padding");

// The three values of a field-data line beside its record: Easting, Northing
// and Level for a set-up line; circle reading, zenith angle and slope distance
// for an observation.
struct FieldObservation {
    double horizontal = 0;
    double vertical = 0;
    double Slope = 0;

    bool operator==(const FieldObservation&) const = default;
};

// One note of one point: the text, the number of the point that owns it
// (from 1) and the entry number of the same point's next note (-1 for none).
struct PointNoteEntry {
    std::string noteLabel;
    int32_t notePtindex = 0;
    int32_t noteNextptr = 0;

    bool operator==(const PointNoteEntry&) const = default;
};

class PointNoteTable;

LitVertex makeVertex(float x, float y, float z, float nx, float ny, float nz, float tu, float tv);
D3DVECTOR makeVector(float x, float y, float z);

// Re-creates `records` with pages 0 to the page of record n and fills record i
// from element i of the four arrays (i = 1 to n). An array shorter than n + 1
// raises subscript error 9.
void packPointRecords(kvr::PagedArray<ModelPointRecord>& records, int32_t n, const std::vector<std::string>& PtNo,
                      const std::vector<float>& Target, const std::vector<double>& Dat,
                      const std::vector<int32_t>& flag);
// Re-creates the four arrays with indices 0 to n and copies record i into
// element i (element 0 stays empty).
void unpackPointRecords(const kvr::PagedArray<ModelPointRecord>& records, int32_t n, std::vector<std::string>& PtNo,
                        std::vector<float>& Target, std::vector<double>& Dat, std::vector<int32_t>& flag);

// Lays the table out fresh with entries 0 to n; entry i takes element i of the
// three arrays (i = 1 to n), entry 0 stays empty.
void packPointNotes(PointNoteTable& table, int32_t n, const std::vector<std::string>& labels,
                    const std::vector<int32_t>& pointNumbers, const std::vector<int32_t>& nextEntries);
// Re-creates the three arrays with indices 0 to n and copies entry i into element i.
void unpackPointNotes(const PointNoteTable& table, int32_t n, std::vector<std::string>& labels,
                      std::vector<int32_t>& pointNumbers, std::vector<int32_t>& nextEntries);

}  // namespace DirectXHelper
