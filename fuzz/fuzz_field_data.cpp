// Fuzz target: field data.
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>
#include <vector>

#include "FuzzSupport.h"
#include "RtError.h"
#include "BIGPDFIN.h"
#include "PointNoteTable.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const kvr::fuzz::Input in = kvr::fuzz::begin(data, size);
    // The bytes become m.pdf, the only file the field-data reader is given.
    const std::string file = kvr::fuzz::writeFile("m.pdf", in.bytes);
    kvr::PagedArray<DirectXHelper::ModelPointRecord> records;
    kvr::PagedArray<DirectXHelper::FieldObservation> observations;
    kvr::PagedArray<std::string> labels;
    DirectXHelper::PointNoteTable notes;
    // All counts start at zero, but noteColumns starts at one before it is handed to the reader.
    int32_t count = 0, noteCount = 0, noteColumns = 1;
    bool completed = false;
    // The reader fills records, observations and labels and sets count, with no progress meter.
    BIGPDFIN::ReadPsionDataFile(file, records, observations, labels, count, notes, noteCount, nullptr, true,
                                completed, 0.0, noteColumns);
    // Nothing is checked, so only a crash fails.
    return 0;
}
