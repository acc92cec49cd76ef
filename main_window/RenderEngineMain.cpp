/*
 * Builds and runs the program's main window. The constructor lays out the display area, the
 * splitter and the side panel, builds the menus and bars, and hands the display layer a Link
 * object plus the dialogs and factories it calls back through; the destructor resets each of them.
 * Menu commands make displays and add models through DirectXMod and DXDisplayModels, then refresh
 * the model list, the property grid and the position boxes from the current display. Leaving a
 * position box writes it back to the current display, and the splitter resizes the side panel
 * within limits. Unloading runs once, from the close or from the destructor, whichever comes
 * first.
 */
#include "RenderEngineMain.h"
#include "SectionStrip.h"
#include "SpreadGrid.h"
#include "SubsystemRegistry.h"
#include "HistoryLoad.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCloseEvent>
#include <QComboBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenuBar>
#include <QMouseEvent>
#include <QPointer>
#include <QStatusBar>
#include <QTimer>
#include <QToolBar>
#include <QVBoxLayout>

#include "BrowseDialogs.h"
#include "DXDisplay.h"
#include "DXDisplayAddModel.h"
#include "DirectXMod.h"
#include "DirectXModMain.h"
#include "Errors.h"
#include "FILEOPS.h"
#include "FunctionKeyFilter.h"
#include "GLOBAL.h"
#include "ImportMenu.h"
#include "Interaction.h"
#include "KVRModel.h"
#include "KVR_About.h"
#include "LIB_CTRLControls.h"
#include "LIB_STRG.h"
#include "Lib_BrowseFolders.h"
#include "MainWindowLink.h"
#include "ModelGlobals.h"
#include "ModelSaveServices.h"
#include "OrdersDlg.h"
#include "PrivateProfile.h"
#include "ProgramSettings.h"
#include "ProgressDlg.h"
#include "StatusProgometer.h"
#include "WindowPlacement.h"
#include "frm_KVR_FileOpen.h"
#include "MeasurementDialog.h"
#include "NavigationButtons.h"
#include "PropertyGrid.h"
#include "RenderSettings.h"
#include "RenderWindow.h"
#include "RenderWindowHooks.h"
#include "SaveModelDialog.h"
#include "RtFormat.h"
#include "RtNumber.h"

namespace {

// Twips to pixels at 15 twips a pixel, truncating: px(3195) is 213 and px(90) is 6.
int px(int twips) { return twips / 15; }
QString q(const std::string& s) { return QString::fromStdString(s); }
// Formats with the pattern "0.000", giving three decimals; this is the format every position box
// shows.
std::string fmt3(double v) { return kvr::rt::Format(v, "0.000"); }

// A render window closes through its own unload, which removes its display.
void closeRenderWindow(int n) {
    // The window is fetched before its display goes, so it can still be asked to close after
    // either road removes the display. A null window only has its display deleted.
    DisplayWindow* w = DirectXMod::window(n);
    if (auto* rw = dynamic_cast<RenderWindow*>(w)) {
        rw->logic().unload();
    } else {
        DirectXMod::deleteDisplay(n);
    }
    if (w) w->requestClose();
}

}  // namespace

// What the display layer sets and reads in this window.
class RenderEngineMain::Link : public MainWindowLink {
public:
    // Held through a QPointer, so once the window is destroyed each override below does nothing or
    // returns the base class's value; the display layer may keep the link longer than the window
    // lives.
    explicit Link(RenderEngineMain* w) : w_(w) {}

    void setControl(Control control, int item, bool on) override {
        if (!w_) return;
        QAction* a = nullptr;
        // Menu arrays are indexed from 0. An item outside the array leaves the action null, and
        // nothing changes.
        auto pick = [&](auto& array) {
            if (item >= 0 && size_t(item) < array.size()) a = array[size_t(item)];
        };
        // Tool bar buttons are numbered from 1, in the order the bar holds its actions.
        auto button = [&](QToolBar* bar) {
            const auto actions = bar->actions();
            if (item >= 1 && item <= actions.size()) a = actions[item - 1];
        };
        switch (control) {
        case Control::MNU_Display: pick(w_->MNU_Display); break;
        case Control::MNU_Camera_Move: pick(w_->MNU_Camera_Move); break;
        case Control::CamBar: button(w_->CamBar); break;
        case Control::MNU_Camera: pick(w_->MNU_Camera); break;
        case Control::MNU_Edit_Triangle: pick(w_->MNU_Edit_Triangle); break;
        case Control::TriangleBar: button(w_->TriangleBar); break;
        case Control::MNU_Tools: pick(w_->MNU_Tools); break;
        case Control::ToolsToolBar: button(w_->ToolsToolBar); break;
        }
        if (!a) return;
        // Made checkable first, since only a checkable action can show a check.
        a->setCheckable(true);
        a->setChecked(on);
    }

