// Creating, numbering, selecting and removing displays; the device limit,
// the clear colour, resizing and what happens after a fatal device error.
#include <gtest/gtest.h>

#include <set>

#include "D3DInit.h"
#include "DisplayTestSupport.h"
#include "Interaction.h"
#include "KVRModel.h"
#include "ModelGlobals.h"
#include "SurveyGridModel.h"
#include "TestSupport.h"

using namespace kvr::test;
using DirectXMod::DisplayCount;

namespace {

// Adds nothing to DisplayFixture; each test works through the fixture's displays, fake windows,
// fake devices, message recorder and main window.
struct DisplayList : DisplayFixture {};

}  // namespace

// Displays are numbered in creation order, and the one made last becomes current, so after two
// creations both the count and CurrentDisplay are 2.
TEST_F(DisplayList, ANewDisplayIsNumberedShownCurrentAndDrawn) {
    ASSERT_TRUE(DirectXMod::createDisplay());
    ASSERT_TRUE(DirectXMod::createDisplay());
    EXPECT_EQ(DisplayCount, 2);
    EXPECT_EQ(DirectXMod::CurrentDisplay, 2);
    for (int n = 1; n <= 2; ++n) {
        // A window's index and caption both track its display's number, and its back colour starts
        // as ScreenColour; a visible display reads as -1.
        EXPECT_EQ(window(n).Index(), n);
        EXPECT_EQ(window(n).caption(), std::to_string(n));
        EXPECT_EQ(window(n).back, DirectXMod::ScreenColour);
        EXPECT_TRUE(window(n).shown);
        EXPECT_EQ(display(n).myTarget(), &window(n));
        EXPECT_EQ(display(n).isVisible(), -1);
        EXPECT_GE(device(n).presents(), 1);
        EXPECT_EQ(display(n).ModelHeightAdjustment, 2.0);
        EXPECT_EQ(display(n).RotationRadius(), 50.0f);
    }
    // The camera view starts at (1, 1, 1) looking at the origin, level axis up.
    EXPECT_TRUE(near(display().camera().cameraEye, D3DVECTOR{1, 1, 1}));
    EXPECT_TRUE(near(display().camera().cameraUp, D3DVECTOR{0, 0, 1}));
}

// Deleting display 1 shifts the later displays and windows down one slot, but DisplayList and
// DisplayWindows keep their size: only DisplayCount marks how many are in use.
TEST_F(DisplayList, ClosingTheFirstOfThreeMovesTheOthersDownWithTheirNumbersAndCaptions) {
    for (int i = 0; i < 3; ++i) ASSERT_TRUE(DirectXMod::createDisplay());
    FakeDisplayWindow* first = &window(1);
    DXDisplay* second = &display(2);
    DXDisplay* third = &display(3);
    DirectXMod::setCurrentDisplay(1);

    DirectXMod::deleteDisplay(1);

    EXPECT_EQ(DisplayCount, 2);
    EXPECT_EQ(DirectXMod::DisplayList.size(), 3u);
    EXPECT_EQ(DirectXMod::DisplayWindows.size(), 3u);
    EXPECT_EQ(&display(1), second);
    EXPECT_EQ(&display(2), third);
    EXPECT_EQ(window(1).Index(), 1);
    EXPECT_EQ(window(2).Index(), 2);
    EXPECT_EQ(window(1).caption(), "1");
    EXPECT_EQ(window(2).caption(), "2");
    EXPECT_EQ(display(1).myTarget(), &window(1));
    // Zeroing the index of the removed window means its own unload, arriving later, matches no
    // display. deleteDisplay itself never asks it to close.
    EXPECT_EQ(first->Index(), 0);  // its own unload later finds nothing to remove
    EXPECT_EQ(first->closeRequests, 0);
    // The model list and the grid are cleared once because the removed display was the current
    // one.
    EXPECT_EQ(mainWindow->modelListCleared, 1);
    EXPECT_EQ(mainWindow->gridCleared, 1);
    // CurrentDisplay keeps 1, which now names what used to be display 2.
    EXPECT_EQ(DirectXMod::CurrentDisplay, 1);  // the removed display's number stays
}

