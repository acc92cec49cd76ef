// The main window's menu tree and tool bars, and the commands of the menus
// other than File: the interaction modes of the Display, Camera, Calc and
// Edit > Triangles items, Reset View, the preset views, the switch between
// model space and camera space, and the triangle edit with its dialog.
//
// Model space navigates around the models; camera space flies a free camera.
// "Fly About", "Walk About" and "Set Views" are offered in both: chosen in
// model space they first switch the window to camera space and the current
// display to its camera view. In camera space "Reset View" brings both back
// to model space and the start view. The interaction mode alone decides the
// check marks and pressed buttons (DirectXMod::setInteractionMode).
//
// Commands the program does not offer are hidden and disabled, each with a
// status tip saying so.
#include <QAction>
#include <algorithm>
#include <cctype>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPointer>
#include <QToolBar>

#include "BoreholeCommands.h"
#include "ChangeLayer3D.h"
#include "FeaturesEditorCommand.h"
#include "Errors.h"
#include "Lib_BrowseChoosers.h"
#include "Lib_BrowseFolders.h"
#include "SpreadGrid.h"
#include "SpriteHelperRoutines.h"
#include "DXDisplay.h"
#include "DirectXMod.h"
#include "DirectXModMain.h"
#include "ImportMenu.h"
#include "Interaction.h"
#include "KVRModel.h"
#include "MainWindowLink.h"
#include "ModelGlobals.h"
#include "RtNumber.h"
#include "RtText.h"
#include "NavigationButtons.h"
#include "PointMenuPopup.h"
#include "PresetViews.h"
#include "RenderEngineMain.h"

#include "DriveThroughDlg.h"
#include "RenderWindowHooks.h"
#include "RenderWindowLogic.h"
#include "RenderWindowSections.h"
#include "PictureBox.h"
#include "SectionStrip.h"
#include "RtFormat.h"

namespace {

QString q(const std::string& s) { return QString::fromStdString(s); }

constexpr const char* ChangeSurfaceByLineNotOffered =
    "Moving the triangles along a dragged line to another surface is not offered";

// A command the program does not offer: disabled, its tips saying so.
void notOffered(QAction* a, const char* what) {
    a->setEnabled(false);
    a->setStatusTip(QString::fromUtf8(what));
    a->setToolTip(a->text() + QStringLiteral(": ") + QString::fromUtf8(what));
}

void setMode(int16_t kind, int16_t value) {
    InteractionMode m{kind, value};
    DirectXMod::setInteractionMode(m);
}

}  // namespace

void RenderEngineMain::keepCheck(QAction* action) {
    if (action && action->isCheckable()) action->setChecked(!action->isChecked());
}

