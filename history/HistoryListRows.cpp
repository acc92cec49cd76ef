/*
 * Builds what the history list shows for one event: whether the event is listed, the file, date,
 * time, user, event and detail texts of its row, a Hidden text that carries the file and row
 * number, and the Event cell's colour. It also works out the sort keys a header click or a
 * restored display leaves on a sheet. File and user names come from the loaded name lists by
 * index, and an index outside the list yields an empty name. HistoryColumnHidden is the one piece
 * of state here, and it goes back to all false on a state reset.
 */
#include "HistoryListRows.h"

#include <cstdio>

#include "EventDetailsText.h"
#include "GlobalState.h"
#include "HistoryEventTypes.h"
#include "HistoryFile.h"
#include "ProgramSettings.h"
#include "RtDate.h"
#include "RtText.h"

namespace Lib_History {

// Every column starts shown, and the reset registered below puts every column back to shown.
std::array<bool, 21> HistoryColumnHidden{};

namespace {
[[maybe_unused]] const bool registered = kvr::rt::registerStateReset([] { HistoryColumnHidden = {}; });

// Keeps only the last two digits and pads with a zero, so 7 gives "07" and 2024 gives "24".
std::string twoDigits(int v) {
    char b[4];
    std::snprintf(b, sizeof b, "%02d", v % 100);
    return b;
}
}  // namespace

std::string HistoryFileName(int32_t fileIndex) {
    // A negative index or one past the end of the list gives an empty name instead of reading
    // outside the list.
    if (fileIndex < 0 || static_cast<size_t>(fileIndex) >= HistoryFileNames.size()) return {};
    return HistoryFileNames[static_cast<size_t>(fileIndex)];
}

std::string HistoryUserName(int32_t userIndex) {
    if (userIndex < 0 || static_cast<size_t>(userIndex) >= HistoryUserNames.size()) return {};
    return HistoryUserNames[static_cast<size_t>(userIndex)];
}

bool isListed(const HistoryEvent& e) {
    // The bounds are checked first because EventOption indexes the options table directly by group
    // and type.
    if (e.EventGroup < 0 || e.EventGroup > MaxEventGroup || e.EventType < 0 || e.EventType > 29) return false;
    return EventOption(e.EventGroup, e.EventType).Show != 0;
}

bool isListedNote(const HistoryEvent& e, const std::string& detailsText) {
    return e.EventGroup == GroupNote && !detailsText.empty();
}

HistoryRowTexts historyRowTexts(const HistoryEvent& e, int32_t number) {
    HistoryRowTexts row;
    const std::string full = HistoryFileName(e.FileIndex);
    // Either separator counts, so "C:\\Jobs\\plan.dwg" and "C:/Jobs/plan.dwg" both give
    // "plan.dwg".
    const size_t cut = full.find_last_of("/\\");
    if (cut == std::string::npos) {
        row.file = full;
    } else {
        row.file = full.substr(cut + 1);
        // Only a name that ends in a separator reaches this point with nothing after the cut, and
        // it shows ContractName. A name with no separator is kept whole, even when it is empty.
        if (row.file.empty()) row.file = kvr::ContractName;
    }
    // A timestamp outside the valid range leaves both the date and time cells empty rather than
    // formatting a date that cannot exist.
    if (e.TimeStamp >= kvr::rt::MinDateValue && e.TimeStamp <= kvr::rt::MaxDateValue) {
        const kvr::rt::DateParts p = kvr::rt::dateParts(e.TimeStamp);
        char year[8];
        std::snprintf(year, sizeof year, "%04d", p.year);
        // A date of day 5, month 3, year 2021 gives "05/03/2021", and a time of 9:07:02 gives
        // "090702".
        row.date = twoDigits(p.day) + "/" + twoDigits(p.month) + "/" + year;
        row.time = twoDigits(p.hour) + twoDigits(p.minute) + twoDigits(p.second);
    }
    row.user = HistoryUserName(e.UserIndex);
    eventTexts(e, row.event, row.detail);
    if (kvr::rt::equalsNoCase(row.detail, row.event)) row.detail.clear();
    // The full name keeps its folders, so for example "C:/Jobs/plan.dwg/12" still leads back to
    // the file. hiddenFilePath cuts at the last "/", which the number never contains.
    row.hidden = full + "/" + std::to_string(number);
    // An event outside the table keeps colour 0.
    if (e.EventGroup >= 0 && e.EventGroup <= MaxEventGroup && e.EventType >= 0 && e.EventType <= MaxEventType)
        row.colour = EventOption(e.EventGroup, e.EventType).Colour;
    return row;
}

std::string hiddenFilePath(const std::string& hidden) {
    const size_t cut = hidden.find_last_of('/');
    // "C:/Jobs/plan.dwg/12" gives "C:/Jobs/plan.dwg", and a text with no "/" gives an empty path.
    return cut == std::string::npos ? std::string() : hidden.substr(0, cut);
}

// A click on column 3 with order1 at 1 gives key1 2 and key2 3, both with order 2, and marks
// column 2. Any current order other than 1 turns into 1.
HistorySort headerClickSort(int key1, int order1, int col) {
    (void)key1;
    HistorySort s;
    const bool dateTime = col == 2 || col == 3;
    s.key1 = dateTime ? 2 : col;
    s.key2 = dateTime ? 3 : 0;
    s.order1 = order1 == 1 ? 2 : 1;
    s.order2 = dateTime ? s.order1 : 0;
    s.indicatorCol = s.key1;
    s.indicatorOrder = s.order1;
    return s;
}

HistorySort restoredSort(bool key1Set, int key1, int order1, int key2, int order2) {
    HistorySort s;
    if (!key1Set) {
        // A sheet never sorted gets date and then time, both in order 2 (descending).
        s.key1 = 2, s.order1 = 2, s.key2 = 3, s.order2 = 2;
        s.indicatorCol = 2, s.indicatorOrder = 2;
        return s;
    }
    s.key1 = key1;
    // An unset first key carries no order, whatever order was saved.
    s.order1 = key1 != 0 ? order1 : 0;
    // A second key comes back only under a Date first key, and it is always Time. It keeps the
    // saved order only when a second key was saved.
    if (key1 == 2) {
        s.key2 = 3;
        s.order2 = key2 != 0 ? order2 : 0;
    }
    s.indicatorCol = key1;
    s.indicatorOrder = s.order1;
    return s;
}

}  // namespace Lib_History
