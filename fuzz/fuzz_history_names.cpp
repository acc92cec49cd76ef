// Fuzz target: the name sections of the job settings file ([History Files]
// and [History Users]) that history events point into by position.
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "FuzzSupport.h"
#include "HistoryEventTypes.h"
#include "HistoryFile.h"
#include "HistoryLoad.h"
#include "HistoryLookup.h"
#include "JobSettings.h"
#include "ProgramSettings.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const kvr::fuzz::Input in = kvr::fuzz::begin(data, size);
    const std::filesystem::path job = kvr::fuzz::root() / "files" / "job";
    std::filesystem::create_directories(job);
    kvr::JobFolder = job.string();
    kvr::ContractName = "site";
    kvr::fuzz::writeFile("job/site.ini", in.bytes);
    // Events pointing at the first names, and past them.
    std::string history("KVR Binary File 2010\x01\x00\x03\x00\x00\x00", 26);
    for (int file : {0, 1, 2, 40}) {
        std::string r(20, '\0');
        r[2] = char(file);
        r[6] = 17;
        history += r;
    }
    kvr::fuzz::writeFile("job/History.bin", history);
    Lib_History::LoadFolderHistory();
    std::vector<Lib_History::HistoryEvent> found;
    (void)Lib_History::SearchToHistoryFile(".", found, 2, 0, 60);
    (void)Lib_History::Get_History_Tracking("a.gpf", -1, "");
    if (in.mode & 2) {
        Lib_History::EventOption(Lib_History::GroupSave, 0).Record = -1;
        Lib_History::WriteTrackingToHistoryFile("/job/new.gpf", "Ann", Lib_History::GroupSave, "saved", 0);
        Lib_History::WriteTrackingToHistoryFile("/JOB/A.GPF", "ann", Lib_History::GroupSave, "again", 0);
        Lib_History::LoadFolderHistory();
    }
    return 0;
}
