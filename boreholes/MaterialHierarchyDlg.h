#pragma once
// The reclassification priorities: the ordered list of material names kept in
// section "material hierarchy" of "kvr.ini" (highest priority first). Items
// move with Up and Down or by dragging them onto the row under the pointer;
// names are added from the materials editor's list and removed; OK stores
// the list.
#include <QDialog>

#include <string>
#include <vector>

class QComboBox;
class QLabel;
class QListWidget;
class QPushButton;
class HierarchyList;

class MaterialHierarchyDlg : public QDialog {
    Q_OBJECT
public:
    // `choices`: the names the add list offers.
    MaterialHierarchyDlg(const std::vector<std::string>& choices, QWidget* parent = nullptr);
    ~MaterialHierarchyDlg() override;

    std::vector<std::string> names() const;
    // Moves the selected item one place up or down.
    void moveUp();
    void moveDown();
    // Moves item `from` to position `to` (nothing when either is outside the list).
    void moveItem(int from, int to);
    // Where a drop at this point of the list's viewport puts the dragged item:
    // the row under the pointer, -1 when there is none.
    int dropRow(const QPoint& viewportPoint) const;
    void showAddControls(bool show);
    // Inserts the chosen add-list name above the selection (at the end without one).
    void addChosen();
    void removeSelected();
    // Stores the list and closes; false (and open) when the write failed.
    bool store();

    QListWidget* MaterialList = nullptr;
    QPushButton* UpButton = nullptr;
    QPushButton* DownButton = nullptr;
    QPushButton* AddButton = nullptr;
    QComboBox* AddList = nullptr;
    QPushButton* AddOKButton = nullptr;
    QPushButton* AddCancelButton = nullptr;
    QPushButton* RemoveButton = nullptr;
    QPushButton* OKButton = nullptr;
    QPushButton* CancelButton = nullptr;

private:
    void followSelection();
};
