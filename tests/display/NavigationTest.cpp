// Moving the view, against values worked out by hand: trackball steps, drag
// and wheel zoom, drag pan, the zoom window, the rotation centre, the reset,
// the drive-through's camera and the speed-driven steps. The display's
// extents span 100..130 east and 200..240 north at level 5 (diagonal 50), its
// window is 400 × 300, and its eye starts 50 above the origin.
#include <gtest/gtest.h>

#include <cmath>

#include "DisplayTestSupport.h"

using namespace kvr::test;

namespace {

constexpr float Theta = 0.19611614f;  // a 10-pixel step with radius 50: 10 / √2600

struct Navigation : DisplayFixture {
    DXDisplay& d = sized();
    DXDisplay& sized() {
        DXDisplay& disp = newDisplay();
        const double x[] = {100, 130}, y[] = {200, 240}, z[] = {5, 5};
        disp.setExtentsFromPoints(x, y, z);
        disp.ModelVertScale = 1;
        disp.InitScene(window(), true);
        disp.RenderDisplay();
        device().clearCalls();
        return disp;
    }
    D3DVECTOR image(const D3DVECTOR& p) { return D3DXVec3TransformCoord(p, d.camera().rotationMatrix); }
    int frames() { return int(device().count("Present")); }
};

}  // namespace

TEST_F(Navigation, TrackballStepsTurnTheModelsLikeABallUnderThePointer) {
    struct Case {
        const char* name;
        float radius;
        int x, y;  // from (100, 100)
        bool planView;
        D3DVECTOR east, north;  // where (1, 0, 0) and (0, 1, 0) go
        int frames;
    };
    const float c = std::cos(Theta), s = std::sin(Theta);
    const Case cases[] = {
        // Dragging right brings the window's left side (relative +x) towards the eye.
        {"right", 50, 110, 100, false, {c, 0, s}, {0, 1, 0}, 1},
        // Dragging down brings the top (relative +y) towards the eye.
        {"down", 50, 100, 110, false, {1, 0, 0}, {0, c, s}, 1},
        {"no move", 50, 100, 100, false, {1, 0, 0}, {0, 1, 0}, 0},
        // A radius of 0 turns every step by exactly one radian.
        {"radius 0", 0, 103, 100, false, {std::cos(1.0f), 0, std::sin(1.0f)}, {0, 1, 0}, 1},
        {"plan view", 50, 110, 100, true, {1, 0, 0}, {0, 1, 0}, 1},
    };
    for (const Case& k : cases) {
        d.AddRotation(2, 1, 0, 0, 0);  // no rotation
        d.setRotationRadius(k.radius);
        d.setLast_X(100);
        d.setLast_Y(100);
        device().clearCalls();
        d.RotateTrackBall(k.x, k.y, k.planView);
        EXPECT_TRUE(near(image({1, 0, 0}), k.east)) << k.name;
        EXPECT_TRUE(near(image({0, 1, 0}), k.north)) << k.name;
        EXPECT_EQ(frames(), k.frames) << k.name;
        EXPECT_EQ(d.camera().Last_X, float(k.x)) << k.name;
    }
}

TEST_F(Navigation, TrackballStepsAddUpInTheModelsOwnFrame) {
    d.setLast_X(100);
    d.setLast_Y(100);
    d.RotateTrackBall(110, 100, false);
    d.RotateTrackBall(120, 100, false);
    const float c = std::cos(2 * Theta), s = std::sin(2 * Theta);
    EXPECT_TRUE(near(image({1, 0, 0}), D3DVECTOR{c, 0, s}));
    // About a centre off the origin the centre itself stays put.
    d.AddRotation(2, 1, 0, 0, 0);
    d.setCentreOfRotation(D3DVECTOR{105, 230, 5});  // relative (10, 10, 0)
    d.RotateTrackBall(130, 110, false);
    EXPECT_TRUE(near(image({10, 10, 0}), D3DVECTOR{10, 10, 0}, 1e-3f));
}

TEST_F(Navigation, DragAndWheelZoomMoveTheModelsAlongTheViewAxis) {
    d.setLast_Y(100);
    d.MoveIn(90);  // upwards: nearer
    EXPECT_FLOAT_EQ(d.ZPosition(), 10);
    d.MoveIn(95);
    EXPECT_FLOAT_EQ(d.ZPosition(), 5);
    EXPECT_EQ(frames(), 2);

    mainWindow->speed = 0.5f;
    d.setZPosition(0);
    const std::pair<int32_t, float> wheel[] = {{1, 5}, {0, -5}, {-1, -5}};
    for (auto [rot, dz] : wheel) {
        const float before = d.ZPosition();
        d.WheelIn(rot);
        EXPECT_FLOAT_EQ(d.ZPosition() - before, dz) << rot;
    }
}

