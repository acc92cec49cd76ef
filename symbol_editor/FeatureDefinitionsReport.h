#pragma once
// The "Feature Definitions Report": for each chosen symbol a table of its
// strokes in four columns under a title, an operator and date line and a
// file and symbol line, with a picture of the symbol. This file builds what
// is handed to the grid print service; the choice of symbols and the print
// service are interfaces that the print dialogs fill.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "EditorDocument.h"

class QImage;

namespace symbol_editor {

// One printable column as the grid print service takes it.
struct ReportColumn {
    std::string IndexKey;
    std::string Name;
    std::vector<std::string> DisplayName;  // heading lines
    int16_t NoColRows = 1;
    bool Visible = true;
    int32_t NoData = 0;  // the last data index (rows - 1)
    double Width = 0;    // twips
    std::vector<std::string> data;
};

// The printable page and the margins, in twips.
struct ReportPage {
    double printableWidth = 0, printableHeight = 0;
    double left = 0, right = 0, top = 0, bottom = 0;
};

// Everything one symbol's report hands to the print service.
struct SymbolReport {
    std::string titleHeader, projectHeader, subHeader;
    bool showTitle = true, showProject = true, showSubHeader = true;
    std::vector<ReportColumn> columns;  // keyed "0" to "3", in key order
    int32_t dataRows = 0;
    int16_t columnCount = 4;
    int16_t headingLines = 1;
    int16_t layout = 71;
    bool printWithoutShowing = false;
    bool withPicture = true;
    double pictureWidth = 0, pictureHeight = 0;  // twips
};

// (printable width - (left + right + 1100)) / 4, rounded half to even.
double reportColumnWidth(const ReportPage& page);
// Width (printable width - left - right) / 2 + left, height (printable
// height - top - bottom - 1000) / 2.
std::pair<double, double> reportPictureSize(const ReportPage& page);

std::string reportTitleHeader();
std::string reportProjectHeader(const std::string& operatorName, const std::string& date);
// "File: " and the file, then the symbol's name with "(Line feature)" or
// "(Point feature)"; a blank between the name and its kind.
std::string reportSubHeader(const std::string& file, const std::string& name, bool line);

// The report of entry i: its strokes in slot order, each column in the
// table's number format of its column (`formats`, "Start X" to "End Y").
// Without `printText` the columns are hidden and hold no rows; without
// `printGraphic` no picture is printed.
SymbolReport buildSymbolReport(const EditorDocument& doc, int i, const std::vector<std::string>& formats,
                               const std::string& file, const std::string& operatorName, const std::string& date,
                               const ReportPage& page, bool printText, bool printGraphic);

// What the user chose in the print dialog of the report.
struct ReportChoice {
    std::vector<bool> chosen;  // per symbol of the list, in list order
    bool printText = true;
    bool printGraphic = true;
};

// The print dialog's choice of symbols (`selected` is preselected, -1 none);
// nothing when the dialog was closed without OK.
class ReportChooser {
public:
    virtual ~ReportChooser() = default;
    virtual std::optional<ReportChoice> choose(const std::vector<std::string>& names, int selected) = 0;
};

// The grid print service: shows its print dialog and prints one report;
// true when it printed.
class ReportPrintService {
public:
    virtual ~ReportPrintService() = default;
    virtual bool print(const SymbolReport& report, const QImage* picture) = 0;
};

}  // namespace symbol_editor
