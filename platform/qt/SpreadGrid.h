#pragma once
// The spreadsheet grid of the dialogs: cells addressed by column and row, both
// from 1, with row 0 the column headers and -1 standing for every row (or
// column) where a setting applies to many. A cell is a text cell (the user
// may edit it), a static text cell or a picture cell (an image shown centred,
// neither stretched nor scaled, cut to the cell). Columns have widths in
// character units, rows heights in points; either may be hidden. The grid
// sorts all its rows by a key column, searches a column for a text, keeps an
// active cell and a selection of whole rows, and tells of clicks, double
// clicks, keys and the active cell leaving.
//
// A grid may hold several named sheets, shown one at a time with tabs beside
// the horizontal scroll bar; every cell call addresses the current sheet
// (Sheet), and the one the user sees is the active sheet. Cells may have a
// background colour and be locked (never edited). Date cells hold
// "dd/mm/yyyy" and sort by the date; time cells hold "hh:nn:ss" (set as six
// digits hhnnss or with colons) and sort by the time. Rows sort by up to two
// keys; each column header may show a sort indicator, which stays until it is
// changed. The selected cells copy to the clipboard as tab-separated text.
//
// Events come from the user only: moving the active cell, sorting,
// selecting or setting a text from code raises nothing.
//
// The cells live in a SpreadModel (platform/grid) that the grid views; the
// print engine fills such a model headless and the paginator prints it. A
// few calls of a table widget (item, visualItemRect, scrollToItem,
// currentRow, setCurrentCell, rowCount, columnCount) are kept for callers
// that address cells from 0.
#include <QColor>
#include <QImage>
#include <QString>
#include <QTableView>
#include <map>
#include <memory>
#include <vector>

#include "SpreadModel.h"

namespace kvr::ui {

class SpreadGrid;

// One cell as a table widget's callers address it: row and column from 0.
class SpreadGridItem {
public:
    SpreadGridItem(SpreadGrid* grid, int row, int column) : grid_(grid), row_(row), column_(column) {}
    QString text() const;
    void setText(const QString& text);
    Qt::ItemFlags flags() const;
    bool isSelected() const;
    void setSelected(bool selected);
    int row() const { return row_; }
    int column() const { return column_; }

private:
    SpreadGrid* grid_;
    int row_, column_;  // row -1: the column's header
};

class SpreadGrid : public QTableView {
    Q_OBJECT
public:
    using CellType = kvr::grid::CellType;
    // The order of the first sort key: none until the grid is first sorted.
    using SortOrder = kvr::grid::SortOrder;
    // Column search flags (may be combined; the first that applies of 4, 8, 2
    // decides): 2 the cell begins with the text, letter case ignored; 4 the
    // cell's value equals the text (as numbers when both are numbers, else as
    // texts); 8 the cell's text equals the text exactly, letter case counting.
    // With none of them the whole text must match, letter case ignored.
    static constexpr int SearchPrefixIgnoreCase = 2;
    static constexpr int SearchValueEqual = 4;
    static constexpr int SearchTextEqual = 8;

    explicit SpreadGrid(QWidget* parent = nullptr);
    ~SpreadGrid() override;

    // The cells the grid shows.
    kvr::grid::SpreadModel& sheetModel() { return *cells_; }
    const kvr::grid::SpreadModel& sheetModel() const { return *cells_; }

    // Counts of data columns and rows (header row not counted).
    int MaxCols() const { return cells_->MaxCols(); }
    void setMaxCols(int columns);
    int MaxRows() const { return cells_->MaxRows(); }
    void setMaxRows(int rows);

    // Cell text; row 0 is the column header. A picture cell has no text.
    // Setting with row -1 writes every data row of the column.
    QString Text(int col, int row) const { return cells_->Text(col, row); }
    void setText(int col, int row, const QString& text);
    // The cell's text as a number (0 when it is not one).
    double Value(int col, int row) const { return cells_->Value(col, row); }