void RenderEngineMain::buildMenus() {
    QMenuBar* bar = menuBar();
    auto item = [](QMenu* menu, const QString& caption, auto&& onClick) {
        QAction* a = menu->addAction(caption);
        QObject::connect(a, &QAction::triggered, menu, onClick);
        return a;
    };
    // A mode item: checkable, its check mark set by the interaction mode only.
    auto modeItem = [](QMenu* menu, const QString& caption, auto&& onClick) {
        QAction* a = menu->addAction(caption);
        a->setCheckable(true);
        QObject::connect(a, &QAction::triggered, menu, [a, onClick] {
            keepCheck(a);
            onClick();
        });
        return a;
    };

    MNU_Main[0] = bar->addMenu("&File");
    QMenu* file = MNU_Main[0];
    MNU_File[0] = item(file, "&New", [this] { MNU_File_Click(0); });
    MNU_File[0]->setShortcut(QKeySequence("Ctrl+N"));
    MNU_File[1] = item(file, "&Open", [this] { MNU_File_Click(1); });
    MNU_File[1]->setShortcut(QKeySequence("Ctrl+O"));
    QMenu* import = file->addMenu("&Import");
    MNU_File[2] = import->menuAction();
    const char* kinds[5] = {"", "DXF", "RAW Triangles", "Point Cloud", "LandXML TIN"};
    for (int i = 1; i <= 4; ++i) MNU_Import[size_t(i)] = item(import, kinds[i], [this, i] { MNU_Import_Click(i); });
    ImportMenu::follow(import, MNU_Import);
    MNU_File[3] = item(file, "&Remove", [this] { MNU_File_Click(3); });
    MNU_File[3]->setStatusTip("Removes the selected model, or the current 3D window when no model is selected");
    // Offered only while a 3D window is open (updateLoadBoreholes).
    MNU_File[3]->setEnabled(false);
    MNU_File[4] = file->addSeparator();
    MNU_File[5] = item(file, "Save", [this] { MNU_File_Click(5); });
    MNU_File[6] = item(file, "Save As", [this] { MNU_File_Click(6); });
    MNU_File[7] = file->addSeparator();
    MNU_File[8] = item(file, "Exit", [this] { MNU_File_Click(8); });
    MNU_File[9] = file->addSeparator();
    MNU_Load_Boreholes = item(file, "Load Boreholes", [this] { BoreholeCommands::loadBoreholes(*this); });
    MNU_Load_Boreholes->setStatusTip("Reads a borehole file and shows its boreholes beside the current model");
    // Offered only while a 3D window is open (updateLoadBoreholes).
    MNU_Load_Boreholes->setEnabled(false);
    file->addSeparator();
    for (int i = 1; i <= 4; ++i) {
        MNU_LastFile[size_t(i)] =
            item(file, q("Last File " + std::to_string(i)), [this, i] { MNU_LastFile_Click(i); });
        MNU_LastFile[size_t(i)]->setVisible(false);
    }

    MNU_Main[1] = bar->addMenu("&Edit");
    MNU_Edit[1] = MNU_Main[1]->addAction("Undo");
    MNU_Edit[2] = MNU_Main[1]->addAction("Redo");
    MNU_Edit[3] = MNU_Main[1]->addSeparator();
    for (int i = 1; i <= 3; ++i) {
        MNU_Edit[size_t(i)]->setVisible(false);
        MNU_Edit[size_t(i)]->setEnabled(false);
    }
    QMenu* triangles = MNU_Main[1]->addMenu("Triangles");
    MNU_Edit[0] = triangles->menuAction();
    MNU_Edit_Triangle[1] = modeItem(triangles, "Change Surface By Line", [this] { MNU_Edit_Triangle_Click(1); });
    MNU_Edit_Triangle[1]->setVisible(false);
    notOffered(MNU_Edit_Triangle[1], ChangeSurfaceByLineNotOffered);
    MNU_Edit_Triangle[2] = modeItem(triangles, "Change Surface", [this] { MNU_Edit_Triangle_Click(2); });
    MNU_Edit_Triangle[2]->setStatusTip("Click triangles in a 3D view to move them to the surface chosen in the dialog");
    MNU_Edit_Boreholes = item(MNU_Main[1], "Boreholes", [this] { BoreholeCommands::editBoreholes(*this); });
    MNU_Edit_Boreholes->setStatusTip("Edits the layers of the loaded boreholes");

    MNU_Main[2] = bar->addMenu("&Display");
    QMenu* display = MNU_Main[2];
    const char* modes[8] = {"", "", "3D Orbit", "Pan", "Zoom Window", "Zoom Realtime", "Reset View", "Track"};
    for (int i = 2; i <= 7; ++i) {
        if (i == 6)
            MNU_Display[size_t(i)] = item(display, modes[i], [this] { MNU_Display_Click(6); });
        else
            MNU_Display[size_t(i)] = modeItem(display, modes[i], [this, i] { MNU_Display_Click(i); });
    }
    MNU_Display[7]->setCheckable(false);  // the track mode checks no item
    MNU_Camera_Move[1] = modeItem(display, "Fly About", [this] { MNU_Camera_Move_Click(1); });
    MNU_Camera_Move[2] = modeItem(display, "Walk About", [this] { MNU_Camera_Move_Click(2); });
    QMenu* setViews = display->addMenu("Set Views");
    MNU_Camera_Move[3] = setViews->menuAction();
    // Each item keeps its preset number; its caption names where the eye stands.
    for (int i = 1; i <= 4; ++i)
        MNU_SetView[size_t(i)] = item(setViews, q(PresetViews::caption(i - 1)), [this, i] { MNU_SetView_Click(i); });

    MNU_Main[3] = bar->addMenu("&Settings");
    MNU_SETTINGS[0] = item(MNU_Main[3], "Environment", [this] { MNU_SETTINGS_Click(0); });
    MNU_SETTINGS[0]->setStatusTip("Ambient light, shade mode, background colour and vertical exaggeration");
    MNU_SETTINGS[1] = item(MNU_Main[3], "Selected Model", [this] { MNU_SETTINGS_Click(1); });
    MNU_SETTINGS[1]->setVisible(false);
    MNU_SETTINGS[1]->setStatusTip("Opacity, underside, faces, colouring and grid of the selected model");
    MNU_SETTINGS[2] = item(MNU_Main[3], "Surface", [this] { MNU_SETTINGS_Click(2); });
    MNU_SETTINGS[2]->setStatusTip("Colours, textures, use, dips and names of the selected model's surfaces");
    MNU_Texture = item(MNU_Main[3], "Texture Path", [this] { MNU_Texture_Click(); });
    MNU_Texture->setStatusTip("Chooses the folder of texture pictures");
    MNU_Features_Editor = item(MNU_Main[3], "Features Editor", [this] { FeaturesEditorCommand::openFeaturesEditor(*this); });
    MNU_Features_Editor->setStatusTip("Edits the feature codes of the current model's features file");

    MNU_Main[4] = bar->addMenu("&Tools");
    MNU_Tools[1] = item(MNU_Main[4], "&Drive Through", [this] { MNU_Tools_Click(1); });
    MNU_Tools[1]->setStatusTip("Drives the camera along a design string through the current display");
    MNU_Tools[2] = modeItem(MNU_Main[4], "&View Cross Section", [this] { MNU_Tools_Click(2); });
    MNU_Tools[2]->setStatusTip("Draws sections across the models in a strip below the views");
    MNU_Tools_Shading = item(MNU_Main[4], "&Shading", [this] { MNU_Tools_Shading_Click(); });
    MNU_Tools_Shading->setStatusTip("Colours the points of the first model by a coordinate or a notes value");

    MNU_Main[5] = bar->addMenu("Camera");
    MNU_Main[5]->menuAction()->setVisible(false);
    MNU_Camera[1] = modeItem(MNU_Main[5], "Set Camera Position", [this] { MNU_Camera_Click(1); });
    MNU_Camera[2] = modeItem(MNU_Main[5], "Set Centre Of View", [this] { MNU_Camera_Click(2); });
    QMenu* cameraViews = MNU_Main[5]->addMenu("Set Views");
    MNU_Camera[3] = cameraViews->menuAction();
    for (int i = 1; i <= 4; ++i)
        MNU_Camera_Views[size_t(i)] =
            item(cameraViews, q(PresetViews::caption(i - 1)), [this, i] { MNU_Camera_Views_Click(i); });

    MNU_Main[6] = bar->addMenu("&Calc");
    MNU_Calc[1] = item(MNU_Main[6], "&Point to Point", [this] { MNU_Calc_Click(1); });

    MNU_About = bar->addMenu("&Help");
    MNU_Help_About = item(MNU_About, "&About", [this] { MNU_Help_About_Click(); });

    MNU_Debug = bar->addMenu("De&bug");
    MNU_Debug_Items[0] = item(MNU_Debug, "&Transparency Colour", [this] { MNU_Debug_Items_Click(0); });
    MNU_Debug_Items[0]->setStatusTip("Sets the colour key of texture pictures loaded from now on");
}