    void setModeOption(ModeOption option, bool pressed) override {
        if (!w_) return;
        QAbstractButton* b = nullptr;
        int value = 0;
        switch (option) {
        case ModeOption::optNoneMode: b = w_->optNoneMode, value = 0; break;
        case ModeOption::optMoveMode: b = w_->optMoveMode, value = 3; break;
        case ModeOption::optRotateMode: b = w_->optRotateMode, value = 2; break;
        case ModeOption::optZoomArea: b = w_->optZoomArea, value = 4; break;
        case ModeOption::optZoomMode: b = w_->optZoomMode, value = 5; break;
        }
        // Pressing a button here only shows the mode being set: it asks for
        // no mode of its own (which would come back into the mode change
        // before the mode is stored).
        (void)value;
        // A checked button in an auto-exclusive group cannot be unchecked directly. Exclusivity is
        // lifted so the button can be cleared as well as pressed, then it is put back.
        b->setAutoExclusive(false);
        b->setChecked(pressed);
        b->setAutoExclusive(true);
    }

    float moveSpeed() const override { return w_ ? w_->moveSpeed() : MainWindowLink::moveSpeed(); }
    float TurnSpeed() const override { return w_ ? w_->TurnSpeed() : MainWindowLink::TurnSpeed(); }
    bool pitchInverted() const override { return w_ ? w_->pitchInverted() : MainWindowLink::pitchInverted(); }

    void setSectionStripHeight(int twips) override {
        if (w_) w_->SectionPic->setFixedHeight(px(twips));
    }
    // Back to twips by multiplying, so a height set as 100 twips becomes 6 pixels and reads back
    // as 90.
    int sectionStripHeight() const override { return w_ ? w_->SectionPic->height() * 15 : 0; }

    void displaysChanged() override {
        if (w_) w_->updateLoadBoreholes();
    }

    void enableCameraBoxes() override {
        if (!w_) return;
        for (QLineEdit* b : w_->CamBox) b->setEnabled(true);
        for (QLineEdit* b : w_->ViewBox) b->setEnabled(true);
    }

    void setStatusMessage() override {
        if (w_) w_->setStatusMessage();
    }
    void clearModelList() override {
        if (w_) w_->ModelList->clear();
    }
    void clearPropertyGrid() override {
        if (w_) w_->propertyGrid()->clearCells();
    }
    void populateModelList() override {
        if (w_) w_->populateModelList();
    }

    void setPositionBox(Box box, int index, const std::string& text) override {
        if (!w_ || index < 0) return;
        QLineEdit* b = nullptr;
        // Camera and view boxes take indices 0 to 2 and rotation boxes 0 to 3, the last being the
        // radius; any other index is ignored.
        if (box == Box::CamBox && index < 3) b = w_->CamBox[size_t(index)];
        if (box == Box::ViewBox && index < 3) b = w_->ViewBox[size_t(index)];
        if (box == Box::RotationBox && index < 4) b = w_->RotationBox[size_t(index)];
        if (b) b->setText(q(text));
    }

    void setStatusPanel(int panel, const std::string& text, bool refresh) override {
        // Only panels 1 and 2 are created; slot 0 of the array stays empty.
        if (!w_ || panel < 1 || panel > 2) return;
        w_->StatusBar1[size_t(panel)]->setText(q(text));
        // repaint draws at once, so the text shows even while a long task holds the event loop.
        if (refresh) w_->StatusBar1[size_t(panel)]->repaint();
    }

private:
    QPointer<RenderEngineMain> w_;
};

// The bar between the display area and the side panel: dragging it and
// letting go drops it on the window, which sizes the side panel.
class RenderEngineMain::Splitter : public QFrame {
public:
    // Six pixels wide (px(90)); the horizontal-resize cursor marks it as a bar to drag.
    explicit Splitter(RenderEngineMain* owner) : QFrame(owner), owner_(owner) {
        setCursor(Qt::SizeHorCursor);
        setFixedWidth(px(90));
        setFrameShape(QFrame::VLine);
    }

protected:
    void mouseMoveEvent(QMouseEvent* event) override {
        // Only a move with the left button alone held resizes the panel. x is in the splitter's
        // own coordinates, so it is negative left of the strip.
        if (event->buttons() == Qt::LeftButton) owner_->Picture1_MouseMove(int(event->position().x()));
    }
    void mouseReleaseEvent(QMouseEvent* event) override {
        // The release point is mapped to window coordinates for DragDrop, which measures from the
        // window's right edge.
        const QPoint atWindow = mapTo(owner_, event->position().toPoint());
        owner_->DragDrop("Picture1", atWindow.x());
    }

private:
    RenderEngineMain* owner_;
};

