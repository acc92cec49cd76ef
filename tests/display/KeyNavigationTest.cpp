// Keys in a render window: the held navigation keys of the model view and
// the fly and walk loop of the camera view, read from the key-state tracker.
#include <gtest/gtest.h>

#include <QTest>
#include <cmath>

#include "DisplayTestSupport.h"
#include "JobSettings.h"
#include "KeyStateTracker.h"
#include "MATHSLIB.h"
#include "RenderWindowKeys.h"
#include "RenderWindowLogic.h"
#include "SurveyGridModel.h"

using namespace kvr::test;
using kvr::ui::KeyStateTracker;

namespace {

class SpeedMainWindow : public RecordingMainWindow {
public:
    float turn = 0.05f;
    bool inverted = false;
    float TurnSpeed() const override { return turn; }
    bool pitchInverted() const override { return inverted; }
};

enum Key { PageUp = 33, PageDown = 34, End = 35, Home = 36, Left = 37, Up = 38, Right = 39, Down = 40,
           Insert = 45, Delete = 46, A = 65, D = 68, S = 83, W = 87, Escape = 27 };

struct Keys : DisplayFixture {
    std::shared_ptr<SpeedMainWindow> speeds = std::make_shared<SpeedMainWindow>();
    DXDisplay& d = sized();
    DXDisplay& twin = sized();  // the same view, moved by calls made here
    RenderWindowLogic w{window(1)};

    Keys() {
        DirectXMod::setMainWindow(speeds);
        DirectXMod::setCurrentDisplay(1);
    }
    DXDisplay& sized() {
        DXDisplay& disp = newDisplay();
        const double x[] = {100, 130}, y[] = {200, 240}, z[] = {5, 5};
        disp.setExtentsFromPoints(x, y, z);
        disp.ModelVertScale = 1;
        disp.InitScene(window(DirectXMod::DisplayCount), true);
        disp.RenderDisplay();
        return disp;
    }
    int frames() { return int(device(1).count("Present")); }
    static ::testing::AssertionResult same(const DXDisplay& a, const DXDisplay& b) {
        const CameraState &p = a.camera(), &q = b.camera();
        auto r = near(p.rotationMatrix, q.rotationMatrix, 1e-6f);
        if (!r) return r;
        return near(D3DVECTOR{p.XPosition, p.YPosition, p.ZPosition}, D3DVECTOR{q.XPosition, q.YPosition, q.ZPosition},
                    1e-5f);
    }
};

}  // namespace

