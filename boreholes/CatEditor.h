#pragma once
// The categories editor: the earthwork categories of the materials database
// with their types (Excavation, Deposition, Compaction, Disposal, Imported
// fill) and a normal and a highlight colour each; add, delete, recolour,
// print and save. Close closes the editor only, after asking to save changes.
#include <QMainWindow>
#include <QPointer>

#include <functional>
#include <string>
#include <vector>

#include "MaterialsDatabase.h"

class QAction;
class QLabel;
class QListWidget;
class QPushButton;
class AddMatCatDlg;

class CatEditor : public QMainWindow {
    Q_OBJECT
public:
    // Becomes the host of the shared dialogs (HostForm) and reads the
    // database (telling the user when the file is missing). The host it
    // replaced is put back when the editor goes.
    explicit CatEditor(QWidget* parent = nullptr);
    ~CatEditor() override;

    const std::vector<MaterialsDatabase::Category>& categories() const { return categories_; }
    bool changed() const { return changed_; }
    int selected() const;
    void select(int row);

    // Applies the ticked types to the selected category, with the default
    // colours following a change between the red and the green kinds.
    void applyTypes();
    void changeColours();
    void addCategory();
    void deleteCategory();
    // Writes the categories; false when the write failed.
    bool save();
    void print();

    // The colour choice of the two colours (tests answer it): true when confirmed.
    std::function<bool(std::vector<int32_t>& colours)> chooseColours;
    // The name entry shown modally (tests fill it): set up by the editor.
    std::function<bool(AddMatCatDlg& dialog)> showNameDialog;

    QListWidget* MatCatList = nullptr;
    QListWidget* TypeList = nullptr;
    QLabel* NormColr = nullptr;
    QLabel* HghLtClr = nullptr;
    QPushButton* Command1 = nullptr;
    QPushButton* AddButt = nullptr;
    QPushButton* DelButt = nullptr;
    QAction* Mnu_File_Save = nullptr;
    QAction* Mnu_File_Close = nullptr;
    QAction* Mnu_File_Print = nullptr;
    QAction* Mnu_File_PrinterSetup = nullptr;
    QAction* Mnu_Edit_AddCat = nullptr;
    QAction* Mnu_Edit_DelCat = nullptr;

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    void showCategory();
    void paintColours();

    std::vector<MaterialsDatabase::Category> categories_;
    bool changed_ = false;
    bool showing_ = false;
    QPointer<QWidget> previousHost_;
};
