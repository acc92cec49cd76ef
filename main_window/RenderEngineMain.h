#pragma once
// The program's main window: a multiple-document window whose children are
// the 3D displays, with the menus, the tool bars, the side panel (model list,
// property grid, navigation panel, position boxes), the section strip and the
// status bar. Its load reads the display settings; its File menu makes
// displays and opens, imports, removes and saves models (FileMenuCommands);
// its close (or File > Exit) removes every display and writes "render.ini".
#include <QMainWindow>
#include <QPointer>

#include <array>
#include <functional>
#include <memory>
#include <string>

#include "FileMenuCommands.h"

class QAbstractButton;
class SectionStrip;
class DriveThroughDlg;
class QAction;
class QComboBox;
class QFrame;
class QLabel;
class QLineEdit;
class QMdiArea;
class QMenu;
class QToolBar;
class ProgressDlg;
class StatusProgometer;
class KVR_About;
class ChangeLayer3D;
class EnvironmentSettings;
class ModelSettings;
class ShaderSettings;
class NavigationButtons;
class PropertyGrid;
namespace kvr::ui {
class SpreadGrid;
}

class RenderEngineMain : public QMainWindow, public FileMenuCommands::MainWindowView {
    Q_OBJECT
public:
    explicit RenderEngineMain(QWidget* parent = nullptr);
    ~RenderEngineMain() override;

    QMdiArea* mdiArea() const { return mdi_; }

    // The window's load: runs once, before it is first shown.
    void Form_Load();

    // Opens a model into the current display (File > New first when there is
    // none): the recent file of that number, else the named file, else the
    // user's choice. The model's full name, or empty text when none was added.
    std::string file_Open(int16_t LastFileNum, const std::string& filetoOpen);

    // Menu commands by their item numbers.
    void MNU_File_Click(int index);
    void MNU_Import_Click(int index);
    void MNU_LastFile_Click(int index);
    void MNU_Help_About_Click();
    // The commands of the other menus (RenderEngineMainMenus.cpp): the
    // interaction modes, Reset View, the preset views, the camera view and
    // the triangle edit; and the tool bars' buttons, numbered from 1.
    void MNU_Display_Click(int index);
    void MNU_Camera_Move_Click(int index);
    void MNU_SetView_Click(int index);
    void MNU_Camera_Click(int index);
    void MNU_Camera_Views_Click(int index);
    void MNU_Edit_Triangle_Click(int index);
    void MNU_Calc_Click(int index);
    // Settings > Texture Path: the folder of texture pictures, chosen in the
    // folder chooser and written to "Render.ini".
    void MNU_Texture_Click();
    // Debug > Transparency Colour: the colour key of texture pictures loaded
    // afterwards, typed as a number ("&H" for hexadecimal).
    void MNU_Debug_Items_Click(int index);
    void TriangleBar_ButtonClick(int button);
    void CamBar_ButtonClick(int button);
    // Settings 0 "Environment", 1 "Selected Model", 2 "Surface" (Toolbar2
    // button n runs n - 1) and Tools > Shading (SettingsCommands.cpp).
    void MNU_SETTINGS_Click(int index);
    void MNU_Tools_Shading_Click();
    // Tools > Drive Through (index 1, also the tools bar's button) shows the
    // drive-through dialog over the side panel while a display exists.
    // Tools > View Cross Section (index 2, also the tools bar's "Cross
    // Sections"): switches the current display's cross-section tool and the
    // section strip on, or off (the mode's action ends with it).
    void MNU_Tools_Click(int index);
    EnvironmentSettings* environmentSettings() const;
    ModelSettings* modelSettings() const;
    ShaderSettings* shaderSettings() const { return shader_; }
    DriveThroughDlg* driveThroughDlg() const { return driveThrough_; }
    // The change-surface dialog once the triangle edit has made it.
    ChangeLayer3D* changeLayer3D() const { return changeLayer_; }
    // True while the window shows camera space.
    bool cameraSpace() const { return cameraSpace_; }

    // Status line, view space and model list.
    void setStatusMessage();
    void SwitchViewSpace(int newView);
    void populateModelList() override;
    void clearModelList();
    void ModelList_Click();
    static void parseModelKey(const std::string& key, int16_t& displayNumber, int16_t& modelNumber);

    // The navigation speeds of the panel's speed bars and its look-up
    // inversion, which the render windows' keys and the wheel read too.
    float moveSpeed() const;
    void setMoveSpeed(float speed);
    float TurnSpeed() const;
    void setTurnSpeed(float speed);
    bool pitchInverted() const;
    void setPitchInverted(bool inverted);
    NavigationButtons* navigationButtons() const { return navigation_; }

    // Writes sections "Displays" and "Files" of "render.ini" in the support folder.
    void saveRenderSettings();
    // A control dropped on the window at x (pixels): the splitter sizes the side panel.
    void DragDrop(const std::string& controlName, int x);

    ProgressDlg& progressDlg();
    // The About box while it is shown (tests close it).
    KVR_About* aboutBox() const { return about_; }

    // The parts of the window other commands fill: the property grid's
    // layout and filling (display number, model number).
    std::function<void()> layoutPropertyGrid;
    std::function<void(int, int)> fillPropertyGrid;
    PropertyGrid* propertyGrid() const { return propertyGrid_; }

