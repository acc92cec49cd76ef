// The navigation panel of the main window, worked with the mouse: held
// buttons stepping the current display (displays on recording devices), the
// reset, the speeds, and the mode buttons through the window's own link.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QAction>
#include <QCheckBox>
#include <QScrollBar>
#include <QTest>
#include <QToolButton>
#include <functional>

#include "DisplayModelServices.h"
#include "DisplayTestSupport.h"
#include "KVRModel.h"
#include "NavigationButtons.h"
#include "RenderEngineMain.h"

using namespace kvr::test;

namespace {

// Fixture: one shown main window, with Direct3D creation, display windows and the feature sorter
// routed to fakes, so each test can count presented frames and sorts on the displays it adds.
struct Panel : ::testing::Test {
    std::unique_ptr<RenderEngineMain> w = std::make_unique<RenderEngineMain>();
    // Bound through w, so it must stay declared after w; members are initialised in declaration
    // order.
    NavigationButtons& nav = *w->navigationButtons();
    // Every display created during a test gets this same recording object from the factory below.
    std::shared_ptr<RecordingDirect3D8> d3d = std::make_shared<RecordingDirect3D8>();
    // Owns the fake windows; the window factory hands out raw pointers into this vector.
    std::vector<std::unique_ptr<FakeDisplayWindow>> windows;
    // Counts calls to the feature sorter; each step that moves a display is expected to add
    // exactly one.
    int sorted = 0;

    Panel() {
        DirectX8::setDirect3DFactory([this] { return d3d; });
        DirectXMod::setWindowFactory([this]() -> DisplayWindow* {
            // Each fake window is 400×300, which is where the rotation centre (200, 150) in the
            // per-button test comes from.
            windows.push_back(std::make_unique<FakeDisplayWindow>(QSize(400, 300)));
            return windows.back().get();
        });
        DisplayModelServices::setFeatureSorter([this](KVRModel&, const D3DVECTOR&) { ++sorted; });
        w->show();
    }
    // w is reset in the body so the window is gone before members such as windows are destroyed,
    // which would otherwise happen first in reverse declaration order.
    ~Panel() override {
        w.reset();
        DirectXMod::setWindowFactory(nullptr);
    }
    // Adds a display as the newest number (DisplayCount), spanning x 100..130, y 200..240 at z 5,
    // and gives it one empty model so steps have something to sort.
    DXDisplay& addDisplay() {
        EXPECT_TRUE(DirectXMod::createDisplay());
        DXDisplay& d = *DirectXMod::display(DirectXMod::DisplayCount);
        const double x[] = {100, 130}, y[] = {200, 240}, z[] = {5, 5};
        d.setExtentsFromPoints(x, y, z);
        d.InitScene(*DirectXMod::window(DirectXMod::DisplayCount), true);
        d.addBuiltModel(std::make_shared<KVRModel>());  // one model, to sort
        return d;
    }
    // Counts Present calls on display n's device; the reference dynamic_cast throws std::bad_cast
    // if the device is not a RecordingDevice8.
    static int frames(int n) {
        return int(dynamic_cast<RecordingDevice8&>(*DirectXMod::display(n)->MyD3DDevice()).count("Present"));
    }
    // Compares rotation matrix (1e-5), rotation centre (1e-3) and position (1e-4) in turn,
    // returning the first failing result so the message says which part differs.
    static ::testing::AssertionResult same(const DXDisplay& a, const DXDisplay& b) {
        const CameraState &p = a.camera(), &q = b.camera();
        if (auto r = near(p.rotationMatrix, q.rotationMatrix, 1e-5f); !r) return r;
        if (auto r = near(p.rotationCentre, q.rotationCentre, 1e-3f); !r) return r;
        return near(D3DVECTOR{p.XPosition, p.YPosition, p.ZPosition}, D3DVECTOR{q.XPosition, q.YPosition, q.ZPosition},
                    1e-4f);
    }
};

}  // namespace

