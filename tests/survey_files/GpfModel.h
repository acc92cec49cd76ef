/*
 * Bundles the arrays, counters and flags that BIGGPFIN::ReadGPFFile fills for one coordinate file,
 * so each test can read into a fresh model. read returns the succeeded flag the reader sets. note
 * reads a 1-based note column through BIGGPFIN::GetPointNote, and label returns a record's
 * point-number text.
 */
#pragma once
// The arrays of one model as the coordinate-file tests read and write them.
#include <string>

#include "CoordinateFileReader.h"
#include "PointNotes.h"

struct GpfModel {
    kvr::PagedArray<std::string> Labels;
    kvr::PagedArray<double> X, Y, Z;
    int32_t NumPts = 0;
    DirectXHelper::PointNoteTable notes;
    int32_t noteCount = 0;
    int32_t noteColumns = 0;
    kvr::PagedArray<DirectXHelper::ModelPointRecord> records;
    bool succeeded = false;
    bool ce = false;

    bool read(const std::string& file, bool readNotes = true, kvr::ui::KVR_Progometer* progress = nullptr) {
        BIGGPFIN::ReadGPFFile(file, Labels, X, Y, Z, NumPts, readNotes, notes, noteCount, noteColumns, records,
                              progress, succeeded, ce);
        return succeeded;
    }
    std::string note(int32_t point, int32_t n) const { return BIGGPFIN::GetPointNote(notes, noteCount, point, n); }
    std::string label(int32_t point) const { return records.at(point).PtNo.str(); }
};
