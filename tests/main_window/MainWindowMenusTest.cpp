// The main window's menus and tool bars other than File, on displays with
// recording devices: the modes and their check marks, the camera view
// reached from the Display menu and left by Reset View, the preset views and
// their captions, the triangle edit and its dialog, and the commands the
// program does not offer, which are hidden and disabled and say so.
#include <gtest/gtest.h>

#include <QLineEdit>
#include <QAction>
#include <QCheckBox>
#include <QToolButton>
#include <QLabel>
#include <algorithm>
#include <filesystem>
#include <map>
#include <QComboBox>
#include <QListWidget>
#include <QMenu>
#include <QPushButton>
#include <QTest>
#include <QToolBar>

#include "ChangeLayer3D.h"
#include "EnvironmentSettings.h"
#include "ModelSettings.h"
#include "ShaderSettings.h"
#include "Interaction.h"
#include <QRadioButton>
#include <QSlider>
#include "DirectXModMain.h"
#include "DisplayModelServices.h"
#include "DisplayTestSupport.h"
#include "KVRModel.h"
#include "ModelGlobals.h"
#include "NavigationButtons.h"
#include "PresetViews.h"
#include "RenderEngineMain.h"
#include "SectionStrip.h"
#include "SurveyGridModel.h"
#include "TestSupport.h"

using namespace kvr::test;

namespace {

// A support folder of the test's own, named in the machine's registry.
struct Support {
    Support() {
        std::filesystem::create_directories(tmp / "support");
        kvr::test::setSupportFolder((tmp / "support").string());
    }
    kvr::test::TempDir tmp;
};

struct Menus : ::testing::Test {
    // Declared before w, so the support folder exists and is registered before the main window is
    // built.
    Support support;
    std::unique_ptr<RenderEngineMain> w = std::make_unique<RenderEngineMain>();
    std::shared_ptr<RecordingDirect3D8> d3d = std::make_shared<RecordingDirect3D8>();
    std::vector<std::unique_ptr<FakeDisplayWindow>> windows;

    Menus() {
        // Each display gets the same recording device, so the test fixture holds the one device
        // all displays draw on.
        DirectX8::setDirect3DFactory([this] { return d3d; });
        DirectXMod::setWindowFactory([this]() -> DisplayWindow* {
            // Every display window is a 400 by 300 fake, kept in windows for the fixture's
            // lifetime.
            windows.push_back(std::make_unique<FakeDisplayWindow>(QSize(400, 300)));
            return windows.back().get();
        });
        w->Form_Load();
        w->show();
    }
    ~Menus() override {
        // The main window goes before the window factory is cleared, while the fake windows it
        // used are still alive.
        w.reset();
        DirectXMod::setWindowFactory(nullptr);
    }
    // A display holding a grid model, current, with its model selected.
    DXDisplay& displayWithModel() {
        // EXPECT rather than ASSERT, since a fatal assertion cannot return from a function that
        // returns a reference.
        EXPECT_TRUE(DirectXMod::createDisplay());
        DXDisplay& d = *DirectXMod::currentDisplay();
        addToDisplay(d, surveyGrid(4, 40, 0.5));
        // The scene is set up on the window of the newest display, whose number equals
        // DisplayCount right after createDisplay.
        d.InitScene(*DirectXMod::window(DirectXMod::DisplayCount), true);
        DirectXMod::CurrentModel = 1;
        return d;
    }
    // Collects the texts of every checked action in all main menus, submenus included through
    // findChildren, and in the triangle and camera bars, those prefixed with the bar's object
    // name; sorting makes the comparison independent of menu order.
    std::vector<std::string> checked() const {
        std::vector<std::string> out;
        for (QMenu* m : w->MNU_Main)
            for (QAction* a : m->findChildren<QAction*>())
                if (a->isChecked()) out.push_back(a->text().toStdString());
        for (QToolBar* b : {w->TriangleBar, w->CamBar})
            for (QAction* a : b->actions())
                if (a->isChecked()) out.push_back(b->objectName().toStdString() + ": " + a->text().toStdString());
        std::sort(out.begin(), out.end());
        return out;
    }
    // The side of the models' centre the camera of the camera view stands on, as "NE", "SW"...
    static std::string eyeSide(const DXDisplay& d) {
        const D3DVECTOR eye = d.CameraPosition(), centre = d.modelOrigin();
        // North is a greater y and east a greater x: an eye at x 10, y 20 over a centre at 0, 0
        // gives "NE".
        return std::string(eye.y > centre.y ? "N" : "S") + (eye.x > centre.x ? "E" : "W");
    }
};

}  // namespace