    // The position boxes: leaving a camera or view box applies all three of
    // its boxes (text that reads as no number counts as 0); leaving a
    // rotation box applies the centre and radius when its text is a number,
    // else puts back the text it had when it got the focus.
    void CamBox_LostFocus(int index);
    void ViewBox_LostFocus(int index);
    void RotationBox_GotFocus(int index);
    void RotationBox_LostFocus(int index);
    // The splitter dragged with the left button: the side panel widens by
    // the distance the pointer went left of the strip (x in pixels, negative
    // to its left).
    void Picture1_MouseMove(int x);

    // Controls, by the names other commands use.
    std::array<QMenu*, 7> MNU_Main{};
    std::array<QAction*, 10> MNU_File{};
    std::array<QAction*, 5> MNU_Import{};
    std::array<QAction*, 5> MNU_LastFile{};
    QAction* MNU_Load_Boreholes = nullptr;
    std::array<QAction*, 4> MNU_Edit{};
    std::array<QAction*, 3> MNU_Edit_Triangle{};
    QAction* MNU_Edit_Boreholes = nullptr;
    std::array<QAction*, 8> MNU_Display{};
    std::array<QAction*, 4> MNU_Camera_Move{};
    std::array<QAction*, 5> MNU_SetView{};
    std::array<QAction*, 3> MNU_SETTINGS{};
    QAction* MNU_Texture = nullptr;
    QAction* MNU_Features_Editor = nullptr;
    std::array<QAction*, 3> MNU_Tools{};
    QAction* MNU_Tools_Shading = nullptr;
    std::array<QAction*, 4> MNU_Camera{};
    std::array<QAction*, 5> MNU_Camera_Views{};
    std::array<QAction*, 2> MNU_Calc{};
    QMenu* MNU_About = nullptr;
    QAction* MNU_Help_About = nullptr;
    QMenu* MNU_Debug = nullptr;
    std::array<QAction*, 1> MNU_Debug_Items{};

    QToolBar* TriangleBar = nullptr;
    QToolBar* Toolbar2 = nullptr;
    QToolBar* Toolbar1 = nullptr;
    QToolBar* ToolsToolBar = nullptr;
    QToolBar* CamBar = nullptr;

    QFrame* Picture1 = nullptr;  // the splitter
    QFrame* SidePic = nullptr;
    QComboBox* ModelList = nullptr;
    kvr::ui::SpreadGrid* fpProp = nullptr;  // the property grid
    QFrame* MoveControl = nullptr;
    QAbstractButton* optNoneMode = nullptr;
    QAbstractButton* optMoveMode = nullptr;
    QAbstractButton* optRotateMode = nullptr;
    QAbstractButton* optZoomArea = nullptr;
    QAbstractButton* optZoomMode = nullptr;
    QFrame* PositionFrame = nullptr;
    QWidget* Frame1 = nullptr;  // "Camera Position"
    QWidget* Frame2 = nullptr;  // "Centre Of View"
    QWidget* Frame3 = nullptr;  // "Rotation Point"
    QFrame* VectorPic = nullptr;
    std::array<QLineEdit*, 3> CamBox{};
    std::array<QLineEdit*, 3> ViewBox{};
    std::array<QLineEdit*, 4> RotationBox{};
    SectionStrip* SectionPic = nullptr;
    std::array<QLabel*, 3> StatusBar1{};  // panels 1 and 2
    // The progress control at the right of the status bar: percentage and
    // Cancel of long string work.
    StatusProgometer* StringProgress = nullptr;

    std::string texturePath;
    std::string boreholeFileName;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    // The camera view's eye and target in the "Camera Position" and "Centre Of View" boxes.
    void showCameraBoxes();
    class Link;
    class Splitter;
    void buildMenus();
    void buildToolBars();
    void buildSidePanel();
    // What the menus share with the side panel and the render windows.
    void connectWindowCommands();
    // Undoes the check Qt gave a checkable action when it was triggered: the
    // interaction mode alone sets the check marks.
    static void keepCheck(QAction* action);
    // Shows the camera view of the current display in camera space; false
    // (and nothing changed) without a display holding a model.
    bool enterCameraSpace();
    void setPresetView(int view);
    std::string importModel(int16_t index);
    void refreshPositionBoxes();
    void positionBoxLeft(QLineEdit* box);
    void showRecentFiles();
    void modeOptionClicked(int value);
    // File > Load Boreholes and File > Remove (with its tool button) are
    // offered while a display exists.
    void updateLoadBoreholes();
    QAction* removeModelButton_ = nullptr;
    void unloadSteps();
    // Sizes the side panel: no narrower than its property grid needs, no
    // wider than half the window beyond that.
    void setSidePanelWidth(int width);

    QMdiArea* mdi_;
    std::unique_ptr<ProgressDlg> progress_;
    std::shared_ptr<Link> link_;
    KVR_About* about_ = nullptr;
    NavigationButtons* navigation_ = nullptr;
    ChangeLayer3D* changeLayer_ = nullptr;
    QPointer<EnvironmentSettings> environment_;
    QPointer<ModelSettings> modelSettings_;
    ShaderSettings* shader_ = nullptr;
    DriveThroughDlg* driveThrough_ = nullptr;
    PropertyGrid* propertyGrid_ = nullptr;
    int sidePanelMinimum_ = 0;  // pixels
    std::string rotationBoxText_;  // a rotation box's text when it got the focus
    bool cameraSpace_ = false;
    bool unloaded_ = false;
};
