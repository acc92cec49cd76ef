// Fuzz target: the bench settings of volume calculations ("Quorvel.ini" in
// the support folder).
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "BenchVolumeSettings.h"
#include "FuzzSupport.h"
#include "ProgramSettings.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const kvr::fuzz::Input in = kvr::fuzz::begin(data, size);
    // The reader opens "Quorvel.ini" in the program folder: the folder the file is written to.
    const std::filesystem::path file = kvr::fuzz::writeFile("Quorvel.ini", in.bytes);
    kvr::ProgramFolder = file.parent_path().string() + "/";
    BenchVolumeSettings s;
    s.initialise();
    // Every surface flag answers, in range or not; the figures are numbers
    // or defaults, and the direction a flag.
    int set = 0;
    for (int i = -1; i <= 256; ++i) set += s.BenchSurface(i) ? 1 : 0;
    if (s.BenchSurface(-1) || s.BenchSurface(256) || (s.Direction != 0 && s.Direction != 1)) std::abort();
    (void)set;
    return 0;
}
