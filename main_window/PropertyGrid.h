#pragma once
// The property grid of the side panel: the colouring, opacity, grid and
// parts of the model selected in the model list, each changed in place.
// Rows and edits are PropertyGridRows'; this class puts them on the
// program's spreadsheet grid, folds the three groups and picks the two
// colours. The group buttons and the Yes/No lists are widgets in their cells.
#include <QObject>

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

class QWidget;
namespace kvr::ui {
class SpreadGrid;
}

class PropertyGrid : public QObject {
    Q_OBJECT
public:
    explicit PropertyGrid(kvr::ui::SpreadGrid* grid);

    // Three columns and 20 rows with their headings: the group buttons'
    // column, the names' column as wide as the longest name, and the values'
    // column taking the rest.
    void layoutPropertyGrid();
    // The narrowest the grid can be with every name and a Yes/No list or a
    // number of eight digits whole in its row (pixels, frame and scroll bar
    // included).
    int minimumWidth() const;
    // The rows of model m of display d; nothing changes when there is no such model.
    void fillPropertyGrid(int d, int m);
    // Clears every cell, its contents and formatting (buttons and lists
    // included); the rows and their hidden state stay.
    void clearCells();
    // The header rows of the last fill (0 before the first).
    int16_t hdrA() const { return hdrA_; }
    int16_t hdrB() const { return hdrB_; }
    int16_t hdrC() const { return hdrC_; }

    // The grid's events: a group button, a double-click (the colour rows
    // pick a colour), a cell leaving editing with its text.
    void ButtonClicked(int col, int row);
    void DblClick(int col, int row);
    void EditMode(int col, int row, const std::string& text);

    // The colour chooser: the chosen colour, nothing when cancelled.
    std::function<std::optional<int32_t>(int32_t initial, QWidget* owner)> pickColour;

private:
    void setCell(int row, int col, const std::string& text, bool bold, bool editable);
    // Whether a cell (row and column from 0) shows its colour only.
    bool isSwatch(int row, int col) const;
    kvr::ui::SpreadGrid* grid_;
    std::vector<int> swatchRows_;  // rows from 1
    int16_t hdrA_ = 0, hdrB_ = 0, hdrC_ = 0;
    bool filling_ = false;
};
