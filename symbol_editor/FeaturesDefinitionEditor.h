#pragma once
// "Feature Definition Editor": one feature symbol file's point symbols and
// line styles, each drawn to scale on the canvas and listed stroke by stroke
// in the segment table. The symbol picker and the kind buttons on top, the
// tool bar, the canvas with its scroll bars, the sliding divider, the table
// and the status line below. The caller hands over the symbol file and,
// when it has one, the presentation file that should name it, then the
// symbol to show first, and shows the window modally.
#include <QDialog>
#include <QPointF>
#include <array>
#include <functional>
#include <memory>
#include <string>

#include "CanvasView.h"
#include "EditorDocument.h"
#include "EditorSettings.h"
#include "SymbolTools.h"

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

namespace Lib_Autocad {
class BlockChooser;
}
namespace kvr::plan {
class PictureBox;
}
namespace kvr::ui {
class KvrGrid;
}

namespace symbol_editor {

class SymbolCanvas;
class GridRows;
class RubberBandOverlay;
class ReportChooser;
class ReportPrintService;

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
    // ---- Canvas tools ----
    void Toolbar1_ButtonClick(QAction* button);
    void MNU_Display_Zoom_Click();
    // Mouse events on the canvas in drawing units; buttons 1 left, 2 right, 4 middle.
    void drawing_MouseDown(int button, double x, double y);
    void drawing_MouseMove(int buttons, double x, double y);
    void drawing_MouseUp(int button, double x, double y);
    void drawing_Click();
    void drawing_DblClick();
    void MNU_Settings_Snap_Radius_Click();
    // The window shown and the grid as Snap to Grid reads them.
    GridWindow gridWindow() const;
    RubberBandOverlay& overlay() { return *overlay_; }

    // ---- Edit commands ----
    void MNU_Edit_Undo_Click();
    void MNU_Edit_Cut_Click();
    void MNU_Edit_Copy_Click();
    void MNU_Edit_Paste_Click();
    void MNU_Edit_Clear_Click();
    void MNU_Edit_SelectAll_Click();
    void MNU_Edit_Insert_Click();
    void MNU_Edit_Delete_Click();
    // 0 Rotate 90 Clockwise, 1 Rotate 90 Anti Clockwise.
    void Mnu_Temp_Click(int index);
    void MNU_Norm_Click();
    void MNU_Edit_Shift_Click();
    // True when the segment table (or its cell editor) has the focus.
    bool tableHasFocus() const;

    // ---- Report, printer and DXF blocks ----
    void MNU_FIle_PrintSetup_Click();
    void MNU_Settings_Fonts_Click();
    void MNU_Settings_Margins_Click();
    void MNU_Settings_Format_Click();
    void MNI_Import_DXF_Click();
    // File > Print with the print dialog's choice and the grid print service.
    void printReports(ReportChooser& chooser, ReportPrintService& service);
    // File > Print: "Print Features" chooses, the print dialog prints.
    void MNU_File_Print_Click();
    // Display > Grid Setup: the grid's spacings, origin, style and colour.
    void MNU_Display_GridSetup_Click();
    // The chooser Import from DXF shows (the block dialog unless a test sets another).
    std::function<std::unique_ptr<Lib_Autocad::BlockChooser>()> blockChooser;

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

    // Canvas tool state.
    int toolMode = 0;  // 0 Select (also Add Line and Delete Line), 1 Zoom, 36 Pan, 69 Zoom Realtime
    bool addingLine = false;
    int lastButton = 0;
    float cursorX = 0, cursorY = 0;
    float chainX = 0, chainY = 0;
    bool zoomCornerSet = false;
    double anchorX = 0, anchorY = 0;
    int moveSkip = 0;
    float lastPointerY = 0;
    // The undo record of the table commands and the last shift confirmed.
    UndoRecord undo;
    double shiftByX = 0, shiftByY = 0;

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
    QAction *MNU_Edit_Undo = nullptr, *MNU_Edit_Cut = nullptr, *MNU_Edit_Copy = nullptr, *MNU_Edit_Paste = nullptr,
            *MNU_Edit_Clear = nullptr, *MNU_Edit_SelectAll = nullptr, *MNU_Edit_Insert = nullptr,
            *MNU_Edit_Delete = nullptr, *MNU_Edit_Shift = nullptr, *MNU_Norm = nullptr;
    std::array<QAction*, 2> Mnu_Temp{};
    QAction *MNU_File_New = nullptr, *MNU_File_Open = nullptr, *MNU_File_Save = nullptr, *MNU_Save_As = nullptr,
            *MNU_File_Merge = nullptr, *MNU_File_Print = nullptr, *MNU_File_PrintSetup = nullptr,
            *MNU_File_ImportDXF = nullptr, *MNU_File_Close = nullptr, *MNU_File_Exit = nullptr;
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
    void buildEditMenu(QMenu* edit);
    // The canvas tools' closing state: the Select button pressed, the others released.
    void showSelectTool();
    // A point of the canvas in drawing units.
    QPointF toDrawing(QPointF pixel) const;
    void endChainDrawing();
    // Reads the selection's rows as the undo record saves them.
    std::vector<std::array<float, 4>> savedSelectionRows() const;
    void writeRowValues(int row, int firstCol, int lastCol, const std::array<float, 4>& v);
    void refillTable(int entry);

    std::unique_ptr<GridRows> rows_;
    std::unique_ptr<kvr::plan::PictureBox> picture_;
    std::unique_ptr<RubberBandOverlay> overlay_;
    bool pendingOpen_ = false;
    bool filling_ = false;
    bool draggingBar_ = false;
};

}  // namespace symbol_editor
