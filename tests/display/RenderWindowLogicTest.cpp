// What a render window does with mouse, wheel, activation, unload and the
// snapshot, by interaction mode, on recording devices.
#include <gtest/gtest.h>

#include <QImage>
#include <cmath>
#include <filesystem>

#include "DisplayModelServices.h"
#include "DisplayTestSupport.h"
#include "Interaction.h"
#include "JobSettings.h"
#include "KVRModel.h"
#include "RenderWindowHooks.h"
#include "RenderWindowLogic.h"
#include "Sphere.h"
#include "TestSupport.h"

using namespace kvr::test;
using Box = MainWindowLink::Box;

namespace {

// Each test works on a display sized to a 30 × 40 box and drawn once, with a RenderWindowLogic on
// the fixture's recording window. The helpers set the shared interaction mode, stand in for a
// model pick, and send a press, one move and a release.
struct Mouse : DisplayFixture {
    // d is declared before w, so the display exists and is sized before the logic binds to the
    // window.
    DXDisplay& d = sized();
    RenderWindowLogic w{window()};

    DXDisplay& sized() {
        DXDisplay& disp = newDisplay();
        // The corners lie 30 and 40 apart, so the diagonal is √(30² + 40²) = 50; the tests below
        // find the eye 50 above the origin.
        const double x[] = {100, 130}, y[] = {200, 240}, z[] = {5, 5};
        disp.setExtentsFromPoints(x, y, z);  // origin (115, 220, 5), diagonal 50
        disp.ModelVertScale = 1;
        disp.InitScene(window(), true);
        disp.RenderDisplay();
        // Clearing the log makes the call counts in each test start from zero.
        device().clearCalls();
        return disp;
    }
    void mode(int16_t kind, int16_t value) {
        InteractionMode m{kind, value};
        // CurrentMode is global, so a mode set here holds for every later step until the next
        // call.
        DirectXMod::CurrentMode = m;
    }
    // A model whose pick under any pixel answers with `point` (relative frame).
    void modelHitAt(D3DVECTOR point, bool hit = true) {
        auto m = std::make_shared<KVRModel>();
        d.addBuiltModel(m);
        // The picker is global and ignores its inputs, so every pixel picks point; on a miss the
        // second and fourth fields are 0.
        DisplayModelServices::setPicker([point, hit](KVRModel&, const D3DMATRIX&, const D3DMATRIX&, float, float,
                                                     bool, bool) {
            return DisplayModelServices::PickResult{point, hit ? 3 : 0, 0, hit ? 40.0 : 0.0};
        });
        device().clearCalls();
    }
    void drag(int button, float x0, float y0, float x1, float y1) {
        w.mouseDown(button, 0, x0, y0);
        w.mouseMove(button, 0, x1, y1);
        w.mouseUp(button, 0, x1, y1);
    }
    // Panel 2 holds the read-out text.
    std::string panel() { return mainWindow->panels[2]; }
};

}  // namespace

TEST_F(Mouse, OrbitPressesSetTheCentreUnderTheMiddleAndLeftDragsTurnTheView) {
    mode(1, 2);
    d.setXPosition(-5);
    d.RenderDisplay();  // the ground under the middle is now relative (5, 0, 0)
    // The press takes the rotation centre from the ground under the middle of the view, not from
    // under the pointer at (100, 100).
    w.mouseDown(1, 0, 100, 100);
    EXPECT_TRUE(near(d.camera().rotationCentre, D3DVECTOR{5, 0, 0}, 1e-3f));
    w.mouseMove(1, 0, 110, 100);
    // The 10-pixel move to the right turns the view about the vertical, which shows in element (0,
    // 2).
    EXPECT_GT(std::abs(d.camera().rotationMatrix(0, 2)), 0.19f);
    // Boxes are keyed by box and field; these two fields show the origin's X and Y.
    EXPECT_EQ(mainWindow->boxes[(std::pair{Box::CamBox, 0})], "115.000");  // the logical camera: the origin
    EXPECT_EQ(mainWindow->boxes[(std::pair{Box::ViewBox, 1})], "220.000");
    w.mouseUp(1, 0, 110, 100);
    EXPECT_EQ(panel(), RenderWindowLogic::readOutNone());  // busy: the mode value is not 0

    // A move without a button neither turns nor fills the boxes.
    const D3DMATRIX before = d.camera().rotationMatrix;
    // The boxes are cleared so that an empty map proves the buttonless move wrote nothing.
    mainWindow->boxes.clear();
    w.mouseMove(0, 0, 150, 150);
    EXPECT_TRUE(near(d.camera().rotationMatrix, before));
    EXPECT_TRUE(mainWindow->boxes.empty());
}

