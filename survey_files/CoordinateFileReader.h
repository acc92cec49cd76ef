#pragma once
// The coordinate-file (.GPF) readers: the entry that tells the file's
// generation and hands it to the reader of that generation, the two readers
// that fill a model's points (codes, coordinates, point records and, on
// request, the point notes), the two older readers of coordinates alone, and
// the version test.
//
// Version 2 files begin with the header ";KVR GROUND PLOT FILE VERSION 2" and
// hold records of label, quoted code, X, Y, Z and quoted notes; version 1
// files have no header and pack the point number and the code into their
// first field. Lines end at CR LF, CR or LF. A point's number is its position
// among the accepted records.
//
// Each reader reads the whole file at once, grows the arrays it fills by an
// estimate from the bytes read so far, drives the progress indicator by the
// percentage of bytes consumed and stops after the line at which its cancel
// flag is set. A line with too few fields, or whose coordinate fields hold
// text that is no number, is shown with "Invalid Line in ..." and skipped (OK)
// or ends the read (Cancel). A file that is not text (UTF-16, binary) or is
// empty is refused with a message naming it. After a failure or a cancel the
// arrays keep the points stored so far and the point count says how many.
#include <cstdint>
#include <string>

#include "DirectXHelperRecords.h"
#include "PagedArray.h"
#include "PointNoteTable.h"
#include "Progometer.h"

namespace BIGGPFIN {

using DirectXHelper::ModelPointRecord;
using DirectXHelper::PointNoteTable;
using kvr::PagedArray;

// The generation of a coordinate file: 0 the file does not exist, 1 version 1
// (no recognised header, or an empty file), 2 version 2. The CE mark is set
// only when a first line was read: true for a version-2 header holding "(CE)".
int16_t CheckCoordinateVersion(const std::string& fileName, bool& ceMark);

// Reads a coordinate file of either generation into the model's arrays.
// `Labels` receives the feature codes; the point's own label goes into its
// record. With readNotes the fields after the coordinates become the point's
// notes and noteColumns the highest note number holding text (at least 1).
void ReadGPFFile(const std::string& fileName, PagedArray<std::string>& Labels, PagedArray<double>& X,
                 PagedArray<double>& Y, PagedArray<double>& Z, int32_t& NumPts, bool readNotes,
                 PointNoteTable& notes, int32_t& noteCount, int32_t& noteColumns,
                 PagedArray<ModelPointRecord>& records, kvr::ui::KVR_Progometer* progress, bool& succeeded,
                 bool& ceMark);

// Version 1 records: at least four fields; the point count starts at 0.
void ReadGPFVersion1Points(const std::string& fileName, PagedArray<std::string>& Labels, PagedArray<double>& X,
                           PagedArray<double>& Y, PagedArray<double>& Z, int32_t& NumPts, bool readNotes,
                           PointNoteTable& notes, int32_t& noteCount, int32_t& noteColumns,
                           PagedArray<ModelPointRecord>& records, kvr::ui::KVR_Progometer* progress,
                           bool& succeeded);

// Version 2 records after the header: at least five fields; the points are
// numbered on from the point count given.
void ReadGPFVersion2Points(const std::string& fileName, PagedArray<std::string>& Labels, PagedArray<double>& X,
                           PagedArray<double>& Y, PagedArray<double>& Z, int32_t& NumPts, bool readNotes,
                           PointNoteTable& notes, int32_t& noteCount, int32_t& noteColumns,
                           PagedArray<ModelPointRecord>& records, kvr::ui::KVR_Progometer* progress,
                           bool& succeeded);

// The coordinates alone, under the hourglass: version 1 records of exactly
// four fields, version 2 records of five or more.
void ReadGPFVersion1Coords(const std::string& fileName, PagedArray<double>& X, PagedArray<double>& Y,
                           PagedArray<double>& Z, int32_t& count, bool& succeeded, kvr::ui::KVR_Progometer* progress);
void ReadGPFVersion2Coords(const std::string& fileName, PagedArray<double>& X, PagedArray<double>& Y,
                           PagedArray<double>& Z, int32_t& count, bool& succeeded, kvr::ui::KVR_Progometer* progress);

}  // namespace BIGGPFIN
