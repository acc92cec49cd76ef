// Fuzz target: point cloud.
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>
#include <vector>

#include "FuzzSupport.h"
#include "RtError.h"
#include "DirectXModImport.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const kvr::fuzz::Input in = kvr::fuzz::begin(data, size);
    // The columns and delimiter come from the mode byte.
    const std::string file = kvr::fuzz::writeFile("m.txt", in.bytes);
    DirectXMod::TextPointSource source;
    source.sourcePath = file;
    // Columns count from 0 (a line's first field); -1 names no field.
    source.eastCol = static_cast<int16_t>((in.mode >> 1) & 3);
    source.northCol = static_cast<int16_t>((in.mode >> 3) & 3);
    source.levelCol = static_cast<int16_t>(((in.mode >> 5) & 3) - 1);
    static const char* const delimiters[] = {",", " ", "\t", ","};
    source.delimiter = delimiters[(in.mode >> 6) & 3];
    std::vector<double> X, Y, Z;
    int32_t count = 0;
    DirectXMod::TextPointTally tally;
    try {
        DirectXMod::importTextPoints(file, X, Y, Z, count, source, &tally);
    } catch (const kvr::rt::Error&) {
    }
    return 0;
}