TEST_F(Mouse, PanAndZoomDragsByModeAndButton) {
    struct Case {
        int16_t value;
        int button;
        bool pans, zooms;
    };
    // Mode values 2, 3 and 5 split pan and zoom between the buttons differently; value 7 and value
    // 0 do neither with the left button.
    const Case cases[] = {{2, 2, true, false}, {2, 4, false, true}, {3, 1, true, false}, {3, 2, false, true},
                          {5, 2, true, false}, {5, 1, false, true}, {5, 4, false, true}, {7, 1, false, false},
                          {0, 1, false, false}};
    for (const Case& c : cases) {
        mode(1, c.value);
        d.setXPosition(1);
        d.setYPosition(2);
        d.setZPosition(0);
        // The drag runs 20 pixels right and 20 pixels up.
        drag(c.button, 100, 100, 120, 80);
        const bool panned = d.XPosition() != 1 || d.YPosition() != 2;
        EXPECT_EQ(panned, c.pans) << c.value << " " << c.button;
        EXPECT_EQ(d.ZPosition() != 0, c.zooms) << c.value << " " << c.button;
        if (c.pans) {  // from where the drag began, at the eye's distance from the panned models
            // k is pixels per unit at the eye. The view is 300 pixels high with a π/4 field, and
            // the eye is √(1² + 2² + 50²) ≈ 50.05 from the models moved to (1, 2). So k ≈ 300 / (2
            // × 0.4142 × 50.05) ≈ 7.236, and 20 pixels move X to about −1.764 and Y to about
            // 4.764.
            const double k = 300 / (2 * std::tan(3.14159265358979 / 8) * std::sqrt(1 + 4 + 2500.0));
            EXPECT_NEAR(d.XPosition(), 1 - 20 / k, 1e-4) << c.value;
            EXPECT_NEAR(d.YPosition(), 2 + 20 / k, 1e-4) << c.value;
        }
        // The 20-pixel upward drag gives a Z of exactly 20.
        if (c.zooms) EXPECT_FLOAT_EQ(d.ZPosition(), 20) << c.value;  // upwards: nearer
    }
}

TEST_F(Mouse, AZoomWindowTakesTwoClicksWithABandBetweenThem) {
    mode(1, 4);
    w.mouseDown(1, 0, 150, 100);
    w.mouseUp(1, 0, 150, 100);  // a click only starts it
    // zoomBoxStarted stays true between the two clicks, and the view does not move yet.
    EXPECT_TRUE(w.zoomBoxStarted);
    EXPECT_EQ(d.ZPosition(), 0);
    w.mouseMove(0, 0, 250, 250);
    // band is set only while the box is open; each move redraws it from the first click to the
    // pointer.
    ASSERT_TRUE(window().band);
    EXPECT_EQ(*window().band, QRect(QPoint(150, 100), QPoint(250, 250)));
    w.mouseMove(0, 0, 240, 240);
    EXPECT_EQ(*window().band, QRect(QPoint(150, 100), QPoint(240, 240)));
    EXPECT_EQ(panel(), RenderWindowLogic::readOutNone());

    // The second press closes a box of 100 × 150 pixels, zooms to it and clears the band.
    w.mouseDown(1, 0, 250, 250);
    EXPECT_FALSE(w.zoomBoxStarted);
    EXPECT_FALSE(window().band);
    EXPECT_NEAR(d.YPosition(), 3.45178, 1e-3);  // as the zoom window of the navigation tests
    EXPECT_NEAR(d.ZPosition(), 25.0595, 1e-2);
}

