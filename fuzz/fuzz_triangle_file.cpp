// Fuzz target: triangle file.
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>
#include <vector>

#include "FuzzSupport.h"
#include "RtError.h"
#include "TriangleFile.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const kvr::fuzz::Input in = kvr::fuzz::begin(data, size);
    // The reader takes a path, so the input goes to disk once and is read on each pass.
    const std::string file = kvr::fuzz::writeFile("m.tri", in.bytes);
    // Checked against a model of 1000 points, and unchecked.
    for (int32_t points : {1000, -1}) {
        // Fresh arrays and counters each pass, so the unchecked read starts from nothing the
        // checked read left.
        kvr::PagedArray3<int32_t> EdTri, EdAdj;
        kvr::PagedArray<int16_t> EdCon;
        int32_t NumTri = 0;
        int16_t highest = 0;
        // Nothing read is checked afterwards; only a crash or abort fails the input.
        BIGGPFIN::ReadTriangleFile(file, 0, EdTri, EdAdj, EdCon, NumTri, true, highest, nullptr, points);
    }
    return 0;
}