// The MDI area is made before the body runs, so the layout, the window factory and mdiArea() all
// use the same one.
RenderEngineMain::RenderEngineMain(QWidget* parent) : QMainWindow(parent), mdi_(new QMdiArea(this)) {
    setObjectName("RenderEngineMain");
    // Readers first: the menus show which of them the program holds.
    SubsystemRegistry::registerSubsystems();
    setWindowTitle(QString::fromUtf8(kvr::ui::ProgramTitle));
    // Every window and dialog opens over the window it belongs to, on the screen.
    kvr::windows::install(this);
    mdi_->setBackground(palette().brush(QPalette::Dark));

    auto* centre = new QWidget(this);
    auto* row = new QHBoxLayout(centre);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);
    // The column stacks the display area, which takes all spare height, over the section strip;
    // the row puts the splitter and the side panel to its right.
    auto* column = new QVBoxLayout;
    column->setSpacing(0);
    column->addWidget(mdi_, 1);
    SectionPic = new SectionStrip(centre);
    // The strip starts at zero height; the display layer sets its height later through the link,
    // in twips.
    SectionPic->setFixedHeight(0);
    column->addWidget(SectionPic);
    row->addLayout(column, 1);
    Picture1 = new Splitter(this);
    row->addWidget(Picture1);
    SidePic = new QFrame(centre);
    SidePic->setFixedWidth(px(3195));
    row->addWidget(SidePic);
    setCentralWidget(centre);

    // Menus, bars and the side panel all exist before connectWindowCommands wires them to each
    // other.
    buildMenus();
    buildToolBars();
    buildSidePanel();
    connectWindowCommands();
    // Panel 1 stretches over the free width, and panel 2 keeps its natural size.
    for (int i = 1; i <= 2; ++i) {
        StatusBar1[size_t(i)] = new QLabel(this);
        statusBar()->addWidget(StatusBar1[size_t(i)], i == 1 ? 1 : 0);
    }
    StringProgress = new StatusProgometer(this);
    statusBar()->addPermanentWidget(StringProgress);
    resize(px(12135), px(8730));

    // Handed to the display layer only after all the controls the link reaches have been built.
    link_ = std::make_shared<Link>(this);
    DirectXMod::setMainWindow(link_);
    // Render windows that the display layer makes become sub-windows of this MDI area.
    DirectXMod::setWindowFactory(RenderWindow::factoryFor(mdi_));
    kvr::file_dialogs::registerFileDialogs(this);
    registerBrowseDialogs(this);
    DirectXMod::setColumnOrderQuestionMaker([this] { return std::make_unique<OrdersDlg>(this); });
    FileMenuCommands::setWindowCloser(closeRenderWindow);
    ModelSaveServices::setSaveAsDialog([this](const std::string& proposed, const std::string& filter) {
        return SaveModelDialog::ask(this, proposed, filter);
    });
    installMeasurementWindow(this);
    // F8, Shift+F8 and Shift+F12 start the suite's programs from here too.
    kvr::installFunctionKeys(this);
}

// Unloads here when no close event did. Then every callback this window gave the display and file
// layers, and each render-window hook, is reset to null so nothing calls into the destroyed
// window.
RenderEngineMain::~RenderEngineMain() {
    if (!unloaded_) unloadSteps();
    DirectXMod::setMainWindow(nullptr);
    DirectXMod::setWindowFactory(nullptr);
    renderWindowHooks().changeSurface = nullptr;
    renderWindowHooks().pointMenu = nullptr;
    renderWindowHooks().sectionPress = nullptr;
    renderWindowHooks().sectionMove = nullptr;
    renderWindowHooks().drawSections = nullptr;
    renderWindowHooks().unloadDefaultFeatureAttributes = nullptr;
    kvr::setFileOpenDialogMaker(nullptr);
    kvr::setFileExistsQuestionMaker(nullptr);
    DirectXMod::setColumnOrderQuestionMaker(nullptr);
    FileMenuCommands::setWindowCloser(nullptr);
    ModelSaveServices::setSaveAsDialog(nullptr);
}

ProgressDlg& RenderEngineMain::progressDlg() {
    // Made on first use and kept for the window's life; the open and import commands pass its
    // address to the model loader.
    if (!progress_) progress_ = std::make_unique<ProgressDlg>(this);
    return *progress_;
}

