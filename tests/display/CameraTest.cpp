// The camera's properties and preset views, and picking over several models
// (the models' own picking stood in for by a picker that answers per model).
#include <gtest/gtest.h>

#include <cctype>
#include <cmath>
#include <map>

#include "DisplayModelServices.h"
#include "DisplayTestSupport.h"
#include "JobSettings.h"
#include "KVRModel.h"
#include "PresetViews.h"

using namespace kvr::test;

namespace {

struct Camera : DisplayFixture {
    DXDisplay& d = sized();
    DXDisplay& sized() {
        DXDisplay& disp = newDisplay();
        const double x[] = {100, 130}, y[] = {200, 240}, z[] = {5, 5};
        disp.setExtentsFromPoints(x, y, z);  // origin (115, 220, 5), diagonal 50
        disp.InitScene(window(), true);
        device().clearCalls();
        return disp;
    }

    // Models whose picks answer as set here (relative frame).
    std::map<const KVRModel*, DisplayModelServices::PickResult> answers;
    std::shared_ptr<KVRModel> addModel(DisplayModelServices::PickResult answer) {
        auto m = std::make_shared<KVRModel>();
        answers[m.get()] = answer;
        d.addBuiltModel(m);
        return m;
    }
    void usePicker() {
        DisplayModelServices::setPicker([this](KVRModel& m, const D3DMATRIX&, const D3DMATRIX&, float, float, bool,
                                               bool) { return answers[&m]; });
    }
};

}  // namespace

TEST_F(Camera, PresetViewsPlaceTheEyeByBearingAndTheCaptionsSayWhere) {
    struct Case {
        int16_t view;
        D3DVECTOR eye, up;
        const char* caption;
    };
    const float h = 50, r = 35.355339f;  // 50 · sin 45°
    const Case cases[] = {
        {0, {-r, r, h / 2}, {0, 0, 1}, "NE Isometric"}, {1, {-r, -r, h / 2}, {0, 0, 1}, "SE Isometric"},
        {2, {r, r, h / 2}, {0, 0, 1}, "NW Isometric"},  {3, {r, -r, h / 2}, {0, 0, 1}, "SW Isometric"},
        {4, {1, 1, h}, {0, 1, 0}, ""},                  {5, {0, h, h / 2}, {0, 0, 1}, ""},
    };
    for (const Case& c : cases) {
        device().clearCalls();
        d.setPresetView(c.view);
        EXPECT_TRUE(near(d.camera().cameraEye, c.eye, 1e-3f)) << c.view;
        EXPECT_TRUE(near(d.camera().cameraTarget, D3DVECTOR{}));
        EXPECT_TRUE(near(d.camera().cameraUp, c.up)) << c.view;
        EXPECT_EQ(device().count("Present"), 1u);
        EXPECT_EQ(d.PresetView(), 0);
        EXPECT_EQ(PresetViews::caption(c.view), c.caption);
        if (c.view > 3) continue;
        // The caption names the side of the models' centre the eye is on.
        const D3DVECTOR eye = d.CameraPosition(), centre = d.modelOrigin();
        const std::string side = std::string(eye.y > centre.y ? "N" : "S") + (eye.x > centre.x ? "E" : "W");
        EXPECT_EQ(PresetViews::caption(c.view).substr(0, 2), side) << c.view;
        // The camera bar's longer form names the same side.
        const std::string description = PresetViews::description(c.view);
        EXPECT_EQ(std::string(1, description[0]) + char(std::toupper(description[description.find(' ') + 1])), side);
        EXPECT_EQ(PresetViews::viewOf(c.caption), c.view);
    }
    EXPECT_EQ(PresetViews::viewOf("Up Isometric"), -1);
}

TEST_F(Camera, PresetDistancesFollowTheJobScaleFactor) {
    kvr::ScaleFactor = 2;
    d.setPresetView(2);
    EXPECT_TRUE(near(d.camera().cameraEye, D3DVECTOR{70.710678f, 70.710678f, 25}, 1e-3f));
}

TEST_F(Camera, SwitchingViewsSetsItsLookAtItsProjectionAndItsLights) {
    d.setPresetView(0);
    device().clearCalls();
    d.setView(0);  // already
    EXPECT_TRUE(device().calls().empty());

    d.setView(1);
    EXPECT_EQ(d.view(), 1);
    const auto& c = d.camera();
    EXPECT_TRUE(near(device().GetTransform(D3DTS_VIEW), D3DXMatrixLookAtLH(c.cameraEye, c.cameraTarget, c.cameraUp)));
    EXPECT_TRUE(near(device().GetTransform(D3DTS_PROJECTION),
                     D3DXMatrixPerspectiveFovLH(3.14159265f / 4, 4.0f / 3.0f, 1, 100000)));
    EXPECT_EQ(device().GetLight(0).Type, D3DLIGHT_POINT);

    device().clearCalls();
    d.setView(2);  // not a view: lights again and draws, nothing else
    EXPECT_EQ(d.view(), 1);
    EXPECT_EQ(device().count("SetLight"), 2u);
    EXPECT_EQ(device().count("Present"), 1u);

    d.setView(0);
    EXPECT_TRUE(near(device().GetTransform(D3DTS_VIEW), D3DXMatrixLookAtLH(c.modelEye, c.modelTarget, c.modelUp)));
    EXPECT_EQ(device().GetLight(0).Type, D3DLIGHT_DIRECTIONAL);
}