// Each case is current, removed and expected current. For {3, 1, 2}, removing an earlier display
// makes the old display 3 become number 2. For {1, 2, 1}, removing a later display leaves the
// number alone. No case removes the current display itself.
TEST_F(DisplayList, TheCurrentDisplayStaysCurrentWhenAnEarlierOneGoes) {
    // Displays 1 to 3, one of them current, one removed: which display is current after.
    const struct {
        int current, removed, currentAfter;
    } cases[] = {{3, 1, 2}, {3, 2, 2}, {2, 1, 1}, {1, 2, 1}, {1, 3, 1}, {2, 3, 2}};
    for (const auto& c : cases) {
        for (int i = 0; i < 3; ++i) ASSERT_TRUE(DirectXMod::createDisplay());
        DirectXMod::setCurrentDisplay(c.current);
        DXDisplay* current = &display(c.current);
        DirectXMod::deleteDisplay(c.removed);
        EXPECT_EQ(DirectXMod::CurrentDisplay, c.currentAfter) << c.current << " " << c.removed;
        // Besides the number, the same DXDisplay object must still come back as current.
        EXPECT_EQ(DirectXMod::currentDisplay(), current);
        while (DisplayCount > 0) DirectXMod::deleteDisplay(DisplayCount);
    }
}

// Each order is applied to the numbers as they stand after the previous deletions, so {1, 1, 1}
// removes the first display three times. One creation follows, leaving 4 − size + 1 displays.
TEST_F(DisplayList, CaptionsFollowTheNumbersWhateverOrderDisplaysCloseIn) {
    // Four displays; the ones named close in turn (numbers as they stand at
    // the time), then one more is made: every caption is its window's number.
    const std::vector<std::vector<int>> orders = {{1}, {2}, {4}, {4, 1}, {2, 2}, {1, 1, 1}, {3, 1, 2}, {1, 1, 1, 1}};
    for (const auto& order : orders) {
        for (int i = 0; i < 4; ++i) ASSERT_TRUE(DirectXMod::createDisplay());
        for (int n : order) DirectXMod::deleteDisplay(n);
        ASSERT_TRUE(DirectXMod::createDisplay());
        std::set<std::string> captions;
        for (int i = 1; i <= DisplayCount; ++i) {
            EXPECT_EQ(window(i).Index(), i);
            EXPECT_EQ(window(i).caption(), std::to_string(i)) << "display " << i;
            captions.insert(window(i).caption());
        }
        // The set's size equals the count only if no two windows share a caption.
        EXPECT_EQ(captions.size(), size_t(DisplayCount));
        EXPECT_EQ(DisplayCount, 5 - int(order.size()));
        while (DisplayCount > 0) DirectXMod::deleteDisplay(DisplayCount);
    }
}

// Removing the last display moves nothing, so display 1 is the same object and the lists keep
// their length.
TEST_F(DisplayList, RemovingTheLastDisplayOnlyShrinksTheListsAndOutOfRangeNumbersDoNothing) {
    for (int i = 0; i < 3; ++i) ASSERT_TRUE(DirectXMod::createDisplay());
    DXDisplay* first = &display(1);
    DirectXMod::deleteDisplay(3);
    EXPECT_EQ(DisplayCount, 2);
    EXPECT_EQ(DirectXMod::DisplayList.size(), 3u);
    EXPECT_EQ(&display(1), first);
    // Display 3 was current because it was created last, so its removal clears the model list
    // once.
    EXPECT_EQ(mainWindow->modelListCleared, 1);  // display 3 was current
    // A stale current number names no display until the next activation.
    EXPECT_EQ(DirectXMod::currentDisplay(), nullptr);

    // 3 is now beyond DisplayCount, just as 0, -1 and 7 are, so none of these calls changes
    // anything.
    for (int n : {0, -1, 3, 7}) DirectXMod::deleteDisplay(n);
    EXPECT_EQ(DisplayCount, 2);
}

