// Fuzz target: raw triangles.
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
    const std::string file = kvr::fuzz::writeFile("m.rep", in.bytes);
    DirectXMod::RawTriangles raw;
    try {
        DirectXMod::importRawTriangles(file, raw);
    } catch (const kvr::rt::Error&) {
        // A file that cannot be read raises its runtime error to the caller.
    }
    return 0;
}
