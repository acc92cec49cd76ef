// The scene of a display: extents and origin, the view and projection, the
// two lights, the fixed render states, ambient light and the start view.
#include <gtest/gtest.h>

#include <cmath>

#include "DisplayTestSupport.h"

using namespace kvr::test;

namespace {

// Fixture for the scene tests: sized() gives a display already through InitScene with a reset, and
// light(i) reads back the light that the recording device holds at index i.
struct Scene : DisplayFixture {
    // A display whose extents run 100..130 east, 200..240 north, level 5: diagonal 50.
    DXDisplay& sized() {
        DXDisplay& d = newDisplay();
        // Both levels are 5, so the level axis spans nothing; the 30 by 40 footprint gives the
        // diagonal of 50.
        const double x[] = {100, 130}, y[] = {200, 240}, z[] = {5, 5};
        d.setExtentsFromPoints(x, y, z);
        // The reset puts pan and rotation at the start view. A failed init is reported, but the
        // display is still returned to the test.
        EXPECT_TRUE(d.InitScene(window(), true));
        return d;
    }
    D3DLIGHT8 light(uint32_t i) { return device().GetLight(i); }
};

// The left-handed look-at from (0, 0, h) towards the origin with north up:
// view x is west (the relative frame's x is mirrored), view z looks down.
D3DMATRIX lookDownFrom(float h) {
    D3DMATRIX m;
    // The -1 mirrors x, so a point east of the origin lands at negative view x.
    m(0, 0) = -1;
    m(1, 1) = 1;
    m(2, 2) = -1;
    // With m(2,2) = -1, a point at level z lies h - z ahead of the eye; for h = 50, the origin is
    // 50 ahead.
    m(3, 2) = h;
    m(3, 3) = 1;
    return m;
}

// Perspective with a vertical field of view of π/4, near 1, far 100000.
D3DMATRIX perspective(float aspect) {
    const float yScale = 2.41421356f;  // cot(π/8)
    D3DMATRIX m;
    // Dividing by width over height keeps circles round; for 400 by 300, x scales by 2.414 / 1.333
    // ≈ 1.81.
    m(0, 0) = yScale / aspect;
    m(1, 1) = yScale;
    // With near 1 and far 100000, depth maps through far/(far-near) and -near·far/(far-near),
    // which puts near at 0 and far at 1 after the divide.
    m(2, 2) = 100000.0f / 99999.0f;
    // Copies view z into w so that the divide gives perspective.
    m(2, 3) = 1;
    m(3, 2) = -100000.0f / 99999.0f;
    return m;
}

}  // namespace

TEST_F(Scene, ExtentsOfTheFirstModelGiveTheOriginAndTheStartDistance) {
    struct Case {
        const char* name;
        std::vector<double> x, y, z;
        D3DVECTOR origin;
        float diagonal;
    };
    // Level -999 marks a point without a level, so in "levels" only 5 and 15 count: origin z is 10
    // and the diagonal is √(30² + 40² + 10²) = √2600. In "survey size", 300 by 400 gives 500 and
    // the origin stays in survey coordinates.
    const Case cases[] = {
        {"levels", {100, 130, 110}, {200, 240, 210}, {5, 15, -999}, {115, 220, 10}, std::sqrt(2600.0f)},
        // No point has a level: the level axis spans nothing and the eye stays in reach.
        {"no levels", {100, 130}, {200, 240}, {-999, -999}, {115, 220, 0}, 50},
        {"survey size", {500000, 500300}, {6000000, 6000400}, {-999, -999}, {500150, 6000200, 0}, 500},
        {"no points", {}, {}, {}, {0, 0, 0}, 0},
    };
    for (const Case& c : cases) {
        DXDisplay& d = newDisplay();
        d.setExtentsFromPoints(c.x, c.y, c.z);
        EXPECT_TRUE(near(d.modelOrigin(), c.origin)) << c.name;
        d.InitScene(window(DirectXMod::DisplayCount), true);
        EXPECT_NEAR(d.howFarAway, c.diagonal, 1e-3) << c.name;
        // The start eye: at the diagonal's distance, or farther when every
        // corner of the extents box would not be in sight from there.
        const float eye = d.camera().modelEye.z;
        EXPECT_GE(eye, c.diagonal - 1e-3f) << c.name;
        EXPECT_LT(eye, 100000.0f) << c.name;
        // Rebuilds what the display sees from the eye it chose, at the 400 by 300 shape that the
        // projection test also expects.
        const D3DMATRIX view = D3DXMatrixLookAtLH({0, 0, eye}, {0, 0, 0}, {0, 1, 0});
        const D3DMATRIX seen = D3DXMatrixMultiply(view, perspective(400.0f / 300.0f));
        bool allInSight = true, allInSightNearer = true;
        // The same view from 10% nearer, to show that the eye is no farther than it has to be.
        const D3DMATRIX nearer =
            D3DXMatrixMultiply(D3DXMatrixLookAtLH({0, 0, 0.9f * eye}, {0, 0, 0}, {0, 1, 0}), perspective(400.0f / 300.0f));
        // Bits 0, 1 and 2 of k pick the low or high end of x, y and z, which gives the eight
        // corners of the box. The loop is skipped when there are no points.
        for (int k = 0; k < 8 && !c.x.empty(); ++k) {
            const D3DVECTOR lo = d.camera().extentsMin, hi = d.camera().extentsMax, o = d.modelOrigin();
            // x is the origin minus the corner, matching the mirrored relative frame; y and z are
            // the corner minus the origin.
            const D3DVECTOR corner{float(o.x - (k & 1 ? hi.x : lo.x)), float((k & 2 ? hi.y : lo.y) - o.y),
                                   float((k & 4 ? hi.z : lo.z) - o.z)};
            const D3DVECTOR p = D3DXVec3TransformCoord(corner, seen), q = D3DXVec3TransformCoord(corner, nearer);
            // A corner is in sight when both its projected x and y lie within ±1, with a small
            // tolerance.
            allInSight &= std::fabs(p.x) <= 1.0001f && std::fabs(p.y) <= 1.0001f;
            allInSightNearer &= std::fabs(q.x) <= 1.0001f && std::fabs(q.y) <= 1.0001f;
        }
        EXPECT_TRUE(allInSight) << c.name;
        // Only an eye pushed past the diagonal must lose some corner when it moves 10% nearer.
        if (eye > c.diagonal + 1e-3f) EXPECT_FALSE(allInSightNearer) << c.name << ": no farther than needed";
    }
}