TEST_F(Navigation, DragPanFollowsThePointerFromWhereTheDragBegan) {
    // At distance 50 the view spans 2·tan(π/8)·50 = 41.4214 units over the
    // window's 300 pixels up and its 400 across: 7.24264 pixels a unit.
    DirectXMod::PanAnchorX = 1;
    DirectXMod::PanAnchorY = 2;
    d.setLast_X(100);
    d.setLast_Y(100);
    d.PanModel(120, 90);
    EXPECT_NEAR(d.XPosition(), 1 - 20 / 7.24264, 1e-4);
    EXPECT_NEAR(d.YPosition(), 2 + 10 / 7.24264, 1e-4);
    d.PanModel(100, 100);  // back where it began
    EXPECT_NEAR(d.XPosition(), 1, 1e-5);
    EXPECT_NEAR(d.YPosition(), 2, 1e-5);
    EXPECT_EQ(frames(), 2);
}

TEST_F(Navigation, DragPanOnAnEmptyDisplayChangesNothing) {
    DXDisplay& empty = newDisplay();
    empty.setLast_X(0);
    empty.PanModel(50, 50);
    EXPECT_EQ(empty.XPosition(), 0);
    EXPECT_EQ(empty.YPosition(), 0);
}

TEST_F(Navigation, AZoomWindowCentresTheBoxAndZoomsByHowMuchItFillsTheWindow) {
    // A box 100 wide and 150 high (half the window's height, narrower than its
    // shape) centred 25 pixels below the middle: zoom by 2.
    float sx = 150, sy = 100, ex = 250, ey = 250;
    d.ZoomIn(sx, sy, ex, ey);
    EXPECT_EQ(sx, 250);  // the corners come back swapped
    EXPECT_EQ(sy, 250);
    EXPECT_EQ(ex, 150);
    EXPECT_EQ(ey, 100);
    // 25 pixels below the middle at distance 50: 50 · (25 / 150) / cot(π/8) = 3.45178 south.
    EXPECT_NEAR(d.XPosition(), 0, 1e-4);
    EXPECT_NEAR(d.YPosition(), 3.45178, 1e-4);
    // The centre under the middle is at √(50² + 3.45178²) = 50.1190: half of it.
    EXPECT_NEAR(d.ZPosition(), 25.0595, 1e-3);
    EXPECT_EQ(frames(), 1);
}

TEST_F(Navigation, AZoomWindowOfNoWidthOrHeightChangesNothing) {
    const float boxes[][4] = {{100, 100, 100, 200}, {100, 100, 200, 100}, {50, 50, 50, 50}};
    for (const auto& b : boxes) {
        float sx = b[0], sy = b[1], ex = b[2], ey = b[3];
        d.ZoomIn(sx, sy, ex, ey);
        EXPECT_EQ(d.XPosition(), 0);
        EXPECT_EQ(d.YPosition(), 0);
        EXPECT_EQ(d.ZPosition(), 0);
    }
    EXPECT_EQ(frames(), 0);
}

TEST_F(Navigation, TheRotationCentreIsTheGroundUnderThePointer) {
    d.setRotationCentre(200, 150);  // the middle: the origin
    EXPECT_TRUE(near(d.CentreOfRotation(), D3DVECTOR{115, 220, 5}, 1e-3f));
    // 100 pixels right of the middle: 50 · (100 / 200) · (4/3) / cot(π/8) = 13.8071 east.
    d.setRotationCentre(300, 150);
    EXPECT_TRUE(near(d.CentreOfRotation(), D3DVECTOR{115 + 13.8071f, 220, 5}, 1e-3f));
    // With the view panned the same pixel finds the ground that moved under it.
    d.setXPosition(-5);
    d.RenderDisplay();
    d.setRotationCentre(200, 150);
    EXPECT_TRUE(near(d.camera().rotationCentre, D3DVECTOR{5, 0, 0}, 1e-3f));
}

