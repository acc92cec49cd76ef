#pragma once
// A grid of the tests' own over a SpreadModel (selection, active cell and
// editors as plain state), a popup menu and colour chooser that answer from
// a script, layer and entity records made by hand, and the tables of the
// sample drawing read through CadSource.
#include <gtest/gtest.h>

#include <deque>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "CadDialogGrid.h"
#include "Lib_CADLayers.h"
#include "SpreadModel.h"

namespace cadtest {

using dwg_import::GridBlock;
using dwg_import::MenuEntry;

class FakeGrid {
public:
    kvr::grid::SpreadModel m;
    std::vector<GridBlock> blocks;  // the selection, last block last
    int activeCol = 1, activeRow = 1;
    QColor selBack;
    std::vector<QColor> selBackHistory;
    std::map<int, QStringList> combos;
    std::set<int> numberCols, freeCols, scaledCols;
    int centredRow = 0;

    int MaxCols() const { return m.MaxCols(); }
    void setMaxCols(int c) { m.setMaxCols(c); }
    int MaxRows() const { return m.MaxRows(); }
    void setMaxRows(int r) { m.setMaxRows(r); }
    void setSheetCount(int c) { m.setSheetCount(c); }
    void setSheetName(int s, const QString& n) { m.setSheetName(s, n); }
    void setColWidth(int c, double units) { m.setColWidthTwips(c, units * 120); }
    QString Text(int c, int r) const { return m.Text(c, r); }
    void setText(int c, int r, const QString& t) { m.setText(c, r, t); }
    void setRowTexts(int r, const QString* t, int n) { m.setRowTexts(r, t, n); }
    void setCellType(int c, int r, kvr::grid::CellType t) { m.setCellType(c, r, t); }
    QImage Picture(int c, int r) const { return m.Picture(c, r); }
    void setPicture(int c, int r, const QImage& p) { m.setPicture(c, r, p); }
    QColor BackColor(int c, int r) const { return m.BackColor(c, r); }
    void setBackColor(int c, int r, const QColor& col) { m.setBackColorRange(c, r, c, r, col); }
    void setComboColumn(int c, const QStringList& e) { combos[c] = e; }
    QStringList comboList(int c) const { return combos.count(c) ? combos.at(c) : QStringList(); }
    void setNumberColumn(int c) { numberCols.insert(c); }
    void setFreeTextColumn(int c) { freeCols.insert(c); }
    void setPictureScaledColumn(int c, bool s) { s ? (void)scaledCols.insert(c) : (void)scaledCols.erase(c); }
    void sortAllRows(int c, kvr::grid::SortOrder o) { m.sortRows({c, o, 0, kvr::grid::SortOrder::None}); }
    kvr::grid::SortOrder SortKeyOrder() const { return m.sheet().sortOrder; }
    int SearchCol(int c, int first, int last, const QString& t, int) const {
        for (int r = std::max(first, 1); r <= (last < 0 ? MaxRows() : last); ++r)
            if (QString::compare(Text(c, r), t, Qt::CaseInsensitive) == 0) return r;
        return -1;
    }
    int ActiveRow() const { return activeRow; }
    void setActiveCell(int c, int r) {
        activeCol = c;
        activeRow = r;
    }
    void showCellCentred(int, int r) { centredRow = r; }
    void setReDraw(bool on) { m.setReDraw(on); }
    GridBlock selected() const { return blocks.empty() ? GridBlock{activeCol, activeRow, activeCol, activeRow} : blocks.back(); }
    int SelBlockCol() const { return selected().col1; }
    int SelBlockRow() const { return selected().row1; }
    int SelBlockCol2() const { return selected().col2; }
    int SelBlockRow2() const { return selected().row2; }
    bool IsBlockSelected() const { return !blocks.empty(); }
    int SelectionCount() const { return static_cast<int>(blocks.size()); }
    bool GetSelection(int i, int& c1, int& r1, int& c2, int& r2) const {
        if (i < 0 || i >= SelectionCount()) return false;
        const GridBlock& b = blocks[static_cast<size_t>(i)];
        c1 = b.col1, r1 = b.row1, c2 = b.col2, r2 = b.row2;
        return true;
    }
    void setSelBackColor(const QColor& c) {
        selBack = c;
        selBackHistory.push_back(c);
    }
    // The user's click on a cell: it becomes active and alone selected.
    void clickCell(int c, int r) {
        setActiveCell(c, r);
        blocks = {{c, r, c, r}};
    }
    void select(int c1, int r1, int c2, int r2) { blocks = {{c1, r1, c2, r2}}; }

    // The row whose first column reads `text` (0 when none).
    int rowOf(const QString& text) const {
        for (int r = 1; r <= MaxRows(); ++r)
            if (Text(1, r) == text) return r;
        return 0;
    }
};

class ScriptedUi final : public dwg_import::CadDialogUi {
public:
    std::deque<int> menuAnswers;
    std::deque<std::optional<int32_t>> colourAnswers;
    std::vector<std::vector<MenuEntry>> menus;
    std::vector<int32_t> colourStarts;

    int popupMenu(const std::vector<MenuEntry>& entries) override {
        menus.push_back(entries);
        if (menuAnswers.empty()) {
            ADD_FAILURE() << "a menu nobody answered";
            return 0;
        }
        const int id = menuAnswers.front();
        menuAnswers.pop_front();
        return id;
    }
    std::optional<int32_t> chooseColour(int32_t initial) override {
        colourStarts.push_back(initial);
        if (colourAnswers.empty()) {
            ADD_FAILURE() << "a colour chooser nobody answered";
            return std::nullopt;
        }
        auto c = colourAnswers.front();
        colourAnswers.pop_front();
        return c;
    }
};

// A layer as a reader adds it (visible, in the model, width 0.2).
Lib_CADLayers::KVR_Layers layer(const std::string& name, int32_t colour = 7, bool visible = true,
                                const std::string& lineType = "CONTINUOUS");
// CadLayerTable made from the layers, under their keys.
void setLayers(const std::vector<Lib_CADLayers::KVR_Layers>& layers);
// An entity record under kind and handle.
Lib_CADLayers::CAD_Layer_Data entity(const std::string& kind, const std::string& handle, const std::string& layer,
                                     int32_t colour = -1, int16_t brk = 0, const std::string& lineType = "BYLAYER");
// CadEntityEditTable (and the program's CadEntityTable) made from the records.
void setEntities(const std::vector<Lib_CADLayers::CAD_Layer_Data>& records);

// The sample drawing (samples/job/Coord/drawing.dxf) read through CadSource
// into CadLayerTable, the program's CadEntityTable, the layers in use and
// CadEntityEditTable, as the importer fills them.
void loadSampleDrawingTables();

// The picture a program resource gives, to compare cells with.
QImage picture(const char* name);

}  // namespace cadtest