void RenderEngineMain::buildToolBars() {
    TriangleBar = addToolBar("TriangleBar");
    TriangleBar->setObjectName("TriangleBar");
    QAction* byLine = TriangleBar->addAction("Change Surface By Line");
    byLine->setVisible(false);
    byLine->setCheckable(true);
    notOffered(byLine, ChangeSurfaceByLineNotOffered);
    QAction* change = TriangleBar->addAction("Change Surface");
    change->setCheckable(true);
    change->setToolTip("Change Surface");
    connect(change, &QAction::triggered, this, [this, change] {
        keepCheck(change);
        TriangleBar_ButtonClick(2);
    });

    Toolbar2 = addToolBar("Toolbar2");
    Toolbar2->setObjectName("Toolbar2");
    connect(Toolbar2->addAction("Environment settings"), &QAction::triggered, this, [this] { MNU_SETTINGS_Click(0); });
    connect(Toolbar2->addAction("Selected model settings"), &QAction::triggered, this,
            [this] { MNU_SETTINGS_Click(1); });
    connect(Toolbar2->addAction("Selected model surface settings"), &QAction::triggered, this,
            [this] { MNU_SETTINGS_Click(2); });

    Toolbar1 = addToolBar("Toolbar1");
    Toolbar1->setObjectName("Toolbar1");
    QAction* open = Toolbar1->addAction("Open model");
    connect(open, &QAction::triggered, this, [this] { MNU_File_Click(1); });
    QAction* remove = Toolbar1->addAction("Remove model");
    connect(remove, &QAction::triggered, this, [this] { MNU_File_Click(3); });
    remove->setStatusTip(MNU_File[3]->statusTip());
    remove->setEnabled(false);
    removeModelButton_ = remove;

    ToolsToolBar = addToolBar("ToolsToolBar");
    ToolsToolBar->setObjectName("ToolsToolBar");
    QAction* drive = ToolsToolBar->addAction("Drive Through");
    drive->setStatusTip("Drives the camera along a design string through the current display");
    connect(drive, &QAction::triggered, this, [this] { MNU_Tools_Click(1); });
    QAction* sections = ToolsToolBar->addAction("Cross Sections");
    sections->setCheckable(true);
    sections->setStatusTip("Draws sections across the models in a strip below the views");
    connect(sections, &QAction::triggered, this, [this, sections] {
        keepCheck(sections);
        MNU_Tools_Click(2);
    });

    CamBar = new QToolBar("CamBar", this);
    CamBar->setObjectName("CamBar");
    const char* flying[2] = {"Fly around model", "Walk around model"};
    for (int b = 1; b <= 6; ++b) {
        // Buttons 3 to 6 are the Display menu's preset items 1 to 4, named after where the eye stands.
        QAction* a = CamBar->addAction(b <= 2 ? QString(flying[b - 1]) : q(PresetViews::description(b - 3)));
        if (b <= 2) a->setCheckable(true);
        connect(a, &QAction::triggered, this, [this, a, b] {
            keepCheck(a);
            CamBar_ButtonClick(b);
        });
    }
    CamBar->setVisible(false);
}

