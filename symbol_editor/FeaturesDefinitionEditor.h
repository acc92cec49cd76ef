#pragma once
// "Feature Definition Editor": one feature symbol file's point symbols and
// line styles, each drawn to scale on the canvas and listed stroke by stroke
// in the segment table. The symbol picker and the kind buttons on top, the
// tool bar, the canvas with its scroll bars, the sliding divider, the table
// and the status line below. The caller hands over the symbol file and,
// when it has one, the presentation file that should name it, then the
// symbol to show first, and shows the window modally.
#include <QDialog>
#include <array>
#include <memory>
#include <string>

#include "CanvasView.h"
#include "EditorDocument.h"
#include "EditorSettings.h"

class QAction;
class QComboBox;
class QFrame;
class QLabel;
class QLineEdit;
class QMenu;
class QMenuBar;
class QRadioButton;
class QScrollBar;
class QToolBar;
class QWidget;

namespace kvr::plan {
class PictureBox;
}
namespace kvr::ui {
class KvrGrid;
}

namespace symbol_editor {

class SymbolCanvas;
class GridRows;

inline constexpr const char* InitWithNewFeature = "Init with New Feature";

class FeaturesDefinitionEditor : public QDialog {
    Q_OBJECT
public:
    explicit FeaturesDefinitionEditor(QWidget* parent = nullptr);
    ~FeaturesDefinitionEditor() override;

    // ---- Entry: the two files, read at the first show ----
    void setFiles(const std::string& symbolFile, const std::string& presentationFile);
    void Set_InitalValue(const std::string& value);
    // Replaces the document with another file at once (asking first about
    // unsaved changes); nothing for an empty or missing path.
    void Set_featDataFile(const std::string& path);

    // ---- File (the symbol file) ----
    bool ReadFeatureFile();
    // Save: true when the file was written.
    bool MNU_File_Save_Click();
    bool MNU_Save_As_Click();
    bool NewDocument();
    void MNU_File_Open_Click();
    void MNU_File_Merge_Click();

    // ---- Document ----
    void FeatureList_Click();
    void StoreTableInFeature(int p);
    void AddFeature(std::string& name, bool saveAsMode);
    void MNU_Feature_SaveAs_Click();
    void MNU_Feature_Delete_Click();
    void FeatureList_LostFocus();
    void ApplyInitialValue();
    void ChooseHighlightColour();
    // The divider dropped at a height measured from the window's top.
    void SetDivisionRatio(double windowY);
    // The table's row as the canvas reads it.
    bool ReadTableRow(int row, RowValues& values) const;
    void setKindButtons(bool line);

    // ---- Window ----
    void LayoutPass();
    void RedrawCanvas();
    void ZoomExtents();
    void ZoomToWindow(double left, double bottom, double right, double top);
    void ZoomPrevious();
    void wheelTurned(int delta);
    void MNU_Display_Redraw_Click();
    void MNU_Display_Grid_Click();
    void MNU_Display_DrawColour_Click();
    // The close questions; false keeps the window open.
    bool QueryUnload();
    // The settings as the window holds them, and back.
    EditorSettings currentSettings() const;
    void applySettings(const EditorSettings& s);

    EditorDocument doc;
    std::unique_ptr<CanvasView> canvas;

    std::string currentFile;
    std::string previousFile;
    std::string presentationFile;
    std::string initialSymbolName;
    bool fileModified = false;
    bool tableChanged = false;
    bool otherFileInUse = false;
    float divisionRatio = 0.5f;
    double workAreaTop = 0;
    double workAreaHeight = 1;
    double snapRadius = 0.05;
    bool snap = true;
    bool snapToGrid = true;
    int16_t gridType = 1;
    bool gridAtZero = true;
    uint32_t gridColour = 0;
    double gridSpacingX = 0.1, gridSpacingY = 0.1;
    bool gridShowSpacing = false;

