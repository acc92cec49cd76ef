/*
 * Builds the spreadsheet model that the print dialog prints and previews. It draws on a PrintJob's
 * columns, on the list of which columns are selected, and on the group heading texts.
 * Fill_PrintGrid rebuilds the grid from scratch. Refresh_PrintGrid reapplies fonts, visibility,
 * widths, alignment and headings to the grid as it stands. Resize_PrintColumns reapplies
 * visibility and widths. Each routine turns the grid's redraw off first, and a Restore guard turns
 * it back on, and restores PrintGridBusy where asked, however the routine leaves. Job keys are
 * walked from firstKey to lastKey and matched to grid columns 1, 2, 3 and so on.
 */
#include "Lib_Print.h"

#include <QFont>

#include <algorithm>
#include <cmath>

#include "Errors.h"
#include "GlobalState.h"
#include "LIB_PRN.h"
#include "PageSettings.h"
#include "PlanDrawContext.h"
#include "RtError.h"
#include "RtNumber.h"
#include "SpreadModel.h"
#include "SpreadPaginator.h"

using kvr::grid::HAlign;
using kvr::grid::SpreadModel;
using kvr::printing::PrintColumnPtr;
using kvr::printing::PrintJob;

namespace Lib_Print {

// While this is true, Fill_PrintGrid returns at once. The state-reset hook registered below sets
// it back to false.
bool PrintGridBusy = false;

namespace {

const bool registered = kvr::rt::registerStateReset([] { PrintGridBusy = false; });

const QColor HeaderShade(0xC0, 0xC0, 0xC0);
constexpr double DataRowHeight = 225;

// Puts PrintGridBusy and the grid's redraw back however the routine ends.
struct Restore {
    // When set, redraw is turned back on at destruction if the grid still has it off.
    SpreadModel* grid = nullptr;
    bool busy = false;
    // When true, the destructor writes busy back into PrintGridBusy; routines clear it once they
    // have restored the flag themselves.
    bool restoreBusy = false;
    ~Restore() {
        if (restoreBusy) PrintGridBusy = busy;
        if (grid && !grid->ReDraw()) grid->setReDraw(true);
    }
};

// std::nearbyint follows the current rounding mode, which by default rounds to nearest with ties
// to even: 2.5 gives 2 and 3.5 gives 4.
int32_t roundEven(double v) { return static_cast<int32_t>(std::nearbyint(v)); }

// Hides the grid columns of unselected list items; the number selected.
int applyListVisibility(SpreadModel& grid, PrintColumnList* list, const PrintJob* job, bool rowLabel) {
    if (!list) return 0;
    const std::vector<int> cols = listColumns(job, rowLabel);
    int selected = 0;
    for (int i = 0; i < list->count(); ++i) {
        const bool on = list->selected(i);
        // List item i hides or shows the grid column at position i of listColumns; items past the
        // end of that list use column i + 1. Example: cols {2, 3} with three items maps them to
        // columns 2, 3 and 4.
        const int col = static_cast<size_t>(i) < cols.size() ? cols[static_cast<size_t>(i)] : i + 1;
        grid.setColHidden(col, !on);
        if (on) ++selected;
    }
    return selected;
}

void writeGroupLines(SpreadModel& grid, int32_t lines, int32_t perGroup, int32_t groups,
                     const std::vector<std::vector<std::string>>& texts) {
    for (int32_t l = 0; l < lines; ++l)
        for (int32_t g = 0; g < groups; ++g) {
            // Column 1 is left out, so group g's span starts at perGroup * g + 2. Example: with
            // perGroup 3, the groups start at columns 2, 5 and 8, each spanning 3 columns. The
            // texts are indexed [group][line].
            const int col = perGroup * g + 2;
            const std::string& t = texts.at(static_cast<size_t>(g)).at(static_cast<size_t>(l));
            grid.setText(col, kvr::grid::headerRow(l), QString::fromStdString(t));
            grid.addSpan(col, kvr::grid::headerRow(l), perGroup, 1);
        }
}

void writeHeadings(SpreadModel& grid, const PrintJob& job, bool rowLabel, int32_t groupLines) {
    int c = 0;
    // c advances for every key, including keys that have no column, so each heading stays over the
    // grid column of its key's position.
    for (int32_t k = PrintJob::firstKey(rowLabel); k <= job.lastKey(rowLabel); ++k) {
        ++c;
        const PrintColumnPtr column = job.byNumber(k);
        if (!column) continue;
        for (int32_t r = 0; r < column->NoColRows(); ++r)
            if (!column->DisplayName(r).empty())
                grid.setText(c, kvr::grid::headerRow(groupLines), QString::fromStdString(column->DisplayName(r)));
    }
}

// Inserts rows before a row while the row count stays (the last rows fall off).
void insertKeepingCount(SpreadModel& grid, int row, int count) {
    // Example: with 100 rows, inserting 2 rows at row 1 gives 102, and resetting the count to 100
    // drops the last two.
    const int rows = grid.MaxRows();
    grid.insertRows(row, count);
    grid.setMaxRows(rows);
}

// Fit to one page wide and to the greater of 2 and the grid's own page count tall.
void fitToWidth(SpreadModel& grid) {
    // 2 pages tall is kept when there is no printable size to count against.
    int own = 2;
    const double w = PlanDrawContext.printableWidth, h = PlanDrawContext.printableHeight;
    if (w > 0 && h > 0) {
        kvr::grid::PrintSettings saved = grid.print();
        // The pages are counted unscaled, and the saved print settings are put back afterwards.
        grid.print().scaling = 0;
        kvr::grid::SpreadPaginator pages(grid);
        // At 1440 dots per inch the printable size is read as twips.
        own = pages.pageCount(QRect(0, 0, static_cast<int>(w), static_cast<int>(h)), 1440, 1440);
        grid.print() = saved;
    }
    grid.print().pagesWide = 1;
    grid.print().pagesTall = std::max(2, own);
    grid.print().scaling = 3;
}

void setPrintOptions(SpreadModel& grid) {
    auto& ps = grid.print();
    ps.printShadows = true;
    ps.printBorder = true;
    ps.printColHeaders = true;
    ps.printRowHeaders = false;
}

}  // namespace

// Uses the third entry (index 2) of the print font tables. An empty name or a size of 0 or less
// keeps QFont's default for that property.
QFont reportFont() {
    QFont f;
    const std::string& name = kvr::PrintFontNames[2];
    if (!name.empty()) f.setFamily(QString::fromStdString(name));
    if (kvr::PrintFontSizes[2] > 0) f.setPointSizeF(kvr::PrintFontSizes[2]);
    f.setBold(kvr::PrintFontBold[2] != 0);
    f.setItalic(kvr::PrintFontItalic[2] != 0);
    return f;
}

int32_t fitShare(int selected, bool rowLabel) {
    if (selected <= 0) return 0;
    // Example: a printable width of 11000 with margins of 720 and 720 leaves 9560; 4 selected
    // columns plus a row label give 9560 / 5 = 1912 twips each.
    const double width = roundEven(PlanDrawContext.printableWidth - (kvr::PageMargins.left + kvr::PageMargins.right));
    return roundEven(width / (selected + (rowLabel ? 1 : 0)));
}

std::vector<int> listColumns(const PrintJob* job, bool rowLabel) {
    std::vector<int> cols;
    if (!job) return cols;
    int c = 0;
    // c counts every existing column, the row-label column included, so each entry is a grid
    // column number. Fill_PrintList adds list items under the same IndexKey test, so list item i
    // lines up with entry i.
    for (int32_t k = PrintJob::firstKey(rowLabel); k <= job->lastKey(rowLabel); ++k) {
        const PrintColumnPtr column = job->byNumber(k);
        if (!column) continue;
        ++c;
        if (k >= 0 && kvr::rt::Val(column->IndexKey) >= 0) cols.push_back(c);
    }
    return cols;
}

void Fill_PrintGrid(const FillPrintGridArgs& a) {
    // Returns without changing anything when the job or grid is missing, or while PrintGridBusy is
    // set.
    if (!a.job || !a.grid || PrintGridBusy) return;
    SpreadModel& grid = *a.grid;
    PrintJob& job = *a.job;
    // A non-empty column-zero title brings the row-label column in, through firstKey(true).
    const bool rowLabel = !a.colZeroTitle.empty();
    Errors::StepRunner run("Fill_PrintGrid");
    Restore restore;
    restore.grid = &grid;
    int selected = 0;
    int32_t share = 0;
    if (!run.step([&] {
            grid.setReDraw(false);
            grid.setMaxCols(job.Count());
            grid.setMaxRows(a.gridRowCount);
            grid.print().scaling = 0;
            grid.print().usedAreaOnly = false;
            grid.print().printBorder = true;
            grid.clearRange(1, 1, grid.MaxCols(), grid.MaxRows(), true);
            grid.removeAllSpans();
            // One header row for each group line plus one for the column headings, and never fewer
            // than 1.
            grid.setHeaderRows(std::max(1, a.groupLineCount + 1));
            for (int k = 0; k < grid.headerRows(); ++k)
                grid.clearRange(1, kvr::grid::headerRow(k), grid.MaxCols(), kvr::grid::headerRow(k), true);
            grid.setFontRange(1, 1, grid.MaxCols(), grid.MaxRows(), reportFont());
            setPrintOptions(grid);
        }))
        return;
    if (!run.step([&] { selected = applyListVisibility(grid, a.list, &job, rowLabel); })) return;
    if (!run.step([&] { share = fitShare(selected, rowLabel); })) return;
    // PrintGridBusy is held true while widths and alignment change, so a Fill_PrintGrid reached
    // during that time returns at once.
    restore.busy = PrintGridBusy;
    restore.restoreBusy = true;
    PrintGridBusy = true;
    if (!run.step([&] {
            if (a.fitWidth) grid.setColWidthTwips(-1, share);
            if (!a.hasPicture) {
                int c = 0;
                for (int32_t k = PrintJob::firstKey(rowLabel); k <= job.lastKey(rowLabel); ++k) {
                    ++c;
                    grid.setCurrent(c, -1);
                    const PrintColumnPtr column = job.byNumber(k);
                    if (!a.fitWidth && column) grid.setColWidthTwips(c, column->Width);
                    grid.setAlignRange(c, -1, c, -1, HAlign::Left);
                }
                grid.setRowHeightTwips(-1, DataRowHeight);
            }
        }))
        return;
    // The flag is restored here and the guard told not to write it again; any failure before this
    // point leaves the guard to restore it.
    PrintGridBusy = restore.busy;
    restore.restoreBusy = false;
    if (!run.step([&] { writeGroupLines(grid, a.groupLineCount, a.colGroupCount, a.groupCount, a.groupHeaders); }))
        return;
    if (!run.step([&] { writeHeadings(grid, job, rowLabel, a.groupLineCount); })) return;
    if (!run.step([&] { grid.setRowHeightTwips(0, roundEven(grid.headerHeightNeeded())); })) return;
    int32_t first = 1, last = a.gridRowCount;
    if (!run.step([&] {
            // Start and end come from the row texts through Val and roundEven; with all rows
            // chosen, they are 1 to gridRowCount before the shift below.
            if (!a.allRows) {
                first = roundEven(kvr::rt::Val(a.startRow));
                last = roundEven(kvr::rt::Val(a.endRow));
            }
            // The data texts count from 0 (the whole-column placement puts
            // data(k) in row 1 + k): report rows first to last are data
            // first - 1 to last - 1, counted from zero or not.
            --first, --last;
        }))
        return;
    const bool sheetLayout = a.hasPicture || a.sheet;
    int c = 0;
    for (int32_t k = PrintJob::firstKey(rowLabel); k <= job.lastKey(rowLabel); ++k) {
        const PrintColumnPtr column = job.byNumber(k);
        if (!column) continue;
        ++c;
        if (!run.step([&] {
                // A sheet layout or a partial range is filled cell by cell from first to last.
                // Otherwise QuickFillGridCol fills each whole column.
                if (sheetLayout || !a.allRows)
                    column->FillGridCol(grid, c, 1, first, last, share, a.fitWidth);
                else
                    column->QuickFillGridCol(grid, c, share, a.fitWidth);
            }))
            return;
    }
    if (sheetLayout) {
        if (!run.step([&] {
                grid.setGridLines(false, false);
                int next = 1;
                if (a.hasPicture) {
                    // The count is raised by 1 and a row is inserted at row 1 with that count
                    // kept, so every existing row moves down one and none is lost.
                    grid.setMaxRows(grid.MaxRows() + 1);
                    insertKeepingCount(grid, 1, 1);
                    grid.setCurrent(1, 1);
                    grid.setRowHeightTwips(1, roundEven(a.pictureHeightTwips));
                    grid.addSpan(1, 1, grid.MaxCols(), 1);
                    grid.setCellType(1, 1, kvr::grid::CellType::Picture);
                    grid.setAlignRange(1, 1, 1, 1, HAlign::Centre);
                    grid.setPicture(1, 1, a.picture);
                    next = 2;
                }
                grid.setHeaderShown(false);
                // Room is made first for the heading and group rows. Example: with no picture, 1
                // group line and 2 heading rows, the 2 rows inserted here become rows 1 and 2. The
                // group line writes row 1, and inserting 1 row at row 2 leaves headings in rows 2
                // and 3 and data from row 4.
                grid.setMaxRows(grid.MaxRows() + a.colRowCount + a.groupLineCount);
                insertKeepingCount(grid, next, a.colRowCount);
                for (int32_t l = 0; l < a.groupLineCount; ++l) {
                    for (int32_t g = 0; g < a.groupCount; ++g) {
                        const int col = a.colGroupCount * g + 2;
                        grid.setAlignRange(col, next, col, next, HAlign::Centre);
                        grid.setText(col, next, QString::fromStdString(a.groupHeaders.at(static_cast<size_t>(g)).at(static_cast<size_t>(l))));
                        grid.addSpan(col, next, a.colGroupCount, 1);
                        grid.setOutlineRange(col, next, col, next, kvr::printing::outlineColour(), 1);
                        grid.setBackColorRange(col, next, col, next, HeaderShade);
                    }
                    ++next;
                    insertKeepingCount(grid, next, 1);
                }
                int cc = 0;
                for (int32_t k = PrintJob::firstKey(rowLabel); k <= job.lastKey(rowLabel); ++k) {
                    const PrintColumnPtr column = job.byNumber(k);
                    if (!column) continue;
                    ++cc;
                    for (int32_t r = 0; r < column->NoColRows(); ++r) {
                        const int row = next + r;
                        // Any span over the heading cell is removed before its text is written.
                        grid.removeSpan(cc, row);
                        grid.setText(cc, row, QString::fromStdString(column->DisplayName(r)));
                        grid.setAlignRange(cc, row, cc, row, HAlign::Centre);
                        grid.setOutlineRange(cc, row, cc, row, kvr::printing::outlineColour(), 1);
                        grid.setBackColorRange(cc, row, cc, row, HeaderShade);
                    }
                }
            }))
            return;
    } else if (!run.step([&] {
                   // Without the sheet layout, headings stay in the grid's header area, with grid
                   // lines shown.
                   grid.setGridLines(true, true);
                   grid.setHeaderShown(true);
               })) {
        return;
    }
    if (!run.step([&] {
            // Only the used cells are printed from now on. All cells are then locked.
            grid.print().usedAreaOnly = true;
            if (a.fitWidth) fitToWidth(grid);
            grid.setLockRange(1, 1, grid.MaxCols(), grid.MaxRows(), true);
        }))
        return;
    grid.setReDraw(true);
    if (a.preview) a.preview->showGrid(grid);
}

// colZeroTitle is not used. The guard has no grid, so redraw is untouched. Because busy is false
// and restoreBusy is true, PrintGridBusy ends false on every exit, even if it was true on entry.
// The result is true only when at least one item was added.
bool Fill_PrintList(PrintJob* job, PrintColumnList& list, const std::string& colZeroTitle) {
    (void)colZeroTitle;
    Errors::StepRunner run("Fill_PrintList");
    Restore restore;
    restore.busy = false;
    restore.restoreBusy = true;
    bool result = false;
    if (!run.step([&] {
            list.clear();
            PrintGridBusy = true;
        }))
        return false;
    if (job)
        for (int32_t k = 0; k <= job->lastKey(false); ++k) {
            if (!run.step([&] {
                    const PrintColumnPtr column = job->byNumber(k);
                    if (!column || kvr::rt::Val(column->IndexKey) < 0) return;
                    list.addItem(column->DisplayName(0));
                    list.setSelected(list.count() - 1, column->Visible);
                }))
                return false;
        }
    if (!run.step([&] { list.setListIndex(0); })) return false;
    result = list.count() > 0;
    return result;
}

// Columns are stored under keys that are their numbers as text. Each of the two columns takes the
// other's key and IndexKey. Example: a = 2, b = 5 puts the former column "2" under "5" with
// IndexKey "5". A missing column, or the same key twice, changes nothing.
void SwapPrintColumn(PrintJob& job, int32_t a, int32_t b) {
    Errors::StepRunner run("SwapPrintColumn");
    run.step([&] {
        const std::string ka = std::to_string(a), kb = std::to_string(b);
        const PrintColumnPtr ca = job.Item(ka), cb = job.Item(kb);
        if (!ca || !cb || ka == kb) return;
        job.Remove(ka);
        job.Remove(kb);
        ca->IndexKey = kb;
        cb->IndexKey = ka;
        job.Add(ka, cb);
        job.Add(kb, ca);
    });
}

// Unlike Fill_PrintGrid, this neither checks PrintGridBusy nor clears cells, spans or row counts;
// it reworks the grid in place.
void Refresh_PrintGrid(const RefreshArgs& a) {
    if (!a.grid) return;
    SpreadModel& grid = *a.grid;
    const bool rowLabel = !a.colZeroTitle.empty();
    Restore restore;
    restore.grid = &grid;
    grid.setReDraw(false);
    grid.print().scaling = 0;
    grid.setFontRange(1, 1, grid.MaxCols(), grid.MaxRows(), reportFont());
    grid.print().printBorder = true;
    setPrintOptions(grid);
    const int selected = applyListVisibility(grid, a.list, a.job, rowLabel);
    const int32_t share = fitShare(selected, rowLabel);
    if (a.job) {
        if (a.fitWidth) grid.setColWidthTwips(-1, share);
        int c = 0;
        for (int32_t k = PrintJob::firstKey(rowLabel); k <= a.job->lastKey(rowLabel); ++k) {
            ++c;
            grid.setCurrent(c, -1);
            const PrintColumnPtr column = a.job->byNumber(k);
            if (!a.fitWidth && column) grid.setColWidthTwips(c, column->Width);
            // Row by row, alignment and the data row height are set for rows 2 to MaxRows, one
            // cell at a time.
            if (!a.rowByRow) {
                grid.setAlignRange(c, -1, c, -1, HAlign::Left);
            } else {
                for (int r = 2; r <= grid.MaxRows(); ++r) {
                    grid.setAlignRange(c, r, c, r, HAlign::Left);
                    grid.setRowHeightTwips(r, DataRowHeight);
                }
            }
        }
        if (!a.rowByRow) grid.setRowHeightTwips(-1, DataRowHeight);
        writeGroupLines(grid, a.groupLineCount, a.colGroupCount, a.groupCount, a.groupHeaders);
        writeHeadings(grid, *a.job, rowLabel, a.groupLineCount);
    }
    grid.print().usedAreaOnly = true;
    if (a.fitWidth) fitToWidth(grid);
    grid.setReDraw(true);
    if (a.preview) a.preview->showGrid(grid);
}

// Hidden columns are skipped. With fitWidth, every shown column gets the same share, and that
// share is stored in the job column's Width as well.
void Resize_PrintColumns(SpreadModel& grid, PrintColumnList* list, bool fitWidth, PrintPreview* preview, PrintJob* job,
                         const std::string& colZeroTitle) {
    const bool rowLabel = !colZeroTitle.empty();
    Restore restore;
    restore.grid = &grid;
    grid.setReDraw(false);
    const int selected = applyListVisibility(grid, list, job, rowLabel);
    const int32_t share = fitShare(selected, rowLabel);
    if (job) {
        int c = 0;
        for (int32_t k = PrintJob::firstKey(rowLabel); k <= job->lastKey(rowLabel); ++k) {
            ++c;
            grid.setCurrent(c, -1);
            if (grid.ColHidden(c)) continue;
            const PrintColumnPtr column = job->byNumber(k);
            if (fitWidth) {
                grid.setColWidthTwips(c, share);
                if (column) column->Width = share;
            } else if (column) {
                grid.setColWidthTwips(c, column->Width);
            }
        }
    }
    grid.print().usedAreaOnly = true;
    if (fitWidth) fitToWidth(grid);
    // The header row's height is set again, to the height the headings now need.
    grid.setRowHeightTwips(0, roundEven(grid.headerHeightNeeded()));
    grid.setReDraw(true);
    if (preview) preview->showGrid(grid);
}

}  // namespace Lib_Print