TEST_F(Panel, AClickStepsOnceAndAHeldButtonUntilItIsReleased) {
    DXDisplay& d = addDisplay();
    // Speed 2, so a single move step shifts X by exactly 2.
    nav.setMoveSpeed(2);
    const int before = frames(1);
    QTest::mouseClick(nav.cmdMoveRight, Qt::LeftButton);
    // Waiting three periods after a click shows the click gives one step and no timer keeps
    // repeating it.
    QTest::qWait(3 * NavigationButtons::PeriodMs);
    EXPECT_FLOAT_EQ(d.XPosition(), 2);
    EXPECT_EQ(frames(1), before + 1);  // one step, one frame; the release draws none
    EXPECT_EQ(sorted, 1);

    // Any mouse button holds it.
    QTest::mousePress(nav.cmdZoomIn, Qt::RightButton);
    // Held for about five periods; the bounds below allow one to seven steps of 2, since timer
    // ticks may be missed or bunched.
    QTest::qWait(5 * NavigationButtons::PeriodMs);
    QTest::mouseRelease(nav.cmdZoomIn, Qt::RightButton);
    const float zoomed = d.ZPosition();
    EXPECT_GE(zoomed, 2.0f);  // at least one step; a loaded machine may give fewer than five
    EXPECT_LE(zoomed, 7 * 2.0f);
    EXPECT_FALSE(nav.held(NavigationButtons::ZoomIn));
    EXPECT_EQ(sorted, 2);
    // After the release the position must stay put for a further three periods.
    QTest::qWait(3 * NavigationButtons::PeriodMs);
    EXPECT_FLOAT_EQ(d.ZPosition(), zoomed);
}

TEST_F(Panel, EachButtonMakesItsStepOnTheCurrentDisplay) {
    DXDisplay& d = addDisplay();
    // twin is display 2 and stays off-screen logic only: it receives by hand the call each button
    // is expected to make on display 1.
    DXDisplay& twin = addDisplay();  // moved here by the calls each button should make
    // Display 1 is made current because addDisplay leaves the newest one current.
    DirectXMod::setCurrentDisplay(1);
    // Bar 100 gives move speed 10 and turn bar 20 gives 0.2, as the two checks below confirm.
    nav.SpeedBar->setValue(100);
    nav.TurnBar->setValue(20);
    EXPECT_EQ(nav.moveSpeed(), 10);
    EXPECT_FLOAT_EQ(nav.TurnSpeed(), 0.2f);
    const float m = 10, t = 0.2f;
    // Rotate and tilt steps expect the rotation centre at the fake window's middle, so the twin
    // sets it before turning.
    auto centred = [](DXDisplay& x) { x.setRotationCentre(200, 150); };
    struct Case {
        QToolButton* button;
        bool inverted;
        std::function<void(DXDisplay&)> step;
    };
    // The inverted MoveDown and RotateRight rows expect the same step as without inversion, while
    // both pitch buttons flip direction, so the inversion touches pitch only.
    const Case cases[] = {
        {nav.cmdMoveUp, false, [&](DXDisplay& x) { x.pan(0, -m, true); }},
        {nav.cmdMoveDown, true, [&](DXDisplay& x) { x.pan(0, m, true); }},
        {nav.cmdMoveLeft, false, [&](DXDisplay& x) { x.pan(-m, 0, true); }},
        {nav.cmdMoveRight, false, [&](DXDisplay& x) { x.pan(m, 0, true); }},
        {nav.cmdZoomIn, false, [&](DXDisplay& x) { x.Zoom(m, true); }},
        {nav.cmdZoomOut, false, [&](DXDisplay& x) { x.Zoom(-m, true); }},
        {nav.cmdRotateLeft, false, [&](DXDisplay& x) { centred(x), x.rotate(-t, true); }},
        {nav.cmdRotateRight, true, [&](DXDisplay& x) { centred(x), x.rotate(t, true); }},
        {nav.cmdTiltUp, false, [&](DXDisplay& x) { centred(x), x.tilt(t, true); }},
        {nav.cmdTiltDown, false, [&](DXDisplay& x) { centred(x), x.tilt(-t, true); }},
        {nav.cmdPitchUp, false, [&](DXDisplay& x) { x.pitch(-t, true); }},
        {nav.cmdPitchUp, true, [&](DXDisplay& x) { x.pitch(t, true); }},
        {nav.cmdPitchDown, false, [&](DXDisplay& x) { x.pitch(t, true); }},
        {nav.cmdPitchDown, true, [&](DXDisplay& x) { x.pitch(-t, true); }},
    };
    // Steps accumulate on both displays, so each comparison also checks that every earlier step
    // matched.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.button->toolTip().toStdString() + (c.inverted ? ", inverted" : ""));
        nav.pitchInvert->setChecked(c.inverted);
        QTest::mouseClick(c.button, Qt::LeftButton);
        c.step(twin);
        EXPECT_TRUE(same(d, twin));
    }
}