TEST_F(Menus, DisplayItemsSetTheirModesAndOnlyTheModeSetsCheckMarks) {
    displayWithModel();
    struct Case {
        QAction* item;
        InteractionMode mode;
        std::vector<std::string> checked;
        const char* pressed;  // the navigation panel's pressed mode button
    } cases[] = {
        {w->MNU_Display[2], {1, 2}, {"3D Orbit"}, "3D Orbit"},
        {w->MNU_Display[3], {1, 3}, {"Pan"}, "Pan"},
        {w->MNU_Display[3], {1, 0}, {}, "Exit movement mode"},  // chosen again: off
        {w->MNU_Display[4], {1, 4}, {"Zoom Window"}, "Zoom Window"},
        {w->MNU_Display[5], {1, 5}, {"Zoom Realtime"}, "Realtime Zoom"},
        {w->MNU_Display[7], {1, 7}, {}, ""},
        {w->MNU_Calc[1], {2, 3}, {}, ""},
        {w->MNU_Camera[1], {3, 1}, {"Set Camera Position"}, ""},
        {w->MNU_Camera[2], {3, 2}, {"Set Centre Of View"}, ""},
        {w->MNU_Camera[2], {1, 0}, {}, "Exit movement mode"},
    };
    NavigationButtons& nav = *w->navigationButtons();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.item->text().toStdString());
        c.item->trigger();
        EXPECT_EQ(DirectXMod::CurrentMode, c.mode);
        EXPECT_EQ(checked(), c.checked);
        std::string pressed;
        // The pressed button is the last checked of the five, named by its tool tip; an empty
        // string means none is checked.
        for (QAbstractButton* b : {nav.optNoneMode, nav.optRotateMode, nav.optMoveMode, nav.optZoomArea, nav.optZoomMode})
            if (b->isChecked()) pressed = b->toolTip().toStdString();
        EXPECT_EQ(pressed, c.pressed);
    }
}

TEST_F(Menus, FlyAndWalkAndPresetsLeadIntoCameraSpaceAndResetViewBackOut) {
    DXDisplay& d = displayWithModel();
    // The Camera menu is the sixth top-level menu, index 5 in MNU_Main.
    QAction* cameraMenu = w->MNU_Main[5]->menuAction();
    // Offered in model space, where the Camera menu is hidden.
    EXPECT_TRUE(w->MNU_Camera_Move[1]->isVisible());
    EXPECT_TRUE(w->MNU_Camera_Move[3]->isVisible());
    EXPECT_FALSE(cameraMenu->isVisible());
    // Pan, chosen in model space, is the mode Reset View must bring back.
    w->MNU_Display[3]->trigger();  // pan in model space, kept for the way back

    w->MNU_Camera_Move[1]->trigger();
    EXPECT_TRUE(w->cameraSpace());
    EXPECT_EQ(d.view(), 1);
    EXPECT_EQ(DirectXMod::CurrentMode, (InteractionMode{1, 1}));
    EXPECT_EQ(DirectXMod::ModelSpaceMode, (InteractionMode{1, 3}));
    EXPECT_EQ(checked(), (std::vector<std::string>{"CamBar: Fly around model", "Fly About"}));
    EXPECT_TRUE(cameraMenu->isVisible());
    EXPECT_TRUE(w->CamBar->isVisibleTo(w.get()));
    // In camera space Display items 2 to 5 are hidden, while Reset View, item 6, stays offered.
    for (int i = 2; i <= 5; ++i) EXPECT_FALSE(w->MNU_Display[size_t(i)]->isVisible()) << i;
    EXPECT_TRUE(w->MNU_Display[6]->isVisible());
    EXPECT_EQ(w->StatusBar1[1]->text().left(22), "Up/down arrows move fo");

    // Inside camera space: walk, and walk again switches it off.
    w->CamBar->actions()[1]->trigger();
    EXPECT_EQ(DirectXMod::CurrentMode, (InteractionMode{1, 2}));
    EXPECT_EQ(checked(), (std::vector<std::string>{"CamBar: Walk around model", "Walk About"}));
    w->MNU_Camera_Move[2]->trigger();
    EXPECT_EQ(DirectXMod::CurrentMode, (InteractionMode{1, 0}));
    EXPECT_EQ(checked(), std::vector<std::string>{});
    // Flying again before the reset makes fly the camera-space mode that Reset View stores.
    w->MNU_Camera_Move[1]->trigger();

    // Reset View: back to model space, its mode and the start view.
    d.setXPosition(7);
    w->MNU_Display[6]->trigger();
    EXPECT_FALSE(w->cameraSpace());
    EXPECT_EQ(d.view(), 0);
    EXPECT_EQ(d.XPosition(), 0);
    EXPECT_EQ(DirectXMod::CurrentMode, (InteractionMode{1, 3}));
    // Leaving camera space stores the flying mode, so entering again resumes it.
    EXPECT_EQ(DirectXMod::CameraSpaceMode, (InteractionMode{1, 1}));
    EXPECT_EQ(checked(), (std::vector<std::string>{"Pan"}));
    EXPECT_FALSE(cameraMenu->isVisible());
    EXPECT_TRUE(w->MNU_Display[2]->isVisible());

    // Flying again comes back into camera space flying, not switched off.
    w->MNU_Camera_Move[1]->trigger();
    EXPECT_EQ(DirectXMod::CurrentMode, (InteractionMode{1, 1}));
    EXPECT_EQ(d.view(), 1);
}

