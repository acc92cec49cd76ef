#pragma once
// The borehole editor: a modeless tool window that steps through the rows of
// the borehole table and edits each one's layers (material, index, depth),
// its trial-pit flag and its total depth, with a column picture of the layers
// in their materials' colours. It edits the table in memory; File > Save and
// Save As hand the writing to its owner through dataChanged and SaveAs.
#include <QMainWindow>
#include <QPointer>

#include <array>
#include <string>
#include <vector>

#include "BoreholeGrid.h"

class QAction;
class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QMenu;
class QPushButton;
class QTableWidget;
class ColumnPicture;

class BoreholeEditor : public QMainWindow {
    Q_OBJECT
public:
    explicit BoreholeEditor(QWidget* parent = nullptr);
    ~BoreholeEditor() override;

    // Fills the borehole list from the table (full names, then "Boundary
    // point n") and shows the first entry; the grid shown before is dropped.
    void fillBoreholeList();
    // Stores the grid into the table row shown.
    void saveGrid();
    // The table row shown, from 1; 0 before the first.
    int32_t currentBorehole() const { return current_; }

    // The grid's rows and the total depth, as the user sees them.
    std::vector<boreholes::GridRow> gridRows() const;
    // The rows with each layer's top in the Depth column, whichever display
    // the column shows: what is stored, drawn and checked.
    std::vector<boreholes::GridRow> topRows() const;
    // Switches the Depth column between the tops of the layers (item 0) and
    // their thicknesses (item 1), moving the Settings menu's check mark; the
    // item that carries the mark does nothing.
    void setDepthDisplay(int item);
    boreholes::DepthDisplay depthDisplay() const { return depthDisplay_; }
    void setCell(int row, int column, const std::string& text);
    std::vector<boreholes::PictureBox> pictureBoxes() const;
    // Reads the grid's material list from the materials database again.
    void refillMaterialList();
    const std::vector<boreholes::GridMaterial>& gridMaterials() const { return gridMaterials_; }

    QComboBox* BoreholeList = nullptr;
    QPushButton* downButton = nullptr;
    QPushButton* upButton = nullptr;
    QLabel* boreholeCoords = nullptr;
    QCheckBox* chkTPit = nullptr;
    QTableWidget* depthsGrid = nullptr;
    ColumnPicture* holePic = nullptr;
    QLineEdit* totaldepthBox = nullptr;
    QPushButton* CloseButton = nullptr;
    QAction* MNU_File_Save = nullptr;
    QAction* MNU_File_SaveAs = nullptr;
    QAction* MNU_File_Close = nullptr;
    QAction* MNU_Edit_cut = nullptr;
    QAction* MNU_Edit_Copy = nullptr;
    QAction* MNU_Edit_Paste = nullptr;
    QAction* MNU_Edit_Clear = nullptr;
    QAction* MNU_Edit_SelectAll = nullptr;
    QAction* MNU_Edit_Insert = nullptr;
    QAction* MNU_Edit_Delete = nullptr;
    QAction* MNU_Edit_Materials = nullptr;
    // The Settings menu is hidden: the depth displays are reached only by code.
    QMenu* MNU_Settings = nullptr;
    std::array<QAction*, 2> MNU_Settings_Depths{};

    // The grid's edit commands.
    void cut();
    void copy();
    void paste();
    void clearSelection();
    void insertRows();
    void deleteRows();

signals:
    void dataChanged();
    void SaveAs();

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    void showBorehole(int listIndex);
    void setGridRows(const std::vector<boreholes::GridRow>& rows);
    void cellChanged(int row, int column);
    void keepBlankLastRow();
    void redrawPicture();
    void editMaterials(const std::string& newMaterial);
    void save(bool saveAs);
    void endEdit();

    // The rows 1 to R the depth displays convert: those up to the last row
    // with any text (at least one).
    int depthRowCount() const;
    void showDepthColumn(const std::vector<std::string>& depths);

    int32_t current_ = 0;
    bool loading_ = false;
    boreholes::DepthDisplay depthDisplay_ = boreholes::DepthDisplay::FromTop;
    std::vector<boreholes::GridMaterial> gridMaterials_;
};