void RenderEngineMain::connectWindowCommands() {
    // The panel's Reset View is the Display menu's: it also ends camera space.
    navigation_->resetView = [this] { MNU_Display_Click(6); };

    // A click in a render window in the "Change Surface" mode moves the
    // triangle under it as the dialog says.
    QPointer<RenderEngineMain> self(this);
    renderWindowHooks().changeSurface = [self](RenderWindowLogic&, float x, float y) {
        if (!self || !self->changeLayer_) return;
        self->changeLayer_->activateWindow();
        if (DXDisplay* d = DirectXMod::currentDisplay())
            d->ChangeSurface(x, y, self->changeLayer_->changeFrom(), self->changeLayer_->changeTo());
    };
    // With the cross-section tool on, presses and moves set and drag the
    // section's ends; the sections are drawn into the strip.
    renderWindowHooks().sectionPress = [self](RenderWindowLogic& window, int, float x, float y) {
        if (!self) return;
        RenderWindowSections::pressStep(window, self->SectionPic->picture(), x, y);
        self->SectionPic->update();
    };
    renderWindowHooks().sectionMove = [self](RenderWindowLogic& window, int buttons, float x, float y) {
        if (!self) return;
        RenderWindowSections::moveStep(window, self->SectionPic->picture(), buttons, x, y);
        self->SectionPic->update();
    };
    // The strip shows the sections of a display whose tool is on and whose
    // section has both ends; otherwise it stays empty.
    auto redraw = [](DXDisplay& display, kvr::plan::PictureBox& picture) {
        if (display.doingSections != 0 && display.GotSectionPt1 != 0 && display.GotSectionPt2 != 0)
            display.DrawSections(picture);
        else
            picture.Cls();
    };
    renderWindowHooks().drawSections = [self, redraw](DXDisplay& display) {
        if (!self) return;
        redraw(display, self->SectionPic->picture());
        self->SectionPic->update();
    };
    SectionPic->setRedraw([redraw](kvr::plan::PictureBox& picture) {
        if (DXDisplay* d = DirectXMod::currentDisplay()) redraw(*d, picture);
    });
    SectionPic->setHasSection([] {
        const DXDisplay* d = DirectXMod::currentDisplay();
        return d && d->GotSectionPt1 != 0 && d->GotSectionPt2 != 0;
    });
    // A right click on a point offers its feature codes and their textures.
    renderWindowHooks().pointMenu = [self](RenderWindowLogic& window, float x, float y) {
        DXDisplay* own = window.ownDisplay();
        if (!self || !own) return false;
        PointMenu::Ui ui = PointMenuPopup::ui(self);
        ui.properties = [self](const std::string& code) {
            if (self) FeaturesEditorCommand::showProperties(*self, code);
        };
        return PointMenu::run(*own, x, y, ui);
    };
    // A closing render window ends an open attributes dialog.
    renderWindowHooks().unloadDefaultFeatureAttributes = [] { FeaturesEditorCommand::closeAttributes(); };
}

