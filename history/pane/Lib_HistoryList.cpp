/*
 * Builds and fills the history grid's three sheets: History, Notes and Results. SetupListHistory
 * creates the sheets and columns. Display_History_File loads the history when none is loaded, then
 * fills from all events or from a filtered search. Both fills go through fillBoth, which refills
 * sheets 1 and 2 with fillSheetRows and puts back each sheet's sort keys afterwards. Column
 * visibility comes from HistoryColumnHidden, indexed as (column-1)*3 + sheet-1. For example, Event
 * (column 5) on Notes (sheet 2) is entry 13.
 */
#include "Lib_HistoryList.h"

#include <QListWidget>
#include <QLabel>

#include <algorithm>
#include <array>
#include <unordered_map>

#include "ColourChooser.h"
#include "DialogState.h"
#include "Errors.h"
#include "EventDetailsText.h"
#include "HistoryEventTypes.h"
#include "HistoryFile.h"
#include "HistoryListRows.h"
#include "HistoryLoad.h"
#include "HistoryLookup.h"
#include "Interaction.h"
#include "Multiselector.h"
#include "SpreadGrid.h"

namespace Lib_History {

using kvr::ui::SpreadGrid;
using Order = SpreadGrid::SortOrder;

namespace {

// Column c (1-based) takes Headers[c-1]. Hidden is column 7 and is always hidden.
const char* const Headers[7] = {"File", "Date", "Time", "User", "Event", "Detail", "Hidden"};
const char* const SheetNames[3] = {"History", "Notes", "Results"};
// The list's width unit in the grid's character widths: a Date column of 8
// shows "dd/mm/yyyy" whole.
constexpr double WidthUnit = 1.3;

QString q(const std::string& s) { return QString::fromStdString(s); }

// exists is false when the sheet was missing. set is true only when keys were set and key1 is
// nonzero.
struct SavedSort {
    bool exists = false;
    bool set = false;
    SpreadGrid::SortKeys keys;
};

// Leaves the grid addressing this sheet.
SavedSort saveSort(SpreadGrid& grid, int sheet) {
    SavedSort s;
    if (sheet > grid.SheetCount()) return s;
    grid.setSheet(sheet);
    s.exists = true;
    s.set = grid.sortKeysSet() && grid.sortKeys().key1 != 0;
    s.keys = grid.sortKeys();
    return s;
}

void applySort(SpreadGrid& grid, const HistorySort& hs) {
    // An indicator column of 0 means no sort arrow is shown.
    if (hs.indicatorCol > 0) grid.setColUserSortIndicator(hs.indicatorCol, static_cast<Order>(hs.indicatorOrder));
    grid.sortRows({hs.key1, static_cast<Order>(hs.order1), hs.key2, static_cast<Order>(hs.order2)});
}

void restoreSort(SpreadGrid& grid, int sheet, const SavedSort& saved) {
    if (!saved.exists) return;
    grid.setSheet(sheet);
    applySort(grid, restoredSort(saved.set, saved.keys.key1, static_cast<int>(saved.keys.order1), saved.keys.key2,
                                 static_cast<int>(saved.keys.order2)));
}

// The texts of a fill, column by column: a text met before is handed out
// again as the same shared string, so a million rows of a few files, users
// and events hold a few copies of each. A column whose texts keep differing
// (the Hidden column, the notes' details) soon stops being looked up.
class FillTexts {
public:
    // Column indices here are 0-based (0..6), unlike the grid's.
    QString text(int column, const std::string& s) {
        Column& c = columns_[static_cast<size_t>(column)];
        if (!c.on) return q(s);
        ++c.lookups;
        const auto found = c.seen.find(s);
        if (found != c.seen.end()) return found->second;
        ++c.misses;
        QString made = q(s);
        // At most 65536 texts are kept per column. Beyond that, new texts are still made but not
        // remembered.
        if (c.seen.size() < 65536) c.seen.emplace(s, made);
        // Mostly new texts: not worth the look-ups.
        if (c.misses > 4096 && c.misses * 2 > c.lookups) c.on = false;
        return made;
    }
    // A time cell's text: six digits hhnnss become "hh:nn:ss" here, once
    // for each time met, as the grid's time cells would show them.
    QString time(const std::string& s, bool timeCells) {
        // Anything other than exactly six digits, or any text when the column is not a time
        // column, is passed through unchanged. "123456" becomes "12:34:56"; both forms share
        // column index 2's cache.
        if (!timeCells || s.size() != 6 || !std::all_of(s.begin(), s.end(), [](char ch) { return ch >= '0' && ch <= '9'; }))
            return text(2, s);
        return text(2, s.substr(0, 2) + ':' + s.substr(2, 2) + ':' + s.substr(4, 2));
    }

private:
    struct Column {
        std::unordered_map<std::string, QString> seen;
        int64_t lookups = 0, misses = 0;
        bool on = true;
    };
    std::array<Column, 7> columns_;
};

void writeRow(SpreadGrid& grid, int row, const HistoryRowTexts& t, FillTexts& shared, bool timeCells) {
    const QString texts[7] = {shared.text(0, t.file),  shared.text(1, t.date),   shared.time(t.time, timeCells),
                              shared.text(3, t.user),  shared.text(4, t.event),  shared.text(5, t.detail),
                              shared.text(6, t.hidden)};
    grid.setRowTexts(row, texts, 7);
    // Only the Event column (5) carries the event's colour.
    grid.setBackColor(5, row, kvr::ui::toQColor(t.colour));
}

// The whole fill, from elements first..last of the list; the number in the
// Hidden column is the element's index plus numberOffset.
void fillBoth(SpreadGrid& grid, const std::vector<HistoryEvent>& events, int32_t count, int32_t first, int32_t last,
              int32_t numberOffset) {
    const int sheets = grid.SheetCount();
    int active = grid.ActiveSheet();
    // Sheet 3 is not refilled here, so an active Results sheet gives way to History.
    if (active == 3) active = 1;
    const SavedSort sort1 = saveSort(grid, 1);
    const SavedSort sort2 = saveSort(grid, 2);
    // Only sheets 1 and 2 are refilled, and only those the grid has.
    for (int s = 1; s <= std::min(sheets, 2); ++s) applyColumnChoice(grid, s);
    grid.setSheet(1);
    grid.setReDraw(false);
    // With no events, each sheet keeps a single blank, uncoloured row.
    if (count < 1) {
        for (int s = std::min(sheets, 2); s >= 1; --s) {
            grid.setSheet(s);
            grid.setMaxRows(1);
            grid.clearData(1, 1, -1, -1);
            grid.setBackColor(5, 1, QColor());
        }
    } else {
        for (int s = 1; s <= std::min(sheets, 2); ++s) {
            grid.setSheet(s);
            // The sheet is sized for every event up front, then shrunk to the rows actually
            // written, with at least one row.
            grid.setMaxRows(count + 1);
            grid.clearData(1, 1, -1, -1);
            const int written = fillSheetRows(grid, events, first, last, numberOffset, s == 2);
            grid.setMaxRows(std::max(written, 1));
            // The one empty row of a sheet with nothing listed keeps no colour.
            if (written == 0) grid.setBackColor(5, 1, QColor());
            // The rows are read-only.
            grid.setLockRange(1, 1, -1, -1, true);
        }
    }
    // Sorts are put back only after filling, because rows are written in list order.
    restoreSort(grid, 1, sort1);
    restoreSort(grid, 2, sort2);
    grid.setActiveSheet(active);
    grid.setActiveCell(1, grid.ActiveRow());
    grid.setReDraw(true);
}

}  // namespace

int32_t fillSheetRows(SpreadGrid& grid, const std::vector<HistoryEvent>& events, int32_t first, int32_t last,
                      int32_t numberOffset, bool notesOnly) {
    int32_t row = 0;
    FillTexts shared;
    // Whether times are reformatted depends on column 3's cell type at row 0.
    const bool timeCells = grid.cellType(3, 0) == SpreadGrid::CellType::Time;
    // last is clamped to the final element and first to 0, so an empty list writes nothing.
    last = std::min<int32_t>(last, static_cast<int32_t>(events.size()) - 1);
    for (int32_t i = std::max(first, 0); i <= last; ++i) {
        const HistoryEvent& e = events[static_cast<size_t>(i)];
        if (!isListed(e)) continue;
        if (notesOnly) {
            // The Notes sheet lists only Note-group events that also pass isListedNote.
            if (e.EventGroup != GroupNote) continue;
            std::string event, details;
            eventTexts(e, event, details);
            if (!isListedNote(e, details)) continue;
        }
        // The number written to the Hidden column is the element's index plus numberOffset.
        const HistoryRowTexts t = historyRowTexts(e, i + numberOffset);
        ++row;
        // The sheet grows when more rows are written than it has room for.
        if (row > grid.MaxRows()) grid.setMaxRows(row);
        writeRow(grid, row, t, shared, timeCells);
    }
    return row;
}

void ClearListHistory(SpreadGrid& grid) {
    grid.setReDraw(false);
    for (int s = grid.SheetCount(); s >= 1; --s) {
        grid.setSheet(s);
        // Shrinking to 0 and then back to 1 drops all content. Drawing stays held afterwards;
        // SetupListHistory releases it.
        grid.setMaxRows(0);
        grid.setMaxCols(0);
        grid.setMaxCols(1);
        grid.setMaxRows(1);
        grid.setSortKeysUnset();
    }
    grid.setSheetCount(1);
    grid.setActiveSheet(1);
}

void SetupListHistory(SpreadGrid& grid, const std::array<double, 7>& widths) {
    ClearListHistory(grid);
    grid.setSheetCount(3);
    grid.setFrameShape(QFrame::Box);
    grid.setFrameShadow(QFrame::Plain);
    grid.setSelectionBehavior(QAbstractItemView::SelectRows);
    grid.setSelectionMode(QAbstractItemView::ExtendedSelection);
    grid.setWordWrap(false);
    for (int s = 1; s <= 3; ++s) {
        grid.setSheet(s);
        grid.setSheetName(s, SheetNames[s - 1]);
        grid.setMaxCols(7);
        grid.setMaxRows(1);
        for (int c = 1; c <= 7; ++c) {
            grid.setText(c, 0, Headers[c - 1]);
            grid.setCellType(c, -1,
                             c == 2   ? SpreadGrid::CellType::Date
                             : c == 3 ? SpreadGrid::CellType::Time
                                      : SpreadGrid::CellType::Text);
            // The Notes sheet's Detail column is twice as wide as the given width.
            grid.setColWidth(c, WidthUnit * (s == 2 && c == 6 ? 2 * widths[5] : widths[static_cast<size_t>(c - 1)]));
        }
        grid.setColHidden(7, true);
    }
    grid.setActiveSheet(1);
    // Clearing held the grid's drawing; an empty pane (a folder outside the
    // job, where nothing is filled) must still paint.
    grid.setReDraw(true);
}

void applyColumnChoice(SpreadGrid& grid, int sheet) {
    // Sheets outside 1..3, or beyond the grid's count, are ignored. The chosen sheet stays
    // addressed afterwards.
    if (sheet < 1 || sheet > 3 || sheet > grid.SheetCount()) return;
    grid.setSheet(sheet);
    for (int c = 1; c <= 6; ++c) grid.setColHidden(c, HistoryColumnHidden[static_cast<size_t>((c - 1) * 3 + sheet - 1)]);
    grid.setColHidden(7, true);
}

void FillListHistory(SpreadGrid& grid) {
    // A failing step is skipped and the fill goes on: nothing is reported.
    try {
        // Passes the whole list with offset 1, so element 0 is numbered 1. The last index is
        // clamped inside the fill.
        fillBoth(grid, HistoryEvents, HistoryEventCount, 0, HistoryEventCount, 1);
    } catch (...) {
        // A failed fill would otherwise leave drawing held.
        grid.setReDraw(true);
    }
}

void FillListHistoryFromSearch(const std::string& filter, SpreadGrid& grid, int16_t patternFlag) {
    std::vector<HistoryEvent> results;
    int32_t n = 0;
    Errors::StepRunner runner("Display History File");
    // When the search step fails, the grid is left as it was.
    if (!runner.step([&] { n = SearchToHistoryFile(filter, results, 2, patternFlag, 60); })) return;
    // The fill starts at element 1, and numbers equal the element indices. Drawing is released
    // even if the fill fails.
    runner.step([&] { fillBoth(grid, results, n, 1, n, 0); });
    grid.setReDraw(true);
}

void Display_History_File(const std::string& filter, SpreadGrid& grid, kvr::ui::KVR_Progometer* progress,
                          int16_t patternFlag) {
    const kvr::ui::HourglassCursor busy;
    // A history load is attempted only when no events are loaded. A failed load shows nothing.
    if (HistoryEventCount == 0) {
        Errors::StepRunner runner("Display History File");
        if (!runner.step([&] { LoadFolderHistory(progress); })) return;
    }
    if (filter.empty())
        FillListHistory(grid);
    else
        FillListHistoryFromSearch(filter, grid, patternFlag);
}

void SortListHistory(SpreadGrid& grid, int32_t col) {
    // Columns outside 1..MaxCols are ignored. The sort applies to the active sheet.
    if (col < 1 || col > grid.MaxCols()) return;
    grid.setSheet(grid.ActiveSheet());
    const SpreadGrid::SortKeys keys = grid.sortKeys();
    applySort(grid, headerClickSort(keys.key1, static_cast<int>(keys.order1), col));
}

bool ChooseHistoryColumns(SpreadGrid& grid) {
    // The sheet is clamped to 1..3 and selects which third of HistoryColumnHidden is edited.
    const int s = std::clamp(grid.ActiveSheet(), 1, 3);
    Multiselector dialog(grid.window());
    dialog.setWindowTitle(s == 1 ? "History" : s == 2 ? "History - Notes" : "History - Search Results");
    dialog.Prompt->setText("Select Columns to Display");
    dialog.ItemList->clear();
    const char* const items[6] = {"File", "Date", "Time", "User", "Event", "Details"};
    for (int k = 0; k < 6; ++k) {
        dialog.ItemList->addItem(items[k]);
        dialog.ItemList->item(k)->setSelected(!HistoryColumnHidden[static_cast<size_t>(k * 3 + s - 1)]);
    }
    // Only this dialog's own OK applies the choice.
    kvr::DialogOK = kvr::vbFalse;
    dialog.exec();
    if (kvr::DialogOK == kvr::vbFalse) return false;
    const std::vector<bool> chosen = dialog.selection();
    for (int k = 0; k < 6; ++k)
        HistoryColumnHidden[static_cast<size_t>(k * 3 + s - 1)] = !(static_cast<size_t>(k) < chosen.size() && chosen[static_cast<size_t>(k)]);
    const int addressed = grid.Sheet();
    // The choice is applied to every sheet, and the sheet that was addressed before is addressed
    // again.
    for (int sheet = 1; sheet <= std::min(3, grid.SheetCount()); ++sheet) applyColumnChoice(grid, sheet);
    grid.setSheet(addressed);
    // Returns true on OK, even when the choice did not change.
    return true;
}

}  // namespace Lib_History