// A box that closes at its own first corner has no size, so the view stays where it is, but the
// box state is cleared all the same.
TEST_F(Mouse, AZoomWindowClosedWhereItOpenedChangesNothing) {
    mode(1, 4);
    w.mouseDown(1, 0, 150, 100);
    w.mouseMove(0, 0, 200, 200);
    w.mouseDown(1, 0, 150, 100);
    EXPECT_FALSE(w.zoomBoxStarted);
    EXPECT_FALSE(window().band);
    EXPECT_EQ(d.XPosition(), 0);
    EXPECT_EQ(d.ZPosition(), 0);
}

TEST_F(Mouse, TheWheelZoomsOneStepPerNotch) {
    // With a move speed of 0.5, one notch moves Z by 10 × 0.5 = 5.
    mainWindow->speed = 0.5f;
    w.wheel(120);
    EXPECT_FLOAT_EQ(d.ZPosition(), 5);
    w.wheel(-120);
    EXPECT_FLOAT_EQ(d.ZPosition(), 0);
    w.wheel(240);  // the control reports notches one at a time: anything else is not one
    w.wheel(15);
    EXPECT_FLOAT_EQ(d.ZPosition(), 0);

    // Wheels and touchpads: small steps add up to notches, large ones give several.
    struct Case {
        std::vector<int> deltas;
        float dz;
    };
    // Eight steps of 15 add up to 120, one notch. 240 and −360 are two and three notches. 100 −
    // 100 and 100 − 20 stay short of 120, and 7 + 113 reaches it exactly.
    const Case cases[] = {{{15, 15, 15, 15, 15, 15, 15, 15}, 5}, {{240}, 10}, {{-360}, -15},
                          {{100, -100}, 0}, {{100, -20}, 0},      {{7, 113}, 5}};
    for (const Case& c : cases) {
        // Each case gets a fresh logic, because wheelMoved keeps its remainder between calls and
        // one case's leftover would shift the next.
        RenderWindowLogic fresh{window()};
        d.setZPosition(0);
        for (int delta : c.deltas) fresh.wheelMoved(delta);
        EXPECT_FLOAT_EQ(d.ZPosition(), c.dz) << c.deltas.size();
    }
}

TEST_F(Mouse, TheReadOutShowsThePointUnderThePointerWhenNothingElseIsGoingOn) {
    mode(1, 0);
    w.mouseMove(0, 0, 10, 10);  // no model: the panel keeps its text
    EXPECT_EQ(mainWindow->panels.count(2), 0u);

    modelHitAt(D3DVECTOR{5, -10, 2.5f});
    w.mouseMove(0, 0, 10, 10);
    // The pick (5, −10, 2.5) against the origin (115, 220, 5) reads out X as 115 − 5, Y as 220 +
    // (−10) and Z as 5 + 2.5.
    EXPECT_EQ(panel(), " X: 110.000  Y: 210.000  Z: 7.500");
    EXPECT_EQ(mainWindow->panelRefreshes, 1);

    // A held button here, or a mode of kind 2 below, shows the none text instead of looking the
    // point up.
    w.mouseMove(1, 0, 12, 10);  // a button held: not looked up
    EXPECT_EQ(panel(), RenderWindowLogic::readOutNone());

    mode(2, 1);
    w.mouseMove(0, 0, 10, 10);
    EXPECT_EQ(panel(), RenderWindowLogic::readOutNone());

    mode(1, 0);
    modelHitAt(D3DVECTOR{}, false);  // over the background
    mainWindow->panels.clear();
    w.mouseMove(0, 0, 10, 10);
    // A pick that misses shows n/a for every coordinate rather than keeping the old numbers.
    EXPECT_EQ(panel(), " X: n/a  Y: n/a  Z: n/a");
}

TEST_F(Mouse, WhileTheWalkRunsMovesAreIgnored) {
    // WalkMode is global; while it is set, a pan drag neither moves the models nor writes any
    // panel.
    DirectXMod::WalkMode = true;
    mode(1, 3);
    w.mouseDown(1, 0, 100, 100);
    w.mouseMove(1, 0, 150, 150);
    EXPECT_EQ(d.XPosition(), 0);
    EXPECT_TRUE(mainWindow->panels.empty());
}

