// Fuzz target: the version 12 history file (Tracking.bin), converted on
// loading a job without History.bin (the question answered Yes or No by the
// first byte).
#include <cstdint>
#include <filesystem>
#include <string>

#include "FuzzSupport.h"
#include "HistoryFile.h"
#include "HistoryLoad.h"
#include "JobSettings.h"
#include "ProgramSettings.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const kvr::fuzz::Input in = kvr::fuzz::begin(data, size);
    const std::filesystem::path job = kvr::fuzz::root() / "files" / "job";
    std::filesystem::create_directories(job);
    kvr::JobFolder = job.string();
    kvr::ContractName = "site";
    if (in.mode & 2) kvr::fuzz::writeFile("job/site.ini", "[History Files]\r\nc:\\old.gpf=0\r\n[History Users]\r\nzed=0\r\n");
    kvr::fuzz::writeFile("job/Tracking.bin", in.bytes);
    Lib_History::LoadFolderHistory();
    // What the conversion wrote reads back.
    Lib_History::LoadFolderHistory();
    return 0;
}