void RenderEngineMain::buildSidePanel() {
    auto* layout = new QVBoxLayout(SidePic);
    layout->setContentsMargins(4, 4, 4, 4);
    ModelList = new QComboBox(SidePic);
    ModelList->setObjectName("ModelList");
    layout->addWidget(ModelList);
    // Clearing or refilling the list moves the index to -1. That case is skipped so no model 0 is
    // chosen.
    connect(ModelList, &QComboBox::currentIndexChanged, this, [this](int index) {
        if (index >= 0) ModelList_Click();
    });
    fpProp = new kvr::ui::SpreadGrid(SidePic);
    fpProp->setObjectName("fpProp");
    layout->addWidget(fpProp, 1);
    propertyGrid_ = new PropertyGrid(fpProp);
    // Stored as callables so other commands can lay out or fill the grid without knowing
    // PropertyGrid. The grid is laid out at once because its minimum width is read next.
    layoutPropertyGrid = [this] { propertyGrid_->layoutPropertyGrid(); };
    propertyGrid_->layoutPropertyGrid();
    // The panel is at least as wide as the grid needs to show its rows whole.
    const QMargins around = layout->contentsMargins();
    // The grid's minimum plus the 4-pixel margin on each side and the panel's frame on both sides.
    // The panel keeps its start width of 213 pixels unless the grid needs more.
    sidePanelMinimum_ = propertyGrid_->minimumWidth() + around.left() + around.right() + 2 * SidePic->frameWidth();
    SidePic->setFixedWidth(std::max(SidePic->width(), sidePanelMinimum_));
    fillPropertyGrid = [this](int d, int m) { propertyGrid_->fillPropertyGrid(d, m); };

    navigation_ = new NavigationButtons(SidePic);
    // The navigation panel's own mode buttons are exposed under the names that the link and the
    // menus use.
    MoveControl = navigation_;
    optNoneMode = navigation_->optNoneMode;
    optRotateMode = navigation_->optRotateMode;
    optMoveMode = navigation_->optMoveMode;
    optZoomArea = navigation_->optZoomArea;
    optZoomMode = navigation_->optZoomMode;
    layout->addWidget(MoveControl);

    PositionFrame = new QFrame(SidePic);
    auto* position = new QVBoxLayout(PositionFrame);
    VectorPic = new QFrame(PositionFrame);
    VectorPic->setFixedHeight(px(1500));
    position->addWidget(VectorPic);
    // Builds one captioned group of labelled boxes. The box array sets the count, so labels must
    // hold at least as many entries.
    auto group = [&](const char* caption, QWidget*& frame, auto& boxes, const std::vector<const char*>& labels) {
        auto* box = new QGroupBox(caption, PositionFrame);
        frame = box;
        auto* grid = new QVBoxLayout(box);
        for (size_t i = 0; i < boxes.size(); ++i) {
            auto* line = new QHBoxLayout;
            line->addWidget(new QLabel(labels[i], box));
            boxes[i] = new QLineEdit(box);
            line->addWidget(boxes[i]);
            grid->addLayout(line);
        }
        position->addWidget(box);
    };
    group("Camera Position", Frame1, CamBox, {"East", "North", "Level"});
    group("Centre Of View", Frame2, ViewBox, {"East", "North", "Level"});
    group("Rotation Point", Frame3, RotationBox, {"East", "North", "Level", "Radius"});
    // The grid takes the height the boxes do not need.
    PositionFrame->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Maximum);
    layout->addWidget(PositionFrame);
    // Start values before any display exists: centre 0, 0, 0 and radius 50.
    const char* rotationStart[4] = {"0", "0", "0", "50"};
    for (size_t i = 0; i < 4; ++i) RotationBox[i]->setText(rotationStart[i]);
    // Leaving a box (or pressing Enter in it) applies what it holds.
    auto watch = [this](auto& boxes) {
        for (QLineEdit* b : boxes) {
            // The filter catches focus in and out for all ten boxes (see eventFilter).
            b->installEventFilter(this);
            // Enter applies the box without leaving it.
            connect(b, &QLineEdit::returnPressed, this, [this, b] { positionBoxLeft(b); });
        }
    };
    watch(CamBox);
    watch(ViewBox);
    watch(RotationBox);
}

void RenderEngineMain::Form_Load() {
    kvr::TransparencyColour = -1;
    MNU_Tools_Shading->setVisible(false);
    MNU_Debug->menuAction()->setVisible(false);
    DirectXMod::HoverPickMode = InteractionMode{2, 2};
    SwitchViewSpace(0);
    GLOBAL::initGlobals();
    SectionPic->setFixedHeight(0);
    // Every 3D view shows the orientation of its models in its lower-left corner.
    DXDisplay::setAxisIndicatorShown(true);
    // The surface defaults are the fixed ones with "kvr.ini" [DTM_VOLUMES] over them.
    Errors::StepRunner run("Form_Load");
    // When the settings step does not succeed, the load ends there, and the recent files and the
    // texture folder are left alone.
    if (!run.step([] { DirectXMod::loadRenderSettings(); })) return;
    showRecentFiles();
    // A support folder that cannot hold a texture folder is reported; the
    // program goes on without textures.
    run.step([this] { texturePath = Lib_Browse::getTexturePath(true); });
}

