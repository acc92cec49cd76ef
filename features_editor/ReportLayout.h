#pragma once
// The page layout of the printed feature codes report, in printer twips:
// column widths, the symbol size and row height, how many copies of the
// table stand side by side, rows per table on each page, and where each
// page's tables and rows go. Pure arithmetic over measured text sizes, so
// that any paper and margins can be checked without a printer.
#include <array>
#include <string>
#include <vector>

namespace features_editor {

inline constexpr double TwipsPerMm = 56.693;
inline constexpr double ColumnGap = 113.386;  // 2 mm between columns and between tables
inline constexpr double TableInset = 680.316;  // 12 mm
inline constexpr double MinSymbolWidth = 56693.0 / 66.0;
inline constexpr double FooterReserve = 1000;

// What the report measures before laying out its pages (twips).
struct ReportMeasures {
    double printableWidth = 0, printableHeight = 0;   // PW, PH
    double left = 0, right = 0, top = 0, bottom = 0;  // the page margins
    bool footer = true;                               // false with "no footer"
    double titleHeight = 0, titleWidth = 0;           // H0, WT (style 0)
    double jobDateHeight = 0;                         // the job and date texts joined (style 1)
    double fileNameHeight = 0;                        // HF (style 1)
    double charWidth = 0, charHeight = 0;             // cw, ch: widest and tallest character (style 2)
    // Per column, the width its texts need (style 2): the heading less the
    // 1 mm it stands left of the cell texts, and the widest cell text. Left
    // at 0 the columns keep their widths in characters.
    std::array<double, 8> textWidths{};
};

// Column widths in characters: Symbol 7, Field Code 10, Reference Code 14,
// Layer 14, Thickness 5, Colour 10, Type 7, Use 5; the code, reference and
// layer columns widened to their longest texts.
std::array<int, 8> columnCharacters(int longestCode, int longestReference, int longestLayer);

// Characters of a UTF-8 text (code points).
int characterCount(const std::string& text);

struct ReportLayout {
    double L = 0, R = 0, T = 0, B = 0;
    double UW = 0, UH = 0;  // usable width and height inside the margins
    double H0 = 0, WT = 0, HB = 0, HF = 0, cw = 0, ch = 0;
    std::array<double, 8> W{};  // column widths
    double S = 0;               // symbol size
    double TW = 0;              // table width
    double FR = 0;              // footer reserve
    int N = 1;                  // tables across the page

    double rowHeight() const { return 1.1 * S; }
    // Heading block of the page: HB on page 1 only.
    double headingBlock(int page) const { return page == 1 ? HB : 0.0; }
    // Rows per table on a page, at least 1 even where the page has no room.
    int rowsPerTable(int page) const;
    // Left edge of table t (1-based).
    double tableLeft(int t) const { return L + (t - 1) * (TW + ColumnGap); }
    // Top of the tables on a page.
    double tableTop(int page) const { return T + HF + headingBlock(page); }
    // Left edge of column j (1 to 9; 9 is the table's last divider) of table t.
    double columnLeft(int t, int j) const;
    // Centre line of row r (1-based) of a page's tables.
    double rowCentre(int page, int r) const { return tableTop(page) + ch + (r - 0.5) * rowHeight(); }
};

// Lays out the report for the measures and the column widths in characters;
// a column whose texts need more than its characters gets that width, so no
// heading or cell text runs into the next column.
ReportLayout layoutReport(const ReportMeasures& m, const std::array<int, 8>& characters);

// Why the page cannot hold the report, as the message to show; empty when it can.
std::string pageProblem(const ReportMeasures& m);

// One page of the report: its tables, rows per table and the rows (1-based,
// lines first, then points) it prints.
struct ReportPage {
    int page = 0;
    int tables = 0;
    int rowsPerTable = 0;
    int firstRow = 0;
    int lastRow = 0;
};

// The pages that print `totalRows` rows: the tables across shrink on the last
// page(s) while the rows left fit in one table fewer, and stay shrunk.
std::vector<ReportPage> planPages(const ReportLayout& layout, int totalRows);

}  // namespace features_editor
