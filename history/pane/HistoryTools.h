#pragma once
// The history pane's tools: the search of the history list, the archive
// dialog and its pass, restoring a history backup and the history report.
#include <array>
#include <memory>
#include <string>

#include "HistorySearch.h"

class QWidget;

namespace kvr::ui {
class SpreadGrid;
class KVR_Progometer;
}  // namespace kvr::ui

namespace Lib_History {

// Runs the search dialog on the list and, after "Search", the search; the
// settings are kept for the next time.
void SearchInHistory(kvr::ui::SpreadGrid& grid);
// The search proper over the History sheet: the rows that every selected
// criterion collects fill the Results sheet (with their Event colours),
// which is then shown; "Nothing Found" otherwise. True when a row was found.
bool SearchHistoryList(kvr::ui::SpreadGrid& grid, const std::array<bool, SearchCriterionCount>& selected,
                       int method, double date1, double date2, const std::array<std::string, SearchTextCount>& texts);
// The History sheet's texts as the search reads them (each column read once,
// when first needed).
std::unique_ptr<HistorySearchRows> gridSearchRows(kvr::ui::SpreadGrid& grid);

// Runs the archive dialog and, after "Archive", the archive pass; true when
// the user pressed "Archive".
bool ShowHistoryArchiveDialog(kvr::ui::KVR_Progometer* progress, QWidget* parent = nullptr);

// Lets the user choose a history backup of the job folder and merges it
// into History.bin; true when it was merged.
bool RetoreHistoryBackup(QWidget* parent = nullptr);

// Prints the shown sheet of the list as the history report through the
// list printing service (Lib_Listview::available()).
void PrintHistoryReport(kvr::ui::SpreadGrid& grid);

}  // namespace Lib_History