TEST_F(Menus, EveryPresetCaptionNamesWhereTheEyeStands) {
    DXDisplay& d = displayWithModel();
    std::vector<QAction*> items;
    // Twelve triggers: four preset items in each of the two view menus and camera bar buttons 3 to
    // 6.
    for (int i = 1; i <= 4; ++i) items.push_back(w->MNU_SetView[size_t(i)]);
    for (int i = 1; i <= 4; ++i) items.push_back(w->MNU_Camera_Views[size_t(i)]);
    for (int b = 3; b <= 6; ++b) items.push_back(w->CamBar->actions()[b - 1]);
    const std::map<std::string, std::string> longForm = {{"North east isometric view", "NE"},
                                                         {"South east isometric view", "SE"},
                                                         {"North west isometric view", "NW"},
                                                         {"South west isometric view", "SW"}};
    for (QAction* a : items) {
        const std::string text = a->text().toStdString();
        SCOPED_TRACE(text);
        // Short captions begin with the side, so "NE ..." gives "NE"; the bar's long descriptions
        // are looked up in longForm instead.
        const std::string side = longForm.count(text) ? longForm.at(text) : text.substr(0, 2);
        d.setView(0);
        // Each item starts from model space and the start view, so every one must enter camera
        // space on its own.
        w->SwitchViewSpace(0);
        a->trigger();
        EXPECT_TRUE(w->cameraSpace());
        EXPECT_EQ(d.view(), 1);
        EXPECT_EQ(eyeSide(d), side);
        // The boxes show the eye where the preset put it, on that side of the centre of view.
        const double east = w->CamBox[0]->text().toDouble() - w->ViewBox[0]->text().toDouble();
        const double north = w->CamBox[1]->text().toDouble() - w->ViewBox[1]->text().toDouble();
        EXPECT_EQ(std::string(north > 0 ? "N" : "S") + (east > 0 ? "E" : "W"), side);
    }
    // Each item keeps its preset number: the menus' item n and bar button n + 2 give preset n − 1.
    for (int i = 1; i <= 4; ++i) {
        EXPECT_EQ(w->MNU_SetView[size_t(i)]->text().toStdString(), PresetViews::caption(i - 1));
        EXPECT_EQ(w->MNU_Camera_Views[size_t(i)]->text().toStdString(), PresetViews::caption(i - 1));
        // actions() counts from 0, so bar button n + 2 is actions()[n + 1].
        EXPECT_EQ(w->CamBar->actions()[i + 1]->text().toStdString(), PresetViews::description(i - 1));
    }
}

