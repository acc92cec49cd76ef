/*
 * Lays out and paints one sheet of a SpreadModel for printing. layout converts the page rectangle
 * and resolution to twips and measures the header and footer texts. It then picks the printed area
 * and a fit-to-pages scale, and cuts the visible columns into blocks across and the visible rows
 * into pages down; the result is reused while the rectangle and resolution stay the same. block
 * maps a page number to its columns and rows. drawPage paints the header and footer through
 * drawTextBlock and every cell through drawCell, in twip coordinates under a scaled painter.
 * Header and footer texts are read by parseHeaderText, whose slash codes switch fonts, alignment
 * and lines and insert page numbers.
 */
#include "SpreadPaginator.h"

#include <QFontMetricsF>
#include <QPainter>

#include <algorithm>
#include <cmath>

namespace kvr::grid {

namespace {

// Applied on the left and right only, keeping text off the grid lines.
constexpr double TextPad = 40;      // twips between a cell's edge and its text
constexpr double BandGap = 120;     // twips between the header or footer and the table
// Width of the printed row-number column, in twips; when row headers are printed it comes before
// the first cell on every page.
constexpr double RowHeaderWidth = 720;

// A font whose pixel size is its size in twips: drawn in twip coordinates it
// has its size in points on every device.
QFont twipsFont(const QFont& f) {
    QFont g = f;
    // A point size is taken as set, a pixel-size font counts its pixels at 96 dpi (0.75 points
    // each), and a font with neither becomes 10 points. At twenty twips per point a 10-point font
    // gets pixel size 200, which the twip-scaled painter draws 200 twips, that is 10 points, tall;
    // never below 1.
    const double points = f.pointSizeF() > 0 ? f.pointSizeF() : (f.pixelSize() > 0 ? f.pixelSize() * 0.75 : 10.0);
    g.setPixelSize(std::max(1, static_cast<int>(std::lround(points * 20.0))));
    return g;
}

// One line's height in twips, as the twip-scaled painter will draw it.
double lineHeight(const QFont& f) { return QFontMetricsF(twipsFont(f)).height(); }

}  // namespace

// Splits a header or footer text into lines of runs, each run a piece of text with the font and
// alignment (0 left, 1 right, 2 centre) in force when it was written. Codes start with a slash and
// are matched without case: // a slash, /fn and /fz a quoted family or point size, /fb /fi /fu /fk
// bold, italic, underline or strike-out, /n a new line, /l /r /c alignment, /p the page number,
// /pc the page count.
std::vector<HeaderLine> parseHeaderText(const QString& text, const QFont& base, int page, int pageCount) {
    std::vector<HeaderLine> lines(1);
    QFont font = base;
    // Text starts centred, and each new line goes back to centred while the font carries over.
    int align = 2;
    QString pending;
    // Turns the gathered text into a run of the current line; called before every change of font,
    // alignment or line, so each run keeps the settings it was written under.
    auto flush = [&] {
        if (pending.isEmpty()) return;
        lines.back().runs.push_back({pending, font, align});
        pending.clear();
    };
    // A quoted argument after a code; the position moves past it.
    auto quoted = [&](int& i) -> QString {
        // With no quote right after the code the argument is empty and the position stays, so what
        // follows is read as text.
        if (i >= text.size() || text[i] != QLatin1Char('"')) return {};
        const int end = text.indexOf(QLatin1Char('"'), i + 1);
        // An unclosed quote takes the rest of the text as the argument.
        if (end < 0) {
            const QString rest = text.mid(i + 1);
            i = static_cast<int>(text.size());
            return rest;
        }
        const QString arg = text.mid(i + 1, end - i - 1);
        i = end + 1;
        return arg;
    };
    const int n = static_cast<int>(text.size());
    for (int i = 0; i < n;) {
        const QChar ch = text[i];
        // Ordinary characters, and a slash that is the last character, go straight into the
        // pending text.
        if (ch != QLatin1Char('/') || i + 1 >= n) {
            pending += ch;
            ++i;
            continue;
        }
        const QChar c1 = text[i + 1].toLower();
        const QChar c2 = i + 2 < n ? text[i + 2].toLower() : QChar();
        if (c1 == QLatin1Char('/')) {
            pending += QLatin1Char('/');
            i += 2;
        } else if (c1 == QLatin1Char('f') && (c2 == QLatin1Char('n') || c2 == QLatin1Char('z'))) {
            flush();
            // Skips the slash and both code letters. For example /fz"14" sets 14 points; a size
            // that does not parse or is not positive, like an empty family, leaves the font as it
            // was.
            i += 3;
            const QString arg = quoted(i);
            if (c2 == QLatin1Char('n')) {
                if (!arg.isEmpty()) font.setFamily(arg);
            } else {
                bool ok = false;
                const double size = arg.trimmed().toDouble(&ok);
                if (ok && size > 0) font.setPointSizeF(size);
            }
        } else if (c1 == QLatin1Char('f') && (c2 == QLatin1Char('b') || c2 == QLatin1Char('i') || c2 == QLatin1Char('u') ||
                                              c2 == QLatin1Char('k') || c2 == QLatin1Char('s'))) {
            flush();
            // The flag is on unless the character after the code is 0, and a code at the very end
            // turns it off. Only a digit is consumed with the code, so /fb1Total and /fbTotal both
            // make Total bold, and /fb0 ends bold.
            const bool on = i + 3 < n && text[i + 3] != QLatin1Char('0');
            if (c2 == QLatin1Char('b')) font.setBold(on);
            if (c2 == QLatin1Char('i')) font.setItalic(on);
            if (c2 == QLatin1Char('u')) font.setUnderline(on);
            if (c2 == QLatin1Char('k')) font.setStrikeOut(on);
            i += i + 3 < n && text[i + 3].isDigit() ? 4 : 3;
        } else if (c1 == QLatin1Char('n')) {
            flush();
            lines.emplace_back();
            align = 2;
            i += 2;
        } else if (c1 == QLatin1Char('l') || c1 == QLatin1Char('r') || c1 == QLatin1Char('c')) {
            flush();
            align = c1 == QLatin1Char('l') ? 0 : c1 == QLatin1Char('r') ? 1 : 2;
            i += 2;
        } else if (c1 == QLatin1Char('p')) {
            if (c2 == QLatin1Char('c')) {
                // /pc takes three characters and /p two; page 2 of 5 turns "/p of /pc" into "2 of
                // 5".
                pending += QString::number(pageCount);
                i += 3;
            } else {
                pending += QString::number(page);
                i += 2;
            }
        } else {
            // An unknown code keeps its slash as text; only the slash is consumed, so the next
            // character is read again on its own.
            pending += ch;
            ++i;
        }
    }
    flush();
    // An empty text, or one holding only font or alignment codes, gives no lines and so a band
    // height of zero; /n alone still gives two empty lines.
    if (lines.size() == 1 && lines[0].runs.empty()) lines.clear();
    return lines;
}

double SpreadPaginator::textBlockHeight(const QString& text) const {
    double total = 0;
    // Parsed as page 1 of 1, so the height does not depend on the numbers inserted. Each line is
    // as tall as its tallest run and never shorter than a line of the sheet font, even when empty.
    for (const HeaderLine& line : parseHeaderText(text, model_.font(), 1, 1)) {
        double h = lineHeight(model_.font());
        for (const HeaderRun& run : line.runs) h = std::max(h, lineHeight(run.font));
        total += h;
    }
    return total;
}

double SpreadPaginator::headerBandHeight() const {
    const PrintSettings& ps = model_.print();
    // The heading band needs column headers to be printed and the header area to be shown; its
    // height is the whole header area's (row 0), split evenly between header rows when drawn.
    if (!ps.printColHeaders || !model_.headerShown()) return 0;
    return model_.rowHeightTwips(0);
}

void SpreadPaginator::layout(const QRect& rect, double dpiX, double dpiY) {
    // Laid out again only before the first call or for a new rectangle or resolution.
    if (laidOut_ && rect == rect_ && dpiX == dpiX_ && dpiY == dpiY_) return;
    rect_ = rect;
    dpiX_ = dpiX;
    dpiY_ = dpiY;
    laidOut_ = true;
    const PrintSettings& ps = model_.print();
    // Device pixels to twips at 1440 per inch: 4800 pixels at 600 dpi are 11520 twips (8 inches).
    const double pageW = rect.width() * 1440.0 / dpiX, pageH = rect.height() * 1440.0 / dpiY;
    headerTwips_ = textBlockHeight(ps.header);
    footerTwips_ = textBlockHeight(ps.footer);
    // The header and a gap come off the top, and the footer and a gap off the bottom; both sizes
    // are kept at 1 twip or more so the later divisions stay finite.
    tableTop_ = ps.marginTop + (headerTwips_ > 0 ? headerTwips_ + BandGap : 0);
    tableWidth_ = std::max(pageW - ps.marginLeft - ps.marginRight, 1.0);
    tableHeight_ = std::max(pageH - tableTop_ - ps.marginBottom - (footerTwips_ > 0 ? footerTwips_ + BandGap : 0), 1.0);
    headingBand_ = headerBandHeight();

    // The area printed: everything, or up to the last cell that holds something.
    const int cols = model_.MaxCols(), rows = model_.MaxRows();
    lastCol_ = cols;
    lastRow_ = rows;
    // Used area: the last row holding a text or a picture, then the last column holding one in a
    // printed header row or in a data row up to that row; a span anchored in those rows widens it
    // to its right edge, capped at the sheet's last column. An empty sheet leaves both at 0, so no
    // column is printed.
    if (ps.usedAreaOnly) {
        lastRow_ = 0;
        lastCol_ = 0;
        for (int r = rows; r >= 1 && lastRow_ == 0; --r)
            for (int c = 1; c <= cols; ++c) {
                const Cell* cell = model_.cellAt(c, r);
                if (!cell->text.isEmpty() || (cell->style && !cell->style->picture.isNull())) {
                    lastRow_ = r;
                    break;
                }
            }
        for (int c = cols; c >= 1 && lastCol_ == 0; --c) {
            for (int k = 0; k < model_.headerRows() && lastCol_ == 0; ++k)
                if (!model_.Text(c, headerRow(k)).isEmpty() && headingBand_ > 0) lastCol_ = c;
            for (int r = 1; r <= lastRow_ && lastCol_ == 0; ++r) {
                const Cell* cell = model_.cellAt(c, r);
                if (!cell->text.isEmpty() || (cell->style && !cell->style->picture.isNull())) lastCol_ = c;
            }
        }
        for (const Span& sp : model_.spans())
            if (sp.row >= 1 && sp.row <= lastRow_) lastCol_ = std::max(lastCol_, std::min(cols, sp.col + sp.cols - 1));
    }
    visibleCols_.clear();
    // The table's natural size in twips, hidden columns and rows left out and the row-number
    // column included.
    double totalWidth = ps.printRowHeaders ? RowHeaderWidth : 0;
    for (int c = 1; c <= lastCol_; ++c)
        if (!model_.ColHidden(c)) {
            visibleCols_.push_back(c);
            totalWidth += model_.colWidthTwips(c);
        }
    double totalHeight = 0;
    for (int r = 1; r <= lastRow_; ++r)
        if (!model_.RowHidden(r)) totalHeight += model_.rowHeightTwips(r);

    scale_ = 1;
    // Fitting shrinks but never enlarges: 20160 twips of columns on one page of 10080 gives 0.5.
    // The height check counts the heading band once per page down, since it repeats on each; 0.01
    // is the floor.
    if (ps.scaling == 3 && totalWidth > 0) {
        const double wide = std::max(ps.pagesWide, 1), tall = std::max(ps.pagesTall, 1);
        scale_ = std::min(1.0, wide * tableWidth_ / totalWidth);
        if (totalHeight > 0) scale_ = std::min(scale_, tall * tableHeight_ / (totalHeight + tall * headingBand_));
        scale_ = std::max(scale_, 0.01);
    }

    // Blocks of columns across, then pages of rows down.
    colStarts_.clear();
    rowStarts_.clear();
    // With no visible column both break lists stay empty.
    if (visibleCols_.empty()) return;
    // Breaks are found in unscaled twips: the usable width divided by the scale, less the
    // row-number column that each page repeats.
    const double across = tableWidth_ / scale_ - (ps.printRowHeaders ? RowHeaderWidth : 0);
    double used = 0;
    for (size_t i = 0; i < visibleCols_.size(); ++i) {
        const double w = model_.colWidthTwips(visibleCols_[i]);
        // colStarts_ holds indices into visibleCols_, not column numbers. A column opens a new
        // block when it would overflow a block that already holds one, so a column wider than the
        // page sits alone; 1e-6 absorbs rounding.
        if (colStarts_.empty() || (used + w > across + 1e-6 && used > 0)) {
            colStarts_.push_back(static_cast<int>(i));
            used = 0;
        }
        used += w;
    }
    // rowStarts_ holds row numbers, starting at row 1. The repeated heading band comes off each
    // page's height, and hidden rows take no room, so those just before a break stay with the
    // earlier page.
    const double down = tableHeight_ / scale_ - headingBand_;
    rowStarts_.push_back(1);
    used = 0;
    bool any = false;
    for (int r = 1; r <= lastRow_; ++r) {
        if (model_.RowHidden(r)) continue;
        const double h = model_.rowHeightTwips(r);
        if (any && used + h > down + 1e-6) {
            rowStarts_.push_back(r);
            used = 0;
        }
        used += h;
        any = true;
    }
}

int SpreadPaginator::pageCount(const QRect& rect, double dpiX, double dpiY) {
    layout(rect, dpiX, dpiY);
    return colPages() * rowPages();
}

SpreadPaginator::PageBlock SpreadPaginator::block(int page) const {
    PageBlock b;
    const int n = colPages() * rowPages();
    if (page < 1 || page > n) return b;
    // Pages run down each column block before moving across: with 3 row pages, page 4 is the
    // second block's first row page. firstCol and lastCol index visibleCols_, and the last row
    // page ends at lastRow_.
    const size_t cb = static_cast<size_t>((page - 1) / rowPages()), rb = static_cast<size_t>((page - 1) % rowPages());
    b.firstCol = colStarts_[cb];
    b.lastCol = cb + 1 < colStarts_.size() ? colStarts_[cb + 1] - 1 : static_cast<int>(visibleCols_.size()) - 1;
    b.firstRow = rowStarts_[rb];
    b.lastRow = rb + 1 < rowStarts_.size() ? rowStarts_[rb + 1] - 1 : lastRow_;
    return b;
}

void SpreadPaginator::drawTextBlock(QPainter& p, const QString& text, double top, double width, int page,
                                    bool) const {
    const int n = colPages() * rowPages();
    double y = top;
    for (const HeaderLine& line : parseHeaderText(text, model_.font(), page, n)) {
        double h = lineHeight(model_.font());
        for (const HeaderRun& run : line.runs) h = std::max(h, lineHeight(run.font));
        // Each alignment forms its own group: left runs start at the left edge, right runs end at
        // the right edge and centre runs are centred, each group keeping its runs in order. The
        // align value indexes these arrays, so it must be 0, 1 or 2.
        double widths[3] = {0, 0, 0};
        for (const HeaderRun& run : line.runs)
            widths[run.align] += QFontMetricsF(twipsFont(run.font)).horizontalAdvance(run.text);
        double x[3] = {0, width - widths[1], (width - widths[2]) / 2};
        for (const HeaderRun& run : line.runs) {
            const QFont f = twipsFont(run.font);
            p.setFont(f);
            const QFontMetricsF fm(f);
            // Each run rests at the line's bottom less its own font's descent.
            p.drawText(QPointF(x[run.align], y + h - fm.descent()), run.text);
            x[run.align] += fm.horizontalAdvance(run.text);
        }
        y += h;
    }
}

void SpreadPaginator::drawCell(QPainter& p, int col, int row, const QRectF& r, bool heading) const {
    const Cell* cell = model_.cellAt(col, row);
    const PrintSettings& ps = model_.print();
    const CellStyle* st = cell ? cell->style.get() : nullptr;
    // A cell's own back colour wins over the grey shading of heading cells.
    if (st && st->back.isValid())
        p.fillRect(r, st->back);
    else if (heading && ps.printShadows)
        p.fillRect(r, QColor(0xC0, 0xC0, 0xC0));
    // Heading cells are always drawn as text, whatever the column's type.
    const CellType type = heading ? CellType::Text : model_.cellType(col, row);
    if (type == CellType::Picture) {
        if (st && !st->picture.isNull()) {
            // The picture at its own size (pixels at 96 dots per inch), centred.
            const QSizeF size(st->picture.width() * 15.0, st->picture.height() * 15.0);
            p.save();
            // Clipped to the cell, so a picture larger than its cell shows only its middle.
            p.setClipRect(r);
            p.drawImage(QRectF(r.center().x() - size.width() / 2, r.center().y() - size.height() / 2, size.width(),
                               size.height()),
                        st->picture);
            p.restore();
        }
    } else if (cell && !cell->text.isEmpty()) {
        const QFont f = twipsFont(st && st->font ? *st->font : model_.font());
        p.setFont(f);
        HAlign a = st ? st->align : HAlign::Default;
        if (a == HAlign::Default) {
            double v = 0;
            // With no alignment set, headings are centred, and data cells go right when their text
            // reads as a number, else left.
            a = heading ? HAlign::Centre : (cellNumber(cell->text, v) ? HAlign::Right : HAlign::Left);
        }
        const int flags = Qt::AlignVCenter | (a == HAlign::Right    ? Qt::AlignRight
                                              : a == HAlign::Centre ? Qt::AlignHCenter
                                                                    : Qt::AlignLeft);
        p.save();
        p.setClipRect(r);
        p.drawText(r.adjusted(TextPad, 0, -TextPad, 0), flags, cell->text);
        p.restore();
    }
    // Pen width 0 is cosmetic: one device pixel at any scale. Heading cells are boxed whenever the
    // grid is printed, even with both of the sheet's grid-line flags off; either flag on gives
    // data cells a full box.
    if (ps.printGrid && (model_.sheet().gridLinesH || model_.sheet().gridLinesV || heading)) {
        p.setPen(QPen(QColor(0x80, 0x80, 0x80), 0));
        p.drawRect(r);
    }
    // Drawn after the grid line so the outline lies over it.
    if (st && st->outlined) {
        p.setPen(QPen(st->outlineColour.isValid() ? st->outlineColour : QColor(Qt::black), 0));
        p.drawRect(r);
    }
    p.setPen(QPen(Qt::black, 0));
}

void SpreadPaginator::drawPage(QPainter& p, const QRect& rect, int page) {
    // Lays out again for a different rectangle, at the device's logical resolution.
    if (!laidOut_ || rect != rect_) layout(rect, p.device()->logicalDpiX(), p.device()->logicalDpiY());
    const int n = colPages() * rowPages();
    if (page < 1 || page > n) return;
    const PrintSettings& ps = model_.print();
    const PageBlock b = block(page);
    p.save();
    p.translate(rect.topLeft());
    // From here lengths are in twips. Header and footer are drawn before scale_ is applied, so
    // fitting to pages never shrinks them.
    p.scale(dpiX_ / 1440.0, dpiY_ / 1440.0);
    p.setPen(QPen(Qt::black, 0));
    if (headerTwips_ > 0) {
        p.save();
        p.translate(ps.marginLeft, ps.marginTop);
        drawTextBlock(p, ps.header, 0, tableWidth_, page, false);
        p.restore();
    }
    if (footerTwips_ > 0) {
        p.save();
        // The footer sits a gap below the table area, not below the rows actually drawn.
        p.translate(ps.marginLeft, tableTop_ + tableHeight_ + BandGap);
        drawTextBlock(p, ps.footer, 0, tableWidth_, page, true);
        p.restore();
    }
    p.translate(ps.marginLeft, tableTop_);
    p.scale(scale_, scale_);

    // Column positions of this block; spans reach over the columns of the block.
    std::vector<int> cols(visibleCols_.begin() + b.firstCol, visibleCols_.begin() + b.lastCol + 1);
    // xs holds column edges: xs[i] is the left of cols[i] and xs.back() the table's right, all
    // after the row-number column when it is printed.
    const double x0 = ps.printRowHeaders ? RowHeaderWidth : 0;
    std::vector<double> xs{x0};
    for (int c : cols) xs.push_back(xs.back() + model_.colWidthTwips(c));
    auto indexOf = [&](int col) {
        const auto it = std::find(cols.begin(), cols.end(), col);
        return it == cols.end() ? -1 : static_cast<int>(it - cols.begin());
    };
    const auto& spans = model_.spans();
    auto spanAt = [&](int col, int row) -> const Span* {
        for (const Span& s : spans)
            if (row >= s.row && row < s.row + s.rows && col >= s.col && col < s.col + s.cols) return &s;
        return nullptr;
    };
    // Index within this block of the rightmost column a span covers, so a span is cut at the
    // block's edge and its hidden columns are passed over; -1 when none is here.
    auto spanRight = [&](const Span& s) {
        int last = -1;
        for (int c = s.col; c < s.col + s.cols; ++c)
            if (int i = indexOf(c); i >= 0) last = i;
        return last;
    };

    // The heading band: every header row, group lines spanning their columns.
    double y = 0;
    if (headingBand_ > 0) {
        const int k0 = model_.headerRows();
        const double rowH = headingBand_ / k0;
        for (int k = 0; k < k0; ++k) {
            const int hr = headerRow(k);
            for (size_t i = 0; i < cols.size(); ++i) {
                double right = xs[i + 1];
                int col = cols[i];
                if (const Span* s = spanAt(col, hr)) {
                    // A span's other cells are skipped when its anchor column is in this block;
                    // otherwise the first covered column here draws the anchor's content out to
                    // the span's right edge.
                    if (s->col != col && indexOf(s->col) >= 0) continue;
                    const int last = spanRight(*s);
                    if (last >= 0) right = xs[static_cast<size_t>(last) + 1];
                    col = s->col;
                }
                drawCell(p, col, hr, QRectF(xs[i], y + k * rowH, right - xs[i], rowH), true);
            }
            // The corner above the row numbers: a heading cell outside the sheet, drawn empty with
            // its shading and box.
            if (ps.printRowHeaders) drawCell(p, 0, -1, QRectF(0, y + k * rowH, x0, rowH), true);
        }
        y += headingBand_;
    }
    // The data rows of the page.
    const double top = y;
    for (int r = b.firstRow; r <= b.lastRow; ++r) {
        if (model_.RowHidden(r)) continue;
        const double h = model_.rowHeightTwips(r);
        if (ps.printRowHeaders) {
            const QRectF rr(0, y, x0, h);
            if (ps.printShadows) p.fillRect(rr, QColor(0xC0, 0xC0, 0xC0));
            p.setFont(twipsFont(model_.font()));
            p.drawText(rr, Qt::AlignCenter, QString::number(r));
            p.drawRect(rr);
        }
        for (size_t i = 0; i < cols.size(); ++i) {
            const int col = cols[i];
            QRectF cellRect(xs[i], y, xs[i + 1] - xs[i], h);
            if (!spans.empty()) {
                if (const Span* s = spanAt(col, r)) {
                    // Skipped when the anchor column is in the block and this is another column,
                    // or when this is not the anchor row and the anchor row is on this page.
                    // Otherwise the anchor's content is drawn from here, over the span's visible
                    // rows up to the page's last row.
                    const bool anchorShown = indexOf(s->col) >= 0 && s->row >= b.firstRow;
                    if ((s->col != col && indexOf(s->col) >= 0) || (s->row != r && anchorShown)) continue;
                    const int last = spanRight(*s);
                    double height = 0;
                    for (int rr = r; rr < s->row + s->rows && rr <= b.lastRow; ++rr)
                        if (!model_.RowHidden(rr)) height += model_.rowHeightTwips(rr);
                    cellRect = QRectF(xs[i], y, xs[static_cast<size_t>(last) + 1] - xs[i], height);
                    drawCell(p, s->col, s->row, cellRect, false);
                    continue;
                }
            }
            drawCell(p, col, r, cellRect, false);
        }
        y += h;
    }
    if (ps.printBorder) {
        p.setPen(QPen(Qt::black, 0));
        p.setBrush(Qt::NoBrush);
        // No brush, so the border leaves the cells visible; max(y, top) keeps the heading band's
        // height when no data row was drawn.
        p.drawRect(QRectF(0, 0, xs.back(), std::max(y, top)));
    }
    p.restore();
}

}  // namespace kvr::grid
