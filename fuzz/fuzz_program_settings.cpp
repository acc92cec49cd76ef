// Fuzz target: program settings.
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>
#include <vector>

#include "FuzzSupport.h"
#include "RtError.h"
#include "Lib_BrowseFolders.h"
#include "ProgramSettings.h"

// Writes the input as "kvr.ini" in the support folder that Return_SysPath names, then reads the
// program settings.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const kvr::fuzz::Input in = kvr::fuzz::begin(data, size);
    // The support folder's "kvr.ini".
    const std::string folder = Lib_Browse::Return_SysPath();
    // With an empty folder, the path would be a bare "kvr.ini" in the working folder, so the run
    // stops instead.
    if (folder.empty()) return 0;
    std::filesystem::create_directories(folder);
    {
        // The inner scope closes the stream, which flushes the bytes before the settings reader
        // opens the file.
        std::ofstream out(folder + "kvr.ini", std::ios::binary | std::ios::trunc);
        out.write(in.bytes.data(), static_cast<std::streamsize>(in.bytes.size()));
    }
    LIB_API::readProgramSettings();
    return 0;
}
