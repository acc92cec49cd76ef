/*
 * Tools behind the history pane's toolbar. SearchHistoryList reads the History sheet through
 * GridRows, takes the matching row numbers from searchHistoryRows, and copies those rows with
 * their Event colours into the Results sheet. The archive, restore and print functions each run a
 * dialog or read the grid, then hand the choices to the history archive, restore and list printing
 * functions. Any failing step runs inside an Errors::StepRunner or a catch-all.
 */
#include "HistoryTools.h"

#include <QApplication>
#include <QListWidget>
#include <QLabel>
#include <map>
#include <memory>

#include "DialogState.h"
#include "Errors.h"
#include "HistoryArchive.h"
#include "HistoryReport.h"
#include "HistoryRestore.h"
#include "Interaction.h"
#include "ListReports.h"
#include "RtDate.h"
#include "RtText.h"
#include "SelectorDlg.h"
#include "SpreadGrid.h"
#include "frmHistoryArcive.h"
#include "frmSearchHistory.h"

namespace Lib_History {

using kvr::ui::SpreadGrid;

namespace {

// A lazy cache of the grid's texts. The row count is fixed when the object is built, and each
// column 1..7 is read in full the first time any of its cells is asked for. Index 0 of the array
// is unused, so columns index directly. Because a column's vector is never changed after filling,
// the returned views stay valid for the object's lifetime. Out-of-range cells give an empty view.
class GridRows final : public HistorySearchRows {
public:
    explicit GridRows(SpreadGrid& grid) : grid_(grid), rows_(grid.MaxRows()) {}
    int rowCount() const override { return rows_; }
    std::string_view cell(int col, int row) const override {
        if (col < 1 || col > 7 || row < 1 || row > rows_) return {};
        auto& column = columns_[static_cast<size_t>(col)];
        if (!column) {
            column = std::make_unique<std::vector<std::string>>();
            column->reserve(static_cast<size_t>(rows_));
            for (int r = 1; r <= rows_; ++r) column->push_back(grid_.Text(col, r).toStdString());
        }
        return (*column)[static_cast<size_t>(row - 1)];
    }

private:
    SpreadGrid& grid_;
    int rows_;
    mutable std::array<std::unique_ptr<std::vector<std::string>>, 8> columns_;
};

}  // namespace

// Reads whatever sheet the grid is addressing at the moment a column is first needed.
std::unique_ptr<HistorySearchRows> gridSearchRows(SpreadGrid& grid) { return std::make_unique<GridRows>(grid); }

bool SearchHistoryList(SpreadGrid& grid, const std::array<bool, SearchCriterionCount>& selected, int method,
                       double date1, double date2, const std::array<std::string, SearchTextCount>& texts) {
    // Without the third (Results) sheet, nothing is searched.
    if (grid.SheetCount() < 3) return false;
    // The user's active cell on the History sheet is saved so it can be put back afterwards.
    const int col = grid.ActiveCol(), row = grid.ActiveRow();
    grid.setActiveSheet(1);
    grid.setSheet(1);
    grid.setActiveCell(1, 1);
    grid.setReDraw(false);

    std::vector<int32_t> found;
    std::vector<std::array<QString, 7>> texts7;
    std::vector<QColor> colours;
    Errors::StepRunner runner("SearchInHistory");
    runner.step([&] {
        SearchRequest request;
        request.selected = selected;
        request.method = method;
        request.date1 = date1;
        request.date2 = date2;
        request.texts = texts;
        // If the step throws before the assignment, found stays empty and the search ends as
        // "Nothing Found".
        found = searchHistoryRows(GridRows(grid), request);
    });
    // The found rows are copied while sheet 1 is still addressed. This has to happen before the
    // switch to sheet 3, because the row numbers refer to sheet 1.
    for (int32_t r : found) {
        std::array<QString, 7> t;
        for (int c = 1; c <= 7; ++c) t[static_cast<size_t>(c - 1)] = grid.Text(c, r);
        texts7.push_back(std::move(t));
        colours.push_back(grid.BackColor(5, r));
    }

    grid.setSheet(3);
    if (!texts7.empty()) {
        // The Results sheet is emptied and then sized to exactly the found rows.
        grid.clearData(1, 1, -1, -1);
        grid.setMaxRows(static_cast<int>(texts7.size()));
        for (size_t k = 0; k < texts7.size(); ++k) {
            const int at = static_cast<int>(k) + 1;
            grid.setRowTexts(at, texts7[k].data(), 7);
            grid.setBackColor(5, at, colours[k]);
        }
        // Sheet 1 is addressed again to put its active cell back, and only then is Results made
        // the visible sheet.
        grid.setSheet(1);
        grid.setActiveCell(col, row);
        grid.setActiveSheet(3);
        grid.setReDraw(true);
        return true;
    }
    // With no results, Results shrinks to one blank, uncoloured row and the History sheet is shown
    // again.
    grid.clearData(1, 1, -1, -1);
    grid.setMaxRows(1);
    for (int c = 1; c <= 7; ++c) grid.setBackColor(c, 1, QColor());
    grid.setActiveSheet(1);
    grid.setActiveCell(col, row);
    grid.setReDraw(true);
    kvr::ui::msgBox("Nothing Found", kvr::ui::vbOKOnly | kvr::ui::vbExclamation, "Search History");
    return false;
}

void SearchInHistory(SpreadGrid& grid) {
    // Loads the first and last event dates into the globals before the dialog opens.
    GetHistoryDateRange(HistoryFirstEventDate, HistoryLastEventDate);
    frmSearchHistory dialog(grid.window());
    dialog.exec();
    if (!dialog.OK_Pressed()) return;
    kvr::ui::HourglassCursor busy;
    std::array<bool, SearchCriterionCount> selected{};
    dialog.RetSearch_Opt(selected);
    const auto texts = dialog.texts();
    SearchHistoryList(grid, selected, dialog.SearchMethod(), dialog.Search_For_Date1(), dialog.Search_For_Date2(),
                      texts);
    // The settings are stored even when nothing was found.
    storeSearchSettings(texts, dialog.SearchMethod(), dialog.Search_For_Date1(), dialog.Search_For_Date2(),
                        dialog.ticks());
    QApplication::processEvents();
}

// Returns true whenever Archive was pressed, even if the archive step then failed.
bool ShowHistoryArchiveDialog(kvr::ui::KVR_Progometer* progress, QWidget* parent) {
    frmHistoryArcive dialog(parent);
    dialog.exec();
    if (!dialog.OK_Pressed()) return false;
    double days = 0, hours = 0, minutes = 0;
    dialog.Return_Time_OlderorNewerThan(days, hours, minutes);
    Errors::StepRunner runner("ArchiveHistory");
    runner.step([&] {
        // Remove_Sequential is passed as -1, and 0 otherwise.
        ArchiveHistory(dialog.SaveTo(), dialog.Apply_to_All(), dialog.Remove_Sequential() ? -1 : 0,
                       dialog.TimeEvent(), days, hours, minutes, dialog.Return_Time_Modified(), progress);
    });
    return true;
}

bool RetoreHistoryBackup(QWidget* parent) {
    const RestoreChoices choices = restoreCandidates();
    std::string taken;
    {
        // The selector is scoped so that it is destroyed before the restore runs.
        SelectorDlg selector(parent);
        selector.setWindowTitle("Restore History Backup");
        selector.Prompt->setText("Select Backup to restore:");
        selector.ItemList->clear();
        for (const std::string& name : choices.names) selector.ItemList->addItem(QString::fromStdString(name));
        if (choices.selected >= 0) selector.ItemList->setCurrentRow(choices.selected);
        // DialogOK is reset first, so only this selector's own OK counts.
        kvr::DialogOK = kvr::vbFalse;
        selector.exec();
        if (kvr::DialogOK != kvr::vbFalse && selector.ItemList->currentItem()) {
            const std::string item = selector.ItemList->currentItem()->text().toStdString();
            // choices.names and choices.paths are parallel. The first name that matches the chosen
            // text (case-insensitive) picks the path.
            for (size_t k = 0; k < choices.names.size() && taken.empty(); ++k)
                if (kvr::rt::equalsNoCase(choices.names[k], item)) taken = choices.paths[k];
        }
    }
    // A cancel, no current item or no match leaves taken empty, and nothing is restored.
    if (taken.empty()) return false;
    return restoreHistoryFile(taken);
}

void PrintHistoryReport(SpreadGrid& grid) {
    // A failing step is skipped: the report never reports an error itself.
    int sheet = 1;
    try {
        // If reading the active sheet throws, the report uses sheet 1's title.
        sheet = grid.ActiveSheet();
    } catch (...) {
    }
    const double now = kvr::rt::Now();
    try {
        Lib_Listview::printListView(grid, historyReportTitle(sheet), historyReportProjectHeader(),
                                    historyReportSubHeader(now), HistoryReportLayout, grid.MaxCols() - 1);
    } catch (...) {
    }
}

}  // namespace Lib_History
