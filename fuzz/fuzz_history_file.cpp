// Fuzz target: the job's history file (History.bin): read into the store,
// appended to, merged into a second history and looked up.
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "FuzzSupport.h"
#include "HistoryEventTypes.h"
#include "HistoryFile.h"
#include "HistoryLoad.h"
#include "HistoryLookup.h"
#include "HistoryRewrite.h"
#include "JobSettings.h"
#include "ProgramSettings.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const kvr::fuzz::Input in = kvr::fuzz::begin(data, size);
    const std::filesystem::path job = kvr::fuzz::root() / "files" / "job";
    std::filesystem::create_directories(job);
    kvr::JobFolder = job.string();
    kvr::ContractName = "site";
    kvr::fuzz::writeFile("job/site.ini", "[History Files]\r\n/job/a.gpf=0\r\n/job/b.nst=1\r\n[History Users]\r\nann on pc=0\r\n");
    const std::string history = kvr::fuzz::writeFile("job/History.bin", in.bytes);
    Lib_History::LoadFolderHistory();
    (void)Lib_History::Get_History_Tracking("a.gpf", -1, "");
    std::vector<Lib_History::HistoryEvent> found;
    (void)Lib_History::SearchToHistoryFile("nst", found, 2, 0, 60);
    if (in.mode & 2) {
        // Appends, through the recorder, to the file as it is.
        Lib_History::EventOption(Lib_History::GroupNote, 0).Record = -1;
        Lib_History::WriteTrackingToHistoryFile("/job/a.gpf", "Ann", Lib_History::GroupNote, "a note", 0);
        Lib_History::writeHeldEvents();
    }
    if (in.mode & 4) {
        // The file merged into another job history, and that one into it.
        const std::string other = kvr::fuzz::writeFile("job/Other.bin", std::string("KVR Binary File 2010\x01\x00\x00\x00\x00\x00", 26) +
                                                                            std::string(20, '\0'));
        Lib_History::MergeHistoryFile(history, other);
        Lib_History::MergeHistoryFile(other, history);
    }
    return 0;
}
