// The drive-through run along a straight and a curved string: positions and
// look points, loop, pause and steps, terrain hugging, the look bearing, the
// string table, and walk mode.
#include <gtest/gtest.h>

#include <cmath>
#include <deque>
#include <numbers>

#include "DirectXMod.h"
#include "DriveThroughRun.h"
#include "FakeTarget.h"
#include "STRINGs.h"
#include "StringTable.h"
#include "TestSupport.h"
#include "WalkMode.h"

using namespace DriveThrough;
using namespace drive_test;

namespace {

class DriveRun : public ::testing::Test {
protected:
    // Runs with flags cleared as Start clears them; each time the run lets
    // events run, the next scripted action (if any) acts.
    void run(RunInputs in) {
        // Cleared here as Start clears them, so a stop or abort left from an earlier run in the
        // same test does not end this one at once.
        flags.stopRequested = false;
        flags.abortRun = false;
        // Loop and bearing are read through lambdas, so a script action that changes the fields
        // takes effect during the run.
        controls.loop = [this] { return loop; };
        controls.lookBearing = [this] { return bearing; };
        controls.showChainage = [this](const std::string& t) { labels.push_back(t); };
        controls.processEvents = [this] {
            ++events;
            if (events > 500) flags.stopRequested = true;  // a run that never ends fails below
            // Each call to processEvents runs at most one scripted action, so the place in the
            // script counts the run's event turns.
            if (!script.empty()) {
                auto action = script.front();
                script.pop_front();
                action();
            }
        };
        // The state pointer is passed here; tests that call runDriveThrough directly leave it out.
        runDriveThrough(in, flags, target, controls, &state);
    }
    std::vector<double> northings(bool look = false) const {
        std::vector<double> v;
        // The test string runs north from (E0, N0), so the northing past N0 is the chainage;
        // rounding to a millionth lets values such as 20.5 compare exactly.
        for (const auto& m : target.moves) v.push_back(std::round(((look ? m.look.n : m.camera.n) - N0) * 1e6) / 1e6);
        return v;
    }
    FakeTarget target;
    RunFlags flags;
    RunControls controls;
    RunState state;
    bool loop = false;
    double bearing = 0;
    int events = 0;
    std::deque<std::function<void()>> script;
    std::vector<std::string> labels;
};

struct RangeCase {
    const char* name;
    double start, end, interval;
    // Expected stands and look points, as northings past N0.
    std::vector<double> chainages, looks;
};

class DriveRunRange : public DriveRun, public ::testing::WithParamInterface<RangeCase> {};

TEST_P(DriveRunRange, StandsAtEachIntervalAndLooksOneIntervalOn) {
    const auto& c = GetParam();
    // Inputs are start, end, interval, offset, height, then the hug and bomb switches; with no
    // offset and no hugging the camera stays on the string at height 2.
    run({c.start, c.end, c.interval, 0, 2, false, false});
    EXPECT_EQ(northings(), c.chainages);
    EXPECT_EQ(northings(true), c.looks);
    for (const auto& m : target.moves) {
        EXPECT_DOUBLE_EQ(m.camera.e, E0);
        EXPECT_DOUBLE_EQ(m.camera.z, 2);
        EXPECT_DOUBLE_EQ(m.look.z, 2);
    }
    // A run that needed the 500-turn stop fails here.
    EXPECT_LT(events, 100);
}

// Forward 0 to 10 in steps of 1 stands at 1 to 8, each looking one step on; Backward mirrors it;
// an interval equal to the range stands once, at 10, looking to 20; half-metre steps from 20 to
// 22.5 stand three times.
INSTANTIATE_TEST_SUITE_P(
    Ranges, DriveRunRange,
    ::testing::Values(RangeCase{"Forward", 0, 10, 1, {1, 2, 3, 4, 5, 6, 7, 8}, {2, 3, 4, 5, 6, 7, 8, 9}},
                      RangeCase{"Backward", 10, 0, 1, {9, 8, 7, 6, 5, 4, 3, 2}, {8, 7, 6, 5, 4, 3, 2, 1}},
                      RangeCase{"IntervalEqualToRange", 0, 10, 10, {10}, {20}},
                      RangeCase{"HalfMetres", 20, 22.5, 0.5, {20.5, 21, 21.5}, {21, 21.5, 22}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(DriveRun, ChainageShownInTheDialogAndOverTheView) {
    run({0, 3, 1, 0, 2, false, false});
    // Only one stand fits 0 to 3 in steps of 1; the chainage shows three decimals and the same
    // text is written over the view.
    EXPECT_EQ(labels, (std::vector<std::string>{"Chainage: 1.000"}));
    EXPECT_EQ(target.texts, labels);
}

TEST_F(DriveRun, LoopStartsAgainUntilStop) {
    loop = true;
    // Eleven idle turns, then Stop on the twelfth: by then the looped run has stood at 1 to 8 and
    // again at 1 to 4, one turn per stand.
    for (int k = 0; k < 11; ++k) script.push_back([] {});
    script.push_back([this] { flags.stopRequested = true; });
    run({0, 10, 1, 0, 2, false, false});
    EXPECT_EQ(northings(), (std::vector<double>{1, 2, 3, 4, 5, 6, 7, 8, 1, 2, 3, 4}));
    loop = true;
    target.moves.clear();
    events = 0;
    // Backward with loop: three turns give 9, 8 and 7.
    script = {[] {}, [] {}, [this] { flags.stopRequested = true; }};
    run({10, 0, 1, 0, 2, false, false});
    EXPECT_EQ(northings(), (std::vector<double>{9, 8, 7}));
}

// The moves are 1, two Next steps to 2 and 3, Last back to 2, and 3 once more before Stop ends the
// run.
TEST_F(DriveRun, PauseNextAndLastStepOneIntervalAndWaitAgain) {
    script = {[this] { flags.paused = true; },          // after chainage 1
              [this] { flags.nextRequested = true; },   // waiting: one step
              [] {},
              [this] { flags.nextRequested = true; },   // waiting again
              [] {},
              [this] { flags.lastRequested = true; },   // one step back
              [] {},
              [] {},                                    // still waiting
              [this] {                                  // Stop while waiting
                  flags.stopRequested = true;
                  flags.paused = false;
              }};
    run({0, 10, 1, 0, 2, false, false});
    EXPECT_EQ(northings(), (std::vector<double>{1, 2, 3, 2, 3}));
    // Last keeps the view facing forward.
    EXPECT_EQ(northings(true), (std::vector<double>{2, 3, 4, 3, 4}));
}

TEST_F(DriveRun, LastInABackwardRunFacesTheStart) {
    // Paused at 19 on the way to 0, Last steps back to 20 and looks on to 21, away from the run's
    // direction.
    script = {[this] { flags.paused = true; }, [this] { flags.lastRequested = true; },
              [this] { flags.stopRequested = true; }};
    run({20, 0, 1, 0, 2, false, false});
    EXPECT_EQ(northings(), (std::vector<double>{19, 20}));
    EXPECT_EQ(northings(true), (std::vector<double>{18, 21}));
}

TEST_F(DriveRun, OffsetRightOfTheStringAndLookBearingTurnsClockwise) {
    bearing = std::numbers::pi / 2;
    // Offset 3 with a bearing of a quarter turn: the camera stands 3 east of the string and the
    // look point turns from north to east.
    run({0, 3, 1, 3, 2, false, false});
    ASSERT_EQ(target.moves.size(), 1u);
    const auto& m = target.moves[0];
    EXPECT_NEAR(m.camera.e, E0 + 3, 1e-6);
    EXPECT_NEAR(m.camera.n, N0 + 1, 1e-6);
    // 90 degrees right of the line of view (north), one interval plus 10 away.
    EXPECT_NEAR(m.look.e, E0 + 3 + 11, 1e-6);
    EXPECT_NEAR(m.look.n, N0 + 1, 1e-6);
}

TEST_F(DriveRun, HuggingFollowsTheGroundAndNeverGoesUnderIt) {
    // Ground ends at N0 + 60: the run 55 -> 64 leaves it.
    run({55, 64, 1, 100, 2, true, true});
    // Stands at 56 to 62, seven in all, each 100 m east of the string.
    ASSERT_EQ(target.moves.size(), 7u);
    EXPECT_NEAR(target.moves[0].camera.z, 51 + 2, 1e-9);  // chainage 56, 100 m east
    EXPECT_NEAR(target.moves[0].look.z, 53, 1e-9);
    EXPECT_TRUE(target.moves[0].bomb);
    // Every camera and look height stays at 53, past the ground's end included.
    for (const auto& m : target.moves) {
        EXPECT_NEAR(m.camera.z, 53, 1e-9) << m.camera.n - N0;
        EXPECT_NEAR(m.look.z, 53, 1e-9) << m.look.n - N0;
    }
    // Off the model from the first pass: the height alone.
    target.moves.clear();
    run({70, 80, 1, 0, 2, true, false});
    for (const auto& m : target.moves) EXPECT_DOUBLE_EQ(m.camera.z, 2);
}

TEST_F(DriveRun, CurvedStringKeepsTheCameraOnItsOffsetCircle) {
    target.string = makeString(100);  // centre 100 m east of the start
    // Offset 5 to the right, toward the centre, puts the camera on a circle of radius 100 - 5 =
    // 95; steps of 10 from 0 to 90 give seven stands.
    run({0, 90, 10, 5, 2, false, false});
    ASSERT_EQ(target.moves.size(), 7u);
    double lastBearing = -1;
    for (const auto& m : target.moves) {
        EXPECT_NEAR(std::hypot(m.camera.e - (E0 + 100), m.camera.n - N0), 95, 1e-6);
        EXPECT_NEAR(std::hypot(m.look.e - (E0 + 100), m.look.n - N0), 95, 1e-6);
        // The camera turns clockwise round the centre as it goes.
        const double b = std::atan2(m.camera.n - N0, m.camera.e - (E0 + 100));
        if (lastBearing != -1) EXPECT_LT(b, lastBearing);
        lastBearing = b;
    }
}

TEST_F(DriveRun, LookBeyondTheStringEndFacesAlongItWithOneWarning) {
    // At the string's end each looped pass stands at 100 and looks to 110, straight on 10 beyond
    // the end; the warning titled Coordinates from String. appears once over three passes.
    loop = true;
    script = {[] {}, [] {}, [this] { flags.stopRequested = true; }};
    run({90, 100, 10, 0, 2, false, false});
    ASSERT_EQ(target.moves.size(), 3u);
    for (const auto& m : target.moves) {
        EXPECT_NEAR(m.camera.n, N0 + 100, 1e-6);
        EXPECT_NEAR(m.look.n, N0 + 110, 1e-6);
        EXPECT_NEAR(m.look.e, E0, 1e-6);
    }
    ASSERT_EQ(kvr::test::ui().shown().size(), 1u);
    EXPECT_EQ(kvr::test::ui().shown()[0].title, "Coordinates from String.");
}

TEST_F(DriveRun, UsesItsOwnSlotAndLeavesTheTableAsFound) {
    auto& t = DesignStrings::table();
    // Slot 0 is filled by hand to check the run neither takes nor changes it.
    t.stringInUse[0] = true;
    t.stringName[0] = "KEEP";
    t.horizontalElementCount[0] = 1;
    t.horizontal.chainStart(0, 1) = 42;
    int slotDuringRun = -1;
    std::string nameDuringRun;
    // Read on the run's first event turn, while the run holds its working slot.
    script = {[&] {
        slotDuringRun = flags.workSlot;
        nameDuringRun = t.stringName[size_t(flags.workSlot)];
    }};
    run({0, 3, 1, 0, 2, false, false});
    EXPECT_EQ(slotDuringRun, 1);
    EXPECT_EQ(nameDuringRun, "STREET");
    EXPECT_EQ(t.stringName[0], "KEEP");
    EXPECT_EQ(t.horizontal.chainStart(0, 1), 42);
    EXPECT_EQ(t.horizontalElementCount[0], 1);
    // After the run every slot from 1 up is free again with a use count of 0.
    for (int s = 1; s < DesignStrings::SlotCount; ++s) {
        EXPECT_FALSE(t.stringInUse[size_t(s)]) << s;
        EXPECT_EQ(t.stringUseCount[size_t(s)], 0) << s;
    }
    EXPECT_EQ(target.moves.size(), 1u);
}

TEST_F(DriveRun, AbortSetMeansNoRun) {
    // Set before the call: nothing is drawn. No state pointer is given and processEvents does
    // nothing.
    flags.abortRun = true;
    controls.processEvents = [] {};
    runDriveThrough({0, 10, 1, 0, 2, false, false}, flags, target, controls);
    EXPECT_TRUE(target.moves.empty());
}

struct IntervalCase {
    const char* name;
    double start, end, interval;
    bool given;
    const char* message;
};

class RunInterval : public ::testing::TestWithParam<IntervalCase> {};

TEST_P(RunInterval, Message) {
    const auto& c = GetParam();
    // checkRunInterval returns an empty message when the interval fits.
    EXPECT_EQ(checkRunInterval(c.start, c.end, c.interval, c.given), c.message);
}

const char* const NoInterval = "Please supply a value, greater than 0, for the chainage interval.";
const char* const TooLong = "Chainage interval value excedes maximum permissible interval.";

// A backward range counts by its length; an interval equal to the range is allowed, a longer one
// is not, and start equal to end leaves no room for any interval. Zero, negative or missing
// intervals all ask for a value.
INSTANTIATE_TEST_SUITE_P(Cases, RunInterval,
                         ::testing::Values(IntervalCase{"EqualToRange", 0, 10, 10, true, ""},
                                           IntervalCase{"Backward", 10, 0, 1, true, ""},
                                           IntervalCase{"LongerThanRange", 0, 10, 10.5, true, TooLong},
                                           IntervalCase{"StartEqualsEnd", 5, 5, 1, true, TooLong},
                                           IntervalCase{"Zero", 0, 10, 0, true, NoInterval},
                                           IntervalCase{"Negative", 0, 10, -1, true, NoInterval},
                                           IntervalCase{"Empty", 0, 10, 0, false, NoInterval}),
                         [](const auto& info) { return std::string(info.param.name); });

// Walk mode.

TEST(WalkKeys, PriorityUpDownLeftRightEsc) {
    // Up wins over Down, Down over Left, Left over Right and Right over Escape; the codes are 1 to
    // 4 for the arrows, -1 for Escape and 0 for none.
    const std::vector<std::pair<std::vector<int>, int>> cases = {
        {{}, 0},
        {{VkEscape}, -1},
        {{VkRight, VkEscape}, 4},
        {{VkLeft, VkRight}, 3},
        {{VkDown, VkLeft}, 2},
        {{VkUp, VkDown, VkLeft, VkRight, VkEscape}, 1},
    };
    for (const auto& [held, code] : cases) {
        const auto state = [&held = held](int vk) { return std::find(held.begin(), held.end(), vk) != held.end(); };
        EXPECT_EQ(readWalkKey(state), code) << held.size();
    }
}

class Walk : public DriveRun {
protected:
    // Camera 52 up, with the look point 10 m due north at the same height.
    Point3 camera{E0, N0, 52}, look{E0, N0 + 10, 52};
    std::vector<int> held;
    // Keys are read from held, so a test presses keys by filling it.
    std::function<bool(int)> keys = [this](int vk) { return std::find(held.begin(), held.end(), vk) != held.end(); };
};

TEST_F(Walk, StepsAlongTheLineOfViewOnTheGround) {
    // A forward step moves camera and look 1 m north with the camera staying at 52; two back steps
    // end at N0 - 1. Each step draws one move and clears the overlay text.
    walkStep(true, camera, look, 2, false, target, keys);
    EXPECT_NEAR(camera.n, N0 + 1, 1e-9);
    EXPECT_NEAR(look.n, N0 + 11, 1e-9);
    EXPECT_NEAR(camera.z, 52, 1e-9);
    walkStep(false, camera, look, 2, false, target, keys);
    walkStep(false, camera, look, 2, false, target, keys);
    EXPECT_NEAR(camera.n, N0 - 1, 1e-9);
    EXPECT_NEAR(look.n, N0 + 9, 1e-9);
    EXPECT_EQ(target.moves.size(), 3u);
    EXPECT_EQ(target.texts.back(), "");
}

TEST_F(Walk, StepWithLeftTurnsAnticlockwiseAboutTheLookPoint) {
    held = {VkUp, VkLeft};
    walkStep(true, camera, look, 2, false, target, keys);
    // The camera swings 0.02 rad anticlockwise about the new look point
    // (N0 + 11), 10 m from it: it moves east, the view turns left.
    EXPECT_NEAR(std::hypot(camera.e - look.e, camera.n - look.n), 10, 1e-9);
    EXPECT_NEAR(camera.e, E0 + 10 * std::sin(0.02), 1e-9);
    EXPECT_NEAR(look.n, N0 + 11, 1e-9);
}

TEST_F(Walk, TurnOnTheSpotAndAStepOffTheModelMovesNothing) {
    // A negative turn swings the look point west about the camera, to E0 - 10 sin 0.05, while the
    // camera stays put.
    walkTurn(-0.05, camera, look, false, target);
    EXPECT_NEAR(look.e, E0 - 10 * std::sin(0.05), 1e-9);
    EXPECT_DOUBLE_EQ(camera.n, N0);
    Point3 edgeCamera{E0, N0 + 60, 52}, edgeLook{E0, N0 + 70, 52};
    // From N0 + 60, where the ground ends, a forward step is refused and neither point moves.
    walkStep(true, edgeCamera, edgeLook, 2, false, target, keys);
    EXPECT_DOUBLE_EQ(edgeCamera.n, N0 + 60);
    EXPECT_DOUBLE_EQ(edgeLook.n, N0 + 70);
}

TEST_F(DriveRun, WalkInsideAPassThenBackToTheString) {
    std::vector<bool> locks;
    int turn = 0;
    // Records each lock and unlock of the walk buttons.
    controls.setWalkButtons = [&](bool lock) { locks.push_back(lock); };
    // Up is held for the first three event turns and Escape after that, so the walk takes three
    // steps and then leaves.
    controls.keyState = [&](int vk) { return (turn < 3 && vk == VkUp) || (turn >= 3 && vk == VkEscape); };
    DirectXMod::WalkMode = true;
    script = {[&] { ++turn; }, [&] { ++turn; }, [&] { ++turn; }};
    run({10, 14, 1, 0, 2, true, false});
    EXPECT_FALSE(DirectXMod::WalkMode);
    EXPECT_EQ(locks, (std::vector<bool>{true, false}));
    // Chainage 11, three steps north, then chainages 12 ... back on the string.
    EXPECT_EQ(northings(), (std::vector<double>{11, 12, 13, 14, 12}));
}

TEST_F(DriveRun, StopPressedWhileWalkingEndsTheRunAndAbortLeavesButtonsLocked) {
    std::vector<bool> locks;
    controls.setWalkButtons = [&](bool lock) { locks.push_back(lock); };
    // With Stop held, walking ends after the first stand: the buttons are locked, then unlocked,
    // and the run ends.
    controls.stopPressed = [] { return true; };
    DirectXMod::WalkMode = true;
    run({0, 10, 1, 0, 2, false, false});
    EXPECT_EQ(target.moves.size(), 1u);
    EXPECT_EQ(locks, (std::vector<bool>{true, false}));
    locks.clear();
    target.moves.clear();
    controls.stopPressed = [] { return false; };
    DirectXMod::WalkMode = true;
    // An abort set on the first event turn ends the run with the walk buttons still locked.
    script = {[this] { flags.abortRun = true; }};
    flags.stopRequested = false;
    flags.abortRun = false;
    // Called directly with the flags cleared by hand, so the processEvents set by the earlier
    // run() stays in place and runs this script.
    runDriveThrough({0, 10, 1, 0, 2, false, false}, flags, target, controls);
    EXPECT_EQ(locks, (std::vector<bool>{true}));
    EXPECT_EQ(target.moves.size(), 1u);
}

}  // namespace
