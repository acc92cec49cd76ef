/*
 * Turns the sheet a spreadsheet grid addresses into a print job and sends it to the grid print
 * entry. printListView saves the Report style (slot 2 of the print font arrays), points it at the
 * grid's font, builds the job with buildListPrintJob and prints it with printListReport. Each of
 * these runs as a step of one runner, so any failing step ends the print with false.
 * registerListPrinting gives Lib_Listview a Service that forwards to printListView.
 */
#include "ListPrint.h"

#include <QCoreApplication>

#include <memory>

#include "Errors.h"
#include "GridPrintEntry.h"
#include "LIB_PRN.h"
#include "ListReports.h"
#include "RtText.h"
#include "SpreadGrid.h"

namespace kvr::printing {

namespace {

// The "Report" text style (index 2), put back when the print ends.
class ReportStyleKept {
public:
    // Copies slot 2 when built and writes the copies back when destroyed, so every return from
    // printListView, a failed step included, restores the user's style.
    ReportStyleKept()
        : name_(kvr::PrintFontNames[2]),
          size_(kvr::PrintFontSizes[2]),
          bold_(kvr::PrintFontBold[2]),
          italic_(kvr::PrintFontItalic[2]) {}
    ~ReportStyleKept() {
        kvr::PrintFontNames[2] = name_;
        kvr::PrintFontSizes[2] = size_;
        kvr::PrintFontItalic[2] = italic_;
        kvr::PrintFontBold[2] = bold_;
    }
    ReportStyleKept(const ReportStyleKept&) = delete;
    ReportStyleKept& operator=(const ReportStyleKept&) = delete;

private:
    std::string name_;
    float size_;
    int16_t bold_, italic_;
};

// The report through the grid print entry: all three headers, one heading
// row per column, no groups, the dialog shown, no picture.
bool printListReport(PrintJob& job, const std::string& title, const std::string& project,
                     const std::string& subHeader, int32_t rows, int32_t columns, int16_t layout) {
    // One group holding one empty heading line fills the group-header table while the group counts
    // passed are zero.
    const std::vector<std::vector<std::string>> noGroups(1, std::vector<std::string>(1));
    return Lib_Print::KVR_Grid_Print_Using_Dictionary(job, title, project, subHeader, true, true, true, "", rows,
                                                      columns, 1, 0, noGroups, 0, 0, false, layout, nullptr, true);
}

class Service final : public Lib_Listview::ListPrintService {
public:
    bool printListView(kvr::ui::SpreadGrid& grid, const std::string& title, const std::string& projectHeader,
                       const std::string& subHeader, int16_t layout, int32_t columns) override {
        return kvr::printing::printListView(grid, title, projectHeader, subHeader, layout, columns);
    }
};

}  // namespace

std::optional<ListPrintJob> buildListPrintJob(const kvr::ui::SpreadGrid& grid, int32_t columns) {
    ListPrintJob out;
    // Only a count of 0 or less falls back to the grid's column count; a positive count is taken
    // as given.
    out.columns = columns > 0 ? columns : grid.MaxCols();
    out.rows = grid.MaxRows();
    if (out.rows <= 0) return std::nullopt;
    for (int32_t i = 1; i <= out.columns; ++i) {
        auto column = std::make_shared<PrintColumn>();
        column->setNoColRows(1);
        // Row 0 of the grid holds the headings; the trimmed text becomes both the column's name
        // and its first display name.
        const std::string heading = kvr::rt::Trim(grid.Text(i, 0).toStdString());
        column->Name = heading;
        column->setDisplayName(0, heading);
        column->Width = static_cast<int32_t>(grid.ColWidthToTwips(grid.ColWidth(i)));
        column->Visible = true;
        // Keys count from "0" while grid columns count from 1, so grid column 3 gets the key "2".
        column->IndexKey = std::to_string(i - 1);
        column->setNoData(out.rows);
        // Grid rows 1 to N fill data slots 0 to N-1.
        for (int32_t r = 1; r <= out.rows; ++r) column->setData(r - 1, grid.Text(i, r).toStdString());
        out.job.Add(column->IndexKey, column);
    }
    return out;
}

bool printListView(kvr::ui::SpreadGrid& grid, const std::string& title, const std::string& projectHeader,
                   const std::string& subHeader, int16_t layout, int32_t columns) {
    // Checked before the style is saved, so an empty sheet leaves the style untouched.
    if (grid.MaxRows() <= 0) return false;
    const ReportStyleKept kept;
    Errors::StepRunner run("Printing ListView");
    bool printed = false;
    // The report body prints in the grid's font.
    if (!run.step([&] {
            const QFont f = grid.font();
            kvr::PrintFontNames[2] = f.family().toStdString();
            // A font set in pixels has no point size (pointSizeF returns -1), so 8.25 points is
            // used instead.
            kvr::PrintFontSizes[2] = float(f.pointSizeF() > 0 ? f.pointSizeF() : 8.25);
            // The style flags hold -1 for on and 0 for off.
            kvr::PrintFontItalic[2] = f.italic() ? -1 : 0;
            kvr::PrintFontBold[2] = f.bold() ? -1 : 0;
        }))
        return false;
    std::optional<ListPrintJob> report;
    // A step that fails and a sheet without rows both end here without printing.
    if (!run.step([&] { report = buildListPrintJob(grid, columns); }) || !report) return false;
    if (!run.step([&] { printed = printListReport(report->job, title, projectHeader, subHeader, report->rows,
                                                   report->columns, layout); }))
        return false;
    QCoreApplication::processEvents();
    return printed;
}

void registerListPrinting() { Lib_Listview::setListPrintService(std::make_shared<Service>()); }

}  // namespace kvr::printing
