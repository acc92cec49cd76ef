#pragma once
// The history list: the History, Notes and Results sheets of the file
// dialog's spreadsheet grid, set up, cleared, filled from the job's history
// (all of it, or the events of the files a text finds), sorted by a clicked
// header, and the column choice.
#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "HistoryEvent.h"

namespace kvr::ui {
class SpreadGrid;
class KVR_Progometer;
}  // namespace kvr::ui

namespace Lib_History {

// The column widths the file dialog passes: File, Date, Time, User, Event,
// Detail, Hidden.
inline constexpr std::array<double, 7> FileDialogHistoryWidths = {12, 8, 8, 8, 12, 14, 18};

// Clears the grid and builds the three sheets ("History", "Notes",
// "Results"), 7 columns with their headers, kinds and widths (the Notes
// sheet's Detail twice as wide); the Hidden column hidden; whole rows selected.
void SetupListHistory(kvr::ui::SpreadGrid& grid, const std::array<double, 7>& widths);
// Empties every sheet and leaves one empty sheet.
void ClearListHistory(kvr::ui::SpreadGrid& grid);
// Loads the job's history when none is loaded, then fills the History and
// Notes sheets: every event for an empty filter, else the events of the
// files whose name contains the filter text.
void Display_History_File(const std::string& filter, kvr::ui::SpreadGrid& grid, kvr::ui::KVR_Progometer* progress,
                          int16_t patternFlag);
void FillListHistory(kvr::ui::SpreadGrid& grid);
void FillListHistoryFromSearch(const std::string& filter, kvr::ui::SpreadGrid& grid, int16_t patternFlag);
// Sorts the shown sheet by the clicked column (1..7).
void SortListHistory(kvr::ui::SpreadGrid& grid, int32_t col);
// Lets the user choose the visible columns of the shown sheet; true after OK.
bool ChooseHistoryColumns(kvr::ui::SpreadGrid& grid);
// Applies HistoryColumnHidden to the columns of a sheet (column 7 hidden).
void applyColumnChoice(kvr::ui::SpreadGrid& grid, int sheet);

// Fills the addressed sheet from elements first..last of `events`, the row
// numbered element + numberOffset, and returns the rows written (for the
// speed test; FillListHistory uses it for each sheet). With `notesOnly`,
// only notes with details.
int32_t fillSheetRows(kvr::ui::SpreadGrid& grid, const std::vector<HistoryEvent>& events, int32_t first,
                      int32_t last, int32_t numberOffset, bool notesOnly);

}  // namespace Lib_History
