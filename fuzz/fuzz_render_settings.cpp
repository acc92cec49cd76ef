// Fuzz target: render settings.
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>
#include <vector>

#include "FuzzSupport.h"
#include "RtError.h"
#include "DirectXModMain.h"
#include "Lib_BrowseFolders.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const kvr::fuzz::Input in = kvr::fuzz::begin(data, size);
    // The support folder's "render.ini" (and, with the mode bit, the same bytes as "kvr.ini").
    const std::string folder = Lib_Browse::Return_SysPath();
    if (folder.empty()) return 0;
    std::filesystem::create_directories(folder);
    for (const char* name : {"render.ini", "kvr.ini"}) {
        std::ofstream out(folder + name, std::ios::binary | std::ios::trunc);
        if (std::string(name) == "render.ini" || !in.firstButton)
            out.write(in.bytes.data(), static_cast<std::streamsize>(in.bytes.size()));
    }
    DirectXMod::loadRenderSettings();
    return 0;
}