void RenderEngineMain::showRecentFiles() {
    // Entries 1 to 4 of the recent list; slot 0 of both arrays is not used here. An empty entry
    // hides its item and leaves the old caption in place.
    for (size_t k = 1; k <= 4; ++k) {
        const std::string& file = kvr::LastFiles[k];
        if (!file.empty()) MNU_LastFile[k]->setText(q(file));
        MNU_LastFile[k]->setVisible(!file.empty());
    }
}

void RenderEngineMain::modeOptionClicked(int value) { navigation_->modeButtonClick(value); }

float RenderEngineMain::moveSpeed() const { return navigation_->moveSpeed(); }
void RenderEngineMain::setMoveSpeed(float speed) { navigation_->setMoveSpeed(speed); }
float RenderEngineMain::TurnSpeed() const { return navigation_->TurnSpeed(); }
void RenderEngineMain::setTurnSpeed(float speed) { navigation_->setTurnSpeed(speed); }
bool RenderEngineMain::pitchInverted() const { return navigation_->pitchInverted(); }
void RenderEngineMain::setPitchInverted(bool inverted) { navigation_->setPitchInverted(inverted); }

void RenderEngineMain::MNU_File_Click(int index) {
    {
        // The busy cursor covers the command only; it is restored before the enablement update
        // below.
        kvr::ui::HourglassCursor busy;
        switch (index) {
        // New display: the grid is laid out and cleared first. Only when a display is made is the
        // None mode pressed and applied.
        case 0:
            if (layoutPropertyGrid) layoutPropertyGrid();
            propertyGrid_->clearCells();
            if (DirectXMod::createDisplay()) {
                optNoneMode->setChecked(true);
                modeOptionClicked(0);
            }
            break;
        case 1:
            // Opens with no recent number and no name, so the user chooses the file.
            file_Open(0, "");
            refreshPositionBoxes();
            break;
        case 3: FileMenuCommands::removeModel(*this); break;
        case 5: FileMenuCommands::saveModel(false, *this); break;
        case 6: FileMenuCommands::saveModel(true, *this); break;
        case 8:
            // Exit closes the window the orderly way, as its close box does.
            close();
            break;
        default: break;
        }
    }
    // Runs after every item, so Remove and Load Boreholes follow any display that was made or
    // removed.
    updateLoadBoreholes();
}

void RenderEngineMain::updateLoadBoreholes() {
    // Boreholes are shown beside a model of a display; Remove takes a model
    // or a display away.
    MNU_Load_Boreholes->setEnabled(DirectXMod::DisplayCount > 0);
    // Item 3 is Remove.
    MNU_File[3]->setEnabled(DirectXMod::DisplayCount > 0);
    if (removeModelButton_) removeModelButton_->setEnabled(DirectXMod::DisplayCount > 0);
}

std::string RenderEngineMain::file_Open(int16_t LastFileNum, const std::string& filetoOpen) {
    kvr::ui::HourglassCursor busy;
    // With no display, File > New makes one first; that path also updates the enablement.
    if (DirectXMod::DisplayCount <= 0) MNU_File_Click(0);
    DXDisplay* display = DirectXMod::currentDisplay();
    if (!display) return {};
    // The count before the load decides whether a model was added. The display is fetched again
    // afterwards because the load may change which display is current.
    const int before = display->numModels();
    AddModelArgs args;
    args.import = "gpf";
    args.LastFileNum = LastFileNum;
    args.progressForm = &progressDlg();
    args.progressSteps = &progressDlg().steps();
    args.filetoOpen = filetoOpen;
    args.maxSize = 1;
    args.minSize = 0;
    Errors::StepRunner run("Open Model");
    // A failure in the load closes the progress dialog; the count check below then returns empty
    // text.
    if (!run.step([&] { DXDisplayModels::AddModel(*display, args); })) progressDlg().unload();
    display = DirectXMod::currentDisplay();
    if (!display || display->numModels() <= before) return {};
    const int count = display->numModels();
    // Models are numbered from 1 and a new one is the last, so its number is the count: two models
    // before and three after gives model 3.
    const std::string result = display->ModelDetails(count)->modelname();
    showRecentFiles();
    // Made current before the list is filled, so the list selects the new model and fills the
    // grid.
    DirectXMod::CurrentModel = count;
    populateModelList();
    // The first model places the rotation centre: the boxes show it whichever
    // road opened the model (menu, recent file or command line).
    refreshPositionBoxes();
    return result;
}

