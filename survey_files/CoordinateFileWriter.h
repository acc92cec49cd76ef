#pragma once
// The coordinate-file (.GPF) writer: a model's points as a version-2 file, one
// record per point (label, quoted code, X, Y and Z with four decimals, then
// the point's notes, each quoted, as many as there are note columns).
//
// Every record is written so that it reads back the same: a label holding a
// comma is quoted; a code or note holding a double quote is written without
// quotes when that reads back. A point whose text has no such form (a double
// quote together with a comma, a line break, the words " LINE " in a label,
// the note escape character in a note, a character Windows-1252 lacks) or
// whose coordinates are not numbers stops the save with a message naming the
// point. The file is replaced (or appended to) only once the whole of it has
// been written: a failed or refused save leaves the old file as it was.
#include <cstdint>
#include <string>

#include "PagedArray.h"
#include "PointCodes.h"
#include "PointNoteTable.h"
#include "Progometer.h"

namespace DTM_BIGGPF {

using DirectXHelper::PointNoteTable;
using kvr::PagedArray;

// Writes points 1 to pointCount. With append false the file is created or
// replaced and begins with the header; with append true the records are
// added to its end (the file is created when it does not exist) without one.
// Note n of point i is note n of noteKeys[i] in the note table. A file
// written under a hidden name, to be put in place of another later, is named
// in messages as `shownName`.
void WriteGPFFile(const std::string& fileName, const PagedArray<std::string>& labels,
                  kvr::PointCodesView codes, const PagedArray<double>& X, const PagedArray<double>& Y,
                  const PagedArray<double>& Z, const PagedArray<int32_t>& noteKeys, int32_t pointCount, bool append,
                  const PointNoteTable& notes, int32_t noteCount, kvr::ui::KVR_Progometer* progress,
                  bool& succeeded, int32_t noteColumns, const std::string& shownName = {});

}  // namespace DTM_BIGGPF