TEST_F(Mouse, ARotationCentrePickLastsOneReleaseAndReturnsToTheKeptMode) {
    // ReturnMode holds the mode to go back to after the one-release pick.
    DirectXMod::ReturnMode = InteractionMode{1, 3};
    mode(1, 1);
    w.mouseDown(1, 0, 300, 150);
    w.mouseUp(1, 0, 300, 150);
    // With no model in the display, the centre comes from the view. At 50 units, a 300-pixel
    // height and a π/4 field give about 7.243 pixels a unit. x = 300 lies 100 pixels right of the
    // middle of the 400-pixel width, and 100 / 7.243 ≈ 13.807.
    EXPECT_TRUE(near(d.CentreOfRotation(), D3DVECTOR{115 + 13.8071f, 220, 5}, 1e-3f));
    EXPECT_EQ(mainWindow->boxes[(std::pair{Box::RotationBox, 0})], "128.807");
    EXPECT_EQ(DirectXMod::CurrentMode, (InteractionMode{1, 3}));

    // The right button returns without setting a centre.
    d.setCentreOfRotation(D3DVECTOR{115, 220, 5});
    mode(1, 1);
    // Only a release is sent, and the right button leaves the centre that was set just above.
    w.mouseUp(2, 0, 300, 150);
    EXPECT_TRUE(near(d.CentreOfRotation(), D3DVECTOR{115, 220, 5}));
    EXPECT_EQ(DirectXMod::CurrentMode, (InteractionMode{1, 3}));
}

TEST_F(Mouse, InTheCameraViewOnlyTheCameraModesAct) {
    // View 1 is the camera view, where the pan and orbit drags below leave the position, rotation
    // and camera eye alone.
    d.setView(1);
    const D3DVECTOR eye = d.camera().cameraEye;
    mode(1, 3);
    drag(1, 100, 100, 200, 200);
    mode(1, 2);
    drag(1, 100, 100, 200, 200);
    EXPECT_EQ(d.XPosition(), 0);
    EXPECT_TRUE(near(d.camera().rotationMatrix, D3DXMatrixIdentity()));
    EXPECT_TRUE(near(d.camera().cameraEye, eye));

    modelHitAt(D3DVECTOR{1, 2, 3});
    mode(3, 1);
    w.mouseUp(1, 0, 10, 10);
    // Mode (3, 1) puts the camera eye 10 above the picked point (1, 2, 3); its box shows 13 + the
    // origin's 5 = 18.
    EXPECT_TRUE(near(d.camera().cameraEye, D3DVECTOR{1, 2, 13}));
    EXPECT_EQ(mainWindow->boxes[(std::pair{Box::CamBox, 2})], "18.000");
    mode(3, 2);
    w.mouseUp(1, 0, 10, 10);
    // Mode (3, 2) shows the picked X in the view box as 115 − 1, the same way the read-out does.
    EXPECT_EQ(mainWindow->boxes[(std::pair{Box::ViewBox, 0})], "114.000");
}

// A release in any mode, here (0, 0), sorts each model's features from the eye, 50 above the
// origin in the relative frame, and presents one frame.
TEST_F(Mouse, EveryReleaseSortsTheFeaturesAndDraws) {
    int sorted = 0;
    DisplayModelServices::setFeatureSorter([&](KVRModel&, const D3DVECTOR& eye) {
        ++sorted;
        EXPECT_TRUE(near(eye, D3DVECTOR{0, 0, 50}));
    });
    modelHitAt(D3DVECTOR{});
    mode(0, 0);
    w.mouseUp(1, 0, 10, 10);
    EXPECT_EQ(sorted, 1);
    EXPECT_EQ(device().count("Present"), 1u);
}

