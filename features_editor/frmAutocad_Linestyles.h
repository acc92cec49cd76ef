#pragma once
// The linetype import dialog: linetypes of a .lin file or a drawing on the
// left (ticked or selected rows are added), the registered CAD line styles
// of a LineCad file on the right (renamed, re-described or deleted through
// a pop-up menu). Closing asks to save when anything changed.
#include <QDialog>

#include "AutocadLinestylesDoc.h"

class QTreeWidget;
class QToolButton;
class QPushButton;
class QMenu;
class QTreeWidgetItem;

class frmAutocad_Linestyles : public QDialog {
    Q_OBJECT
public:
    explicit frmAutocad_Linestyles(QWidget* parent = nullptr);

    void setFeat_DataFile(const std::string& file) { doc.setFeat_DataFile(file); }
    void setFile_Name(const std::string& file);
    bool OK_Pressed() const { return doc.OK_Pressed(); }

    // File > Open with a chosen file (the chooser's answer).
    void openFile();
    void FillList(const std::string& file);
    void Add_LineStyles_Click();
    void DeleteExitingLine_Click();
    // The pop-up menu's commands on a right-hand row: 1 rename, 2 new description, 3 delete.
    void existingListCommand(int row, int item);
    void CancelButton_Click();

    features_editor::AutocadLinestylesDoc doc;
    QTreeWidget* Lines_ListView = nullptr;
    QTreeWidget* Existing_List = nullptr;
    QToolButton* Add_LineStyles = nullptr;
    QToolButton* DeleteExitingLine = nullptr;
    QPushButton* CancelButton = nullptr;
    QMenu* MNU_FILE_TOP = nullptr;

protected:
    void reject() override { CancelButton_Click(); }

private:
    void fillLeft();
    void fillRight();
    void leftChanged();
    void showExistingMenu(const QPoint& pos);
    bool filling_ = false;
};
