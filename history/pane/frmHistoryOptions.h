#pragma once
// "History Options": for every event group and type, whether its events are
// shown in the history list, recorded and archived, and the colour of their
// Event cell. Groups open collapsed; a click on a group's name (or its
// expander) opens or closes it; a tick on a group row ticks all its rows; a
// click on a Colour cell opens the colour chooser; the right-click menu
// ticks, clears or inverts a column on every row, the hidden ones included.
// OK writes every row to "kvr.ini" and the table; Cancel changes nothing.
#include <QDialog>
#include <array>

class QPushButton;
class QTreeWidget;
class QTreeWidgetItem;

namespace Lib_History {

class frmHistoryOptions : public QDialog {
    Q_OBJECT
public:
    explicit frmHistoryOptions(QWidget* parent = nullptr);

    bool OK_Pressed() const { return okPressed_; }
    // Fills the grid from HistoryEventOptions and the expanded flags.
    void fillGrid(int ignored = 0);
    // Grid columns: 0 the group name (group rows), 1 the type text (type
    // rows), 2 Show, 3 Record, 4 Archive, 5 Colour.
    static constexpr int ColShow = 2, ColRecord = 3, ColArchive = 4, ColColour = 5;
    // The right-click commands 1..11 (4 and 8 are separators).
    void runMenuCommand(int command);
    // A click on a cell (the user's).
    void cellClicked(QTreeWidgetItem* row, int column);
    // Every row in order (group rows with their type rows after them).
    std::vector<QTreeWidgetItem*> rows() const;
    bool expanded(int group) const { return group >= 0 && group <= 22 && expanded_[static_cast<size_t>(group)]; }

    QTreeWidget* fpSpread1;
    QPushButton* OKButton;
    QPushButton* CancelButton;

private:
    void okClicked();
    void itemChanged(QTreeWidgetItem* row, int column);
    void setExpanded(int group, bool open);
    std::array<bool, 23> expanded_{};
    bool busy_ = false;
    bool okPressed_ = false;
};

}  // namespace Lib_History
