#include "SpreadModel.h"

#include <QFontMetricsF>

#include <algorithm>
#include <cmath>
#include <numeric>

namespace kvr::grid {

bool cellNumber(const QString& text, double& value) {
    // Most texts are words: those are told apart without converting them.
    qsizetype i = 0;
    while (i < text.size() && text[i].isSpace()) ++i;
    if (i == text.size()) return false;
    const QChar first = text[i];
    if (!first.isDigit() && first != QLatin1Char('-') && first != QLatin1Char('+') && first != QLatin1Char('.') &&
        first.toLower() != QLatin1Char('i') && first.toLower() != QLatin1Char('n'))
        return false;
    const QString t = text.trimmed();
    bool ok = false;
    value = t.toDouble(&ok);
    return ok;
}

namespace {

// The digits of text[from, from + count) as a number; false when any is not a digit.
bool digitsAt(const QString& text, qsizetype from, int count, int& value) {
    value = 0;
    for (int k = 0; k < count; ++k) {
        const QChar ch = text[from + k];
        if (ch < QLatin1Char('0') || ch > QLatin1Char('9')) return false;
        value = value * 10 + (ch.unicode() - '0');
    }
    return true;
}

// A time cell's "hh:nn:ss" (or hhnnss) as the number hhnnss, without copying it.
bool timeKey(const QString& text, double& key) {
    qsizetype a = 0, b = text.size();
    while (a < b && text[a].isSpace()) ++a;
    while (b > a && text[b - 1].isSpace()) --b;
    int h = 0, n = 0, sec = 0;
    if (b - a == 8 && text[a + 2] == QLatin1Char(':') && text[a + 5] == QLatin1Char(':') && digitsAt(text, a, 2, h) &&
        digitsAt(text, a + 3, 2, n) && digitsAt(text, a + 6, 2, sec)) {
        key = h * 10000.0 + n * 100.0 + sec;
        return true;
    }
    QString digits = text;
    digits.remove(QLatin1Char(':'));
    return cellNumber(digits, key);
}

}  // namespace

// "dd/mm/yyyy" as yyyymmdd; false for any other text.
bool cellDate(const QString& text, double& key) {
    qsizetype a = 0, b = text.size();
    while (a < b && text[a].isSpace()) ++a;
    while (b > a && text[b - 1].isSpace()) --b;
    if (b - a != 10 || text[a + 2] != QLatin1Char('/') || text[a + 5] != QLatin1Char('/')) return false;
    int d = 0, m = 0, y = 0;
    if (!digitsAt(text, a, 2, d) || !digitsAt(text, a + 3, 2, m) || !digitsAt(text, a + 6, 4, y)) return false;
    key = y * 10000.0 + m * 100.0 + d;
    return true;
}

// A block setting's styles: cells that shared a style before share the
// changed one after (a million locked cells of a few looks keep a few
// styles). Only the first styles met are remembered; later ones are changed
// cell by cell.
void SpreadModel::StyleMemo::restyle(Cell& c, const std::function<void(CellStyle&)>& change) {
    const CellStyle* old = c.style.constData();
    for (const auto& [from, to] : seen)
        if (from.constData() == old) {
            c.style = to;
            return;
        }
    if (seen.size() >= 32) {
        change(c.styleForWrite());
        return;
    }
    // The old style is held while the memo lives, so that no other style
    // takes its address meanwhile.
    QSharedDataPointer<CellStyle> before = c.style;
    change(c.styleForWrite());
    seen.emplace_back(std::move(before), c.style);
}

QSharedDataPointer<CellStyle> SpreadModel::withBackColour(const QSharedDataPointer<CellStyle>& base,
                                                          const QColor& colour) {
    for (const BackStyle& b : backStyles_)
        if (b.base.constData() == base.constData() && b.colour == colour) return b.result;
    BackStyle made{base, colour, base};
    if (!made.result) made.result = new CellStyle;
    made.result->back = colour;  // copied first: the base stays as it is
    if (backStyles_.size() >= 32) backStyles_.erase(backStyles_.begin());
    backStyles_.push_back(made);
    return made.result;
}

SpreadModel::SpreadModel() : sheets_(1) {}
SpreadModel::~SpreadModel() = default;

// ---- Sheets

void SpreadModel::setSheetCount(int count) {
    count = std::max(count, 1);
    if (count == SheetCount()) return;
    if (observer_) observer_->aboutToReset();
    if (sheet_ > count) sheet_ = 1;
    sheets_.resize(static_cast<size_t>(count));
    if (observer_) observer_->reset();
}

void SpreadModel::setCurrentSheet(int sheet) {
    if (sheet < 1 || sheet > SheetCount() || sheet == sheet_) return;
    if (observer_) observer_->aboutToReset();
    sheet_ = sheet;
    if (observer_) observer_->reset();
}

QString SpreadModel::SheetName(int sheet) const {
    if (sheet < 1 || sheet > SheetCount()) return {};
    return sheets_[static_cast<size_t>(sheet - 1)].name;
}

void SpreadModel::setSheetName(int sheet, const QString& name) {
    if (sheet < 1 || sheet > SheetCount()) return;
    sheets_[static_cast<size_t>(sheet - 1)].name = name;
}

// ---- Counts

void SpreadModel::resizeCells(Sheet& s, int cols, int rows) {
    const size_t oc = static_cast<size_t>(s.cols), nc = static_cast<size_t>(cols), nr = static_cast<size_t>(rows);
    if (nc == oc) {
        s.cells.resize(nr * nc);
    } else {
        std::vector<Cell> cells(nr * nc);
        const size_t keepRows = std::min(nr, static_cast<size_t>(s.rows)), keepCols = std::min(nc, oc);
        for (size_t r = 0; r < keepRows; ++r)
            for (size_t c = 0; c < keepCols; ++c) cells[r * nc + c] = std::move(s.cells[r * oc + c]);
        s.cells = std::move(cells);
        std::vector<Cell> header(static_cast<size_t>(s.headerRows) * nc);
        for (size_t r = 0; r < static_cast<size_t>(s.headerRows); ++r)
            for (size_t c = 0; c < keepCols; ++c) header[r * nc + c] = std::move(s.header[r * oc + c]);
        s.header = std::move(header);
        s.columns.resize(nc);
    }
    s.rowHeights.resize(nr, 0.0f);
    s.rowHidden.resize(nr, 0);
    s.cols = cols;
    s.rows = rows;
    std::erase_if(s.spans, [&](const Span& sp) { return sp.col > cols || (!isHeaderRow(sp.row) && sp.row > rows); });
}

void SpreadModel::setMaxCols(int cols) {
    cols = std::max(cols, 0);
    Sheet& s = sheet();
    if (cols == s.cols) return;
    const int oldCols = s.cols;
    if (observer_) observer_->countsAboutToChange(oldCols, s.rows, cols, s.rows);
    resizeCells(s, cols, s.rows);
    if (observer_) observer_->countsChanged(oldCols, s.rows);
}

void SpreadModel::setMaxRows(int rows) {
    rows = std::max(rows, 0);
    Sheet& s = sheet();
    if (rows == s.rows) return;
    const int oldRows = s.rows;
    if (observer_) observer_->countsAboutToChange(s.cols, oldRows, s.cols, rows);
    resizeCells(s, s.cols, rows);
    if (observer_) observer_->countsChanged(s.cols, oldRows);
}

void SpreadModel::insertRows(int row, int count) {
    Sheet& s = sheet();
    if (count <= 0 || row < 1 || row > s.rows + 1) return;
    if (observer_) observer_->aboutToReset();
    const size_t at = static_cast<size_t>(row - 1) * static_cast<size_t>(s.cols);
    std::vector<Cell> fresh(static_cast<size_t>(count) * static_cast<size_t>(s.cols));
    s.cells.insert(s.cells.begin() + static_cast<std::ptrdiff_t>(at), std::make_move_iterator(fresh.begin()),
                   std::make_move_iterator(fresh.end()));
    s.rowHeights.insert(s.rowHeights.begin() + (row - 1), static_cast<size_t>(count), 0.0f);
    s.rowHidden.insert(s.rowHidden.begin() + (row - 1), static_cast<size_t>(count), 0);
    s.rows += count;
    for (Span& sp : s.spans)
        if (!isHeaderRow(sp.row) && sp.row >= row) sp.row += count;
    if (observer_) observer_->reset();
}

void SpreadModel::setReDraw(bool on) {
    reDraw_ = on;
    if (observer_) observer_->redrawSwitched(on);
}

void SpreadModel::setFont(const QFont& font) {
    font_ = font;
    if (observer_) observer_->geometryChanged();
}

void SpreadModel::setDefaultRowHeightTwips(double twips) { defaultRowHeight_ = std::max(twips, 0.0); }

// ---- Cells

const Cell* SpreadModel::cellAt(int col, int row) const {
    const Sheet& s = sheet();
    if (col < 1 || col > s.cols) return nullptr;
    if (row == 0) row = headerRow(s.headerRows - 1);
    if (isHeaderRow(row)) {
        const int k = row + 1000;
        if (k >= s.headerRows) return nullptr;
        return &s.header[static_cast<size_t>(k) * static_cast<size_t>(s.cols) + static_cast<size_t>(col - 1)];
    }
    if (row < 1 || row > s.rows) return nullptr;
    return &s.cells[static_cast<size_t>(row - 1) * static_cast<size_t>(s.cols) + static_cast<size_t>(col - 1)];
}

Cell* SpreadModel::cellAt(int col, int row) {
    return const_cast<Cell*>(static_cast<const SpreadModel*>(this)->cellAt(col, row));
}

void SpreadModel::changed(int col1, int row1, int col2, int row2) {
    if (!observer_) return;
    if (row1 <= 0 || isHeaderRow(row1)) {
        observer_->headerChanged();
        return;
    }
    observer_->cellsChanged(col1, row1, col2, row2);
}

QString SpreadModel::Text(int col, int row) const {
    const Cell* c = cellAt(col, row);
    if (!c || (row > 0 && cellType(col, row) == CellType::Picture)) return {};
    return c->text;
}

void SpreadModel::setText(int col, int row, const QString& text) {
    if (row == -1) {
        for (int r = 1; r <= MaxRows(); ++r) setText(col, r, text);
        return;
    }
    Cell* c = cellAt(col, row);
    if (!c) return;
    c->text = text;
    changed(col, row, col, row);
}

void SpreadModel::setRowTexts(int row, const QString* texts, int count) {
    Sheet& s = sheet();
    if (row < 1 || row > s.rows) return;
    count = std::min(count, s.cols);
    Cell* first = &s.cells[static_cast<size_t>(row - 1) * static_cast<size_t>(s.cols)];
    for (int c = 0; c < count; ++c) first[c].text = texts[c];
    if (count > 0) changed(1, row, count, row);
}

void SpreadModel::setColumnTexts(int col, int firstRow, const std::vector<QString>& texts) {
    Sheet& s = sheet();
    if (col < 1 || col > s.cols || firstRow < 1) return;
    const size_t stride = static_cast<size_t>(s.cols);
    int row = firstRow;
    for (const QString& t : texts) {
        if (row > s.rows) break;
        s.cells[static_cast<size_t>(row - 1) * stride + static_cast<size_t>(col - 1)].text = t;
        ++row;
    }
    if (row > firstRow) changed(col, firstRow, col, row - 1);
}

double SpreadModel::Value(int col, int row) const {
    double v = 0;
    QString text = Text(col, row);
    if (row > 0 && cellType(col, row) == CellType::Time) text.remove(QLatin1Char(':'));
    return cellNumber(text, v) ? v : 0.0;
}

CellType SpreadModel::cellType(int col, int row) const {
    const Sheet& s = sheet();
    if (col < 1 || col > s.cols) return CellType::Text;
    if (row > 0)
        if (const Cell* c = cellAt(col, row); c && c->style && c->style->type) return *c->style->type;
    return s.columns[static_cast<size_t>(col - 1)].type;
}

void SpreadModel::setCellType(int col, int row, CellType type) {
    Sheet& s = sheet();
    if (col < 1 || col > s.cols) return;
    auto apply = [&](Cell& c) {
        if (!c.hasStyle()) return;
        const CellStyle& st = *c.style.constData();
        if (st.type) c.style->type.reset();
        if (type != CellType::Picture && !st.picture.isNull()) c.style->picture = QImage();
    };
    if (row == -1) {
        s.columns[static_cast<size_t>(col - 1)].type = type;
        for (int r = 1; r <= s.rows; ++r) apply(*cellAt(col, r));
        changed(col, 1, col, s.rows);
        return;
    }
    Cell* c = row > 0 ? cellAt(col, row) : nullptr;
    if (!c) return;
    if (type == s.columns[static_cast<size_t>(col - 1)].type) {
        apply(*c);
    } else {
        CellStyle& st = c->styleForWrite();
        st.type = type;
        if (type != CellType::Picture) st.picture = QImage();
    }
    changed(col, row, col, row);
}

QImage SpreadModel::Picture(int col, int row) const {
    const Cell* c = row > 0 ? cellAt(col, row) : nullptr;
    return c && c->style ? c->style->picture : QImage();
}

void SpreadModel::setPicture(int col, int row, const QImage& picture) {
    Cell* c = row > 0 ? cellAt(col, row) : nullptr;
    if (!c) return;
    CellStyle& st = c->styleForWrite();
    if (sheet().columns[static_cast<size_t>(col - 1)].type != CellType::Picture) st.type = CellType::Picture;
    st.picture = picture;
    changed(col, row, col, row);
}

QColor SpreadModel::BackColor(int col, int row) const {
    const Cell* c = cellAt(col, row);
    return c && c->style ? c->style->back : QColor();
}

HAlign SpreadModel::align(int col, int row) const {
    const Cell* c = cellAt(col, row);
    return c && c->style ? c->style->align : HAlign::Default;
}

std::optional<QFont> SpreadModel::cellFont(int col, int row) const {
    const Cell* c = cellAt(col, row);
    return c && c->style ? c->style->font : std::nullopt;
}

bool SpreadModel::Lock(int col, int row) const {
    const Cell* c = cellAt(col, row);
    return c && c->style && c->style->locked;
}

bool SpreadModel::outlined(int col, int row) const {
    const Cell* c = cellAt(col, row);
    return c && c->style && c->style->outlined;
}

QColor SpreadModel::outlineColour(int col, int row) const {
    const Cell* c = cellAt(col, row);
    return c && c->style ? c->style->outlineColour : QColor();
}

template <class F>
void SpreadModel::forRange(int col1, int row1, int col2, int row2, F f) {
    const Sheet& s = sheet();
    if (col1 == -1) col1 = 1, col2 = s.cols;
    if (row1 == -1) row1 = 1, row2 = s.rows;
    if (col2 == -1) col2 = s.cols;
    if (row2 == -1) row2 = s.rows;
    if (isHeaderRow(row1) || row1 == 0) {
        for (int r = row1; r <= row2; ++r)
            for (int c = std::max(col1, 1); c <= std::min(col2, s.cols); ++c)
                if (Cell* cell = cellAt(c, r)) f(*cell);
        changed(col1, row1, col2, row2);
        return;
    }
    row1 = std::max(row1, 1), col1 = std::max(col1, 1);
    row2 = std::min(row2, s.rows), col2 = std::min(col2, s.cols);
    for (int r = row1; r <= row2; ++r)
        for (int c = col1; c <= col2; ++c) f(*cellAt(c, r));
    if (row1 <= row2 && col1 <= col2) changed(col1, row1, col2, row2);
}

void SpreadModel::setBackColorRange(int col1, int row1, int col2, int row2, const QColor& colour) {
    forRange(col1, row1, col2, row2, [&](Cell& c) {
        if (c.hasStyle() ? c.style.constData()->back != colour : colour.isValid()) c.style = withBackColour(c.style, colour);
    });
}

void SpreadModel::setAlignRange(int col1, int row1, int col2, int row2, HAlign align) {
    StyleMemo memo;
    forRange(col1, row1, col2, row2, [&](Cell& c) { memo.restyle(c, [&](CellStyle& st) { st.align = align; }); });
}

void SpreadModel::setFontRange(int col1, int row1, int col2, int row2, const QFont& font) {
    // The whole sheet at once is the sheet's font, kept once.
    const Sheet& s = sheet();
    if ((col1 == -1 || (col1 <= 1 && col2 >= s.cols)) && (row1 == -1 || (row1 <= 1 && row2 >= s.rows))) {
        font_ = font;
        for (Cell& c : sheet().cells)
            if (c.hasStyle() && c.style.constData()->font) c.style->font.reset();
        if (observer_) observer_->geometryChanged();
        if (s.rows > 0) changed(1, 1, -1, -1);
        return;
    }
    StyleMemo memo;
    forRange(col1, row1, col2, row2, [&](Cell& c) { memo.restyle(c, [&](CellStyle& st) { st.font = font; }); });
}

void SpreadModel::setLockRange(int col1, int row1, int col2, int row2, bool locked) {
    StyleMemo memo;
    forRange(col1, row1, col2, row2, [&](Cell& c) {
        if (c.hasStyle() ? c.style.constData()->locked != locked : locked)
            memo.restyle(c, [&](CellStyle& st) { st.locked = locked; });
    });
}

void SpreadModel::setOutlineRange(int col1, int row1, int col2, int row2, const QColor& colour, int style) {
    StyleMemo memo;
    forRange(col1, row1, col2, row2, [&](Cell& c) {
        memo.restyle(c, [&](CellStyle& st) {
            st.outlined = true;
            st.outlineColour = colour;
            st.outlineStyle = style;
        });
    });
}

void SpreadModel::clearRange(int col1, int row1, int col2, int row2, bool withFormatting) {
    forRange(col1, row1, col2, row2, [&](Cell& c) {
        c.text.clear();
        if (withFormatting)
            c.style.reset();
        else if (c.hasStyle() && !c.style.constData()->picture.isNull())
            c.style->picture = QImage();
    });
}

// ---- Spans

void SpreadModel::addSpan(int col, int row, int cols, int rows) {
    removeSpan(col, row);
    if (cols <= 1 && rows <= 1) return;
    sheet().spans.push_back({col, row, std::max(cols, 1), std::max(rows, 1)});
    if (observer_) observer_->geometryChanged();
}

void SpreadModel::removeSpan(int col, int row) {
    auto& spans = sheet().spans;
    const auto n = std::erase_if(spans, [&](const Span& s) { return s.col == col && s.row == row; });
    if (n && observer_) observer_->geometryChanged();
}

void SpreadModel::removeAllSpans() {
    if (sheet().spans.empty()) return;
    sheet().spans.clear();
    if (observer_) observer_->geometryChanged();
}

// ---- Columns and rows

double SpreadModel::colWidthTwips(int col) const {
    const Sheet& s = sheet();
    if (col < 1 || col > s.cols) return 0;
    const double w = s.columns[static_cast<size_t>(col - 1)].widthTwips;
    return w < 0 ? defaultColWidth_ : w;
}

void SpreadModel::setColWidthTwips(int col, double twips) {
    Sheet& s = sheet();
    twips = std::max(twips, 0.0);
    if (col == -1) {
        for (ColumnInfo& c : s.columns) c.widthTwips = twips;
    } else {
        if (col < 1 || col > s.cols) return;
        s.columns[static_cast<size_t>(col - 1)].widthTwips = twips;
    }
    if (observer_) observer_->geometryChanged();
}

bool SpreadModel::ColHidden(int col) const {
    const Sheet& s = sheet();
    return col >= 1 && col <= s.cols && s.columns[static_cast<size_t>(col - 1)].hidden;
}

void SpreadModel::setColHidden(int col, bool hidden) {
    Sheet& s = sheet();
    if (col < 1 || col > s.cols) return;
    s.columns[static_cast<size_t>(col - 1)].hidden = hidden;
    if (observer_) observer_->geometryChanged();
}

double SpreadModel::lineHeightTwips(const QFont& font) {
    // Font metrics at 1440 dots per inch give twips directly.
    QFont f = font;
    const double points = f.pointSizeF() > 0 ? f.pointSizeF() : 10.0;
    return std::ceil(points * 20.0 * 1.2);
}

double SpreadModel::rowHeightTwips(int row) const {
    const Sheet& s = sheet();
    if (row == 0) return s.headerHeightTwips > 0 ? s.headerHeightTwips : headerHeightNeeded();
    if (row < 1 || row > s.rows) return 0;
    const float h = s.rowHeights[static_cast<size_t>(row - 1)];
    if (h > 0) return h;
    return defaultRowHeight_ > 0 ? defaultRowHeight_ : lineHeightTwips(font_);
}

void SpreadModel::setRowHeightTwips(int row, double twips) {
    Sheet& s = sheet();
    twips = std::max(twips, 1.0);
    if (row == 0) {
        s.headerHeightTwips = twips;
    } else if (row == -1) {
        defaultRowHeight_ = twips;
        std::fill(s.rowHeights.begin(), s.rowHeights.end(), 0.0f);
    } else if (row >= 1 && row <= s.rows) {
        s.rowHeights[static_cast<size_t>(row - 1)] = static_cast<float>(twips);
    } else {
        return;
    }
    if (observer_) observer_->geometryChanged();
}

bool SpreadModel::RowHidden(int row) const {
    const Sheet& s = sheet();
    return row >= 1 && row <= s.rows && s.rowHidden[static_cast<size_t>(row - 1)];
}

void SpreadModel::setRowHidden(int row, bool hidden) {
    Sheet& s = sheet();
    if (row < 1 || row > s.rows) return;
    s.rowHidden[static_cast<size_t>(row - 1)] = hidden;
    if (observer_) observer_->geometryChanged();
}

double SpreadModel::headerHeightNeeded() const {
    const Sheet& s = sheet();
    double total = 0;
    for (int k = 0; k < s.headerRows; ++k) {
        double row = lineHeightTwips(font_);
        for (int c = 1; c <= s.cols; ++c) {
            const Cell* cell = cellAt(c, headerRow(k));
            if (!cell) continue;
            const QFont f = cell->style && cell->style->font ? *cell->style->font : font_;
            const int lines = static_cast<int>(cell->text.count(QLatin1Char('\n'))) + 1;
            row = std::max(row, lineHeightTwips(f) * lines);
        }
        total += row;
    }
    return total;
}

void SpreadModel::setHeaderRows(int rows) {
    Sheet& s = sheet();
    rows = std::max(rows, 1);
    if (rows == s.headerRows) return;
    const size_t nc = static_cast<size_t>(s.cols);
    s.header.resize(static_cast<size_t>(rows) * nc);
    s.headerRows = rows;
    std::erase_if(s.spans, [&](const Span& sp) { return isHeaderRow(sp.row) && sp.row + 1000 >= rows; });
    if (observer_) observer_->headerChanged();
}

void SpreadModel::setHeaderShown(bool shown) {
    sheet().headerShown = shown;
    if (observer_) observer_->geometryChanged();
}

void SpreadModel::setGridLines(bool horizontal, bool vertical) {
    sheet().gridLinesH = horizontal;
    sheet().gridLinesV = vertical;
    if (observer_) observer_->geometryChanged();
}

// ---- Sorting

std::vector<int> SpreadModel::sortRows(const SortKeys& keys) {
    Sheet& s = sheet();
    s.sortKeys = keys;
    s.sortKeysSet = true;
    const int cols = s.cols, rows = s.rows;
    std::vector<int> order(static_cast<size_t>(std::max(rows, 0)));
    std::iota(order.begin(), order.end(), 0);
    if (keys.key1 < 1 || keys.key1 > cols || keys.order1 == SortOrder::None) return order;
    s.sortKey = keys.key1;
    s.sortOrder = keys.order1;
    if (rows < 2) return order;
    // The keys: a number, or a view of the cell's own text (the cells do not
    // change while the rows are ordered). Cells that share one text (a fill
    // gives equal texts one copy) compare equal at once.
    struct Key {
        double number = 0;
        const QChar* text = nullptr;
        qsizetype length = 0;
        bool numeric = false;
    };
    auto keyOf = [&](int col, int row) {
        Key k;
        const CellType type = cellType(col, row);
        const Cell& cell = *cellAt(col, row);
        if (type == CellType::Picture) return k;
        if (type == CellType::Date) {
            k.numeric = cellDate(cell.text, k.number);
        } else if (type == CellType::Time) {
            k.numeric = timeKey(cell.text, k.number);
        } else {
            k.numeric = cellNumber(cell.text, k.number);
        }
        if (!k.numeric) {
            k.text = cell.text.constData();
            k.length = cell.text.size();
        }
        return k;
    };
    auto compare = [](const Key& a, const Key& b) {
        if (a.numeric != b.numeric) return a.numeric ? -1 : 1;  // numbers before texts
        if (a.numeric) return a.number < b.number ? -1 : (b.number < a.number ? 1 : 0);
        if (a.text == b.text && a.length == b.length) return 0;
        return QStringView(a.text, a.length).compare(QStringView(b.text, b.length), Qt::CaseInsensitive);
    };
    const bool second = keys.key2 >= 1 && keys.key2 <= cols && keys.order2 != SortOrder::None;
    std::vector<Key> k1(static_cast<size_t>(rows)), k2(second ? static_cast<size_t>(rows) : 0);
    for (int r = 0; r < rows; ++r) {
        k1[static_cast<size_t>(r)] = keyOf(keys.key1, r + 1);
        if (second) k2[static_cast<size_t>(r)] = keyOf(keys.key2, r + 1);
    }
    std::stable_sort(order.begin(), order.end(), [&](int a, int b) {
        const size_t ia = static_cast<size_t>(a), ib = static_cast<size_t>(b);
        int c = compare(k1[ia], k1[ib]);
        if (keys.order1 == SortOrder::Descending) c = -c;
        if (c != 0) return c < 0;
        if (!second) return false;
        c = compare(k2[ia], k2[ib]);
        if (keys.order2 == SortOrder::Descending) c = -c;
        return c < 0;
    });
    k1 = {};
    k2 = {};
    if (observer_) observer_->aboutToReset();
    // The rows move into their places cycle by cycle, one row held aside.
    const size_t width = static_cast<size_t>(cols);
    std::vector<char> placed(order.size(), 0);
    std::vector<Cell> held(width);
    for (size_t start = 0; start < order.size(); ++start) {
        if (placed[start] || static_cast<size_t>(order[start]) == start) continue;
        for (size_t c = 0; c < width; ++c) held[c] = std::move(s.cells[start * width + c]);
        const float heldHeight = s.rowHeights[start];
        const char heldHidden = s.rowHidden[start];
        size_t to = start;
        for (;;) {
            placed[to] = 1;
            const size_t from = static_cast<size_t>(order[to]);
            if (from == start) {
                for (size_t c = 0; c < width; ++c) s.cells[to * width + c] = std::move(held[c]);
                s.rowHeights[to] = heldHeight;
                s.rowHidden[to] = heldHidden;
                break;
            }
            for (size_t c = 0; c < width; ++c) s.cells[to * width + c] = std::move(s.cells[from * width + c]);
            s.rowHeights[to] = s.rowHeights[from];
            s.rowHidden[to] = s.rowHidden[from];
            to = from;
        }
    }
    if (observer_) observer_->reset();
    return order;
}

}  // namespace kvr::grid