TEST_F(Menus, WithoutADisplayOrAModelTheCameraCommandsDoNothing) {
    for (bool withDisplay : {false, true}) {
        SCOPED_TRACE(withDisplay);
        // On the second pass a display exists but holds no model, so the commands still have
        // nothing to act on.
        if (withDisplay) ASSERT_TRUE(DirectXMod::createDisplay());
        const InteractionMode before = DirectXMod::CurrentMode;
        for (QAction* a : {w->MNU_Camera_Move[1], w->MNU_Camera_Move[2], w->MNU_SetView[1], w->MNU_SetView[4],
                           w->CamBar->actions()[0], w->CamBar->actions()[4], w->MNU_Display[6]}) {
            a->trigger();
            EXPECT_FALSE(w->cameraSpace()) << a->text().toStdString();
            EXPECT_EQ(DirectXMod::CurrentMode, before);
            EXPECT_EQ(checked(), std::vector<std::string>{});
        }
        // The empty display keeps its start view, 0.
        if (withDisplay) EXPECT_EQ(DirectXMod::currentDisplay()->view(), 0);
    }
}

TEST_F(Menus, ChangeSurfaceShowsItsDialogUntilDone) {
    // No display: no mode, no dialog.
    const InteractionMode before = DirectXMod::CurrentMode;
    // Without a display no mode is set and no dialog is built.
    w->MNU_Edit_Triangle[2]->trigger();
    EXPECT_EQ(DirectXMod::CurrentMode, before);
    EXPECT_EQ(w->changeLayer3D(), nullptr);
    EXPECT_EQ(checked(), std::vector<std::string>{});

    displayWithModel();
    // The triangle bar's second action is the same Change Surface command as Edit Triangle item 2,
    // and both are marked.
    w->TriangleBar->actions()[1]->trigger();
    EXPECT_EQ(DirectXMod::CurrentMode, (InteractionMode{4, 2}));
    EXPECT_EQ(checked(), (std::vector<std::string>{"Change Surface", "TriangleBar: Change Surface"}));
    EXPECT_EQ(w->StatusBar1[1]->text(),
              "Click on highlighted triangle to change the surface to the one selected in the surface list.");
    ChangeLayer3D* dlg = w->changeLayer3D();
    ASSERT_NE(dlg, nullptr);
    EXPECT_TRUE(dlg->isVisible());
    EXPECT_EQ(dlg->windowTitle(), "Change Surface");

    // A close from the frame only hides it; the mode goes on and the ticks stay.
    const Qt::CheckState first = dlg->LayerToChangeList->item(0)->checkState();
    dlg->cmdInvertSelection->click();
    // close() returns false because the dialog refuses to close; it hides itself instead and keeps
    // its state.
    EXPECT_FALSE(dlg->close());
    EXPECT_FALSE(dlg->isVisible());
    EXPECT_EQ(DirectXMod::CurrentMode, (InteractionMode{4, 2}));
    // Choosing the command again turns the mode off yet shows the same hidden dialog, its ticks as
    // they were after the invert.
    w->MNU_Edit_Triangle[2]->trigger();  // chosen again: the mode goes off, the same dialog shows
    EXPECT_EQ(DirectXMod::CurrentMode, (InteractionMode{1, 0}));
    EXPECT_EQ(w->changeLayer3D(), dlg);
    EXPECT_TRUE(dlg->isVisible());
    EXPECT_NE(dlg->LayerToChangeList->item(0)->checkState(), first);
    w->MNU_Edit_Triangle[2]->trigger();
    EXPECT_EQ(DirectXMod::CurrentMode, (InteractionMode{4, 2}));

    dlg->cmdDone->click();
    // Done ends the mode at {0, 0}, not at the {1, 0} left by choosing the command again.
    EXPECT_EQ(DirectXMod::CurrentMode, (InteractionMode{0, 0}));
    EXPECT_FALSE(dlg->isVisible());
    EXPECT_EQ(checked(), std::vector<std::string>{});
}