TEST_F(Keys, EachHeldKeyMovesTheModelViewItsOwnWay) {
    speeds->speed = 0.5f;  // move speed
    struct Case {
        int key;
        bool inverted;
        std::function<void(DXDisplay&)> expected;
    };
    const float t = 0.05f, m = 0.5f;
    const Case cases[] = {
        {Up, false, [&](DXDisplay& x) { x.pitch(-t, true); }},
        {Up, true, [&](DXDisplay& x) { x.pitch(t, true); }},
        {Down, false, [&](DXDisplay& x) { x.pitch(t, true); }},
        {Down, true, [&](DXDisplay& x) { x.pitch(-t, true); }},
        {Left, false, [&](DXDisplay& x) { x.turn(t, true); }},
        {Right, true, [&](DXDisplay& x) { x.turn(-t, true); }},
        {W, false, [&](DXDisplay& x) { x.Zoom(m, true); }},
        {S, false, [&](DXDisplay& x) { x.Zoom(-m, true); }},
        {A, false, [&](DXDisplay& x) { x.pan(-m, 0, true); }},
        {D, true, [&](DXDisplay& x) { x.pan(m, 0, true); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.key);
        speeds->inverted = c.inverted;
        const int before = frames();
        w.keyDown(c.key, 0);
        c.expected(twin);
        EXPECT_TRUE(same(d, twin));
        EXPECT_EQ(frames(), before + 1);  // each step draws one frame
        w.keyUp(c.key, 0);
        EXPECT_FALSE(w.keys().heldPass());
        EXPECT_TRUE(same(d, twin));
    }
    // Other keys do nothing.
    const int before = frames();
    w.keyDown(Home, 0);
    w.keyDown(Escape, 0);
    EXPECT_EQ(frames(), before);
    EXPECT_FALSE(w.keys().heldRunning());
}

TEST_F(Keys, OnlyTheLastPressedKeyMovesAndAnEarlierOneTakesOverAgain) {
    speeds->speed = 1;
    w.keyDown(D, 0);  // first step at once
    EXPECT_TRUE(w.heldD);
    EXPECT_TRUE(w.keys().heldPass());
    EXPECT_FLOAT_EQ(d.XPosition(), 2);
    w.keyDown(D, 0);  // the key repeat adds nothing
    EXPECT_FLOAT_EQ(d.XPosition(), 2);

    speeds->speed = 5;  // read at each press: D keeps its 1
    w.keyDown(W, 0);
    EXPECT_TRUE(w.keys().heldPass());
    EXPECT_FLOAT_EQ(d.ZPosition(), twin.ZPosition() + 10);
    EXPECT_FLOAT_EQ(d.XPosition(), 2);
    w.keyUp(W, 0);
    EXPECT_FALSE(w.heldW);
    EXPECT_TRUE(w.keys().heldPass());
    EXPECT_FLOAT_EQ(d.XPosition(), 3);
    w.keyUp(D, 0);
    EXPECT_FALSE(w.keys().heldPass());
    EXPECT_FLOAT_EQ(d.XPosition(), 3);
}

TEST_F(Keys, AHeldKeyStepsEveryThirtyMillisecondsUntilReleased) {
    speeds->speed = 1;
    w.keyDown(A, 0);
    QTest::qWait(5 * RenderWindowKeys::HeldPeriodMs);
    w.keyUp(A, 0);
    const float moved = -d.XPosition();
    EXPECT_GE(moved, 3);
    EXPECT_LE(moved, 7);
    QTest::qWait(3 * RenderWindowKeys::HeldPeriodMs);
    EXPECT_FLOAT_EQ(-d.XPosition(), moved);
}

TEST_F(Keys, AKeyHeldWhileItsDisplayGoesEndsItsLoop) {
    w.keyDown(W, 0);
    DirectXMod::deleteDisplay(1);
    EXPECT_FALSE(w.keys().heldPass());
    w.keyUp(W, 0);
    w.keyDown(W, 0);  // the window has no display now
    EXPECT_FALSE(w.keys().heldRunning());
}

TEST_F(Keys, EscapeEndsTheModeInTheCameraViewOnly) {
    InteractionMode pan{1, 3};
    DirectXMod::setInteractionMode(pan);
    w.keyDown(Escape, 0);
    EXPECT_EQ(DirectXMod::CurrentMode, pan);
    d.setView(1);
    w.keyDown(Escape, 0);
    EXPECT_EQ(DirectXMod::CurrentMode, (InteractionMode{0, 0}));
}

namespace {

// The camera view of a display over a grid at survey size, the eye at
// (E0 + 20, N0 + 20, 60) looking 100 due north, the job's scale factor 2.
struct Fly : Keys {
    KeyStateTracker& keys = KeyStateTracker::instance();
    std::shared_ptr<KVRModel> ground = addToDisplay(d, surveyGrid(4, 40, 0.5));
    const SurveyVector eye{E0 + 20, N0 + 20, 60}, ahead{E0 + 20, N0 + 120, 60};

    Fly() {
        kvr::ScaleFactor = 2;
        d.setView(1);
        d.setAbsoluteCameraPosition(eye);
        d.setAbsoluteCameraDir(ahead);
        mode(1, 1);
    }
    void mode(int16_t kind, int16_t value) { DirectXMod::CurrentMode = InteractionMode{kind, value}; }
    // One pass with these keys tapped.
    bool pass(std::initializer_list<int> tapped) {
        for (int k : tapped) {
            keys.press(k);
            keys.release(k);
        }
        return w.keys().flyPass();
    }
    SurveyVector c() { return d.cameraEyeSurvey(); }
    SurveyVector l() { return d.cameraTargetSurvey(); }
};

}  // namespace

TEST_F(Fly, InsertAndDeleteSetTheSpeedAndArrowsStepAndTurn) {
    EXPECT_FALSE(pass({}));  // no key: the loop ends
    EXPECT_TRUE(pass({Left}));  // speed 0 turns nothing
    EXPECT_TRUE(near(l(), ahead, 1e-4));

    EXPECT_TRUE(pass({Insert, Delete}));  // Insert before Delete
    EXPECT_DOUBLE_EQ(w.flySpeed, 0.1);
    EXPECT_TRUE(pass({Delete}));
    EXPECT_EQ(w.flySpeed, 0);
    EXPECT_TRUE(pass({Delete}));  // from 0 no lower
    EXPECT_EQ(w.flySpeed, 0);

    // A step moves the speed times the scale factor, at survey size, and Up
    // wins over Down.
    pass({Insert});
    EXPECT_TRUE(pass({Up, Down}));
    EXPECT_TRUE(near(c(), SurveyVector{E0 + 20, N0 + 20.2, 60}, 1e-4));
    EXPECT_TRUE(near(l(), SurveyVector{E0 + 20, N0 + 120.2, 60}, 1e-4));
    EXPECT_EQ(speeds->boxes[(std::pair{MainWindowLink::Box::CamBox, 1})], "6000020.200");
    EXPECT_EQ(speeds->boxes[(std::pair{MainWindowLink::Box::ViewBox, 1})], "6000120.200");

    // Right turns the looked-at point about the eye, keeping its distance.
    EXPECT_TRUE(pass({Right, Left}));
    double b = 0, dist = 0;
    MATHSLIB::calcBearingDistance(c().x, c().y, l().x, l().y, b, dist, 0);
    EXPECT_NEAR(b, 0.1 * 3.14159265358979 / 700, 1e-6);
    EXPECT_NEAR(dist, 100, 1e-4);
}

TEST_F(Fly, PageKeysRaiseTheFlyerAndHomeTiltsTheView) {
    pass({Insert});
    EXPECT_TRUE(pass({PageUp, PageDown}));
    EXPECT_NEAR(c().z, 60.05, 1e-4);
    EXPECT_NEAR(l().z, 60.05, 1e-4);
    // Home turns the looked-at point about the eye in the plane of northing
    // and level by 0.02 (bearing π/2 there: level falls by 100 sin 0.02).
    EXPECT_TRUE(pass({Home, End}));
    EXPECT_NEAR(l().z, 60.05 - 100 * std::sin(0.02), 1e-3);
    EXPECT_NEAR(l().y, N0 + 120, 1e-4);
    EXPECT_TRUE(near(c(), SurveyVector{E0 + 20, N0 + 20, 60.05}, 1e-4));
}

TEST_F(Fly, WalkingKeepsTheEyeAboveTheGround) {
    mode(1, 2);
    d.ModelHeightAdjustment = 2;
    EXPECT_TRUE(pass({PageUp}));
    EXPECT_EQ(d.ModelHeightAdjustment, 2.5);
    // The ground at easting E0 + 20 lies at 40 + 0.5 × 19.877.
    const double ground = 40 + 0.5 * 19.877;
    EXPECT_NEAR(c().z, ground + 2.5, 1e-4);
    pass({Insert});
    pass({Insert});
    EXPECT_TRUE(pass({Up}));
    EXPECT_NEAR(c().y, N0 + 20.4, 1e-4);
    EXPECT_NEAR(c().z, ground + 2.5, 1e-4);  // the ground is level northwards
}

TEST_F(Fly, OtherModesAndTheModelViewDoNotFly) {
    keys.press(Up);
    mode(1, 3);
    w.keyDown(Up, 0);
    EXPECT_FALSE(w.keys().flying());
    EXPECT_FALSE(w.keys().flyPass());
    mode(1, 1);
    d.setView(0);
    EXPECT_FALSE(w.keys().flyPass());
}

TEST_F(Fly, AKeyStartsTheLoopWhichRunsWhileAKeyCounts) {
    keys.press(Insert);
    w.keyDown(Insert, 0);
    EXPECT_TRUE(w.keys().flying());
    QTest::qWait(20);
    EXPECT_TRUE(w.keys().flying());
    EXPECT_GT(w.flySpeed, 0.15);  // many passes while Insert is held
    keys.release(Insert);
    QTest::qWait(20);
    EXPECT_FALSE(w.keys().flying());

    // A display closed while flying ends the loop.
    keys.press(Up);
    w.keyDown(Up, 0);
    EXPECT_TRUE(w.keys().flying());
    DirectXMod::deleteDisplay(2);
    DirectXMod::deleteDisplay(1);
    QTest::qWait(20);
    EXPECT_FALSE(w.keys().flying());
}