std::string RenderEngineMain::importModel(int16_t index) {
    // Unlike file_Open, this makes no display; MNU_Import_Click makes one first.
    DXDisplay* display = DirectXMod::currentDisplay();
    if (!display) return {};
    const int before = display->numModels();
    std::string result;
    {
        kvr::ui::HourglassCursor busy;
        AddModelArgs args;
        const char* kinds[5] = {"", "dxf", "rep", "point cloud", "landxml"};
        // Index 1 to 4 picks dxf, rep, point cloud or landxml. Any other index, 0 included,
        // imports gpf.
        args.import = index >= 1 && index <= 4 ? kinds[index] : "gpf";
        // Only the dxf import reports its progress in the dialog.
        if (index == 1) {
            args.progressForm = &progressDlg();
            args.progressSteps = &progressDlg().steps();
        }
        args.maxSize = 1;
        Errors::StepRunner run("File Import");
        if (!run.step([&] { DXDisplayModels::AddModel(*display, args); })) {
            progressDlg().unload();
            // A failure the step runner already handled is marked reported, so the message below
            // is not shown as well.
            args.outcome = AddModelOutcome::reported;
        }
        display = DirectXMod::currentDisplay();
        if (display && display->numModels() > before) {
            const int count = display->numModels();
            result = display->ModelDetails(count)->modelname();
            // The list follows the display: the new model is listed and selected.
            DirectXMod::CurrentModel = count;
            populateModelList();
        } else if (args.outcome == AddModelOutcome::unreported) {
            // One message a refusal: only a failure nobody explained yet is
            // reported here. A cancelled choice is no failure.
            kvr::ui::msgBox(std::string("The selected file does not contain information supported by KVR 3D Modeling") +
                                LIB_STRG::LineBreak + "No file was loaded.",
                            kvr::ui::vbOKOnly | kvr::ui::vbExclamation, "File Import");
        }
    }
    return result;
}

void RenderEngineMain::MNU_Import_Click(int index) {
    if (DirectXMod::DisplayCount <= 0) MNU_File_Click(0);
    importModel(static_cast<int16_t>(index));
    refreshPositionBoxes();
}

void RenderEngineMain::MNU_LastFile_Click(int index) { file_Open(static_cast<int16_t>(index), ""); }

void RenderEngineMain::MNU_Help_About_Click() {
    // A modal dialog on the stack: about_ points at it only while exec runs, so aboutBox() is null
    // once it closes.
    KVR_About about(this);
    about.Label1->setText(windowTitle());
    about.setWindowTitle(windowTitle());
    about_ = &about;
    about.exec();
    about_ = nullptr;
}

void RenderEngineMain::refreshPositionBoxes() {
    DXDisplay* d = DirectXMod::currentDisplay();
    if (!d) return;
    // Rotation boxes 0 to 2 take the centre and box 3 the radius. The camera and view boxes take
    // the camera's position and direction, all with three decimals.
    const D3DVECTOR centre = d->CentreOfRotation();
    RotationBox[0]->setText(q(fmt3(centre.x)));
    RotationBox[1]->setText(q(fmt3(centre.y)));
    RotationBox[2]->setText(q(fmt3(centre.z)));
    RotationBox[3]->setText(q(fmt3(d->RotationRadius())));
    const D3DVECTOR cam = d->LogicalCameraPos();
    const D3DVECTOR dir = d->LogicalCameraDir();
    const float c[3] = {cam.x, cam.y, cam.z}, v[3] = {dir.x, dir.y, dir.z};
    for (size_t i = 0; i < 3; ++i) {
        CamBox[i]->setText(q(fmt3(c[i])));
        ViewBox[i]->setText(q(fmt3(v[i])));
    }
}

void RenderEngineMain::setStatusMessage() {
    // Cleared and repainted first, so the line stays empty with no display or with a mode that has
    // no hint.
    StatusBar1[1]->clear();
    StatusBar1[1]->repaint();
    if (DirectXMod::DisplayCount <= 0) return;
    DXDisplay* d = DirectXMod::currentDisplay();
    const InteractionMode m = DirectXMod::CurrentMode;
    const char* text = nullptr;
    // Hints by mode. Kind 1 in view 0 has one hint per value 1 to 5, and in view 1 values 1 and 2
    // share the keyboard hint. Kind 2 value 2 depends on whether a section's second point is set.
    // Kind 4 value 2 is the triangle edit. The current display is needed only for kinds 1 and 2.
    if (m.kind == 1 && d) {
        if (d->view() == 0) {
            switch (m.value) {
            case 1: text = "Left click on the model to set centre of rotation."; break;
            case 2: text = "Hold left mouse down and drag to rotate model."; break;
            case 3: text = "Hold left mouse down and drag pan model"; break;
            case 4:
                text = "Click once to denote the start and a second time to denote the end of the region you wish "
                       "to zoom to";
                break;
            case 5: text = "Hold left mouse down and drag upwards to zoom in or downwards to zoom out"; break;
            default: break;
            }
        } else if (d->view() == 1 && (m.value == 1 || m.value == 2)) {
            text = "Up/down arrows move forward and back, left/right rotate, Page up/down adjust altitude, "
                   "Home/End rotate vertically.";
        }
    } else if (m.kind == 2 && m.value == 2 && d) {
        text = d->GotSectionPt2 ? "Click and drag to move ends of section"
                                : "Click once to denote start of section and a second time to denote end of section.";
    } else if (m.kind == 4 && m.value == 2) {
        text = "Click on highlighted triangle to change the surface to the one selected in the surface list.";
    }
    if (text) StatusBar1[1]->setText(text);
}