TEST_F(Menus, ChangeSurfaceListsTheSurfacesOfTheCurrentModel) {
    DXDisplay& d = displayWithModel();
    SurfaceSettings s;
    d.ModelDetails(1)->getLayerSettings(s);
    // All names are cleared, so only surfaces 2 and 9 have names.
    s.layerNames = {};
    s.layerNames[2] = "Road";
    s.layerNames[9] = "Verge";
    d.ModelDetails(1)->setLayerSettings(s);
    w->MNU_Edit_Triangle[2]->trigger();
    ChangeLayer3D& dlg = *w->changeLayer3D();
    // The lists hold surfaces 1 to 255, so index i is surface i + 1: LayerList index 1 is surface
    // 2, "Road", and index 6 gives changeTo 7.
    ASSERT_EQ(dlg.LayerList->count(), 255);
    ASSERT_EQ(dlg.LayerToChangeList->count(), 255);
    EXPECT_EQ(dlg.LayerList->itemText(1), "2 - Road");
    EXPECT_EQ(dlg.LayerToChangeList->item(0)->text(), "1 - ");
    std::array<bool, 256> named{};
    named[2] = named[9] = true;
    // changeFrom is indexed by surface number; at the start only the named surfaces, 2 and 9, are
    // ticked.
    EXPECT_EQ(dlg.changeFrom(), named);
    EXPECT_EQ(dlg.changeTo(), 1);
    dlg.LayerList->setCurrentIndex(6);
    EXPECT_EQ(dlg.changeTo(), 7);

    struct Step {
        QPushButton* button;
        int ticked;  // how many surfaces may change after it
    } steps[] = {{dlg.cmdInvertSelection, 253}, {dlg.cmdInvertSelection, 2}, {dlg.cmdSelectAll, 255},
                 {dlg.cmdDeselectAll, 0}};
    for (const Step& s : steps) {
        s.button->click();
        const auto from = dlg.changeFrom();
        EXPECT_EQ(std::count(from.begin(), from.end(), true), s.ticked) << s.button->text().toStdString();
        // There is no surface 0, so its slot is never ticked.
        EXPECT_FALSE(from[0]);
    }
}

TEST_F(Menus, CommandsNotOfferedAreHiddenAndDisabledAndSaySo) {
    displayWithModel();
    w->MNU_File_Click(0);  // the File commands re-evaluate Load Boreholes: a display exists
    std::vector<QAction*> notOffered = {w->MNU_Edit_Triangle[1], w->TriangleBar->actions()[0]};
    // Each command not offered must be hidden and disabled, and both tips must say so.
    for (QAction* a : notOffered) {
        SCOPED_TRACE(a->text().toStdString());
        EXPECT_FALSE(a->isVisible());
        EXPECT_FALSE(a->isEnabled());
        for (const QString& tip : {a->statusTip(), a->toolTip()}) {
            EXPECT_TRUE(tip.endsWith(" is not offered")) << tip.toStdString();
            EXPECT_FALSE(tip.contains("comes with")) << tip.toStdString();
        }
    }
}

TEST_F(Menus, DriveThroughNeedsADisplay) {
    // Neither the Tools menu item nor its tool button builds the drive-through dialog without a
    // display.
    w->MNU_Tools[1]->trigger();
    w->ToolsToolBar->actions()[0]->trigger();
    EXPECT_EQ(w->driveThroughDlg(), nullptr);
}

TEST_F(Menus, ViewCrossSectionSwitchesTheToolAndTheStripAtEachUse) {
    // Without a display the command neither checks itself nor opens the section strip.
    w->MNU_Tools[2]->trigger();  // no display: nothing
    EXPECT_FALSE(w->MNU_Tools[2]->isChecked());
    EXPECT_EQ(w->SectionPic->height(), 0);

    DXDisplay& d = displayWithModel();
    QAction* button = w->ToolsToolBar->actions()[1];
    // The menu item and the tool button share one checked state, and each switches sections on and
    // off.
    for (QAction* command : {w->MNU_Tools[2], button}) {
        SCOPED_TRACE(command->text().toStdString());
        command->trigger();
        EXPECT_NE(d.doingSections, 0);
        EXPECT_NEAR(w->SectionPic->height() * 15, 2000, 15);
        EXPECT_TRUE(w->MNU_Tools[2]->isChecked());
        EXPECT_TRUE(button->isChecked());
        // Section points set now must be forgotten when the tool goes off.
        d.setSectionStart(SurveyVector{1, 2, 3});
        d.setSectionEnd(SurveyVector{4, 5, 6});
        command->trigger();
        EXPECT_EQ(d.doingSections, 0);
        EXPECT_EQ(w->SectionPic->height(), 0);
        EXPECT_FALSE(w->MNU_Tools[2]->isChecked());
        EXPECT_FALSE(button->isChecked());
        EXPECT_EQ(d.GotSectionPt1, 0);  // the next use starts a new section
        EXPECT_EQ(d.GotSectionPt2, 0);
        EXPECT_EQ(DirectXMod::CurrentMode.value, 0);
    }
}

