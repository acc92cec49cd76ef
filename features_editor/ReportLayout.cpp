#include "ReportLayout.h"

#include <algorithm>
#include <cmath>

namespace features_editor {

std::array<int, 8> columnCharacters(int longestCode, int longestReference, int longestLayer) {
    std::array<int, 8> c{7, 10, 14, 14, 5, 10, 7, 5};
    c[1] = std::max(c[1], longestCode);
    c[2] = std::max(c[2], longestReference);
    c[3] = std::max(c[3], longestLayer);
    return c;
}

int characterCount(const std::string& text) {
    int n = 0;
    for (const unsigned char ch : text) n += (ch & 0xC0) != 0x80;
    return n;
}

int ReportLayout::rowsPerTable(int page) const {
    const double room = UH - headingBlock(page) - HF - ch - FR;
    const double rows = std::floor(room / rowHeight());
    // A page without room still takes one row per table rather than rows
    // counted below its foot.
    if (!std::isfinite(rows) || rows < 1) return 1;
    return rows > 1e6 ? 1000000 : static_cast<int>(rows);
}

double ReportLayout::columnLeft(int t, int j) const {
    double x = tableLeft(t);
    for (int k = 1; k < j && k <= 8; ++k) x += W[size_t(k - 1)] + ColumnGap;
    return x;
}

ReportLayout layoutReport(const ReportMeasures& m, const std::array<int, 8>& characters) {
    ReportLayout r;
    r.L = m.left, r.R = m.right, r.T = m.top, r.B = m.bottom;
    r.UW = m.printableWidth - m.left - m.right;
    r.UH = m.printableHeight - m.top - m.bottom;
    r.H0 = m.titleHeight, r.WT = m.titleWidth;
    r.HB = 1.5 * m.titleHeight + 4 * m.jobDateHeight;
    r.HF = m.fileNameHeight;
    r.cw = m.charWidth, r.ch = m.charHeight;
    for (size_t j = 0; j < 8; ++j) r.W[j] = std::max(characters[j] * m.charWidth, m.textWidths[j]);
    // The Use column, the last, has no gap after it, and the frame ends 7
    // column gaps less the 12 mm inset (109 twips) short of the columns'
    // widths: its texts need both on top.
    r.W[7] = std::max(r.W[7], m.textWidths[7] + 8 * ColumnGap - TableInset - 4);
    r.W[0] = std::max(r.W[0], MinSymbolWidth);
    r.S = r.W[0];
    r.TW = TableInset + 4;
    for (double w : r.W) r.TW += w;
    r.FR = m.footer ? FooterReserve : 0.0;
    const double across = std::floor(r.UW / (ColumnGap + r.TW));
    r.N = std::isfinite(across) && across >= 1 ? static_cast<int>(std::min(across, 1000.0)) : 1;
    const double spare = r.UW - r.N * (ColumnGap + r.TW);
    if (spare > 0) {
        // The Use column ends at the table's edge, so the spare width shows in the first seven.
        for (double& w : r.W) w += spare / (7.0 * r.N);
        r.TW += spare / r.N;
    }
    return r;
}

std::string pageProblem(const ReportMeasures& m) {
    if (!(m.printableWidth - m.left - m.right > 0))
        return "Left/right margins too wide - no space left to print.";
    if (!(m.printableHeight - m.top - m.bottom > 0))
        return "Top/bottom margins too deep - no space left to print.";
    if (!(m.charWidth > 0) || !(m.charHeight > 0) || !(m.titleHeight > 0) || !(m.fileNameHeight > 0))
        return "The report fonts cannot be measured on this printer: nothing was printed.";
    return {};
}

std::vector<ReportPage> planPages(const ReportLayout& layout, int totalRows) {
    std::vector<ReportPage> pages;
    int tables = std::max(1, layout.N);
    int done = 0;
    while (done < totalRows) {
        ReportPage p;
        p.page = static_cast<int>(pages.size()) + 1;
        p.rowsPerTable = layout.rowsPerTable(p.page);
        while (tables >= 2 && totalRows - done <= (tables - 1) * p.rowsPerTable) --tables;
        p.tables = tables;
        p.firstRow = done + 1;
        done = std::min(totalRows, done + tables * p.rowsPerTable);
        p.lastRow = done;
        pages.push_back(p);
    }
    return pages;
}

}  // namespace features_editor