TEST_F(Camera, RealCoordinatePropertiesGoThroughTheRelativeFrame) {
    d.setAbsoluteCameraPosition(D3DVECTOR{110, 230, 25});
    EXPECT_TRUE(near(d.camera().cameraEye, D3DVECTOR{5, 10, 20}));
    EXPECT_TRUE(near(d.AbsoluteCameraPosition(), D3DVECTOR{}));
    EXPECT_TRUE(near(d.RelativeCameraPoistion(), D3DVECTOR{110, 230, 25}));
    d.setAbsoluteCameraDir(D3DVECTOR{120, 200, 5});
    EXPECT_TRUE(near(d.CameraDirection(), D3DVECTOR{120, 200, 5}));
    d.setCentreOfRotation(D3DVECTOR{100, 240, 0});
    EXPECT_TRUE(near(d.camera().rotationCentre, D3DVECTOR{15, 20, -5}));
    EXPECT_TRUE(near(d.CentreOfRotation(), D3DVECTOR{100, 240, 0}));
    // The logical camera is never moved: both read as the origin.
    EXPECT_TRUE(near(d.LogicalCameraPos(), D3DVECTOR{115, 220, 5}));
    EXPECT_TRUE(near(d.LogicalCameraDir(), D3DVECTOR{115, 220, 5}));

    d.setCameraPosition(D3DVECTOR{115, 220, 5});
    d.setCameraDirection(D3DVECTOR{115, 221, 5});
    d.setView(1);
    device().clearCalls();
    (void)d.RelativeCameraDir();  // reading it puts the up vector back to the level axis
    EXPECT_TRUE(near(d.camera().cameraUp, D3DVECTOR{0, 0, 1}));
    EXPECT_TRUE(device().calls().empty());
}

TEST_F(Camera, ThePickedCameraPointMovesTheCameraOnlyOnAHit) {
    usePicker();
    addModel({D3DVECTOR{1, 2, 3}, 0, 0, 0});  // a miss
    const D3DVECTOR before = d.camera().cameraEye;
    d.setRelativeCameraPoistion(D3DVECTOR{10, 10, 0});
    d.setRelativeCameraDir(D3DVECTOR{10, 10, 0});
    EXPECT_TRUE(near(d.camera().cameraEye, before));

    answers.begin()->second = {D3DVECTOR{1, 2, 3}, 7, 0, 12.5};
    d.setRelativeCameraPoistion(D3DVECTOR{10, 10, 0});
    EXPECT_TRUE(near(d.camera().cameraEye, D3DVECTOR{1, 2, 13}));  // ten above the picked point
    d.setRelativeCameraDir(D3DVECTOR{10, 10, 0});
    EXPECT_TRUE(near(d.camera().cameraTarget, D3DVECTOR{1, 2, 3}));
    EXPECT_TRUE(near(d.camera().cameraUp, D3DVECTOR{0, 0, 1}));
}

TEST_F(Camera, PickTakesTheNearestAcceptedHitOrTheFirstModelHit) {
    usePicker();
    const auto first = addModel({D3DVECTOR{1, 1, 1}, 4, 0, 20});  // model 1, farther
    addModel({D3DVECTOR{2, 2, 2}, 9, 0, 10});  // model 2, nearer
    int32_t tri = 0;
    int model = 0;
    SurveyVector p = d.Pick(5, 5, tri, true, false, model);
    EXPECT_EQ(tri, 9);
    EXPECT_EQ(model, 2);
    EXPECT_TRUE(near(p, SurveyVector{113, 222, 7}));  // survey coordinates

    tri = 0;
    p = d.Pick(5, 5, tri, false, false, model);
    EXPECT_EQ(tri, 4);
    EXPECT_EQ(model, 1);

    // A hit at distance 0 never wins; the first model still ends the search.
    answers[first.get()].distance = 0;
    tri = -3;
    model = -3;
    d.Pick(200, 150, tri, false, false, model);
    EXPECT_EQ(tri, -3);
    EXPECT_EQ(model, 1);
}

TEST_F(Camera, AMissFallsOnTheLevelPlaneThroughTheOriginAndLeavesTheCallersValues) {
    int32_t tri = -1;
    int model = -1;
    SurveyVector p = d.Pick(200, 150, tri, true, false, model);  // no models
    EXPECT_TRUE(near(p, SurveyVector{115, 220, 5}, 1e-3));
    EXPECT_EQ(tri, -1);
    EXPECT_EQ(model, -1);

    usePicker();
    addModel({});
    addModel({});
    p = d.Pick(200, 150, tri, true, false, model);
    EXPECT_EQ(model, 2);  // the last model tried
    EXPECT_EQ(tri, -1);

    // In the camera view the models' own transform takes no part.
    d.setXPosition(-5);
    d.RenderDisplay();
    p = d.Pick(200, 150, tri, true, false, model);
    EXPECT_NEAR(p.x, 115 - 5, 1e-3);
    d.setView(1);
    d.setPresetView(4);
    p = d.Pick(200, 150, tri, true, false, model);
    EXPECT_NEAR(p.x, 115, 1e-3);  // the camera at (1, 1, 50) looks at the origin
}