    // The texts of columns 1..count of a data row at once (a fill of many rows).
    void setRowTexts(int row, const QString* texts, int count);

    // Cell type of one cell, or with row -1 of the whole column (every cell,
    // and cells made later).
    CellType cellType(int col, int row) const { return cells_->cellType(col, row); }
    void setCellType(int col, int row, CellType type) { cells_->setCellType(col, row, type); }
    // A picture cell's image (a null image for none).
    QImage Picture(int col, int row) const { return cells_->Picture(col, row); }
    void setPicture(int col, int row, const QImage& picture) { cells_->setPicture(col, row, picture); }

    // Column widths in character units of the grid's font, and their twips.
    double ColWidth(int col) const;
    void setColWidth(int col, double units);
    double TwipsToColWidth(double twips) const;
    double ColWidthToTwips(double units) const;
    // Row heights in points (row 0: the header row; -1: every data row).
    double RowHeight(int row) const;
    void setRowHeight(int row, double points);

    bool ColHidden(int col) const { return cells_->ColHidden(col); }
    void setColHidden(int col, bool hidden);
    bool RowHiddenAt(int row) const { return cells_->RowHidden(row); }
    void setRowHiddenAt(int row, bool hidden);

    // Whether the grid repaints; switching it on again repaints once. Cells
    // set meanwhile are announced to the view together when it comes on.
    bool ReDraw() const { return cells_->ReDraw(); }
    void setReDraw(bool on) { cells_->setReDraw(on); }

    // Sorts every data row by the key column (all columns move together, with
    // their heights and hidden state), stably; numbers come before texts and
    // compare as numbers, texts without regard to letter case, pictures as
    // equal. The active cell and the selection follow their rows. The key
    // and order are remembered as the first sort key.
    void sortAllRows(int keyCol, SortOrder order);
    int SortKey() const { return cells_->sheet().sortKey; }
    SortOrder SortKeyOrder() const { return cells_->sheet().sortOrder; }

    // The first row from firstRow to lastRow (-1: the first and the last)
    // whose cell in the column matches the text under the flags; -1 when
    // none does.
    int SearchCol(int col, int firstRow, int lastRow, const QString& text, int flags) const;

    // Sorting by two keys: each key a column (0 for none) and an order. A
    // first key of 0 or with no order leaves the rows as they are; date and
    // time cells compare by their date and time, numbers before texts.
    using SortKeys = kvr::grid::SortKeys;
    void sortRows(const SortKeys& keys);
    // The sheet's sort keys; keysSet() is false until keys are first given.
    SortKeys sortKeys() const { return cells_->sheet().sortKeys; }
    bool sortKeysSet() const { return cells_->sheet().sortKeysSet; }
    // Forgets the sheet's keys and indicators (a sheet made afresh).
    void setSortKeysUnset();
    // The sort indicator of a column's header (None, Ascending, Descending).
    SortOrder ColUserSortIndicator(int col) const;
    void setColUserSortIndicator(int col, SortOrder order);

    // Sheets, counted from 1. Setting the count keeps the first sheets and
    // makes empty ones; the current sheet is the one the cell calls address.
    int SheetCount() const { return cells_->SheetCount(); }
    void setSheetCount(int count);
    int Sheet() const { return cells_->currentSheet(); }
    void setSheet(int sheet);
    QString SheetName(int sheet) const { return cells_->SheetName(sheet); }
    void setSheetName(int sheet, const QString& name);
    // The sheet shown; setting it also makes it the current sheet. A tab
    // click by the user makes its sheet active and raises SheetChanged.
    int ActiveSheet() const { return activeSheet_; }
    void setActiveSheet(int sheet);

