#pragma once
// The exports of the print grid and the texts the print and export dialog
// builds for it, without any window:
// - the report as a delimited text (comma or tab), an HTML table or an
//   Excel workbook (.xlsx, sheet "KVR"): the grid's shown columns, its
//   heading rows (the header area's, when shown) and its shown data rows.
//   Text files are Windows-1252 with CR LF; every file is written whole
//   through a temporary file, or not at all. Problems go to a log file.
// - the log file's name beside the export (never the export itself);
// - the header language of the printed header and footer;
// - millimetre texts of twip widths and back;
// - the window caption made from the report's title;
// - the printer's page values from its page layout.
#include <QPageLayout>

#include <cstdint>
#include <string>
#include <vector>

namespace kvr::grid {
class SpreadModel;
}

namespace kvr::printing {

// The cells an export writes: row by row, the shown columns only; the first
// headingRows rows come from the header area.
struct ExportTable {
    std::vector<int> cols;            // grid columns written
    std::vector<int> rows;            // grid rows written (header rows as -1000 + k)
    int headingRows = 0;
};
ExportTable exportTable(const kvr::grid::SpreadModel& grid);

// The delimited text: fields joined by the separator, rows ended by CR LF; a
// field holding the separator, a double quote, a CR or an LF is put in
// double quotes with its quotes doubled.
bool exportDelimited(const kvr::grid::SpreadModel& grid, const std::string& path, char separator,
                     const std::string& logPath);
bool exportHtml(const kvr::grid::SpreadModel& grid, const std::string& path, const std::string& logPath);
// The workbook: numbers as numbers, shaded cells and heading rows with a
// shaded, outlined format, spans merged, column widths from the grid's.
bool exportWorkbook(const kvr::grid::SpreadModel& grid, const std::string& path, const std::string& sheetName,
                    const std::string& logPath);

// The text of one delimited file or HTML page (what the exports write).
std::string delimitedText(const kvr::grid::SpreadModel& grid, char separator);
std::string htmlText(const kvr::grid::SpreadModel& grid);

// The export's log: its extension replaced by "log" in the same folder, the
// letter case kept; when that is the export itself, ".log" is added.
std::string exportLogPath(const std::string& exportPath);

// The font codes of the header language for report style i, ending
// "/fu0/fk0/fs1" or, with second, "/fu0/fk0/fs2".
std::string fontSpecification(int style, bool second);
// One header part: empty for an empty text, else the font codes then the
// text with CR LF TAB as "/n/l", CR LF as "/n" and tabs removed.
std::string PrintHeaderText(const std::string& text, const std::string& spec);
// The header from the parts the switches choose, and the footer from
// FooterChoice and FooterText with "p of n" on the right.
std::string printHeader(const std::string& title, const std::string& project, const std::string& sub,
                        bool showTitle, bool showProject, bool showSub);
std::string printFooter();

// Millimetre text ("0.0") of a width in twips, and twips of millimetres.
std::string WidthToText(double twips);
double TextToWidth(double millimetres);

// The dialog's caption from the report's title.
std::string captionFromTitle(const std::string& title);

// The printer's page values, in twips.
struct PageMetrics {
    float printableWidth = 0, printableHeight = 0;
    float physicalHeight = 0, physicalWidth = 0;
    float leftOffset = 0, rightMargin = 0;
    float topOffset = 0, bottomMargin = 0;
    float twipsPerPixelX = 0, twipsPerPixelY = 0;
};
// From the printer's page layout at its resolution (dots per inch): the
// paint rectangle is the printable area, the full rectangle the sheet. A
// resolution of 0 falls back on the millimetre size (56.693 twips a
// millimetre), the pixel sizes then coming from the paint rectangle in
// points.
PageMetrics getPrinterPageMetrics(const QPageLayout& layout, int dpiX, int dpiY);

}  // namespace kvr::printing
