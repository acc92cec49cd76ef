#pragma once
// The spreadsheet grid's contents without any widget: sheets of cells
// addressed by column and row from 1, each cell a text with an optional
// style (type, alignment, back colour, font, picture, lock, outline); spans;
// hidden columns and rows; column widths and row heights in twips; a column
// header area of several rows (header row k addressed as row -1000 + k, and
// row 0 as the header's last row when a call names one cell); sort keys; and
// the print settings the paginator reads. A view (SpreadGrid) or a
// paginator (SpreadPaginator) stands over it; the print engine fills it
// headless.
//
// Rows and columns given as -1 reach every one where a call says so. Calls
// outside the sheet do nothing and reads there give nothing.
#include <QColor>
#include <QFont>
#include <QImage>
#include <QSharedData>
#include <QString>

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace kvr::grid {

enum class CellType { Text, StaticText, Picture, Date, Time };
enum class SortOrder { None = 0, Ascending = 1, Descending = 2 };
// Horizontal alignment: the numbers the grid's callers use (0 left, 1 right,
// 2 centre); Default leaves it to the cell's type (numbers right, else left).
enum class HAlign : int8_t { Default = -1, Left = 0, Right = 1, Centre = 2 };

// Header row k of the column-header area, as a row number: -1000 for the
// first, counting up (-2 at most, since -1 names every row).
constexpr int headerRow(int k) { return -1000 + k; }
constexpr bool isHeaderRow(int row) { return row >= -1000 && row <= -2; }

// A cell's style is shared between cells that look alike (a fill colouring
// a million rows keeps one style per colour); writing to a shared style
// through a cell copies it first, so other cells never change with it.
struct CellStyle : QSharedData {
    std::optional<CellType> type;  // empty: the column's type
    HAlign align = HAlign::Default;
    QColor back;                   // invalid: none
    std::optional<QFont> font;     // empty: the sheet's font
    QImage picture;
    bool locked = false;
    bool outlined = false;         // all four sides
    QColor outlineColour;
    int outlineStyle = 1;          // 1 solid
};

struct Cell {
    QString text;
    QSharedDataPointer<CellStyle> style;  // null: none
    Cell() = default;
    Cell(Cell&&) noexcept = default;
    Cell& operator=(Cell&&) noexcept = default;
    bool hasStyle() const { return style.constData() != nullptr; }
    CellStyle& styleForWrite() {
        if (!hasStyle()) style = new CellStyle;
        return *style.data();  // copied first when shared
    }
};

// A block of cells shown as one: its top-left cell, columns and rows.
struct Span {
    int col = 0, row = 0, cols = 1, rows = 1;
};

struct ColumnInfo {
    double widthTwips = -1;  // below 0: the default width
    bool hidden = false;
    CellType type = CellType::Text;
    SortOrder indicator = SortOrder::None;
};

struct SortKeys {
    int key1 = 0;
    SortOrder order1 = SortOrder::None;
    int key2 = 0;
    SortOrder order2 = SortOrder::None;
};

// What printing a sheet uses. Lengths in twips.
struct PrintSettings {
    double marginLeft = 720, marginRight = 720, marginTop = 720, marginBottom = 720;
    int orientation = 1;           // 1 portrait, 2 landscape
    QString header, footer;        // in the header language (SpreadPaginator)
    bool printBorder = true;       // the outer border
    bool printShadows = true;      // header cells shaded
    bool printColHeaders = true;
    bool printRowHeaders = false;
    bool printGrid = true;         // grid lines
    bool usedAreaOnly = false;
    int scaling = 0;               // 0 none, 3 fit to pages
    int pagesWide = 1, pagesTall = 1;
    QString abortMessage;
};

struct Sheet {
    QString name;
    int cols = 0, rows = 0;
    std::vector<Cell> cells;  // row by row
    std::vector<ColumnInfo> columns;
    std::vector<float> rowHeights;  // twips; 0 the default
    std::vector<char> rowHidden;
    int headerRows = 1;
    std::vector<Cell> header;  // header row by header row
    double headerHeightTwips = 0;  // 0: as the texts need
    bool headerShown = true;
    bool gridLinesH = true, gridLinesV = true;
    std::vector<Span> spans;  // data rows, or header rows (-1000 + k)
    SortKeys sortKeys;
    bool sortKeysSet = false;
    int sortKey = 0;
    SortOrder sortOrder = SortOrder::None;
    int activeCol = 1, activeRow = 1;
    int currentCol = 1, currentRow = 1;  // the engine's current cell
    PrintSettings print;
};

// What a view hears of changes. Row and column counts are announced before
// and after; a reset (another sheet, a sort) likewise.
class SpreadObserver {
public:
    virtual ~SpreadObserver() = default;
    // Cells changed (also while redraw is off; -1 for the last column or row).
    virtual void cellsChanged(int col1, int row1, int col2, int row2) = 0;
    virtual void redrawSwitched(bool on) = 0;
    virtual void headerChanged() = 0;
    virtual void countsAboutToChange(int oldCols, int oldRows, int newCols, int newRows) = 0;
    virtual void countsChanged(int oldCols, int oldRows) = 0;
    virtual void aboutToReset() = 0;
    virtual void reset() = 0;
    // Widths, heights, hidden flags, spans, grid lines or the header area.
    virtual void geometryChanged() = 0;
};

class SpreadModel {
public:
    SpreadModel();
    ~SpreadModel();
    SpreadModel(const SpreadModel&) = delete;
    SpreadModel& operator=(const SpreadModel&) = delete;

    void setObserver(SpreadObserver* observer) { observer_ = observer; }

    // ---- Sheets, counted from 1; the current sheet is what every call reaches.
    int SheetCount() const { return static_cast<int>(sheets_.size()); }
    void setSheetCount(int count);
    int currentSheet() const { return sheet_; }
    void setCurrentSheet(int sheet);
    Sheet& sheet() { return sheets_[static_cast<size_t>(sheet_ - 1)]; }
    const Sheet& sheet() const { return sheets_[static_cast<size_t>(sheet_ - 1)]; }
    const Sheet& sheetAt(int sheet) const { return sheets_[static_cast<size_t>(sheet - 1)]; }
    QString SheetName(int sheet) const;
    void setSheetName(int sheet, const QString& name);

    // ---- Counts.
    int MaxCols() const { return sheet().cols; }
    void setMaxCols(int cols);
    int MaxRows() const { return sheet().rows; }
    void setMaxRows(int rows);
    // Inserts count empty rows before row (1 to rows + 1); the rows below move down.
    void insertRows(int row, int count);

    // ---- Redraw: the views wait while it is off and catch up when it comes on.
    bool ReDraw() const { return reDraw_; }
    void setReDraw(bool on);

    // ---- The sheet's font, the default row height and column width (twips).
    const QFont& font() const { return font_; }
    void setFont(const QFont& font);
    double defaultColWidthTwips() const { return defaultColWidth_; }
    void setDefaultColWidthTwips(double twips) { defaultColWidth_ = twips; }
    double defaultRowHeightTwips() const { return defaultRowHeight_; }
    void setDefaultRowHeightTwips(double twips);

    // ---- Cells. Row 0 and rows -1000 + k are the header area.
    const Cell* cellAt(int col, int row) const;
    Cell* cellAt(int col, int row);
    QString Text(int col, int row) const;
    void setText(int col, int row, const QString& text);
    void setRowTexts(int row, const QString* texts, int count);
    // Places texts into a column from a row on; texts past the last row are dropped.
    void setColumnTexts(int col, int firstRow, const std::vector<QString>& texts);
    double Value(int col, int row) const;
    CellType cellType(int col, int row) const;
    void setCellType(int col, int row, CellType type);  // row -1: the column
    QImage Picture(int col, int row) const;
    void setPicture(int col, int row, const QImage& picture);
    QColor BackColor(int col, int row) const;
    HAlign align(int col, int row) const;
    std::optional<QFont> cellFont(int col, int row) const;
    bool Lock(int col, int row) const;
    bool outlined(int col, int row) const;
    QColor outlineColour(int col, int row) const;

    // Block settings over (col1, row1) to (col2, row2); -1 in a column or a row
    // reaches every one (and a whole column's new cells take the column's type).
    void setBackColorRange(int col1, int row1, int col2, int row2, const QColor& colour);
    void setAlignRange(int col1, int row1, int col2, int row2, HAlign align);
    void setFontRange(int col1, int row1, int col2, int row2, const QFont& font);
    void setLockRange(int col1, int row1, int col2, int row2, bool locked);
    void setOutlineRange(int col1, int row1, int col2, int row2, const QColor& colour, int style);
    // Empties the texts (and pictures) of a block; with formatting also every
    // style of its cells.
    void clearRange(int col1, int row1, int col2, int row2, bool withFormatting);

    // ---- Spans.
    void addSpan(int col, int row, int cols, int rows);
    void removeSpan(int col, int row);
    void removeAllSpans();
    const std::vector<Span>& spans() const { return sheet().spans; }

    // ---- Columns and rows.
    double colWidthTwips(int col) const;
    void setColWidthTwips(int col, double twips);  // col -1: every column
    bool ColHidden(int col) const;
    void setColHidden(int col, bool hidden);
    double rowHeightTwips(int row) const;  // row 0: the header area
    void setRowHeightTwips(int row, double twips);  // -1 every data row, 0 the header area
    bool RowHidden(int row) const;
    void setRowHidden(int row, bool hidden);
    // The height a header area of the sheet needs for its texts, in twips.
    double headerHeightNeeded() const;

    // ---- Header area and look.
    int headerRows() const { return sheet().headerRows; }
    void setHeaderRows(int rows);
    bool headerShown() const { return sheet().headerShown; }
    void setHeaderShown(bool shown);
    void setGridLines(bool horizontal, bool vertical);

    // ---- The engine's current cell (a number, or -1 for all).
    int currentCol() const { return sheet().currentCol; }
    int currentRow() const { return sheet().currentRow; }
    void setCurrent(int col, int row) {
        sheet().currentCol = col;
        sheet().currentRow = row;
    }

    // ---- Sorting: the order of the old rows in their new places.
    std::vector<int> sortRows(const SortKeys& keys);

    PrintSettings& print() { return sheet().print; }
    const PrintSettings& print() const { return sheet().print; }

    // Text metrics for heights: the twips one line of a font needs.
    static double lineHeightTwips(const QFont& font);

private:
    struct StyleMemo {
        std::vector<std::pair<QSharedDataPointer<CellStyle>, QSharedDataPointer<CellStyle>>> seen;
        void restyle(Cell& c, const std::function<void(CellStyle&)>& change);
    };
    // A style (none: the plain style) with another back colour, shared by
    // every cell given that colour over that style: a fill colouring row by
    // row keeps a style per colour, not one per row.
    QSharedDataPointer<CellStyle> withBackColour(const QSharedDataPointer<CellStyle>& base, const QColor& colour);
    struct BackStyle {
        QSharedDataPointer<CellStyle> base;  // held, so that no other style takes its address
        QColor colour;
        QSharedDataPointer<CellStyle> result;
    };
    template <class F>
    void forRange(int col1, int row1, int col2, int row2, F f);
    void changed(int col1, int row1, int col2, int row2);
    void resizeCells(Sheet& s, int cols, int rows);

    std::vector<Sheet> sheets_;
    int sheet_ = 1;
    SpreadObserver* observer_ = nullptr;
    bool reDraw_ = true;
    QFont font_;
    double defaultColWidth_ = 1200;
    double defaultRowHeight_ = 0;  // 0: from the font
    std::vector<BackStyle> backStyles_;
};

// Reading cell texts as the grid compares them.
bool cellNumber(const QString& text, double& value);
bool cellDate(const QString& text, double& key);

}  // namespace kvr::grid
