// The interaction mode: what each request leaves as the mode, the mode kept
// from before navigation, and the main window's controls, for sequences of
// requests.
#include <gtest/gtest.h>

#include "DisplayTestSupport.h"

using namespace kvr::test;
using DirectXMod::CurrentMode;
using DirectXMod::ModeBeforeNavigation;

namespace {

struct Case {
    const char* name;
    bool withDisplay;
    int16_t view;
    std::vector<InteractionMode> requests;
    InteractionMode mode, before;
    std::vector<std::string> controls;  // controls left on
    std::vector<std::string> options;   // option buttons left pressed
    int strip;                          // section strip height
    int16_t doingSections;
};
void PrintTo(const Case& c, std::ostream* os) { *os << c.name; }

struct InteractionModes : DisplayFixture, ::testing::WithParamInterface<Case> {};

}  // namespace

TEST_P(InteractionModes, LeaveTheModeAndControlsOfTheSequence) {
    const Case& c = GetParam();
    if (c.withDisplay) {
        ASSERT_TRUE(DirectXMod::createDisplay());
        display().setView(c.view);
    }
    for (InteractionMode request : c.requests) DirectXMod::setInteractionMode(request);
    EXPECT_EQ(CurrentMode, c.mode);
    EXPECT_EQ(ModeBeforeNavigation, c.before);
    EXPECT_EQ(mainWindow->onControls(), c.controls);
    EXPECT_EQ(mainWindow->onOptions(), c.options);
    EXPECT_EQ(mainWindow->strip, c.strip);
    if (c.withDisplay) EXPECT_EQ(display().doingSections, c.doingSections);
    EXPECT_EQ(mainWindow->statusMessages, int(c.requests.size()));
}

INSTANTIATE_TEST_SUITE_P(
    Sequences, InteractionModes,
    ::testing::Values(
        Case{"OrbitChosen", true, 0, {{1, 2}}, {1, 2}, {0, 0}, {"MNU_Display 2"}, {"optRotateMode"}, 0, 0},
        Case{"OrbitAgainSwitchesOff", true, 0, {{1, 0}, {1, 2}, {1, 2}}, {1, 0}, {1, 2}, {}, {"optNoneMode"}, 0, 0},
        Case{"EachNavigationValuePressesItsButton", true, 0, {{1, 3}, {1, 4}, {1, 5}}, {1, 5}, {1, 4},
             {"MNU_Display 5"}, {"optZoomMode"}, 0, 0},
        Case{"SectionsOn", true, 0, {{2, 2}}, {2, 2}, {0, 0}, {"MNU_Tools 2", "ToolsToolBar 2"}, {}, 2000, -1},
        Case{"NavigationFromSectionsRemembersThem", true, 0, {{2, 2}, {1, 2}}, {1, 2}, {2, 2},
             {"MNU_Display 2", "MNU_Tools 2", "ToolsToolBar 2"}, {"optRotateMode"}, 2000, -1},
        Case{"NavigationChosenAgainReturnsToSections", true, 0, {{2, 2}, {1, 2}, {1, 2}}, {2, 2}, {2, 2},
             {"MNU_Tools 2", "ToolsToolBar 2"}, {}, 2000, -1},
        Case{"SectionsChosenAgainSwitchThemOff", true, 0, {{2, 2}, {1, 2}, {1, 2}, {2, 2}}, {1, 0}, {1, 0}, {},
             {"optNoneMode"}, 0, 0},
        Case{"OffAfterSectionsStaysOff", true, 0, {{2, 2}, {1, 2}, {1, 2}, {2, 2}, {1, 0}}, {1, 0}, {1, 0}, {},
             {"optNoneMode"}, 0, 0},
        Case{"RotationCentrePickPressesNothingInModelView", true, 0, {{1, 1}}, {1, 1}, {0, 0}, {}, {}, 0, 0},
        Case{"FlyInCameraView", true, 1, {{1, 1}}, {1, 1}, {0, 0}, {"CamBar 1", "MNU_Camera_Move 1"}, {}, 0, 0},
        Case{"WalkInCameraViewReleasesFly", true, 1, {{1, 1}, {1, 2}}, {1, 2}, {1, 1},
             {"CamBar 2", "MNU_Camera_Move 2"}, {}, 0, 0},
        Case{"PanInCameraViewPressesNothing", true, 1, {{1, 3}}, {1, 3}, {0, 0}, {}, {}, 0, 0},
        Case{"CameraPosition", true, 0, {{3, 1}}, {3, 1}, {0, 0}, {"MNU_Camera 1"}, {}, 0, 0},
        Case{"TriangleSurfaces", true, 0, {{4, 1}, {4, 2}}, {4, 2}, {0, 0}, {"MNU_Edit_Triangle 2", "TriangleBar 2"},
             {}, 0, 0},
        Case{"PointToPointAndNoToolSetNothing", true, 0, {{1, 2}, {2, 3}, {0, 0}}, {0, 0}, {0, 0}, {}, {}, 0, 0},
        Case{"AnyOtherPairIsKeptAsGiven", true, 0, {{9, 4}}, {9, 4}, {0, 0}, {}, {}, 0, 0},
        Case{"WithoutADisplayNothingIsPressed", false, 0, {{1, 2}, {2, 2}, {3, 1}}, {3, 1}, {0, 0}, {}, {}, 0, 0},
        Case{"WithoutADisplayTriangleToolsStillShow", false, 0, {{4, 2}}, {4, 2}, {0, 0},
             {"MNU_Edit_Triangle 2", "TriangleBar 2"}, {}, 0, 0}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(DisplayFixture, TheToggledRequestIsWrittenBackAndThePreviousModeReturned) {
    ASSERT_TRUE(DirectXMod::createDisplay());
    InteractionMode orbit{1, 2};
    EXPECT_EQ(DirectXMod::setInteractionMode(orbit), (InteractionMode{0, 0}));
    InteractionMode again{1, 2};
    EXPECT_EQ(DirectXMod::setInteractionMode(again), (InteractionMode{1, 2}));
    EXPECT_EQ(again, (InteractionMode{1, 0}));
}

TEST_F(DisplayFixture, SwitchingSectionsOffClearsTheDisplaysSectionState) {
    ASSERT_TRUE(DirectXMod::createDisplay());
    for (InteractionMode m : {InteractionMode{2, 2}, InteractionMode{1, 2}, InteractionMode{1, 2}}) DirectXMod::setInteractionMode(m);
    display().GotSectionPt1 = display().GotSectionPt2 = -1;
    display().drawSec = -1;
    InteractionMode sections{2, 2};
    DirectXMod::setInteractionMode(sections);
    EXPECT_EQ(display().GotSectionPt1, 0);
    EXPECT_EQ(display().GotSectionPt2, 0);
    EXPECT_EQ(display().ShowSection(), 0);
    EXPECT_EQ(display().doingSections, 0);
}