// ---- Modes ----

void RenderEngineMain::MNU_Tools_Click(int index) {
    DXDisplay* d = DirectXMod::currentDisplay();
    if (!d) return;
    if (index == 1) {
        // The drive-through dialog lies over the side panel's model list and property grid.
        if (!driveThrough_) driveThrough_ = new DriveThroughDlg(this);
        driveThrough_->showOver(SidePic, fpProp);
        return;
    }
    if (index != 2) return;
    using C = MainWindowLink::Control;
    MainWindowLink& mw = DirectXMod::mainWindow();
    if (d->doingSections != 0) {
        setMode(DirectXMod::CurrentMode.kind, 0);
        mw.setControl(C::MNU_Tools, 2, false);
        mw.setControl(C::ToolsToolBar, 2, false);
        mw.setSectionStripHeight(0);
        d->doingSections = 0;
        // The section ends go with the tool, as they do when a mode change
        // ends it: switched on again, the tool starts a new section.
        d->GotSectionPt1 = 0;
        d->GotSectionPt2 = 0;
        d->drawSec = 0;
        SectionPic->picture().Cls();
    } else {
        mw.setControl(C::MNU_Tools, 2, true);
        mw.setControl(C::ToolsToolBar, 2, true);
        mw.setSectionStripHeight(2000);
        d->doingSections = -1;
    }
    d->RenderDisplay();
}

void RenderEngineMain::MNU_Display_Click(int index) {
    if (index < 1 || index > 7) return;
    if (index == 6) {
        // Reset View: camera space ends; the current display shows its model view from the start.
        DXDisplay* d = DirectXMod::currentDisplay();
        if (d) d->setView(0);
        if (cameraSpace_) SwitchViewSpace(0);
        if (d) d->DXUnzoom();
        return;
    }
    InteractionMode m{1, int16_t(index)};
    const InteractionMode previous = DirectXMod::setInteractionMode(m);
    if (index == 1) DirectXMod::ModelSpaceMode = previous;
}

bool RenderEngineMain::enterCameraSpace() {
    DXDisplay* d = DirectXMod::currentDisplay();
    if (!d || d->numModels() < 1) return false;
    // The view first, so that the mode brought back with camera space presses its controls.
    if (d->view() != 1) d->setView(1);
    if (!cameraSpace_) SwitchViewSpace(1);
    return true;
}

void RenderEngineMain::MNU_Camera_Move_Click(int index) {
    if (index < 1 || index > 2) return;
    const bool entering = !cameraSpace_ || !DirectXMod::currentDisplay() || DirectXMod::currentDisplay()->view() != 1;
    if (!enterCameraSpace()) return;
    // Entering camera space turns the chosen way of moving on; inside it the
    // same choice again turns it off.
    const InteractionMode wanted{1, int16_t(index)};
    if (entering && DirectXMod::CurrentMode == wanted) return;
    setMode(1, int16_t(index));
}

void RenderEngineMain::setPresetView(int view) {
    if (DirectXMod::DisplayCount < 1 || !enterCameraSpace()) return;
    if (DXDisplay* d = DirectXMod::currentDisplay()) d->setPresetView(int16_t(view));
    // The camera boxes follow the camera the preset placed.
    showCameraBoxes();
}

void RenderEngineMain::MNU_SetView_Click(int index) {
    if (index >= 1 && index <= 4) setPresetView(index - 1);
}

void RenderEngineMain::MNU_Camera_Views_Click(int index) {
    if (index >= 1 && index <= 4) setPresetView(index - 1);
}

void RenderEngineMain::MNU_Camera_Click(int index) {
    if (index >= 1 && index <= 2) setMode(3, int16_t(index));
}

void RenderEngineMain::MNU_Calc_Click(int index) {
    if (index == 1) setMode(2, 3);
}

void RenderEngineMain::MNU_Edit_Triangle_Click(int index) {
    if (DirectXMod::CurrentDisplay <= 0 || index < 1 || index > 2) return;
    setMode(4, int16_t(index));
    if (!changeLayer_) changeLayer_ = new ChangeLayer3D(this);
    changeLayer_->show();
    changeLayer_->raise();
}

void RenderEngineMain::TriangleBar_ButtonClick(int button) { MNU_Edit_Triangle_Click(button); }

