#pragma once
// What the CAD layer and entity dialogs ask of their spreadsheet grid and of
// the user, as interfaces, so that their behaviour runs headless: the window
// hands its kvr::ui::SpreadGrid through GridAdapter, a test a grid of its own
// over a kvr::grid::SpreadModel. Cells are addressed by column and row from
// 1, row 0 the headings.
#include <QColor>
#include <QImage>
#include <QString>
#include <QStringList>

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "SpreadModel.h"

namespace dwg_import {

// A rectangle of cells; rows -1 stand for every row of its columns.
struct GridBlock {
    int col1 = 0, row1 = 0, col2 = 0, row2 = 0;
    bool operator==(const GridBlock&) const = default;
};

class CadDialogGrid {
public:
    virtual ~CadDialogGrid() = default;
    virtual int MaxCols() const = 0;
    virtual void setMaxCols(int cols) = 0;
    virtual int MaxRows() const = 0;
    virtual void setMaxRows(int rows) = 0;
    virtual void setSheetCount(int count) = 0;
    virtual void setSheetName(int sheet, const QString& name) = 0;
    virtual void setColWidth(int col, double units) = 0;
    virtual QString Text(int col, int row) const = 0;
    virtual void setText(int col, int row, const QString& text) = 0;
    virtual void setRowTexts(int row, const QString* texts, int count) = 0;
    virtual void setCellType(int col, int row, kvr::grid::CellType type) = 0;
    virtual QImage Picture(int col, int row) const = 0;
    virtual void setPicture(int col, int row, const QImage& picture) = 0;
    virtual QColor BackColor(int col, int row) const = 0;
    virtual void setBackColor(int col, int row, const QColor& colour) = 0;
    // Cell editors of whole columns.
    virtual void setComboColumn(int col, const QStringList& entries) = 0;
    virtual void setNumberColumn(int col) = 0;
    virtual void setFreeTextColumn(int col) = 0;
    virtual void setPictureScaledColumn(int col, bool scaled) = 0;
    // Sorting every row by one key column; the order is one setting of the grid.
    virtual void sortAllRows(int col, kvr::grid::SortOrder order) = 0;
    virtual kvr::grid::SortOrder SortKeyOrder() const = 0;
    virtual int SearchCol(int col, int firstRow, int lastRow, const QString& text, int flags) const = 0;
    virtual int ActiveRow() const = 0;
    virtual void setActiveCell(int col, int row) = 0;
    virtual void showCellCentred(int col, int row) = 0;
    virtual void setReDraw(bool on) = 0;
    // The selection: the selected block (the active cell when none) and
    // every block.
    virtual int SelBlockCol() const = 0;
    virtual int SelBlockRow() const = 0;
    virtual int SelBlockCol2() const = 0;
    virtual int SelBlockRow2() const = 0;
    virtual bool IsBlockSelected() const = 0;
    virtual int SelectionCount() const = 0;
    virtual bool GetSelection(int index, int& col1, int& row1, int& col2, int& row2) const = 0;
    virtual void setSelBackColor(const QColor& colour) = 0;
};

// Any grid with these members (kvr::ui::SpreadGrid, a test's grid) as a CadDialogGrid.
template <class G>
class GridAdapter final : public CadDialogGrid {
public:
    explicit GridAdapter(G& grid) : g_(grid) {}
    int MaxCols() const override { return g_.MaxCols(); }
    void setMaxCols(int cols) override { g_.setMaxCols(cols); }
    int MaxRows() const override { return g_.MaxRows(); }
    void setMaxRows(int rows) override { g_.setMaxRows(rows); }
    void setSheetCount(int count) override { g_.setSheetCount(count); }
    void setSheetName(int sheet, const QString& name) override { g_.setSheetName(sheet, name); }
    void setColWidth(int col, double units) override { g_.setColWidth(col, units); }
    QString Text(int col, int row) const override { return g_.Text(col, row); }
    void setText(int col, int row, const QString& text) override { g_.setText(col, row, text); }
    void setRowTexts(int row, const QString* texts, int count) override { g_.setRowTexts(row, texts, count); }
    void setCellType(int col, int row, kvr::grid::CellType type) override { g_.setCellType(col, row, type); }
    QImage Picture(int col, int row) const override { return g_.Picture(col, row); }
    void setPicture(int col, int row, const QImage& picture) override { g_.setPicture(col, row, picture); }
    QColor BackColor(int col, int row) const override { return g_.BackColor(col, row); }
    void setBackColor(int col, int row, const QColor& colour) override { g_.setBackColor(col, row, colour); }
    void setComboColumn(int col, const QStringList& entries) override { g_.setComboColumn(col, entries); }
    void setNumberColumn(int col) override { g_.setNumberColumn(col); }
    void setFreeTextColumn(int col) override { g_.setFreeTextColumn(col); }
    void setPictureScaledColumn(int col, bool scaled) override { g_.setPictureScaledColumn(col, scaled); }
    void sortAllRows(int col, kvr::grid::SortOrder order) override { g_.sortAllRows(col, order); }
    kvr::grid::SortOrder SortKeyOrder() const override { return g_.SortKeyOrder(); }
    int SearchCol(int col, int firstRow, int lastRow, const QString& text, int flags) const override {
        return g_.SearchCol(col, firstRow, lastRow, text, flags);
    }
    int ActiveRow() const override { return g_.ActiveRow(); }
    void setActiveCell(int col, int row) override { g_.setActiveCell(col, row); }
    void showCellCentred(int col, int row) override { g_.showCellCentred(col, row); }
    void setReDraw(bool on) override { g_.setReDraw(on); }
    int SelBlockCol() const override { return g_.SelBlockCol(); }
    int SelBlockRow() const override { return g_.SelBlockRow(); }
    int SelBlockCol2() const override { return g_.SelBlockCol2(); }
    int SelBlockRow2() const override { return g_.SelBlockRow2(); }
    bool IsBlockSelected() const override { return g_.IsBlockSelected(); }
    int SelectionCount() const override { return g_.SelectionCount(); }
    bool GetSelection(int index, int& col1, int& row1, int& col2, int& row2) const override {
        return g_.GetSelection(index, col1, row1, col2, row2);
    }
    void setSelBackColor(const QColor& colour) override { g_.setSelBackColor(colour); }

private:
    G& g_;
};

// One item of a popup menu: an id above 0 with its text (ticked or not), or
// a separator.
struct MenuEntry {
    int id = 0;
    std::string text;
    bool ticked = false;
    bool separator = false;
    bool operator==(const MenuEntry&) const = default;
};

// The popup menu at the mouse pointer and the program's colour chooser.
class CadDialogUi {
public:
    virtual ~CadDialogUi() = default;
    // The id chosen, 0 when the menu was dismissed. An empty menu shows nothing.
    virtual int popupMenu(const std::vector<MenuEntry>& entries) = 0;
    // The colour chosen (0x00BBGGRR) starting on `initial`, none when cancelled.
    virtual std::optional<int32_t> chooseColour(int32_t initial) = 0;
};

// Program colours (0x00BBGGRR) as the grid's colours and back; an invalid
// colour reads as white.
QColor gridColour(int32_t colour);
int32_t programColour(const QColor& colour);
inline constexpr int32_t White = 16777215;
inline constexpr int32_t Blue = 16711680;

// A column of the dialogs' grids: its heading and its width in the grid's units.
struct GridColumn {
    const char* heading;
    double width;
};

// One row and the given columns, each with its heading and width.
void setUpColumns(CadDialogGrid& grid, std::span<const GridColumn> columns);

// A picture the program carries ("BULBON", "MODELOFF", ...), read from its
// bytes each time; raises error 53 for a picture it does not carry.
QImage customPicture(const std::string& name);

}  // namespace dwg_import
