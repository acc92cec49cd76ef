// Fuzz target: the DOS string files (.STG, .VRG and .CON, split at the byte
// 0x01 in that order), read and converted to the new form by the design
// string reader.
#include <cstdint>
#include <filesystem>
#include <string>

#include "FuzzSupport.h"
#include "JobSettings.h"
#include "NstReader.h"
#include "ProgramSettings.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const kvr::fuzz::Input in = kvr::fuzz::begin(data, size);
    const std::filesystem::path job = kvr::fuzz::root() / "files" / "job";
    std::filesystem::create_directories(job / "D");
    kvr::JobFolder = job.string();
    kvr::ContractName = "site";
    std::string_view rest = in.bytes;
    for (const char* ext : {".STG", ".VRG", ".CON"}) {
        const size_t cut = rest.find('\x01');
        const std::string_view part = rest.substr(0, cut);
        if (!part.empty() || std::string(ext) == ".STG") kvr::fuzz::writeFile(std::string("job/D/D") + ext, part);
        rest = cut == std::string_view::npos ? std::string_view() : rest.substr(cut + 1);
    }
    int slot = -1, error = 0;
    bool ok = false;
    NEWSTRNG::readDesignString(kvr::JobFolder, "D", (in.mode & 2) != 0, 2, slot, ok, error);
    return 0;
}
