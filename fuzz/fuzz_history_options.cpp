// Fuzz target: the history options in "kvr.ini" (the History_ sections), read
// into the options table and written back, and the details texts of the
// history list made from the same bytes.
#include <cstdint>
#include <string>
#include <vector>

#include "EventDetailsText.h"
#include "FuzzSupport.h"
#include "HistoryEventTypes.h"
#include "HistoryOptions.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const kvr::fuzz::Input in = kvr::fuzz::begin(data, size);
    const std::string file = kvr::fuzz::writeFile("kvr.ini", in.bytes);
    Lib_History::Load_History_DisplayOptions(file);
    if (in.mode & 1) {
        const std::vector<Lib_History::HistoryEventOption> rows = Lib_History::currentOptionRows();
        (void)Lib_History::Save_History_DisplayOptions(rows, file);
        Lib_History::Load_History_DisplayOptions(file);
    }
    if (in.mode & 2) {
        // Every group and a few types over the bytes as details.
        const std::string details(in.bytes.substr(0, 4096));
        Lib_History::HistoryEvent e;
        e.Details = details;
        std::string event, text;
        for (int16_t group = -1; group <= 23; ++group)
            for (int16_t type : {0, 2, 3, 4, 5, 7, 10, 11}) {
                e.EventGroup = group;
                e.EventType = type;
                Lib_History::eventTexts(e, event, text);
            }
    }
    return 0;
}