TEST_F(Panel, SpeedsRoundToTheBarsStepsHalvesToEven) {
    // 0.25 gives 2.5 bar steps, which rounds to even 2, read back as 0.2.
    w->setMoveSpeed(0.25f);
    EXPECT_EQ(nav.SpeedBar->value(), 2);
    EXPECT_FLOAT_EQ(w->moveSpeed(), 0.2f);
    // 3.5 steps rounds up to 4, while 2.5 below rounds down to 2: halves go to the even step.
    w->setTurnSpeed(0.035f);
    EXPECT_EQ(nav.TurnBar->value(), 4);
    w->setTurnSpeed(0.025f);
    EXPECT_EQ(nav.TurnBar->value(), 2);
    w->setPitchInverted(true);
    EXPECT_TRUE(nav.pitchInvert->isChecked());
    // The render windows and the wheel read the same speeds.
    EXPECT_FLOAT_EQ(DirectXMod::mainWindow().moveSpeed(), 0.2f);
    EXPECT_FLOAT_EQ(DirectXMod::mainWindow().TurnSpeed(), 0.02f);
    EXPECT_TRUE(DirectXMod::mainWindow().pitchInverted());
    // 500 bar steps is past the bar's top, so it stops at 100.
    w->setMoveSpeed(50);
    EXPECT_EQ(nav.SpeedBar->value(), 100);
}

TEST_F(Panel, ResetViewPutsTheViewBackAndWithoutADisplayNothingMoves) {
    // With no display, neither reset nor a move may start a held step.
    QTest::mouseClick(nav.cmdZoomExtents, Qt::LeftButton);  // before any display
    QTest::mouseClick(nav.cmdMoveUp, Qt::LeftButton);
    EXPECT_FALSE(nav.held(NavigationButtons::MoveUp));

    DXDisplay& d = addDisplay();
    QTest::mouseClick(nav.cmdMoveLeft, Qt::LeftButton);
    QTest::mouseClick(nav.cmdRotateLeft, Qt::LeftButton);
    const int before = frames(1);
    // Reset after a move and a turn puts X back to 0 and the rotation to identity, drawing a
    // single frame.
    QTest::mouseClick(nav.cmdZoomExtents, Qt::LeftButton);
    EXPECT_EQ(d.XPosition(), 0);
    EXPECT_TRUE(near(d.camera().rotationMatrix, D3DXMatrixIdentity()));
    EXPECT_EQ(frames(1), before + 1);

    // A display closed while a button is held ends the steps.
    QTest::mousePress(nav.cmdMoveDown, Qt::LeftButton);
    // The display under the held button is deleted; the loop below polls every 10 ms for up to a
    // minute until the hold ends.
    DirectXMod::deleteDisplay(1);
    // The next step notices; on a loaded machine it may come late.
    for (int waited = 0; nav.held(NavigationButtons::MoveDown) && waited < 60000; waited += 10) QTest::qWait(10);
    EXPECT_FALSE(nav.held(NavigationButtons::MoveDown));
    QTest::mouseRelease(nav.cmdMoveDown, Qt::LeftButton);
}

namespace {

// A step of a sequence: a click on a mode button, a mode asked for directly,
// or the current display's view changed.
struct ModeStep {
    // Click picks a button by value from the buttons table, Ask calls setInteractionMode with ask,
    // View calls setView on the current display with value.
    enum Kind { Click, Ask, View } kind;
    int value;         // Click: the button's navigation value; View: the view
    InteractionMode ask{};
    InteractionMode mode;            // after the step
    InteractionMode beforeNavigation;
    // Tool tips of every checked mode button, joined with ", ", are compared against this text.
    const char* pressed;             // the mode button pressed after it ("" for none)
};

struct ModeSequence {
    const char* name;
    // False runs the whole sequence with no display at all.
    bool display;
    std::vector<ModeStep> steps;
};

}  // namespace

