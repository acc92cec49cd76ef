#include "HistoryLoad.h"

#include <filesystem>
#include <map>

#include "FileOpenDialog.h"
#include "HistoryFile.h"
#include "HistoryLookup.h"
#include "HistoryOptions.h"
#include "HistoryV12Import.h"
#include "Interaction.h"
#include "JobSettings.h"
#include "JobSettingsReader.h"
#include "PathLayer.h"
#include "ProgramSettings.h"

namespace Lib_History {

namespace fs = std::filesystem;

void ClearHistory() {
    HistoryEvents.assign(1, HistoryEvent{});
    HistoryEventCount = 0;
    HistoryFileNames.assign(1, std::string());
    HistoryFileCount = 0;
    HistoryUserNames.assign(1, std::string());
    HistoryUserCount = 0;
    setStoreFile("", -1);
}

int writeHeldEvents() {
    if (PendingHistoryEvents.empty() && HeldHistoryEvents.empty()) return 0;
    std::vector<HeldEvent> pending, held;
    pending.swap(PendingHistoryEvents);
    PendingHistoryEventCount = 0;
    held.swap(HeldHistoryEvents);
    {
        // Each event goes to its own job's history; names are found or added
        // in that job's settings file, and the lists are the current job's again after.
        const QuietAppends quietly;
        for (const HeldEvent& h : held) UpdateHistoryFile(h.historyFile, h.event);
        for (HeldEvent& h : pending) {
            std::string name = h.jobFolder;
            ReloadHistoryNames(h.settingsFile);
            const int16_t index = GetHistoryFileIndex(name, h.settingsFile);
            if (index < 0) {
                HeldHistoryEvents.push_back(h);
                continue;
            }
            h.event.FileIndex = index;
            UpdateHistoryFile(h.historyFile, h.event);
        }
    }
    ReloadHistoryNames();
    if (!HeldHistoryEvents.empty()) {
        std::map<std::string, int> byFile;
        for (const HeldEvent& h : HeldHistoryEvents) ++byFile[h.historyFile];
        std::string text = "History events could not be written:";
        for (const auto& [file, n] : byFile) text += "\r\n" + std::to_string(n) + " to " + file;
        kvr::ui::msgBox(text, kvr::ui::vbOKOnly | kvr::ui::vbExclamation, kvr::ui::ProgramTitle);
    }
    return static_cast<int>(HeldHistoryEvents.size());
}

void LoadFolderHistory(kvr::ui::KVR_Progometer* progress) {
    writeHeldEvents();
    ClearHistory();
    if (!kvr::hasJob()) return;
    const std::string history = jobHistoryFile();
    std::error_code ec;
    if (fs::exists(history, ec)) {
        HistoryEventCount = ReadHistoryFile(history, HistoryEvents);
        return;
    }
    if (const auto tracking = kvr::path::resolveExisting(kvr::JobFolder + "/Tracking.bin")) {
        HistoryEventCount = ReadV12HistoryFile(tracking->string(), HistoryEvents, progress);
        setStoreFile(history, -1);
        return;
    }
    // No history yet: the store stands for the file the first event creates,
    // and the name lists are those of the settings file.
    setStoreFile(history, -1);
    ReloadHistoryNames();
}

void registerSubsystem() {
    // The options come first: they decide what is recorded, listed and archived.
    kvr::setJobHistoryLoader([] {
        Load_History_DisplayOptions();
        LoadFolderHistory(nullptr);
    });
    kvr::setHistoryTrackingLookup(Get_History_Tracking);
}

}  // namespace Lib_History