TEST_F(Menus, InCameraSpaceThePanelKeepsOnlyWhatActsOnTheCameraView) {
    DXDisplay& d = displayWithModel();
    NavigationButtons& nav = *w->navigationButtons();
    const std::vector<QWidget*> modelViewOnly = {
        nav.optRotateMode, nav.optMoveMode, nav.optZoomArea, nav.optZoomMode, nav.cmdMoveUp,    nav.cmdMoveLeft,
        nav.cmdMoveDown,   nav.cmdMoveRight, nav.cmdZoomIn,  nav.cmdZoomOut,  nav.cmdTiltUp,    nav.cmdTiltDown,
        nav.cmdPitchUp,    nav.cmdPitchDown, nav.cmdRotateLeft, nav.cmdRotateRight, nav.pitchInvert};
    // Set View item 2 enters camera space through a preset view.
    w->MNU_SetView[2]->trigger();
    ASSERT_TRUE(w->cameraSpace());
    for (QWidget* b : modelViewOnly) EXPECT_FALSE(b->isEnabled()) << b->toolTip().toStdString();
    EXPECT_TRUE(nav.optNoneMode->isEnabled());
    EXPECT_TRUE(nav.cmdZoomExtents->isEnabled());

    // The panel's Reset View leaves camera space as the menu's does.
    d.pan(5, 5, true);
    // The panel's zoom-extents button acts as Reset View in camera space, returning to model space
    // and the start view.
    QTest::mouseClick(nav.cmdZoomExtents, Qt::LeftButton);
    EXPECT_FALSE(w->cameraSpace());
    EXPECT_EQ(d.view(), 0);
    EXPECT_EQ(d.XPosition(), 0);
    for (QWidget* b : modelViewOnly) EXPECT_TRUE(b->isEnabled()) << b->toolTip().toStdString();
}

TEST_F(Menus, SettingsWindowsOpenOnlyWithADisplayAndShowItsSettings) {
    // Items 0 to 2 build no settings window and ask no question while there is no display.
    for (int i = 0; i <= 2; ++i) w->MNU_SETTINGS_Click(i);  // no display: nothing, no question
    EXPECT_EQ(w->environmentSettings(), nullptr);
    EXPECT_EQ(w->modelSettings(), nullptr);

    DXDisplay& d = displayWithModel();
    d.setShade(1);
    d.ModelDetails(1)->setModelAlpha(0.3f);
    w->MNU_SETTINGS[0]->trigger();
    ASSERT_NE(w->environmentSettings(), nullptr);
    EXPECT_TRUE(w->environmentSettings()->shadeOpt[0]->isChecked());
    // Opening the environment window does not change the shade setting it shows.
    EXPECT_EQ(d.shade(), 1);  // flat stays flat
    w->Toolbar2->actions()[1]->trigger();
    ASSERT_NE(w->modelSettings(), nullptr);
    // The slider shows the model's alpha in tenths: 0.3 gives 3, and 1 gives 10 below.
    EXPECT_EQ(w->modelSettings()->TransSlider->value(), 3);
    // Closed, it is built again from the model on the next opening.
    w->modelSettings()->close();
    // Processing the deferred deletions destroys the closed window, so the main window's pointer
    // to it is null before it is opened again.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(w->modelSettings(), nullptr);
    d.ModelDetails(1)->setModelAlpha(1);
    w->MNU_SETTINGS_Click(1);
    EXPECT_EQ(w->modelSettings()->TransSlider->value(), 10);
}