TEST_F(Panel, ModeButtonsFollowTheInteractionModeRules) {
    const std::vector<ModeSequence> sequences = {
        {"a button chosen again switches navigation off",
         true,
         {{ModeStep::Click, 2, {}, {1, 2}, {0, 0}, "3D Orbit"},
          {ModeStep::Click, 2, {}, {1, 0}, {1, 2}, "Exit movement mode"},
          {ModeStep::Click, 0, {}, {1, 0}, {1, 0}, "Exit movement mode"}}},
        {"one button at a time across both containers",
         true,
         {{ModeStep::Click, 3, {}, {1, 3}, {0, 0}, "Pan"},
          {ModeStep::Click, 4, {}, {1, 4}, {1, 3}, "Zoom Window"},
          {ModeStep::Click, 5, {}, {1, 5}, {1, 4}, "Realtime Zoom"},
          {ModeStep::Click, 2, {}, {1, 2}, {1, 5}, "3D Orbit"}}},
        {"navigation chosen from sections returns to sections",
         true,
         {{ModeStep::Ask, 0, {2, 2}, {2, 2}, {0, 0}, ""},
          {ModeStep::Click, 2, {}, {1, 2}, {2, 2}, "3D Orbit"},
          {ModeStep::Click, 2, {}, {2, 2}, {2, 2}, ""},
          {ModeStep::Click, 3, {}, {1, 3}, {2, 2}, "Pan"}}},
        {"the camera view presses no mode button",
         true,
         {{ModeStep::View, 1, {}, {0, 0}, {0, 0}, ""},
          {ModeStep::Click, 3, {}, {1, 3}, {0, 0}, ""},
          {ModeStep::View, 0, {}, {1, 3}, {0, 0}, ""},
          {ModeStep::Click, 4, {}, {1, 4}, {1, 3}, "Zoom Window"}}},
        {"orbit asked again after navigation off switches it off and is remembered",
         true,
         {{ModeStep::Ask, 0, {1, 0}, {1, 0}, {0, 0}, "Exit movement mode"},
          {ModeStep::Ask, 0, {1, 2}, {1, 2}, {1, 0}, "3D Orbit"},
          {ModeStep::Ask, 0, {1, 2}, {1, 0}, {1, 2}, "Exit movement mode"}}},
        {"sections asked again switch them off for good",
         true,
         {{ModeStep::Ask, 0, {2, 2}, {2, 2}, {0, 0}, ""},
          {ModeStep::Ask, 0, {1, 2}, {1, 2}, {2, 2}, "3D Orbit"},
          {ModeStep::Ask, 0, {1, 2}, {2, 2}, {2, 2}, ""},
          {ModeStep::Ask, 0, {2, 2}, {1, 0}, {1, 0}, "Exit movement mode"},
          {ModeStep::Ask, 0, {1, 0}, {1, 0}, {1, 0}, "Exit movement mode"},
          {ModeStep::Click, 0, {}, {1, 0}, {1, 0}, "Exit movement mode"}}},
        {"without a display the mode is kept and nothing pressed",
         false,
         {{ModeStep::Click, 3, {}, {1, 3}, {0, 0}, ""}, {ModeStep::Click, 3, {}, {1, 0}, {1, 3}, ""}}},
    };
    // Each mode button with the navigation value a Click step names it by; clicking one gives a
    // mode of {1, value}, as the sequences show.
    const std::pair<int, QAbstractButton*> buttons[] = {{0, nav.optNoneMode}, {2, nav.optRotateMode},
                                                        {3, nav.optMoveMode}, {4, nav.optZoomArea},
                                                        {5, nav.optZoomMode}};
    for (const ModeSequence& s : sequences) {
        SCOPED_TRACE(s.name);
        while (DirectXMod::DisplayCount > 0) DirectXMod::deleteDisplay(DirectXMod::DisplayCount);
        DirectXMod::CurrentDisplay = 0;
        DirectXMod::CurrentMode = {};
        DirectXMod::ModeBeforeNavigation = {};
        for (const auto& [value, b] : buttons) {
            // Auto-exclusive turned off while unchecking, since Qt will not uncheck the checked
            // button of an exclusive group.
            b->setAutoExclusive(false);
            b->setChecked(false);
            b->setAutoExclusive(true);
        }
        if (s.display) addDisplay();
        for (size_t i = 0; i < s.steps.size(); ++i) {
            const ModeStep& step = s.steps[i];
            SCOPED_TRACE(i);
            if (step.kind == ModeStep::Click) {
                for (const auto& [value, b] : buttons)
                    if (value == step.value) QTest::mouseClick(b, Qt::LeftButton);
            } else if (step.kind == ModeStep::Ask) {
                InteractionMode m = step.ask;
                DirectXMod::setInteractionMode(m);
            } else {
                DirectXMod::currentDisplay()->setView(int16_t(step.value));
            }
            EXPECT_EQ(DirectXMod::CurrentMode, step.mode);
            EXPECT_EQ(DirectXMod::ModeBeforeNavigation, step.beforeNavigation);
            std::string pressed;
            for (const auto& [value, b] : buttons)
                if (b->isChecked()) pressed += (pressed.empty() ? "" : ", ") + b->toolTip().toStdString();
            EXPECT_EQ(pressed, step.pressed);
        }
    }
}