// Both the hardware and the reference device types are refused, so creation fails after the window
// already exists.
TEST_F(DisplayList, ADeviceThatCannotBeMadeLeavesNoHalfDisplay) {
    d3d->refuseCreate = {{D3DDEVTYPE_HAL, D3DERR_NOTAVAILABLE}, {D3DDEVTYPE_REF, D3DERR_NOTAVAILABLE}};
    ASSERT_TRUE(DirectXMod::createDisplay() == false);
    EXPECT_EQ(DisplayCount, 0);
    EXPECT_EQ(DirectXMod::CurrentDisplay, 0);
    // The list still has a slot for display 1, but display(1) reads as null.
    EXPECT_EQ(DirectXMod::DisplayList.size(), 2u);
    EXPECT_EQ(DirectXMod::display(1), nullptr);
    // The one window made for the failed display is asked to close once, hidden, and given index
    // 0.
    ASSERT_EQ(windows.size(), 1u);
    EXPECT_EQ(windows[0]->closeRequests, 1);
    EXPECT_FALSE(windows[0]->shown);
    EXPECT_EQ(windows[0]->Index(), 0);
    // One message says the hardware was refused, one that the view cannot be opened.
    const auto& shown = ui().shown();
    // The first message comes from the refused hardware device and the second from the refused
    // fallback. The last one must not say the program is exiting.
    ASSERT_EQ(shown.size(), 2u);
    EXPECT_EQ(shown[0].text, D3DInit::HardwareFallbackText);
    EXPECT_EQ(shown[1].text, D3DInit::NoDeviceText);
    EXPECT_EQ(shown[1].text.find("will now exit"), std::string::npos);

    // The next display is number 1 again.
    d3d->refuseCreate.clear();
    // The failure used no number, so the next successful display takes caption "1".
    ASSERT_TRUE(DirectXMod::createDisplay());
    EXPECT_EQ(window(1).caption(), "1");
}

// A display-mode failure happens before any device is asked for, so only the no-device message
// appears, once.
TEST_F(DisplayList, ASetUpThatFailsBeforeAskingForADeviceOrNoWindowIsReportedOnce) {
    d3d->failDisplayMode = D3DERR_NOTAVAILABLE;
    EXPECT_FALSE(DirectXMod::createDisplay());
    ASSERT_EQ(ui().shown().size(), 1u);
    EXPECT_EQ(ui().shown()[0].text, D3DInit::NoDeviceText);
    EXPECT_EQ(DisplayCount, 0);

    d3d->failDisplayMode = 0;
    refuseWindows = true;  // no OpenGL for a window
    EXPECT_FALSE(DirectXMod::createDisplay());
    ASSERT_EQ(ui().shown().size(), 2u);
    EXPECT_EQ(ui().shown()[1].text, D3DInit::NoDeviceText);
    // Masking with 0x70 keeps only the message box icon bits, which must be the critical icon.
    EXPECT_EQ(ui().shown()[1].style & 0x70, kvr::ui::vbCritical);
}

// CurrentModel 3 is clamped into range for display 1's single model, giving 1. Display 2 has no
// models, giving 0. Each activation refills the model list.
TEST_F(DisplayList, MakingADisplayCurrentKeepsTheSelectedModelWithinItsModels) {
    ASSERT_TRUE(DirectXMod::createDisplay());
    ASSERT_TRUE(DirectXMod::createDisplay());
    display(1).addBuiltModel(std::make_shared<KVRModel>());
    DirectXMod::CurrentModel = 3;
    DirectXMod::setCurrentDisplay(1);
    EXPECT_EQ(DirectXMod::CurrentDisplay, 1);
    EXPECT_EQ(DirectXMod::CurrentModel, 1);
    DirectXMod::setCurrentDisplay(2);
    EXPECT_EQ(DirectXMod::CurrentModel, 0);
    EXPECT_EQ(mainWindow->modelListFilled, 2);
    // Number 0 selects nothing, so display 2 stays current.
    DirectXMod::setCurrentDisplay(0);
    EXPECT_EQ(DirectXMod::CurrentDisplay, 2);
}