    // Background colour of a cell (an invalid colour: the grid's own).
    QColor BackColor(int col, int row) const { return row > 0 ? cells_->BackColor(col, row) : QColor(); }
    void setBackColor(int col, int row, const QColor& colour);
    // Locked cells are never edited. A range with -1 for a column or row
    // reaches every one.
    bool Lock(int col, int row) const { return row > 0 && cells_->Lock(col, row); }
    void setLockRange(int col1, int row1, int col2, int row2, bool locked);
    // Empties the data of every cell from (col1, row1) to (col2, row2) (-1
    // for the last), keeping their colour, type and lock.
    void clearData(int col1, int row1, int col2, int row2);

    // The selected cells of the shown columns as text: cells separated by
    // tabs, rows by line breaks; copyToClipboard puts it on the clipboard.
    QString selectedCellsText() const;
    void copyToClipboard() const;

    // The active cell (column 1, row 1 until set); setting it raises no event.
    int ActiveCol() const { return activeCol_; }
    int ActiveRow() const { return activeRow_; }
    void setActiveCell(int col, int row);

    // The selection: whole rows. Selecting one row makes it the only one.
    void selectWholeRow(int row);
    void clearRowSelection();
    bool isRowSelected(int row) const;
    std::vector<int> selectedRowNumbers() const;

    // Row and column headers shown or not.
    void setRowHeadersShown(bool shown);
    void setColHeadersShown(bool shown);

    // Cells as a table widget's callers address them (row and column from 0).
    int rowCount() const { return MaxRows(); }
    int columnCount() const { return MaxCols(); }
    SpreadGridItem* item(int row, int column) const;
    SpreadGridItem* horizontalHeaderItem(int column) const;
    QRect visualItemRect(const SpreadGridItem* item) const;
    void scrollToItem(const SpreadGridItem* item, ScrollHint hint = EnsureVisible);
    int currentRow() const { return currentIndex().row(); }
    int currentColumn() const { return currentIndex().column(); }
    void setCurrentCell(int row, int column);
    void setCurrentCell(int row, int column, QItemSelectionModel::SelectionFlags command);

signals:
    // A cell (row 0: a column header) was clicked or double-clicked.
    void Click(int col, int row);
    void DblClick(int col, int row);
    // A key went down: virtual key code and shift mask (1 Shift, 2 Ctrl,
    // 4 Alt); a handler that sets the code to 0 takes the key away.
    void KeyDown(int& keyCode, int shift);
    // A character was typed; a handler that sets it to 0 takes it away.
    void KeyPress(int& keyAscii);
    // The user moves the active cell from (col, row) to (newCol, newRow); a
    // handler that sets cancel keeps it where it was.
    void LeaveCell(int col, int row, int newCol, int newRow, bool& cancel);
    // The user chose another sheet by its tab.
    void SheetChanged(int oldSheet, int newSheet);
    // A cell the user edited leaves editing (mode 0) with its text in the
    // cell; changeMade tells whether the text differs from before.
    void EditMode(int col, int row, int mode, bool changeMade);

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void keyboardSearch(const QString& search) override;

private:
    friend class SpreadGridItem;
    friend class SpreadTableModel;
    void onCurrentChanged(const QModelIndex& current, const QModelIndex& previous);
    double charUnitPixels() const;
    int twipsToPixelsX(double twips) const;
    int twipsToPixelsY(double twips) const;
    // The view's widths and hidden columns into the model before the view
    // forgets them (a reset), and the model's geometry into the view after.
    void captureViewColumns();
    void applyGeometry(bool afterReset);
    void showSheetTabs();

    std::unique_ptr<kvr::grid::SpreadModel> cells_;
    class SpreadTableModel* table_ = nullptr;
    int activeCol_ = 1;
    int activeRow_ = 1;
    int quiet_ = 0;  // above 0 while the code moves things: no events
    int selfEdit_ = 0;  // above 0 while the grid itself sets geometry
    int activeSheet_ = 1;
    class QTabBar* tabs_ = nullptr;
    mutable std::map<std::pair<int, int>, std::unique_ptr<SpreadGridItem>> items_;
};

}  // namespace kvr::ui