TEST_F(Panel, TheExitButtonTakesAClickAtItsCentre) {
    addDisplay();
    QTest::mouseClick(nav.optRotateMode, Qt::LeftButton);
    ASSERT_EQ(DirectXMod::CurrentMode, (InteractionMode{1, 2}));
    // Clicked where the user clicks: through the window, at the button's centre.
    for (QAbstractButton* b : {nav.optNoneMode, nav.optRotateMode, nav.optMoveMode, nav.optZoomArea, nav.optZoomMode}) {
        const QPoint centre = b->mapTo(w.get(), b->rect().center());
        EXPECT_EQ(w->childAt(centre), b) << b->toolTip().toStdString();
    }
    const QPoint centre = nav.optNoneMode->mapTo(w.get(), nav.optNoneMode->rect().center());
    // Clicked through the window handle rather than on the button, so Qt's own routing picks the
    // widget.
    QTest::mouseClick(w->windowHandle(), Qt::LeftButton, {}, centre);
    EXPECT_EQ(DirectXMod::CurrentMode, (InteractionMode{1, 0}));
    EXPECT_TRUE(nav.optNoneMode->isChecked());
    EXPECT_FALSE(nav.optRotateMode->isChecked());
}

// In camera space the hold-to-move buttons are greyed out: pressing and
// holding one, with any button of the mouse, moves nothing and draws nothing.
TEST_F(Panel, AGreyedOutHeldButtonDoesNothing) {
    DXDisplay& d = addDisplay();
    nav.setMoveSpeed(2);
    nav.setTurnSpeed(0.2f);
    // Camera space greys out the hold-to-move buttons, which the ASSERT below checks for each one.
    nav.setCameraSpace(true);
    const CameraState before = d.camera();
    const int framesBefore = frames(1);
    for (QToolButton* b : {nav.cmdMoveUp, nav.cmdMoveLeft, nav.cmdMoveDown, nav.cmdMoveRight, nav.cmdZoomIn,
                           nav.cmdZoomOut, nav.cmdTiltUp, nav.cmdTiltDown, nav.cmdPitchUp, nav.cmdPitchDown,
                           nav.cmdRotateLeft, nav.cmdRotateRight}) {
        SCOPED_TRACE(b->toolTip().toStdString());
        ASSERT_FALSE(b->isEnabled());
        // Pressed and held with both mouse buttons, then double-clicked, and still nothing may
        // move or be drawn.
        for (Qt::MouseButton button : {Qt::LeftButton, Qt::RightButton}) {
            QTest::mousePress(b, button);
            QTest::qWait(3 * NavigationButtons::PeriodMs);
            QTest::mouseRelease(b, button);
        }
        QTest::mouseDClick(b, Qt::LeftButton);
        EXPECT_TRUE(near(d.camera().rotationMatrix, before.rotationMatrix, 1e-6f));
        EXPECT_EQ(d.XPosition(), before.XPosition);
        EXPECT_EQ(d.YPosition(), before.YPosition);
        EXPECT_EQ(d.ZPosition(), before.ZPosition);
        EXPECT_EQ(frames(1), framesBefore);
    }
    // No step anywhere in the loop asked for a sort.
    EXPECT_EQ(sorted, 0);
}