// The model index counts from zero, so 1 colours the second model. The first keeps its starting
// value of 0.
TEST_F(DisplayList, ASingleColourGoesToTheModelOfTheCurrentDisplayCountedFromZero) {
    ASSERT_TRUE(DirectXMod::createDisplay());
    auto first = std::make_shared<KVRModel>(), second = std::make_shared<KVRModel>();
    display(1).addBuiltModel(first);
    display(1).addBuiltModel(second);
    DirectXMod::setModelSingleColour(1, 0x00FF00);
    EXPECT_EQ(second->SingleColourValue(), 0x00FF00);
    EXPECT_EQ(first->SingleColourValue(), 0);
    // An index past the model count, or a CurrentDisplay that names no display, must leave every
    // model unchanged.
    DirectXMod::setModelSingleColour(5, 0x0000FF);  // no such model: nothing
    DirectXMod::CurrentDisplay = 4;                 // no such display: nothing
    DirectXMod::setModelSingleColour(0, 0x0000FF);
    EXPECT_EQ(first->SingleColourValue(), 0);
}

// Each limit is divided by 3: 65536 → 21845.33 → 21845, 5 → 1.67 → 2, 4 → 1.33 → 1. A division by
// 3 never lands on an exact half, so the half-to-even rule never applies.
TEST(DisplayLimits, TrianglesPerDrawCallAreAThirdOfThePrimitiveLimitRoundedHalfToEven) {
    const std::pair<uint32_t, int32_t> cases[] = {
        {65535, 21845}, {65536, 21845}, {1048575, 349525}, {100000, 33333}, {5, 2}, {4, 1}, {0, 0}};
    for (auto [limit, perCall] : cases) {
        D3DCAPS8 caps;
        caps.MaxPrimitiveCount = limit;
        caps.MaxActiveLights = 8;
        // The same call also copies MaxActiveLights out of the caps.
        DirectXMod::setDeviceLimits(caps);
        EXPECT_EQ(kvr::MaxPrimitivesPerCall, perCall) << limit;
        EXPECT_EQ(DirectXMod::MaxActiveLights, 8);
    }
}

TEST_F(DisplayList, ANewDisplayHandsItsDevicesLimitToTheModelsDrawCalls) {
    // A limit left by some earlier, larger device does not outlive the next one.
    kvr::MaxPrimitivesPerCall = 1000;
    d3d->caps[D3DDEVTYPE_HAL].MaxPrimitiveCount = 30;
    d3d->caps[D3DDEVTYPE_HAL].MaxActiveLights = 3;
    ASSERT_TRUE(DirectXMod::createDisplay());
    EXPECT_EQ(kvr::MaxPrimitivesPerCall, 10);
    EXPECT_EQ(DirectXMod::MaxActiveLights, 3);

    // A 4 × 4 grid (32 triangles) then draws in calls of at most 10.
    addToDisplay(display(1), surveyGrid(4, 50, 0));
    device().clearCalls();
    display(1).RenderDisplay();
    std::vector<double> counts;
    for (const auto& call : device().callsNamed("DrawPrimitive")) counts.push_back(call.args.at(2));
    EXPECT_EQ(counts, (std::vector<double>{10, 10, 10, 2}));
}

