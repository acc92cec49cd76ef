// Fuzz target: coordinate file.
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>
#include <vector>

#include "FuzzSupport.h"
#include "RtError.h"
#include "CoordinateFileReader.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const kvr::fuzz::Input in = kvr::fuzz::begin(data, size);
    // The input bytes are written unchanged to m.gpf, and the returned path is what every reader
    // below opens.
    const std::string file = kvr::fuzz::writeFile("m.gpf", in.bytes);
    kvr::PagedArray<std::string> Labels;
    kvr::PagedArray<double> X, Y, Z;
    kvr::PagedArray<DirectXHelper::ModelPointRecord> records;
    DirectXHelper::PointNoteTable notes;
    int32_t NumPts = 0, noteCount = 0, noteColumns = 0;
    bool succeeded = false, ceMark = false;
    kvr::ui::KVR_Progometer progress;
    // The full reader fills the labels, coordinates, point records and notes, and it sets NumPts
    // and succeeded.
    BIGGPFIN::ReadGPFFile(file, Labels, X, Y, Z, NumPts, true, notes, noteCount, noteColumns, records, &progress,
                          succeeded, ceMark);
    int32_t count = 0;
    kvr::PagedArray<double> X2, Y2, Z2;
    // The first button picks the version 1 or the version 2 coordinate reader for the same file,
    // using fresh arrays and its own count.
    if (in.firstButton)
        BIGGPFIN::ReadGPFVersion1Coords(file, X2, Y2, Z2, count, succeeded, nullptr);
    else
        BIGGPFIN::ReadGPFVersion2Coords(file, X2, Y2, Z2, count, succeeded, nullptr);
    // No result is checked, so an input fails only by crashing or tripping a sanitizer.
    return 0;
}