    // Controls.
    QMenuBar* menuBar = nullptr;
    QWidget* ControlBar = nullptr;
    QComboBox* FeatureList = nullptr;
    QRadioButton* PointFeatOpt = nullptr;
    QRadioButton* LineFeatOpt = nullptr;
    QWidget* Toolbar = nullptr;
    QToolBar* Toolbar1 = nullptr;
    SymbolCanvas* drawing = nullptr;
    QScrollBar* drawScrollH = nullptr;
    QScrollBar* drawScrollV = nullptr;
    QFrame* EditBar = nullptr;
    kvr::ui::KvrGrid* numbersGrid = nullptr;
    QWidget* StatusBar = nullptr;
    QLabel* MessagePanel = nullptr;
    QWidget* CoordsPanel = nullptr;
    QLabel* ELabel = nullptr;
    QLabel* NLabel = nullptr;
    QLineEdit* CoordsE = nullptr;
    QLineEdit* CoordsN = nullptr;

    // Menus.
    QAction *MNU_File_New = nullptr, *MNU_File_Open = nullptr, *MNU_File_Save = nullptr, *MNU_Save_As = nullptr,
            *MNU_File_Merge = nullptr, *MNU_File_Print = nullptr, *MNU_File_PrintSetup = nullptr,
            *MNU_File_ImportDXF = nullptr, *MNU_File_Close = nullptr, *MNU_File_Exit = nullptr;
    std::vector<QAction*> editCommands;
    QAction *MNU_Feature_Select = nullptr, *MNU_Feature_New = nullptr, *MNU_Feature_SaveAs = nullptr,
            *MNU_Feature_Delete = nullptr, *MNU_Feature_Point = nullptr, *MNU_Feature_Line = nullptr;
    QAction *MNU_Display_Redraw = nullptr, *MNU_Display_Zoom = nullptr, *MNU_Display_Unzoom = nullptr,
            *MNU_Display_ZoomPrevious = nullptr, *MNU_Display_Grid = nullptr, *MNU_Display_GridSetup = nullptr,
            *MNU_Display_DrawColour = nullptr, *MNU_Display_Drawing = nullptr, *MNU_Display_Table = nullptr,
            *MNU_Display_Toolbar = nullptr, *MNU_Display_Status = nullptr, *MNU_Display_ShowCentre = nullptr,
            *MNU_Display_IP = nullptr, *MNU_Display_Coords = nullptr;
    QAction *MNU_Settings_SaveSettings = nullptr, *MNU_Settings_Snap = nullptr, *MNU_Settings_Snap2Grid = nullptr,
            *MNU_Settings_Snap_Radius = nullptr, *MNU_Settings_Fonts = nullptr, *MNU_Settings_Margins = nullptr,
            *MNU_Settings_Format = nullptr;
    QAction *MNU_Help_About = nullptr;
    // Tool buttons: Select, Zoom, Zoom Realtime, Pan, Add Line, Delete Line (their tools come
    // with the canvas tools), Zoom Extents, Save and Delete feature.
    QAction *SelectButton = nullptr, *ZoomButton = nullptr, *ZoomRealTime = nullptr, *Pan = nullptr,
            *AddButton = nullptr, *delteButton = nullptr, *UnzoomButton = nullptr, *saveButton = nullptr,
            *kill = nullptr;

    GridRows& rows() { return *rows_; }
    kvr::plan::PictureBox& picture() { return *picture_; }
    // Recreates the canvas picture at the canvas's size.
    void resizePicture();

public slots:
    void reject() override;

protected:
    void showEvent(QShowEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void buildMenus();
    void buildControls();
    void firstActivation();
    void emptyTable();
    void refreshFeatureList();
    void selectEntry(int index);
    void setBars(const std::pair<ScrollBarSettings, ScrollBarSettings>& bars);
    void placeStatusPanels();
    std::vector<RowValues> completeRows() const;

    std::unique_ptr<GridRows> rows_;
    std::unique_ptr<kvr::plan::PictureBox> picture_;
    bool pendingOpen_ = false;
    bool filling_ = false;
    bool draggingBar_ = false;
};

}  // namespace symbol_editor