TEST_F(DisplayList, TheScreenColourGivesTheClearColourAndEveryWindowsBackColour) {
    // Read at start-up before any display exists, it still reaches the first frame.
    DirectXMod::ScreenColour = 0x00FF00;
    DirectXMod::applyScreenColour();
    ASSERT_TRUE(DirectXMod::createDisplay());
    EXPECT_EQ(uint32_t(device(1).callsNamed("Clear").at(0).args.at(2)), 0x0000FF00u);
    EXPECT_EQ(window(1).back, 0x00FF00);
    ASSERT_TRUE(DirectXMod::createDisplay());
    // The clear colour swaps the outer bytes of the screen colour, so 0x123456 becomes 0x563412
    // and 0x0000FF becomes 0x00FF0000. Window back colours keep the screen value unchanged.
    const std::pair<int32_t, int32_t> cases[] = {{0xFFFFFF, 0x00FFFFFF}, {0x0000FF, 0x00FF0000}, {0x123456, 0x00563412}};
    for (auto [screen, clear] : cases) {
        device(1).clearCalls();
        DirectXMod::ScreenColour = screen;
        DirectXMod::applyScreenColour();
        EXPECT_EQ(DirectXMod::ClearColour, clear);
        EXPECT_EQ(window(1).back, screen);
        EXPECT_EQ(window(2).back, screen);
        const auto clears = device(1).callsNamed("Clear");
        // Applying a colour clears display 1 exactly once, so it is redrawn at once.
        ASSERT_EQ(clears.size(), 1u);
        EXPECT_EQ(uint32_t(clears[0].args.at(2)), uint32_t(clear));
    }
}

TEST_F(DisplayList, AResizeResetsTheDeviceToTheNewClientAreaAndDrawsEveryDisplay) {
    ASSERT_TRUE(DirectXMod::createDisplay());
    ASSERT_TRUE(DirectXMod::createDisplay());
    device(1).clearCalls();
    device(2).clearCalls();
    // Resizing display 1 resets only its own device, but every display presents once.
    window(1).size_ = QSize(800, 200);
    DirectXMod::resizeDisplay(window(1));
    ASSERT_EQ(device(1).count("Reset"), 1u);
    EXPECT_EQ(device(1).backBufferWidth(), 800u);
    EXPECT_EQ(device(1).backBufferHeight(), 200u);
    EXPECT_EQ(device(1).count("Present"), 1u);
    EXPECT_EQ(device(2).count("Present"), 1u);
    // The scene is set again for the new shape: width over height.
    EXPECT_TRUE(near(device(1).GetTransform(D3DTS_PROJECTION),
                     D3DXMatrixPerspectiveFovLH(3.14159265f / 4, 4.0f, 1.0f, 100000.0f)));
    EXPECT_TRUE(device(1).GetLightEnable(0));

    // A window shrunk to nothing draws nothing and breaks nothing.
    device(1).clearCalls();
    // A zero-sized client area skips drawing. A later real size resets the device and draws again
    // as usual.
    window(1).size_ = QSize(0, 0);
    DirectXMod::resizeDisplay(window(1));
    EXPECT_EQ(device(1).count("Present"), 0u);
    window(1).size_ = QSize(300, 300);
    DirectXMod::resizeDisplay(window(1));
    EXPECT_EQ(device(1).backBufferWidth(), 300u);
    EXPECT_EQ(device(1).count("Present"), 1u);
}

TEST_F(DisplayList, AfterAnAbandonedDeviceErrorOnlyTheFailingDisplayStopsAndCloses) {
    ASSERT_TRUE(DirectXMod::createDisplay());
    ASSERT_TRUE(DirectXMod::createDisplay());
    DirectXMod::setCurrentDisplay(2);
    // Display 1 loses its device while its scene is set up.
    device(1).failOn("SetLight", D3DERR_DEVICELOST);
    EXPECT_FALSE(display(1).InitScene(window(1), false));
    EXPECT_EQ(display(1).isVisible(), 0);
    EXPECT_EQ(window(1).closeRequests, 1);
    EXPECT_EQ(window(2).closeRequests, 0);
    EXPECT_EQ(display(2).isVisible(), -1);
    ASSERT_FALSE(ui().shown().empty());
    // The last message's title names the lighting step that failed.
    EXPECT_EQ(ui().shown().back().title, "Initialising Lighting.");
}
