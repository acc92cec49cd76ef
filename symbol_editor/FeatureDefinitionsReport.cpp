/*
 * Turns one entry of an EditorDocument into a SymbolReport for the print service: three header
 * strings, four stroke columns and a picture size, all in twips taken from a ReportPage. The page
 * helpers give the column width and picture size. buildSymbolReport fills each column from the
 * entry's strokes and formats each value by that column's pattern, so the print service receives
 * finished text.
 */
#include "FeatureDefinitionsReport.h"

#include <cmath>

#include "RtFormat.h"
#include "RtNumber.h"

namespace symbol_editor {

namespace {

std::string formatted(double v, const std::string& pattern) {
    // An empty pattern falls back to CStr, so a column with no format still prints its numbers.
    return pattern.empty() ? kvr::rt::CStr(v) : kvr::rt::Format(v, pattern);
}

}  // namespace

double reportColumnWidth(const ReportPage& p) {
    // Example: a printable width of 12000 with margins of 1000 and 1000 gives (12000 - 3100) / 4 =
    // 2225.
    return std::nearbyint((p.printableWidth - (p.left + p.right + 1100)) / 4);
}

std::pair<double, double> reportPictureSize(const ReportPage& p) {
    // Example: a page of 12000 by 9000 with all margins 1000 gives a width of 5000 + 1000 = 6000
    // and a height of (9000 - 2000 - 1000) / 2 = 3000.
    return {(p.printableWidth - p.left - p.right) / 2 + p.left, (p.printableHeight - p.top - p.bottom - 1000) / 2};
}

std::string reportTitleHeader() { return "\r\nFeature Definitions Report\r\n\r\n"; }

std::string reportProjectHeader(const std::string& operatorName, const std::string& date) {
    return "\r\nOperator: " + operatorName + "   Date: " + date + "\r\n";
}

std::string reportSubHeader(const std::string& file, const std::string& name, bool line) {
    return "File: " + file + "\r\n" + name + " " + (line ? "(Line feature)" : "(Point feature)") + "\r\n";
}

SymbolReport buildSymbolReport(const EditorDocument& doc, int i, const std::vector<std::string>& formats,
                               const std::string& file, const std::string& operatorName, const std::string& date,
                               const ReportPage& page, bool printText, bool printGraphic) {
    SymbolReport r;
    r.titleHeader = reportTitleHeader();
    r.projectHeader = reportProjectHeader(operatorName, date);
    r.subHeader = reportSubHeader(file, doc.names[size_t(i)], doc.isLine(i));
    // The strokes are fetched once and reused for all four columns; rows follow the order
    // strokesOf returns.
    const std::vector<Stroke> strokes = doc.strokesOf(i);
    r.dataRows = printText ? int32_t(strokes.size()) : 0;
    const char* names[4] = {"X Start", "Y Start", "X End", "Y End"};
    const double width = reportColumnWidth(page);
    for (int c = 0; c < 4; ++c) {
        ReportColumn col;
        col.IndexKey = std::to_string(c);
        col.Name = names[c];
        col.DisplayName = {names[c]};
        col.Visible = printText;
        // NoData is the last data index, so it is -1 when printText is off and there are no rows.
        col.NoData = r.dataRows - 1;
        col.Width = width;
        // If `formats` is shorter than four, the missing columns get an empty pattern and so print
        // through CStr.
        const std::string fmt = size_t(c) < formats.size() ? formats[size_t(c)] : std::string();
        if (printText)
            for (const Stroke& s : strokes) {
                // v lays out the stroke's four coordinates in column order, so v[c] is this
                // column's value.
                const double v[4] = {s.x1, s.y1, s.x2, s.y2};
                col.data.push_back(formatted(v[c], fmt));
            }
        r.columns.push_back(std::move(col));
    }
    r.withPicture = printGraphic;
    // The picture size is always filled in; withPicture alone decides whether it is used.
    const auto [w, h] = reportPictureSize(page);
    r.pictureWidth = w;
    r.pictureHeight = h;
    return r;
}

}  // namespace symbol_editor