TEST_F(Scene, InitSceneSetsTheViewFromAboveAndAProjectionOfTheClientAreasShape) {
    DXDisplay& d = sized();
    // The eye height of 50 is the diagonal of sized().
    EXPECT_TRUE(near(device().GetTransform(D3DTS_VIEW), lookDownFrom(50)));
    EXPECT_TRUE(near(device().GetTransform(D3DTS_WORLD), D3DXMatrixIdentity()));
    EXPECT_TRUE(near(device().GetTransform(D3DTS_PROJECTION), perspective(400.0f / 300.0f)));
    EXPECT_FLOAT_EQ(d.camera().fieldOfView, float(3.14159265358979 / 4));

    // A window twice as tall as wide: width over height, 0.5.
    window().size_ = QSize(200, 400);
    // Without a reset, InitScene still rebuilds the projection from the new client size.
    d.InitScene(window(), false);
    EXPECT_TRUE(near(device().GetTransform(D3DTS_PROJECTION), perspective(0.5f)));
}

TEST_F(Scene, TheTwoLightsAndTheFixedRenderStates) {
    sized();
    const D3DLIGHT8 l0 = light(0), l1 = light(1);
    EXPECT_EQ(l0.Type, D3DLIGHT_DIRECTIONAL);
    EXPECT_TRUE(near(l0.Position, D3DVECTOR{0, 0, 50}));
    // From the upper left of the start view (north-west), 45° above the ground, half strength.
    EXPECT_TRUE(near(l0.Direction, D3DVECTOR{-0.5f, -0.5f, -0.70710678f}));
    EXPECT_EQ(l0.Diffuse.r, 0.5f);
    EXPECT_EQ(l0.Diffuse.a, 0.0f);
    EXPECT_EQ(l0.Range, 10000.0f);
    EXPECT_EQ(l0.Attenuation0, 1.0f);
    EXPECT_EQ(l0.Specular.r + l0.Ambient.r, 0.0f);
    EXPECT_EQ(l1.Type, D3DLIGHT_DIRECTIONAL);
    EXPECT_TRUE(near(l1.Position, D3DVECTOR{0, 0, -150}));
    EXPECT_TRUE(near(l1.Direction, D3DVECTOR{0, 0, 10}));
    EXPECT_EQ(l1.Attenuation0, 2.0f);
    EXPECT_TRUE(device().GetLightEnable(0));
    EXPECT_TRUE(device().GetLightEnable(1));

    const std::pair<int32_t, uint32_t> states[] = {{D3DRS_SHADEMODE, D3DSHADE_GOURAUD}, {D3DRS_LIGHTING, 1},
                                                   {D3DRS_AMBIENT, 0xFF969696u},       {D3DRS_ZENABLE, 1},
                                                   {D3DRS_ZFUNC, D3DCMP_LESSEQUAL},    {D3DRS_CULLMODE, D3DCULL_NONE},
                                                   {D3DRS_NORMALIZENORMALS, 0}};
    // On a failure, the number of the state that differs is printed.
    for (auto [state, value] : states) EXPECT_EQ(device().GetRenderState(state), value) << state;
}

