#pragma once
// The printed feature codes report, "KVR Feature Codes": one row per code,
// line codes first, then point codes, in the grids' order, each with a drawn
// sample of its symbol or line style, its field code, reference, layer,
// thickness, colour (number and name), type and use flag; several copies of
// the table side by side when the page is wide enough. Drawn on the
// program's printer in twips with the report text styles, the page margins
// and the footer choice.
#include <functional>
#include <string>
#include <vector>

#include "FeatureGridRows.h"
#include "FeatureSymbols.h"
#include "ReportLayout.h"

namespace features_editor {

// What the report prints: the grids' rows in their order and, for row n of
// a grid, its definition's style name and thickness (record n).
struct FeatureCodesReportInput {
    std::vector<GridRow> lineRows;
    std::vector<GridRow> pointRows;
    std::vector<std::string> lineReferences;
    std::vector<float> lineThickness;
    std::vector<float> pointThickness;
    std::vector<std::string> layerNames;
    std::string featuresFileName;
    const FeatFile::FeatureSymbolTables* symbols = nullptr;
    // Whether the printer takes page `page`; the printer's own state unless set.
    std::function<bool(int page)> printerTest;
};

// The editor's side of a print.
class FeatureCodesReportHost {
public:
    virtual ~FeatureCodesReportHost() = default;
    // On: the grids stop following their current cell and the window is
    // disabled. Off: both restored; always called once the report ends.
    virtual void setPrinting(bool on) = 0;
    // The row being printed becomes its grid's current row (colour column).
    virtual void showRow(bool pointsGrid, int row) = 0;
};

enum class ReportOutcome { Printed, NoCodes, NoRoom, PrinterFailed, Stopped };
struct ReportResult {
    ReportOutcome outcome = ReportOutcome::Printed;
    int pages = 0;  // pages finished
};

// The longest field code, reference and layer texts, in characters.
std::array<int, 8> reportColumnCharacters(const FeatureCodesReportInput& input);

// Prints the report. No codes print nothing. A page too small for its
// margins or fonts that cannot be measured are told and print nothing. A
// printer that refuses a page ends the print with a message naming the page.
// An error goes to the reporter ("Printing Features"); whatever its answer,
// the job is ended, the printer gets its font and scale back and the host
// its rows.
ReportResult printFeatureCodesReport(const FeatureCodesReportInput& input, FeatureCodesReportHost& host);

}  // namespace features_editor
