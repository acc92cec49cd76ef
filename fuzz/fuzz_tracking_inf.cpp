// Fuzz target: the tracking file "tracking.inf" imported into the job's
// history as notes (the delete question answered by the first byte), into a
// missing, a valid or a foreign History.bin; then archived and restored.
#include <cstdint>
#include <filesystem>
#include <string>

#include "FuzzSupport.h"
#include "HistoryArchive.h"
#include "HistoryEventTypes.h"
#include "HistoryFile.h"
#include "HistoryLoad.h"
#include "HistoryRestore.h"
#include "HistoryTrackingImport.h"
#include "JobSettings.h"
#include "ProgramSettings.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const kvr::fuzz::Input in = kvr::fuzz::begin(data, size);
    const std::filesystem::path job = kvr::fuzz::root() / "files" / "job";
    std::filesystem::create_directories(job / "coords");
    kvr::JobFolder = job.string();
    kvr::ContractName = "site";
    kvr::CoordFolderName = "coords";
    kvr::fuzz::writeFile("job/coords/site.gpf", "1");
    if (in.mode & 2) {
        kvr::fuzz::writeFile("job/site.ini", "[History Files]\r\nc:\\old.gpf=0\r\n[History Users]\r\nzed=0\r\n");
        std::string history = std::string(Lib_History::HistoryHeader) + std::string("\x01\x00\x00\x00\x00\x00", 6);
        history += std::string("\x00\x00\x00\x00\x00\x00\x0e\x00\x00\x00", 10) + std::string("\x00\x00\x00\x00\x00\xf8\xe5\x40", 8) +
                   std::string("\x03\x00old", 5);
        kvr::fuzz::writeFile("job/History.bin", history);
    } else if (in.mode & 4) {
        kvr::fuzz::writeFile("job/History.bin", "not a history file");
    }
    const std::string tracking = kvr::fuzz::writeFile("job/tracking.inf", in.bytes);
    for (auto& o : Lib_History::HistoryEventOptions) o.Archive = -1;
    Lib_History::LoadFolderHistory();
    Lib_History::ImportTrackingIntoHistoryFile(tracking);
    if (in.mode & 8) {
        // Everything into the archive and back.
        const std::string archive = (job / "History_Backup.bin").string();
        Lib_History::ArchiveHistory(archive, false, -1, 0, 0, 0, 0, 2958465.0);
        Lib_History::restoreHistoryFile(archive);
    }
    return 0;
}
