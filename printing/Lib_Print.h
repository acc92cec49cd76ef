#pragma once
// The print grid engine: lays a print job out in a spreadsheet grid (a
// SpreadModel, which the print dialog views and the paginator prints), keeps
// the dialog's column list in step with the job, moves columns, and
// re-applies widths and fonts after an option changes.
//
// Two layouts: the preview layout (the group lines and column headings in
// the grid's own header area, grid lines shown) and the sheet layout (a
// picture or the sheet flag: the headings become shaded, outlined rows of
// the sheet above the data, with the picture in row 1 across all columns).
//
// PrintGridBusy is set while the engine changes the list or the widths, so
// that the change events those fire in the dialog are ignored; a grid fill
// does nothing while it is set. It and the grid's redraw are put back on
// every way out, also when a step fails and the user leaves.
//
// List items reach grid columns through the job's keys: item i is the i-th
// listed column (the row-label column is never listed), and the grid column
// of key k is its place among the job's present keys.
#include <QImage>

#include <cstdint>
#include <string>
#include <vector>

#include "PrintColumn.h"

namespace kvr::grid {
class SpreadModel;
}

namespace Lib_Print {

extern bool PrintGridBusy;

// The dialog's column list (`VarsToPrintList`): items with a selected flag
// and a current item. Selecting or making current may run the dialog's
// click handler at once.
class PrintColumnList {
public:
    virtual ~PrintColumnList() = default;
    virtual void clear() = 0;
    virtual void addItem(const std::string& text) = 0;
    virtual int count() const = 0;
    virtual bool selected(int index) const = 0;
    virtual void setSelected(int index, bool selected) = 0;
    // Makes an item current; an index outside the list raises error 380.
    virtual void setListIndex(int index) = 0;
};

// The page preview: shows the pages of the grid it is pointed at.
class PrintPreview {
public:
    virtual ~PrintPreview() = default;
    virtual void showGrid(kvr::grid::SpreadModel& grid) = 0;
};

struct FillPrintGridArgs {
    kvr::grid::SpreadModel* grid = nullptr;
    PrintColumnList* list = nullptr;
    bool allRows = true;
    bool fitWidth = false;
    kvr::printing::PrintJob* job = nullptr;
    std::string colZeroTitle;      // the row-label text
    bool hasPicture = false;
    QImage picture;                // the picture box's picture
    double pictureHeightTwips = 0; // and its height
    PrintPreview* preview = nullptr;
    int32_t gridRowCount = 0;
    std::string startRow, endRow;  // the range boxes' texts
    int32_t colRowCount = 1;       // header rows per column
    int32_t groupLineCount = 0;
    int32_t colGroupCount = 0;     // columns per group
    std::vector<std::vector<std::string>> groupHeaders;  // [group][line]
    int32_t groupCount = 0;
    bool startAtZero = false;      // the data count from 0 either way
    bool sheet = false;            // sheet layout without a picture
};

// The grid font: the "Report" style (index 2 of the print fonts).
QFont reportFont();

void Fill_PrintGrid(const FillPrintGridArgs& a);
// Lists the job's columns, selected when Visible; true when the list has
// an item afterwards (false also when it is left after an error).
bool Fill_PrintList(kvr::printing::PrintJob* job, PrintColumnList& list, const std::string& colZeroTitle);
// Exchanges the columns under the key numbers a and b (nothing when either is missing).
void SwapPrintColumn(kvr::printing::PrintJob& job, int32_t a, int32_t b);

struct RefreshArgs {
    kvr::grid::SpreadModel* grid = nullptr;
    PrintColumnList* list = nullptr;
    bool fitWidth = false;
    kvr::printing::PrintJob* job = nullptr;
    std::string colZeroTitle;
    int32_t groupLineCount = 0;
    int32_t colGroupCount = 0;
    std::vector<std::vector<std::string>> groupHeaders;
    int32_t groupCount = 0;
    PrintPreview* preview = nullptr;
    bool rowByRow = false;
};
void Refresh_PrintGrid(const RefreshArgs& a);
void Resize_PrintColumns(kvr::grid::SpreadModel& grid, PrintColumnList* list, bool fitWidth, PrintPreview* preview,
                         kvr::printing::PrintJob* job, const std::string& colZeroTitle);

// The fit-to-width share of the selected columns (0 when none is selected).
int32_t fitShare(int selected, bool rowLabel);
// The grid column of each list item: the place of its key among the job's present keys.
std::vector<int> listColumns(const kvr::printing::PrintJob* job, bool rowLabel);

}  // namespace Lib_Print