// In mode (4, 1) the first press starts the band and each move draws it once. The second press
// ends it, and once the log is cleared a move draws nothing.
TEST_F(Mouse, TriangleEditClicksStartAndEndTheDragBand) {
    mode(4, 1);
    w.mouseDown(1, 0, 100, 150);
    EXPECT_TRUE(w.dragLineActive);
    w.mouseMove(0, 0, 300, 150);
    EXPECT_EQ(device().count("DrawPrimitive"), 1u);
    w.mouseDown(1, 0, 300, 150);
    EXPECT_FALSE(w.dragLineActive);
    device().clearCalls();
    w.mouseMove(0, 0, 320, 150);
    EXPECT_EQ(device().count("DrawPrimitive"), 0u);

    float changedAt = -1;
    // changeSurface is a replaceable hook; the test records the x it is called with.
    renderWindowHooks().changeSurface = [&](RenderWindowLogic&, float x, float) { changedAt = x; };
    mode(4, 2);
    w.mouseDown(2, 0, 50, 50);  // only the left button changes a surface
    EXPECT_EQ(changedAt, -1);
    w.mouseDown(1, 0, 50, 50);
    EXPECT_EQ(changedAt, 50);
}

// In mode (1, 0) a right press asks the point menu first and reaches the section step only when
// the menu returns false. A left press skips the menu.
TEST_F(Mouse, ThePressGoesToThePointMenuThenToTheSectionStep) {
    std::vector<std::string> steps;
    auto& hooks = renderWindowHooks();
    bool menuEnds = false;
    hooks.pointMenu = [&](RenderWindowLogic&, float, float) {
        steps.push_back("menu");
        return menuEnds;
    };
    hooks.sectionPress = [&](RenderWindowLogic&, int button, float, float) {
        steps.push_back("section " + std::to_string(button));
    };
    mode(1, 0);
    w.mouseDown(2, 0, 10, 10);
    w.mouseDown(1, 0, 10, 10);
    menuEnds = true;
    w.mouseDown(2, 0, 10, 10);
    EXPECT_EQ(steps, (std::vector<std::string>{"menu", "section 2", "section 1", "menu"}));
}

TEST_F(Mouse, ActivationMakesTheDisplayCurrentSetsItsSceneAndFillsTheBoxes) {
    ASSERT_TRUE(DirectXMod::createDisplay());
    // The new display 2 becomes current, so the activation has to switch back to 1.
    EXPECT_EQ(DirectXMod::CurrentDisplay, 2);
    int sections = 0;
    renderWindowHooks().drawSections = [&](DXDisplay& shown) {
        EXPECT_EQ(&shown, &d);
        ++sections;
    };
    d.setCentreOfRotation(D3DVECTOR{100, 200, 5});
    d.setRotationRadius(75);
    window().size_ = QSize(600, 300);
    w.activate();
    EXPECT_EQ(DirectXMod::CurrentDisplay, 1);
    EXPECT_EQ(mainWindow->modelListFilled, 1);
    EXPECT_EQ(mainWindow->boxes[(std::pair{Box::RotationBox, 0})], "100.000");
    EXPECT_EQ(mainWindow->boxes[(std::pair{Box::RotationBox, 3})], "75.000");
    EXPECT_EQ(mainWindow->boxes[(std::pair{Box::CamBox, 0})], "115.000");
    // The projection uses the window's 600 × 300 size, an aspect of 2, with a π/4 field, a near
    // plane of 1 and a far plane of 100000.
    EXPECT_TRUE(near(device().GetTransform(D3DTS_PROJECTION),
                     D3DXMatrixPerspectiveFovLH(3.14159265f / 4, 2.0f, 1, 100000)));
    EXPECT_EQ(sections, 0);  // the section picture is closed
    // With strip set, the next activation draws this display's sections once.
    mainWindow->strip = 2000;
    w.activate();
    EXPECT_EQ(sections, 1);
}

