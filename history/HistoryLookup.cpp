/*
 * Answers two read-only questions from the loaded history, without touching History.bin. The first
 * finds the events of every file whose recorded name contains a text. The second finds the details
 * of the latest file event recorded under a given file name. Get_History_Tracking first runs the
 * substring search and then walks its results from newest to oldest, checking the name more
 * closely with namesFile. Both use HistoryEvents, HistoryFileNames and HistoryFileCount as they
 * stand, so they reflect whatever history was loaded last.
 */
#include "HistoryLookup.h"

#include <algorithm>

#include "HistoryEventTypes.h"
#include "HistoryFile.h"
#include "RtText.h"

namespace Lib_History {

namespace {

const std::string* nameOf(const HistoryEvent& e) {
    // The index must be inside both the counted names and the vector, because the two can differ
    // in length.
    if (e.FileIndex < 0 || e.FileIndex >= HistoryFileCount || static_cast<size_t>(e.FileIndex) >= HistoryFileNames.size())
        return nullptr;
    return &HistoryFileNames[static_cast<size_t>(e.FileIndex)];
}

bool isFileEvent(int16_t group) {
    return group == GroupNote || group == GroupLoad || group == GroupSave || group == GroupMerge ||
           group == GroupImport || group == GroupExport;
}

// The recorded name is the file itself: equal to it, or a path ending in it.
bool namesFile(const std::string& recorded, const std::string& file) {
    if (kvr::rt::equalsNoCase(recorded, file)) return true;
    // Requiring the recorded name to be longer keeps at at 1 or more, so reading at - 1 stays
    // inside the string.
    if (recorded.size() <= file.size()) return false;
    const size_t at = recorded.size() - file.size();
    const char before = recorded[at - 1];
    // "C:\\Jobs\\plan.dwg" names "plan.dwg" because a "\\" comes before the match, while
    // "C:\\Jobs\\myplan.dwg" does not, because of the "y".
    return (before == '/' || before == '\\') && kvr::rt::equalsNoCase(std::string_view(recorded).substr(at), file);
}

}  // namespace

int32_t SearchToHistoryFile(const std::string& text, std::vector<HistoryEvent>& results, int32_t, int16_t, int32_t) {
    if (text.empty()) {
        results.assign(1, HistoryEvent{});
        return 0;
    }
    // Names recorded on Windows carry "\": a folder separator matches either.
    auto slashed = [](std::string s) {
        std::replace(s.begin(), s.end(), '\\', '/');
        return s;
    };
    const std::string lower = slashed(kvr::rt::LCase(text));
    // Whether each file name contains the text.
    std::vector<char> matches(static_cast<size_t>(std::max<int32_t>(HistoryFileCount, 0)), 0);
    size_t named = 0;
    for (size_t i = 0; i < matches.size() && i < HistoryFileNames.size(); ++i)
        if (slashed(kvr::rt::LCase(HistoryFileNames[i])).find(lower) != std::string::npos) matches[i] = 1, ++named;
    // Returning here leaves results untouched, unlike the empty-text case above.
    if (named == 0) return 0;
    // Sized from the number of matching names only as a first guess; the loop below grows it
    // whenever more events match.
    results.assign(named + 1, HistoryEvent{});
    int32_t n = 0;
    for (int32_t i = 0; i < HistoryEventCount && static_cast<size_t>(i) < HistoryEvents.size(); ++i) {
        const HistoryEvent& e = HistoryEvents[static_cast<size_t>(i)];
        if (!nameOf(e) || !matches[static_cast<size_t>(e.FileIndex)]) continue;
        // The count goes up before the store, so matches fill slots 1..n and slot 0 stays blank.
        ++n;
        if (results.size() <= static_cast<size_t>(n)) results.resize(static_cast<size_t>(n) + 1);
        results[static_cast<size_t>(n)] = e;
    }
    return n;
}

std::string Get_History_Tracking(const std::string& fileName, int16_t flag, const std::string&) {
    if (fileName.empty()) return {};
    std::vector<HistoryEvent> found;
    // The substring search narrows the events to candidate files. The loop below walks them from
    // the newest backwards, so the first one that passes is the latest.
    const int32_t n = SearchToHistoryFile(fileName, found, 2, flag, 60);
    for (int32_t k = n; k >= 1; --k) {
        const HistoryEvent& e = found[static_cast<size_t>(k)];
        const std::string* name = nameOf(e);
        // Only a file event counts, and only under a name that is the file itself and not just one
        // containing it.
        if (isFileEvent(e.EventGroup) && name && namesFile(*name, fileName)) return e.Details;
    }
    return {};
}

}  // namespace Lib_History
