// Fuzz target: job settings.
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>
#include <vector>

#include "FuzzSupport.h"
#include "RtError.h"
#include "JobSettings.h"
#include "JobSettingsReader.h"
#include "ProgramSettings.h"

// Makes a job folder under the fuzz root, writes the input there as the job's settings file,
// writes it also as the program folder's "kvr.ini" when firstButton is clear, and then reads the
// job settings.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const kvr::fuzz::Input in = kvr::fuzz::begin(data, size);
    // The job's settings file, in a job folder of its own.
    const std::filesystem::path job = kvr::fuzz::root() / "files" / "job";
    // The job folder is created before the settings file is written into it.
    std::filesystem::create_directories(job);
    kvr::JobFolder = job.string();
    // The contract name "site" matches the file name written next, "site.ini".
    kvr::ContractName = "site";
    kvr::fuzz::writeFile("job/site.ini", in.bytes);
    // ProgramFolder ends in a slash, so a file name can be appended to it directly; it points at
    // the same "files" folder that writeFile writes into.
    kvr::ProgramFolder = (kvr::fuzz::root() / "files").string() + "/";
    if (!in.firstButton) kvr::fuzz::writeFile("kvr.ini", in.bytes);
    CM_MENU::readJobSettings();
    return 0;
}