TEST_F(Scene, WithoutAResetThePanAndRotationStayAndWithOneTheyGo) {
    DXDisplay& d = sized();
    d.pan(3, 4, false);
    d.AddRotation(2, 0, 0, 1, 0.3f);
    // Without a reset, InitScene keeps the pan of (3, 4) and the rotation of 0.3 about z.
    d.InitScene(window(), false);
    EXPECT_FLOAT_EQ(d.XPosition(), 3);
    EXPECT_FLOAT_EQ(d.YPosition(), 4);
    EXPECT_TRUE(near(d.camera().rotationMatrix, D3DXMatrixRotationZ(0.3f)));
    d.InitScene(window(), true);
    EXPECT_FLOAT_EQ(d.XPosition(), 0);
    EXPECT_TRUE(near(d.camera().rotationMatrix, D3DXMatrixIdentity()));
}

TEST_F(Scene, AmbientLightSetToBlackStaysBlackUntilTheNextSceneAndShadingSwitches) {
    DXDisplay& d = sized();
    d.setAmbientLight(D3DCOLORVALUE{0, 0, 0, 0});
    // The colour is written to the device at once, with an alpha byte of FF even when alpha is 0.
    EXPECT_EQ(device().GetRenderState(D3DRS_AMBIENT), 0xFF000000u);
    // A new scene puts back the fixed ambient light, so a colour set before it does not last.
    d.InitScene(window(), false);
    EXPECT_EQ(device().GetRenderState(D3DRS_AMBIENT), 0xFF969696u);
    d.setAmbientLight(D3DCOLORVALUE{10.5f, 11.5f, 200, 1});  // halves to even
    // Red 10.5 rounds to 10 (0A), green 11.5 rounds to 12 (0C), and blue 200 is C8.
    EXPECT_EQ(device().GetRenderState(D3DRS_AMBIENT), 0xFF0A0CC8u);

    // Clearing the call log makes the Present counts below cover only the two shade calls.
    // setShade only sets the state; SwitchShadeMode also presents one frame.
    device().clearCalls();
    d.setShade(1);
    EXPECT_EQ(device().GetRenderState(D3DRS_SHADEMODE), 1u);
    EXPECT_EQ(device().count("Present"), 0u);
    d.SwitchShadeMode(2);
    EXPECT_EQ(d.shade(), 2);
    EXPECT_EQ(device().count("Present"), 1u);
}

TEST_F(Scene, TheCameraViewLightsFromThePointLightAtTheCamera) {
    DXDisplay& d = sized();
    d.setCameraPosition(D3DVECTOR{110, 230, 25});
    d.setView(1);
    const D3DLIGHT8 l0 = light(0);
    EXPECT_EQ(l0.Type, D3DLIGHT_POINT);
    // The origin of sized() is (115, 220, 5), so the camera at (110, 230, 25) sits at x = 115 -
    // 110 = 5 (mirrored), y = 10 and z = 20.
    EXPECT_TRUE(near(l0.Position, D3DVECTOR{5, 10, 20}));
}

TEST_F(Scene, TheStartViewClearsThePanKeepsTheRotationAndDoesNothingInTheCameraView) {
    DXDisplay& d = sized();
    d.pan(3, 4, false);
    d.AddRotation(2, 0, 0, 1, 0.3f);
    d.originalview();
    EXPECT_FLOAT_EQ(d.XPosition(), 0);
    EXPECT_TRUE(near(d.camera().rotationMatrix, D3DXMatrixRotationZ(0.3f)));
    EXPECT_TRUE(near(d.camera().cameraEye, D3DVECTOR{0, 0, 50}));
    EXPECT_TRUE(near(d.camera().cameraUp, D3DVECTOR{0, 1, 0}));
    EXPECT_TRUE(near(device().GetTransform(D3DTS_VIEW), lookDownFrom(50)));

    // In the camera view, originalview leaves the pan at 3 and the eye at the camera's relative
    // position.
    d.setView(1);
    d.setCameraPosition(D3DVECTOR{110, 230, 25});
    d.pan(3, 4, false);
    d.originalview();
    EXPECT_FLOAT_EQ(d.XPosition(), 3);
    EXPECT_TRUE(near(d.camera().cameraEye, D3DVECTOR{5, 10, 20}));
}
