#pragma once
// List reports: the sheet a spreadsheet grid addresses becomes a print job
// (one column per grid column, keyed "0", "1", ... with its heading trimmed,
// its width in twips and every row's text) and goes to the print and export
// dialog through the grid print entry. The report body prints in the grid's
// font: the "Report" text style takes it for the print and gets the user's
// own settings back on every way out.
#include <cstdint>
#include <optional>
#include <string>

#include "PrintColumn.h"

namespace kvr::ui {
class SpreadGrid;
}

namespace kvr::printing {

struct ListPrintJob {
    PrintJob job;
    int32_t rows = 0;     // data rows
    int32_t columns = 0;  // columns printed
};

// The job of rows 1 to the last and columns 1 to `columns` (every column when
// 0 or less) of the sheet the grid addresses; nothing for a sheet without rows.
// Each column's data has one spare empty slot after the last row.
std::optional<ListPrintJob> buildListPrintJob(const kvr::ui::SpreadGrid& grid, int32_t columns);

// The list report (Lib_Listview::printListView): false when there was
// nothing to print or the user did not print. Failures are reported under
// "Printing ListView".
bool printListView(kvr::ui::SpreadGrid& grid, const std::string& title, const std::string& projectHeader,
                   const std::string& subHeader, int16_t layout, int32_t columns);

// Registers the list report with Lib_Listview.
void registerListPrinting();

}  // namespace kvr::printing