TEST_F(Navigation, TheResetClearsPanRotationCentreAndExaggeration) {
    d.pan(3, 4, false);
    d.Zoom(5, false);
    d.AddRotation(2, 0, 0, 1, 1);
    d.setCentreOfRotation(D3DVECTOR{120, 230, 5});
    d.ModelVertScale = 3;
    d.DXUnzoom();
    EXPECT_EQ(d.XPosition(), 0);
    EXPECT_EQ(d.ZPosition(), 0);
    EXPECT_EQ(d.ModelVertScale, 1);
    EXPECT_TRUE(near(d.camera().rotationMatrix, D3DXMatrixIdentity()));
    EXPECT_TRUE(near(d.camera().rotationCentre, D3DVECTOR{}));
    EXPECT_TRUE(near(device().GetTransform(D3DTS_PROJECTION),
                     D3DXMatrixPerspectiveFovLH(3.14159265f / 4, 4.0f / 3.0f, 1, 100000)));
    EXPECT_EQ(frames(), 1);
}

TEST_F(Navigation, TheDriveThroughCameraLooksLevelOrDownToTheOrigin) {
    // In the model view the device's view looks from the camera, level axis up.
    d.setLast_X(7);
    d.MoveCamera(110, 230, 25, 120, 210, 99, false);
    EXPECT_EQ(d.camera().Last_X, 0);
    EXPECT_TRUE(near(d.camera().rotationMatrix, D3DXMatrixIdentity()));
    const D3DVECTOR eye{5, 10, 20}, level{-5, -10, 20}, down{-5, -10, 0};
    EXPECT_TRUE(near(device().GetTransform(D3DTS_VIEW), D3DXMatrixLookAtLH(eye, level, D3DVECTOR{0, 0, 1})));
    EXPECT_EQ(device().GetLight(0).Type, D3DLIGHT_POINT);
    EXPECT_TRUE(near(device().GetLight(0).Position, eye));
    d.MoveCamera(110, 230, 25, 120, 210, 99, true);
    EXPECT_TRUE(near(device().GetTransform(D3DTS_VIEW), D3DXMatrixLookAtLH(eye, down, D3DVECTOR{0, 0, 1})));

    // In the camera view the eye and target are kept.
    d.setView(1);
    d.ModelVertScale = 2;
    d.MoveCamera(110, 230, 25, 120, 210, 99, false);
    EXPECT_TRUE(near(d.camera().cameraEye, D3DVECTOR{5, 10, 40}));
    EXPECT_TRUE(near(d.camera().cameraTarget, D3DVECTOR{-5, -10, 40}));
}

TEST_F(Navigation, SpeedStepsPanZoomPitchTurnAndTilt) {
    d.pan(2, 3, false);
    d.Zoom(4, false);
    EXPECT_EQ(frames(), 0);
    EXPECT_EQ(d.XPosition(), 2);
    EXPECT_EQ(d.ZPosition(), 4);

    // Pitch turns the pan point about the line through the eye along x.
    d.setXPosition(0);
    d.setYPosition(0);
    d.setZPosition(0);
    d.pitch(float(3.14159265358979 / 2), false);
    EXPECT_NEAR(d.YPosition(), 50, 1e-3);
    EXPECT_NEAR(d.ZPosition(), 50, 1e-3);
    EXPECT_TRUE(near(image({0, 1, 0}), D3DVECTOR{0, 0, 1}, 1e-5f));
    EXPECT_EQ(frames(), 0);

    // Turn rotates about the vertical through the eye; rotate always draws.
    d.AddRotation(2, 0, 0, 0, 0);
    d.setXPosition(0);
    d.setYPosition(0);
    d.setZPosition(0);
    d.turn(0.5f, true);
    EXPECT_TRUE(near(d.camera().rotationCentre, D3DVECTOR{0, 0, 50}));
    EXPECT_TRUE(near(image({1, 0, 0}), D3DVECTOR{std::cos(0.5f), std::sin(0.5f), 0}));
    EXPECT_EQ(frames(), 1);

    // Tilt with the rotation centre at the eye is a pitch, and draws once.
    d.AddRotation(2, 0, 0, 0, 0);
    d.setCentreOfRotation(d.toReal(d.relativeCamPos()));
    device().clearCalls();
    d.tilt(0.2f, true);
    EXPECT_TRUE(near(image({0, 1, 0}), D3DVECTOR{0, std::cos(0.2f), std::sin(0.2f)}, 1e-5f));
    EXPECT_EQ(frames(), 1);
}

TEST_F(Navigation, TheEyeInTheModelsFrameUndoesPanRotationAndExaggeration) {
    EXPECT_TRUE(near(d.relativeCamPos(), D3DVECTOR{0, 0, 50}));
    d.setZPosition(10);
    EXPECT_TRUE(near(d.relativeCamPos(), D3DVECTOR{0, 0, 40}));
    d.ModelVertScale = 2;
    EXPECT_TRUE(near(d.relativeCamPos(), D3DVECTOR{0, 0, 20}));
}
