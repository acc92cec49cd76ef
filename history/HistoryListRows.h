#pragma once
// What the history list shows for an event, worked out without the grid:
// which events it lists, the seven cell texts of a row and the Event cell's
// colour, the columns the user hid, and the sort keys a header click or a
// new display leaves on a sheet.
#include <array>
#include <cstdint>
#include <string>

#include "HistoryEvent.h"

namespace Lib_History {

// The name at a position of HistoryFileNames / HistoryUserNames; empty
// outside the lists.
std::string HistoryFileName(int32_t fileIndex);
std::string HistoryUserName(int32_t userIndex);

// Whether the list shows the event: group 0..22, type 0..29 and its type's
// Show switch on.
bool isListed(const HistoryEvent& event);
// Whether the Notes sheet shows it too: a Note with a details text.
bool isListedNote(const HistoryEvent& event, const std::string& detailsText);

struct HistoryRowTexts {
    std::string file;    // the name after its folder, or ContractName
    std::string date;    // "dd/mm/yyyy"; empty outside the valid dates
    std::string time;    // "hhnnss"; empty outside the valid dates
    std::string user;
    std::string event;   // never empty
    std::string detail;  // empty when it equals the event text, case ignored
    std::string hidden;  // the full file name, "/" and the number
    int32_t colour = 0;  // the Event cell's background (0x00BBGGRR)
};
// The row of an event listed under the number `number`.
HistoryRowTexts historyRowTexts(const HistoryEvent& event, int32_t number);
// The file path a row's Hidden text stands for: the part before its last "/".
std::string hiddenFilePath(const std::string& hidden);

// Columns 1..6 hidden on sheets 1..3 (element column x 3 + sheet, from 0);
// column 7 is hidden whatever it holds. Lives while the program runs.
extern std::array<bool, 21> HistoryColumnHidden;

// A sheet's sort: two keys (column 0 for none; order 0 none, 1 ascending,
// 2 descending) and an indicator change.
struct HistorySort {
    int key1 = 0, order1 = 0;
    int key2 = 0, order2 = 0;
    int indicatorCol = 0, indicatorOrder = 0;  // the header to mark (0: none)
};
// The sort after a click on the header of column `col`, from the sheet's
// current keys: Date and Time sort together under the Date indicator; each
// click reverses the previous order, whatever its column.
HistorySort headerClickSort(int key1, int order1, int col);
// The sort a display puts back from the saved keys and orders; a sheet
// whose first key was never set gets newest date and time first.
HistorySort restoredSort(bool key1Set, int key1, int order1, int key2, int order2);

}  // namespace Lib_History