void RenderEngineMain::populateModelList() {
    // Signals are blocked during the refill so adding items does not run ModelList_Click for each
    // item; it is called once below for the selected model.
    const QSignalBlocker quiet(ModelList);
    ModelList->clear();
    DXDisplay* d = DirectXMod::CurrentDisplay > 0 ? DirectXMod::currentDisplay() : nullptr;
    if (!d) return;
    // Each model by its file name, as the list shows it whichever way it was filled.
    for (int i = 1; i <= d->numModels(); ++i)
        ModelList->addItem(q(FILEOPS::getFileNameOnly(d->ModelDetails(i)->modelname())));
    if (d->numModels() < 1) return;
    // CurrentModel counts from 1 and list indices from 0. A number outside the models leaves
    // nothing selected and the grid unfilled.
    if (DirectXMod::CurrentModel >= 1 && DirectXMod::CurrentModel <= d->numModels()) {
        ModelList->setCurrentIndex(DirectXMod::CurrentModel - 1);
        ModelList_Click();
    } else {
        ModelList->setCurrentIndex(-1);
    }
}

void RenderEngineMain::clearModelList() { ModelList->clear(); }

void RenderEngineMain::ModelList_Click() {
    // List index 0 becomes model 1.
    DirectXMod::CurrentModel = ModelList->currentIndex() + 1;
    if (fillPropertyGrid) fillPropertyGrid(DirectXMod::CurrentDisplay, DirectXMod::CurrentModel);
}

void RenderEngineMain::parseModelKey(const std::string& key, int16_t& displayNumber, int16_t& modelNumber) {
    // Keys shorter than 8 characters change neither number. Each output keeps its old value when
    // its part of the key is not numeric.
    if (key.size() < 8) return;
    // The characters after the seventh give the display number; for example, "Display7" gives 7.
    const std::string afterDisplay = key.substr(7);
    if (kvr::rt::IsNumeric(afterDisplay)) displayNumber = kvr::rt::CInt(kvr::rt::Val(afterDisplay));
    std::string upper = key;
    for (char& c : upper) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    // The search ignores case, and the model number is the text after "MODEL".
    const size_t at = upper.find("MODEL");
    if (at == std::string::npos) return;
    const std::string rest = key.substr(at + 5);
    if (!rest.empty() && kvr::rt::IsNumeric(rest)) modelNumber = kvr::rt::CInt(kvr::rt::Val(rest));
}

void RenderEngineMain::saveRenderSettings() { FileMenuCommands::saveRenderSettings(); }

void RenderEngineMain::DragDrop(const std::string& controlName, int x) {
    if (controlName != "Picture1") return;
    // The new width is the distance from the drop point to the window's right edge, less the
    // splitter: a window of 809, a drop at 590 and a splitter of 6 give 213.
    setSidePanelWidth(this->width() - x - Picture1->width());
}

// x is relative to the splitter, so a pointer 20 pixels left of it (x = -20) widens a 213-pixel
// panel to 233.
void RenderEngineMain::Picture1_MouseMove(int x) { setSidePanelWidth(SidePic->width() - x); }

void RenderEngineMain::setSidePanelWidth(int width) {
    // The lower bound is 100 pixels or the grid's minimum, whichever is more. The upper bound is
    // half the window, but never below the lower bound; in an 809-pixel window a request of 500
    // becomes 404.
    const int least = std::max(px(1500), sidePanelMinimum_);
    SidePic->setFixedWidth(std::clamp(width, least, std::max(least, this->width() / 2)));
}

void RenderEngineMain::positionBoxLeft(QLineEdit* box) {
    // Only the rotation boxes have an index 3; a box not found here does nothing.
    for (size_t i = 0; i < 4; ++i) {
        if (i < 3 && box == CamBox[i]) return CamBox_LostFocus(int(i));
        if (i < 3 && box == ViewBox[i]) return ViewBox_LostFocus(int(i));
        if (box == RotationBox[i]) return RotationBox_LostFocus(int(i));
    }
}

