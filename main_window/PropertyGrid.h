#pragma once
// The property grid of the side panel: the colouring, opacity, grid and
// parts of the model selected in the model list, each changed in place.
// Rows and edits are PropertyGridRows'; this class puts them on the grid,
// folds the three groups and picks the two colours.
#include <QObject>

#include <cstdint>
#include <functional>
#include <optional>

class QTableWidget;
class QWidget;

class PropertyGrid : public QObject {
    Q_OBJECT
public:
    explicit PropertyGrid(QTableWidget* grid);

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
    QTableWidget* grid_;
    int16_t hdrA_ = 0, hdrB_ = 0, hdrC_ = 0;
    bool filling_ = false;
};