TEST_F(Mouse, UnloadEndsWhatTheWindowOpenedAndRemovesItsDisplayEvenWithTheMouseHeld) {
    ASSERT_TRUE(DirectXMod::createDisplay());
    std::vector<std::string> order;
    auto& hooks = renderWindowHooks();
    hooks.unloadFeatureEditor = [&](RenderWindowLogic&) { order.push_back("editor"); };
    hooks.unloadDefaultFeatureAttributes = [&] { order.push_back("attributes"); };
    // The shared sphere, made on this window's device, goes with the window.
    Sphere ball;
    ball.Init(d.MyD3DDevice(), 2.0f, 8, 4);
    ASSERT_TRUE(SphereMesh);
    mode(1, 3);
    // The left button is still down when the window unloads.
    w.mouseDown(1, 0, 100, 100);
    w.unload();
    // The feature editor is ended before the default feature attributes.
    EXPECT_EQ(order, (std::vector<std::string>{"editor", "attributes"}));
    EXPECT_FALSE(SphereMesh);
    // Only one of the two displays is left, and this window's own index drops to 0.
    EXPECT_EQ(DirectXMod::DisplayCount, 1);
    EXPECT_EQ(window(1).Index(), 1);  // the other window moved down
    EXPECT_EQ(w.Index(), 0);
    // The drag goes on over a window whose display has gone: nothing happens.
    w.mouseMove(1, 0, 200, 200);
    // With its display gone, the held drag, the release and the wheel reach no display.
    w.mouseUp(1, 0, 200, 200);
    w.wheel(120);
    EXPECT_EQ(display(1).XPosition(), 0);
}

TEST_F(Mouse, TheSnapshotSavesTheViewsOwnPictureAndAsksBeforeReplacingAFile) {
    TempDir dir;
    kvr::JobFolder = dir.str();
    const std::string file = (dir / "view.bmp").string();
    std::string folderAsked, filterAsked;
    std::optional<std::string> answer = file;
    // The chooser is handed the job folder and a filter in "description|pattern" form. It returns
    // the path, or nothing when the dialog is cancelled.
    w.setFileChooser([&](const std::string& folder, const std::string& filter) {
        folderAsked = folder;
        filterAsked = filter;
        return answer;
    });
    // The clear colour fills the empty view, so the pixel at (10, 10) shows that the view's own
    // picture was written.
    DirectXMod::ClearColour = 0x00336699;
    d.RenderDisplay();
    w.saveViewAsBitmap();
    EXPECT_EQ(folderAsked, dir.str());
    EXPECT_EQ(filterAsked, "Bitmap (*.bmp)|*.BMP");
    QImage saved(QString::fromStdString(file), "BMP");
    ASSERT_FALSE(saved.isNull());
    EXPECT_EQ(saved.size(), QSize(400, 300));  // the view's own picture, whatever covers the window
    EXPECT_EQ(saved.pixel(10, 10) & 0xFFFFFF, 0x336699u);
    EXPECT_TRUE(ui().shown().empty());

    // An existing file is replaced only on Yes.
    writeBytes(file, "old");
    // No to the overwrite question leaves the "old" bytes in place.
    ui().queueAnswer(kvr::ui::vbNo);
    w.saveViewAsBitmap();
    EXPECT_EQ(readBytes(file), "old");
    ASSERT_EQ(ui().shown().size(), 1u);
    EXPECT_EQ(ui().shown()[0].title, "File Save");
    EXPECT_EQ(ui().shown()[0].text, file + " already exists, are you sure you want to overwrite?");
    // The question offers Yes and No in the information style.
    EXPECT_EQ(ui().shown()[0].style, kvr::ui::vbYesNo | kvr::ui::vbInformation);
    ui().queueAnswer(kvr::ui::vbYes);
    w.saveViewAsBitmap();
    // Every BMP file starts with "BM", so the file was rewritten as a bitmap.
    EXPECT_EQ(readBytes(file).substr(0, 2), "BM");

    // Cancelling the dialog writes nothing.
    answer.reset();
    std::filesystem::remove(file);
    w.saveViewAsBitmap();
    EXPECT_FALSE(std::filesystem::exists(file));
}

// The file lies in a folder that does not exist, so the write fails. The error box is answered
// with Cancel, and no file is left behind.
TEST_F(Mouse, ASnapshotThatCannotBeWrittenIsReportedAndLeavesNoFile) {
    TempDir dir;
    const std::string file = (dir / "missing" / "view.bmp").string();
    w.setFileChooser([&](const std::string&, const std::string&) { return std::optional<std::string>(file); });
    ui().queueAnswer(kvr::ui::vbCancel);
    w.saveViewAsBitmap();
    EXPECT_FALSE(std::filesystem::exists(file));
    ASSERT_EQ(ui().shown().size(), 1u);
    EXPECT_NE(ui().shown()[0].title.find("Save View"), std::string::npos);
}