TEST_F(Menus, ShadingColoursTheFirstModelInPlaceInSurveyValues) {
    // No model: the window says so and changes nothing.
    w->MNU_Tools_Shading->trigger();
    ShaderSettings& sh = *w->shaderSettings();
    // Auto is on and the field is "Remove shading", so the maximum box is disabled.
    EXPECT_FALSE(sh.txtMaxVal->isEnabled());  // "Remove shading" with Auto
    // With no model, Shade shows a message titled "Shader editor", answered by the queued OK.
    kvr::test::ui().queueAnswer(kvr::ui::vbOK);
    sh.ShadeButton_Click();
    ASSERT_EQ(kvr::test::ui().shown().size(), 1u);
    EXPECT_EQ(kvr::test::ui().shown()[0].title, "Shader editor");

    DXDisplay& d = displayWithModel();
    const auto model = d.ModelDetails(1);
    sh.cmbFields->setCurrentIndex(1);  // x coord: survey eastings, not mirrored model values
    sh.autoRange();
    // Field 1 ranges over the grid's eastings, 500000.123 to 500040.123; field 3 over 40 to 60.
    EXPECT_NEAR(sh.txtMaxVal->text().toDouble(), 500040.123, 1e-6);
    EXPECT_NEAR(sh.txtMinVal->text().toDouble(), 500000.123, 1e-6);
    sh.cmbFields->setCurrentIndex(3);
    sh.autoRange();
    EXPECT_NEAR(sh.txtMaxVal->text().toDouble(), 60, 1e-6);
    EXPECT_NEAR(sh.txtMinVal->text().toDouble(), 40, 1e-6);
    // keyClicks appends to the box, so "60" becomes "605", and typing switches Auto off.
    QTest::keyClicks(sh.txtMaxVal, "5");  // typing ends Auto and keeps the text
    EXPECT_FALSE(sh.chkAuto->isChecked());
    EXPECT_EQ(sh.txtMaxVal->text(), "605");
    // The picker returning no colour cancels, so the maximum colour stays at its present value.
    sh.pickColour = [](int32_t, QWidget*) { return std::optional<int32_t>(); };
    sh.cmdMaxCol->click();
    EXPECT_EQ(sh.maxColour(), 0x0000FF);

    // Letters in a box: a message and nothing shaded.
    sh.txtMinSize->setText("big");
    kvr::test::ui().queueAnswer(kvr::ui::vbOK);
    sh.ShadeButton_Click();
    EXPECT_EQ(model->shadingMode(), 0);
    sh.txtMinSize->setText("0.0");
    sh.txtMaxVal->setText("60");
    sh.show();
    // With valid values the window shades the model in place, keeping the same model as the first
    // and only one, and hides itself.
    sh.ShadeButton->click();
    EXPECT_EQ(d.ModelDetails(1), model);  // the same model, still first
    EXPECT_EQ(d.numModels(), 1);
    EXPECT_EQ(model->shadingMode(), 3);
    EXPECT_FALSE(sh.isVisible());
    EXPECT_FALSE(model->shadingColours().empty());

    // Field 0 removes the shading and clears its colours.
    sh.cmbFields->setCurrentIndex(0);
    sh.ShadeButton->click();
    EXPECT_EQ(model->shadingMode(), 0);
    EXPECT_TRUE(model->shadingColours().empty());
    // Both queued answers were used: the two messages came up as the test expects.
    EXPECT_EQ(kvr::test::ui().pendingAnswers(), 0u);
}

TEST_F(Menus, TheTransparencyColourIsTypedAndACancelKeepsIt) {
    EXPECT_TRUE(w->MNU_Debug_Items[0]->isEnabled());
    struct Case {
        std::optional<std::string> answer;
        int32_t colour;
    } cases[] = {{"&HFFFFFF", 16777215}, {std::nullopt, 16777215}, {"255", 255}, {"", 0}, {"&H00FF00", 0xFF00}, {"&Hzz", 0xFF00}};
    for (const Case& c : cases) {
        ui().queueInput(c.answer);
        w->MNU_Debug_Items[0]->trigger();
        EXPECT_EQ(kvr::TransparencyColour, c.colour) << c.answer.value_or("(cancelled)");
        // Every prompt asks with the same text and offers "&H" as the default.
        EXPECT_EQ(ui().shown().back().text, "Enter new transparency colour");
        EXPECT_EQ(ui().shown().back().defaultText, "&H");
    }
}
