#pragma once
// Prints the current sheet of a SpreadModel: counts its pages for a
// rectangle of any paint device (QPrinter, QPdfWriter, QImage) and draws
// page p into that rectangle, with the sheet's print settings: margins, the
// header above and the footer below every page in the header language,
// column headings repeated on every page when they are printed, shaded
// heading cells, grid lines, the outer border, the used data area only, and
// scaling to fit a number of pages wide and tall.
//
// The layout is worked out once for a rectangle and kept, so that drawing
// any page costs only the rows on it. Pages run down the rows first, then
// across to the next block of columns.
//
// The header language: "/fn" followed by a name in double quotes (font
// name), "/fz" and a size in double quotes (points), "/fb1" "/fb0" bold,
// "/fi1" "/fi0" italic, "/fu1" "/fu0" underline, "/fk1" "/fk0" strike out,
// "/fs" and a digit (a font slot, kept for the callers; no effect), "/n" a
// new line (centred again), "/l" "/c" "/r" the text after it at the left,
// centre or right of the line, "/p" the page number, "/pc" the page count,
// "//" a slash. Text before any alignment code is centred.
#include <QFont>
#include <QRect>
#include <QString>
#include <vector>

#include "SpreadModel.h"

class QPainter;

namespace kvr::grid {

// One piece of a header or footer line: a text in a font at one place.
struct HeaderRun {
    QString text;
    QFont font;  // point size in points
    int align = 2;  // 0 left, 1 right, 2 centre
};
struct HeaderLine {
    std::vector<HeaderRun> runs;
};
// Parses a header-language text into lines; page numbers are filled in.
std::vector<HeaderLine> parseHeaderText(const QString& text, const QFont& base, int page, int pageCount);

class SpreadPaginator {
public:
    explicit SpreadPaginator(const SpreadModel& model) : model_(model) {}

    // The number of pages of the sheet for a rectangle (device pixels) of a
    // device of the given resolution; works out and keeps the layout.
    int pageCount(const QRect& rect, double dpiX, double dpiY);
    // Draws page p (from 1) into the rectangle; nothing for a page outside.
    void drawPage(QPainter& painter, const QRect& rect, int page);
    // Prints every page onto a device with newPage between pages (never
    // after the last), the rectangle being the device's whole page.
    template <class Device>
    int printAll(QPainter& painter, Device& device);

    // The layout, for tests: the scale and, per page, its columns and rows.
    double scale() const { return scale_; }
    struct PageBlock {
        int firstCol = 0, lastCol = -1, firstRow = 1, lastRow = 0;
    };
    PageBlock block(int page) const;
    int rowPages() const { return static_cast<int>(rowStarts_.size()); }
    int colPages() const { return static_cast<int>(colStarts_.size()); }

private:
    void layout(const QRect& rect, double dpiX, double dpiY);
    double headerBandHeight() const;
    double textBlockHeight(const QString& text) const;
    void drawTextBlock(QPainter& p, const QString& text, double top, double width, int page, bool bottomUp) const;
    void drawCell(QPainter& p, int col, int row, const QRectF& r, bool heading) const;

    const SpreadModel& model_;
    QRect rect_;
    double dpiX_ = 0, dpiY_ = 0;
    bool laidOut_ = false;
    double scale_ = 1;
    double tableTop_ = 0, tableWidth_ = 0, tableHeight_ = 0;  // twips, unscaled page
    double headerTwips_ = 0, footerTwips_ = 0, headingBand_ = 0;
    int lastCol_ = 0, lastRow_ = 0;
    std::vector<int> visibleCols_;
    std::vector<int> colStarts_;  // indices into visibleCols_
    std::vector<int> rowStarts_;  // first row of each row page
};

template <class Device>
int SpreadPaginator::printAll(QPainter& painter, Device& device) {
    const QRect rect(0, 0, device.width(), device.height());
    const int n = pageCount(rect, device.logicalDpiX(), device.logicalDpiY());
    for (int p = 1; p <= n; ++p) {
        if (p > 1) device.newPage();
        drawPage(painter, rect, p);
    }
    return n;
}

}  // namespace kvr::grid