void RenderEngineMain::CamBar_ButtonClick(int button) {
    if (button == 1 || button == 2)
        MNU_Camera_Move_Click(button);
    else if (button >= 3 && button <= 6)
        MNU_SetView_Click(button - 2);
}

// ---- View space ----

void RenderEngineMain::SwitchViewSpace(int newView) {
    if (newView != 1) {
        cameraSpace_ = false;
        navigation_->setCameraSpace(false);
        DirectXMod::CameraSpaceMode = DirectXMod::CurrentMode;
        DirectXMod::setInteractionMode(DirectXMod::ModelSpaceMode);
        for (int i = 2; i <= 6; ++i) MNU_Display[size_t(i)]->setVisible(true);
        MNU_Main[5]->menuAction()->setVisible(false);
        Frame1->setVisible(false);
        Frame2->setVisible(false);
        Frame3->setVisible(true);
        VectorPic->setVisible(true);
        // The camera bar's commands act in camera space only: it gives its
        // room back to the other tool bars.
        CamBar->setVisible(false);
        return;
    }
    cameraSpace_ = true;
    navigation_->setCameraSpace(true);
    DirectXMod::ModelSpaceMode = DirectXMod::CurrentMode;
    DirectXMod::setInteractionMode(DirectXMod::CameraSpaceMode);
    Frame1->setVisible(true);
    Frame2->setVisible(true);
    Frame3->setVisible(false);
    // The model-space modes give way; Reset View stays, to come back.
    for (int i = 2; i <= 5; ++i) MNU_Display[size_t(i)]->setVisible(false);
    MNU_Main[5]->menuAction()->setVisible(true);
    // The camera bar takes the first band in place of the triangle bar.
    insertToolBar(TriangleBar, CamBar);
    CamBar->setVisible(true);
    VectorPic->setVisible(false);
    showCameraBoxes();
}

void RenderEngineMain::showCameraBoxes() {
    if (DirectXMod::DisplayCount <= 0) return;
    DXDisplay* d = DirectXMod::currentDisplay();
    if (!d) return;
    (void)d->RelativeCameraDir();  // reading it sets the camera's up, as the view space switch does
    // Survey coordinates in double: single precision would round them to centimetres.
    const SurveyVector cam = d->toSurvey(d->camera().cameraEye);
    const SurveyVector dir = d->toSurvey(d->camera().cameraTarget);
    const double c[3] = {cam.x, cam.y, cam.z}, v[3] = {dir.x, dir.y, dir.z};
    for (size_t i = 0; i < 3; ++i) {
        CamBox[i]->setText(q(kvr::rt::Format(c[i], "0.000")));
        ViewBox[i]->setText(q(kvr::rt::Format(v[i], "0.000")));
    }
}

void RenderEngineMain::MNU_Texture_Click() {
    try {
        texturePath = Lib_Browse::getTexturePath(true);
        const std::string chosen = Lib_Browse::browseForFolder(this, "Browse for Texture Folder", texturePath);
        if (chosen.empty()) return;
        texturePath = chosen;
        SpriteHelper::saveTexturePath(texturePath, false);
    } catch (...) {
        Errors::HandleError("Texture Path", Errors::pendingFromCurrentException());
    }
}

void RenderEngineMain::MNU_Debug_Items_Click(int index) {
    if (index != 0) return;
    const auto answer =
        kvr::ui::interaction().inputBox("Enter new transparency colour", kvr::ui::ProgramTitle, "&H");
    // A cancelled box keeps the colour key as it was.
    if (!answer) return;
    Errors::StepRunner run("Transparency Colour");
    run.step([&] {
        // A colour typed in hexadecimal reads whole, leading zeros or not
        // ("&H00FF00" is green); hexadecimal that does not read changes nothing.
        const std::string t = kvr::rt::Trim(*answer);
        if (t.size() > 2 && kvr::rt::equalsNoCase(t.substr(0, 2), "&H")) {
            const std::string digits = t.substr(2);
            const bool hex = digits.size() <= 8 && std::all_of(digits.begin(), digits.end(), [](char c) {
                                 return std::isxdigit(static_cast<unsigned char>(c)) != 0;
                             });
            if (hex) kvr::TransparencyColour = int32_t(uint32_t(std::stoul(digits, nullptr, 16)));
            return;
        }
        kvr::TransparencyColour = kvr::rt::CLng(kvr::rt::Val(t));
    });
}