bool RenderEngineMain::eventFilter(QObject* watched, QEvent* event) {
    // Only the position boxes are handled here. Every event still goes on to the base filter, so
    // the boxes get focus and keys as usual.
    if (auto* box = qobject_cast<QLineEdit*>(watched)) {
        if (event->type() == QEvent::FocusOut) {
            positionBoxLeft(box);
        } else if (event->type() == QEvent::FocusIn) {
            // Entering a rotation box records its text, to be put back if the box is left holding
            // no number.
            for (size_t i = 0; i < 4; ++i)
                if (box == RotationBox[i]) RotationBox_GotFocus(int(i));
        }
    }
    return QMainWindow::eventFilter(watched, event);
}

namespace {
// The three boxes as survey coordinates: each the number its text begins with, 0 for none.
SurveyVector boxPoint(const std::array<QLineEdit*, 3>& boxes) {
    return {kvr::rt::Val(boxes[0]->text().toStdString()), kvr::rt::Val(boxes[1]->text().toStdString()),
            kvr::rt::Val(boxes[2]->text().toStdString())};
}
}  // namespace

void RenderEngineMain::CamBox_LostFocus(int) {
    DXDisplay* d = DirectXMod::CurrentDisplay > 0 ? DirectXMod::currentDisplay() : nullptr;
    if (!d) return;
    // All three boxes are read, whichever one was left, and the display redraws at once.
    d->setAbsoluteCameraPosition(boxPoint(CamBox));
    d->RenderDisplay();
}

void RenderEngineMain::ViewBox_LostFocus(int) {
    DXDisplay* d = DirectXMod::CurrentDisplay > 0 ? DirectXMod::currentDisplay() : nullptr;
    if (!d) return;
    d->setAbsoluteCameraDir(boxPoint(ViewBox));
    d->RenderDisplay();
}

void RenderEngineMain::RotationBox_GotFocus(int index) {
    if (index < 0 || index > 3) return;
    // This is the text RotationBox_LostFocus puts back when the box is left holding no number.
    rotationBoxText_ = RotationBox[size_t(index)]->text().toStdString();
    QLineEdit* box = RotationBox[size_t(index)];
    // Selected once the focus has settled: a mouse press would clear a selection made now.
    QTimer::singleShot(0, box, [box] { LIB_CTRL::selectAllText(*box); });
}

void RenderEngineMain::RotationBox_LostFocus(int index) {
    if (index < 0 || index > 3) return;
    QLineEdit* box = RotationBox[size_t(index)];
    // Only the box just left is restored, and this happens before any display is looked up.
    if (!kvr::rt::IsNumeric(box->text().toStdString())) {
        box->setText(q(rotationBoxText_));
        return;
    }
    DXDisplay* d = DirectXMod::CurrentDisplay > 0 ? DirectXMod::currentDisplay() : nullptr;
    if (!d) return;
    float v[4];
    for (size_t i = 0; i < 4; ++i) {
        const std::string t = RotationBox[i]->text().toStdString();
        // If any other rotation box holds no number, nothing is applied and that box is left as it
        // is.
        if (!kvr::rt::IsNumeric(t)) return;
        v[i] = float(kvr::rt::Val(t));
    }
    // The new centre and radius act from the next frame or orbit step.
    d->setCentreOfRotation(D3DVECTOR{v[0], v[1], v[2]});
    d->setRotationRadius(v[3]);
}

void RenderEngineMain::unloadSteps() {
    // Set first, so closeEvent and the destructor, whichever comes later, do not unload again.
    unloaded_ = true;
    // History events still held are written before the program ends.
    Lib_History::writeHeldEvents();
    // The texture folder, every display, then the display settings.
    FileMenuCommands::closeMainWindow(texturePath);
    // Every other window is unloaded; nothing stops the close.
    if (progress_) progress_->unload();
    // Every other top-level widget is asked to close; the progress dialog was unloaded above. An
    // exception from one close is swallowed so the rest still close.
    for (QWidget* w : QApplication::topLevelWidgets()) {
        if (w == this || w == progress_.get()) continue;
        try {
            w->close();
        } catch (...) {
        }
    }
}

void RenderEngineMain::closeEvent(QCloseEvent* event) {
    if (!unloaded_) unloadSteps();
    // The close is always accepted.
    event->accept();
}

void RenderEngineMain::changeEvent(QEvent* event) {
    // Becoming the active window refreshes Remove and Load Boreholes, since displays may have
    // changed while another window was active.
    if (event->type() == QEvent::ActivationChange && isActiveWindow())
        updateLoadBoreholes();
    QMainWindow::changeEvent(event);
}
