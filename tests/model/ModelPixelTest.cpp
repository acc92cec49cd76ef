// What a built model looks like through the OpenGL device: a 4 × 4 grid of
// unit squares seen from above (easting to the right, northing up), drawn
// shaded, as a wire frame, with the wire frame over it, as points, from
// below with and without culling, with model alpha, in a single colour, with
// a texture, and shaded by value.
#include <gtest/gtest.h>

#include <numbers>

#include "D3DX8.h"
#include "D3DXPictureFile.h"
#include "Direct3DTexture8.h"
#include "GlFaceProgram.h"
#include "KVRModel.h"
#include "ModelTestSupport.h"

using namespace modeltest;

namespace {

constexpr uint32_t Blue = 0xFF0000FF;

class ModelPixels : public ModelTest {
protected:
    void build(ModelBuildArgs args) {
        args.d3ddev = scene.device;
        ASSERT_TRUE(model.BuildModel(std::move(args)));
    }
    // One frame from 10 above (or below) the centre, with white ambient light
    // and a white light shining down, so that a surface shows its own colour;
    // `before` sets states as a display would.
    std::vector<uint32_t> frame(bool fromBelow = false, const std::function<void(Direct3DDevice8&)>& before = {}) {
        Direct3DDevice8& d = *scene.device;
        d.Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, Blue, 1.0f, 0);
        d.BeginScene();
        d.SetTransform(D3DTS_VIEW, D3DXMatrixLookAtLH(D3DVECTOR{0, 0, fromBelow ? -10.0f : 10.0f}, D3DVECTOR{0, 0, 0},
                                                      D3DVECTOR{0, 1, 0}));
        d.SetTransform(D3DTS_PROJECTION,
                       D3DXMatrixPerspectiveFovLH(std::numbers::pi_v<float> / 4, 1.0f, 1.0f, 100.0f));
        d.SetRenderState(D3DRS_LIGHTING, 1);
        d.SetRenderState(D3DRS_AMBIENT, 0xFFFFFFFF);
        D3DLIGHT8 light;
        light.Type = D3DLIGHT_DIRECTIONAL;
        light.Direction = D3DVECTOR{0, 0, -1};
        light.Diffuse = D3DCOLORVALUE{1, 1, 1, 1};
        d.SetLight(0, light);
        d.LightEnable(0, true);
        d.SetVertexShader(LitVertexFVF);
        if (before) before(d);
        model.render();
        d.EndScene();
        d.Present();
        return scene.frame();
    }
    static uint32_t at(const std::vector<uint32_t>& f, int x, int y) { return f[size_t(y) * 64 + size_t(x)]; }
    static int countWhere(const std::vector<uint32_t>& f, const std::function<bool(uint32_t)>& test) {
        int n = 0;
        for (uint32_t c : f) n += test(c) ? 1 : 0;
        return n;
    }
    static bool isRed(uint32_t c) { return red(c) > 200 && green(c) < 40 && blue(c) < 40; }
    static bool isBlack(uint32_t c) { return red(c) < 40 && green(c) < 40 && blue(c) < 40; }
    static bool isBlue(uint32_t c) { return red(c) < 40 && green(c) < 40 && blue(c) > 200; }

    GlScene scene;
    KVRModel model;
    // Each test leaves the layout switch as it found it.
    struct KeepLayout {
        bool shared = ModelSharedVertices::enabled();
        ~KeepLayout() { ModelSharedVertices::setEnabled(shared); }
    } keepLayout;
};

// A square grid point's pixel: the grid spans about ±15 pixels around (32, 32).
constexpr int Inside = 36;  // half a square right of and above the centre lines
constexpr int Corner = 2;   // well outside the model

}  // namespace

TEST_F(ModelPixels, ShadedSurfaceWireFrameOverlayAndPoints) {
    REQUIRE_GL();
    build(gridModel(4, 4));
    auto f = frame();
    EXPECT_TRUE(isRed(at(f, 32, 32))) << std::hex << at(f, 32, 32);
    EXPECT_TRUE(isBlue(at(f, Corner, Corner)));
    const int filled = countWhere(f, isRed);
    EXPECT_GT(filled, 700);

    // Wire frame only: the edges in the surface colour, the squares' insides open.
    model.ShowRender = false;
    model.ShowTriangles = true;
    f = frame();
    const int wire = countWhere(f, isRed);
    EXPECT_GT(wire, 100);
    EXPECT_LT(wire, filled / 2);
    EXPECT_TRUE(isBlue(at(f, Inside, 64 - Inside - 2)));

    // Overlay: the surface with black edges over it.
    model.ShowRender = true;
    f = frame();
    EXPECT_GT(countWhere(f, isBlack), 100);
    EXPECT_GT(countWhere(f, isRed), wire);

    // Points only: the corners as black points on the background.
    model.ShowRender = false;
    model.ShowTriangles = false;
    model.ShowPoints = true;
    f = frame();
    const int points = countWhere(f, isBlack);
    EXPECT_GE(points, 20);
    EXPECT_LT(points, 60);
    EXPECT_EQ(countWhere(f, isRed), 0);
}

TEST_F(ModelPixels, CullingHidesTheUndersideUnlessItIsShown) {
    REQUIRE_GL();
    build(gridModel(4, 4));
    // The build shows both sides.
    EXPECT_TRUE(isRed(at(frame(true), 32, 32)));
    model.setViewUnderside(0);
    EXPECT_TRUE(isBlue(at(frame(true), 32, 32)));
    EXPECT_TRUE(isRed(at(frame(false), 32, 32)));
}

TEST_F(ModelPixels, ModelAlphaBlendsWithWhatIsBehind) {
    REQUIRE_GL();
    // Surface 9 only: the alpha must reach surfaces whatever their number.
    build(gridModel(4, 4, 9));
    model.setModelAlpha(0.5f);
    const auto f = frame(false, [](Direct3DDevice8& d) {
        d.SetRenderState(D3DRS_ALPHABLENDENABLE, 1);
        d.SetRenderState(D3DRS_SRCBLEND, D3DBLEND_SRCALPHA);
        d.SetRenderState(D3DRS_DESTBLEND, D3DBLEND_INVSRCALPHA);
    });
    const uint32_t c = at(f, 32, 32);
    EXPECT_NEAR(red(c), 128, 3) << std::hex << c;
    EXPECT_NEAR(blue(c), 128, 3) << std::hex << c;
}

TEST_F(ModelPixels, SingleColourAndSurfaceTexture) {
    REQUIRE_GL();
    // A picture of odd size in a subfolder of the texture folder, named
    // with another case and another folder by the model.
    const auto folder = support.path() / "Textures" / "ground";
    std::filesystem::create_directories(folder);
    savePictureFile((folder / "grass.bmp").string(), D3DXIFF_BMP, 3, 5, std::vector<uint32_t>(15, 0xFF00FF00));
    ModelBuildArgs args = gridModel(4, 4);
    args.tex[1] = "C:\\elsewhere\\Grass.BMP";
    build(std::move(args));
    ASSERT_NE(model.textures()[1], nullptr);
    EXPECT_EQ(model.textures()[1]->Width(), 256u);
    EXPECT_EQ(model.textures()[1]->Height(), 256u);
    auto f = frame();
    EXPECT_GT(green(at(f, 32, 32)), 200);
    EXPECT_LT(red(at(f, 32, 32)), 40);

    // A textured surface keeps its picture in single-colour mode; without
    // its texture it takes the single colour.
    model.setSingleColourValue(0x00FFFF);  // yellow
    model.setUseSingleColour(-1);
    f = frame();
    EXPECT_LT(red(at(f, 32, 32)), 40);
    std::string none;
    D3DX8 d3dx;
    model.setTexture(d3dx, 1, none);
    f = frame();
    EXPECT_GT(red(at(f, 32, 32)), 200);
    EXPECT_GT(green(at(f, 32, 32)), 200);
}

// A model without textures keeps no texture coordinates on the device; it
// draws exactly as the same model holding them: the same model once given a
// texture and then none (its buffer then holds them), lit by a point light
// at the eye so that every corner is lit on its own, shaded, as a wire frame
// over it and as points.
TEST_F(ModelPixels, WithoutTextureCoordinatesTheModelDrawsTheSamePixels) {
    REQUIRE_GL();
    ModelSharedVertices::setEnabled(false);  // the layouts of one vertex per corner
    const auto folder = support.path() / "Textures";
    std::filesystem::create_directories(folder);
    savePictureFile((folder / "grass.bmp").string(), D3DXIFF_BMP, 2, 2, std::vector<uint32_t>(4, 0xFF00FF00));
    ModelBuildArgs args = gridModel(4, 4);
    for (int32_t p = 1; p <= args.model.NumPts; ++p) args.model.Z[p] = 0.37 * ((p * 7) % 5) - 0.2 * (p % 3);
    build(std::move(args));
    const auto atTheEye = [](Direct3DDevice8& d) {
        D3DLIGHT8 light;
        light.Type = D3DLIGHT_POINT;
        light.Position = D3DVECTOR{0.3f, -0.4f, 6};
        light.Diffuse = D3DCOLORVALUE{0.8f, 0.7f, 0.6f, 1};
        light.Range = 100;
        light.Attenuation0 = 1;
        d.SetLight(0, light);
        d.SetRenderState(D3DRS_AMBIENT, 0xFF202020);
    };
    const auto frames = [&] {
        std::vector<std::vector<uint32_t>> out;
        model.ShowRender = true, model.ShowTriangles = false, model.ShowPoints = false;
        out.push_back(frame(false, atTheEye));
        model.ShowTriangles = true;
        out.push_back(frame(false, atTheEye));
        model.ShowRender = false, model.ShowTriangles = false, model.ShowPoints = true;
        out.push_back(frame(false, atTheEye));
        model.ShowRender = true, model.ShowPoints = false;
        return out;
    };
    ASSERT_EQ(model.vertexBuffer().fvf(), PlainVertexFVF);
    const auto slim = frames();
    D3DX8 d3dx;
    std::string grass = "grass.bmp", none;
    model.setTexture(d3dx, 1, grass);
    model.setTexture(d3dx, 1, none);
    ASSERT_EQ(model.vertexBuffer().fvf(), LitVertexFVF);
    const auto whole = frames();
    for (size_t k = 0; k < slim.size(); ++k) {
        SCOPED_TRACE(k);
        EXPECT_EQ(slim[k], whole[k]);
        // Something was drawn besides the blue background.
        EXPECT_GT(countWhere(slim[k], [](uint32_t c) { return c != Blue; }), 20);
    }
}

TEST_F(ModelPixels, ShadedByEastingOverTheModelsSurveyExtent) {
    REQUIRE_GL();
    // A model at survey size; the range comes from its extent in eastings.
    ModelBuildArgs args = gridModel(4, 4, 1, 0, SurveyVector{500000, 6000000, 50});
    args.shadingMode = 1;
    args.maxcol = 0x0000FF;  // red at the largest easting
    args.mincol = 0xFF0000;  // blue at the smallest
    build(std::move(args));
    const auto f = frame();
    const uint32_t left = at(f, 19, 32), right = at(f, 44, 32);
    EXPECT_GT(blue(left), 150) << std::hex << left;
    EXPECT_LT(red(left), 100) << std::hex << left;
    EXPECT_GT(red(right), 150) << std::hex << right;
    EXPECT_LT(blue(right), 100) << std::hex << right;
    // The device's material sources are as the display left them.
    EXPECT_EQ(scene.device->GetRenderState(D3DRS_DIFFUSEMATERIALSOURCE), D3DMCS_COLOR1);
    EXPECT_EQ(scene.device->GetRenderState(D3DRS_AMBIENTMATERIALSOURCE), D3DMCS_MATERIAL);
    EXPECT_EQ(scene.device->GetVertexShader(), LitVertexFVF);
}

namespace {

// A bumpy 6 × 6 grid in three surfaces of three colours, the second with a
// picture of four colours (so that each texture coordinate shows); shaded by
// value when asked.
ModelBuildArgs threeSurfaces(bool byValue) {
    ModelBuildArgs args = gridModel(6, 6);
    for (int32_t p = 1; p <= args.model.NumPts; ++p) args.model.Z[p] = 0.37 * ((p * 7) % 5) - 0.2 * (p % 3);
    for (int32_t t = 1; t <= args.model.NumTri; ++t) args.model.EdLayers[t] = int16_t(1 + (t * 5 / 3) % 3);
    args.LayerFillColours[1] = 0x2040E0;
    args.LayerFillColours[2] = 0x30C060;
    args.LayerFillColours[3] = 0xC08020;
    args.tex[2] = "check.bmp";
    if (byValue) {
        args.shadingMode = 3;
        args.maxcol = 0x0000FF;
        args.mincol = 0xFF0000;
    }
    return args;
}

}  // namespace

// Shared vertices with indices, the device making each triangle's normal and
// texture coordinates, draw the very pixels one vertex per corner draws:
// every pixel of frames lit from above and by a point light near the eye,
// flat and smoothly shaded, shaded, as a wire frame, with the wire frame
// over it, as points, from below with culling, half transparent; for a
// model with a textured surface among three and for one shaded by value.
TEST_F(ModelPixels, SharedVerticesDrawTheSamePixelsAsOneVertexPerCorner) {
    REQUIRE_GL();
    ASSERT_TRUE(scene.device->canShadeFaces()) << "the OpenGL device has no shaders with buffer textures";
    const auto folder = support.path() / "Textures";
    std::filesystem::create_directories(folder);
    savePictureFile((folder / "check.bmp").string(), D3DXIFF_BMP, 2, 2,
                    std::vector<uint32_t>{0xFFFF0000, 0xFF00FF00, 0xFF0000FF, 0xFFFFFF00});
    const auto pointLight = [](Direct3DDevice8& d) {
        D3DLIGHT8 light;
        light.Type = D3DLIGHT_POINT;
        light.Position = D3DVECTOR{0.3f, -0.4f, 6};
        light.Diffuse = D3DCOLORVALUE{0.8f, 0.7f, 0.6f, 1};
        light.Range = 100;
        light.Attenuation0 = 1;
        d.SetLight(0, light);
        D3DLIGHT8 second;
        second.Type = D3DLIGHT_DIRECTIONAL;
        second.Direction = D3DVECTOR{-0.5f, -0.5f, -0.70710678f};
        second.Diffuse = D3DCOLORVALUE{0.5f, 0.5f, 0.5f, 0};
        d.SetLight(1, second);
        d.LightEnable(1, true);
        d.SetRenderState(D3DRS_AMBIENT, 0xFF404040);
    };
    const auto frames = [&] {
        std::vector<std::vector<uint32_t>> out;
        for (int shade : {D3DSHADE_GOURAUD, D3DSHADE_FLAT}) {
            const auto lit = [&](Direct3DDevice8& d) {
                pointLight(d);
                d.SetRenderState(D3DRS_SHADEMODE, uint32_t(shade));
            };
            model.ShowRender = true, model.ShowTriangles = false, model.ShowPoints = false;
            out.push_back(frame(false, [](Direct3DDevice8& d) { d.LightEnable(1, false); }));
            out.push_back(frame(false, lit));
            model.ShowTriangles = true;
            out.push_back(frame(false, lit));
            model.ShowRender = false;
            out.push_back(frame(false, lit));
            model.ShowTriangles = false, model.ShowPoints = true;
            out.push_back(frame(false, lit));
            model.ShowRender = true, model.ShowPoints = false;
            out.push_back(frame(true, lit));
            model.setViewUnderside(0);
            out.push_back(frame(false, lit));
            model.setViewUnderside(-1);
            model.setModelAlpha(0.5f);
            out.push_back(frame(false, [&](Direct3DDevice8& d) {
                lit(d);
                d.SetRenderState(D3DRS_ALPHABLENDENABLE, 1);
                d.SetRenderState(D3DRS_SRCBLEND, D3DBLEND_SRCALPHA);
                d.SetRenderState(D3DRS_DESTBLEND, D3DBLEND_INVSRCALPHA);
            }));
            model.setModelAlpha(1.0f);
            scene.device->SetRenderState(D3DRS_ALPHABLENDENABLE, 0);
            // An attenuated spot light beside the directional one.
            out.push_back(frame(false, [&](Direct3DDevice8& d) {
                lit(d);
                D3DLIGHT8 spot;
                spot.Type = D3DLIGHT_SPOT;
                spot.Position = D3DVECTOR{-0.6f, 0.4f, 4};
                spot.Direction = D3DVECTOR{0.1f, -0.1f, -1};
                spot.Diffuse = D3DCOLORVALUE{0.9f, 0.6f, 0.3f, 1};
                spot.Ambient = D3DCOLORVALUE{0.1f, 0.1f, 0.2f, 1};
                spot.Range = 100;
                spot.Attenuation0 = 0.6f;
                spot.Attenuation1 = 0.05f;
                spot.Attenuation2 = 0.01f;
                spot.Theta = 0.4f;
                spot.Phi = 1.4f;
                spot.Falloff = 2;
                d.SetLight(0, spot);
            }));
            scene.device->SetRenderState(D3DRS_SHADEMODE, D3DSHADE_GOURAUD);
        }
        return out;
    };
    for (const bool byValue : {false, true}) {
        SCOPED_TRACE(byValue ? "shaded by value" : "three surfaces");
        ModelSharedVertices::setEnabled(false);
        build(threeSurfaces(byValue));
        ASSERT_TRUE(model.sharedVertices().empty());
        ASSERT_NE(model.textures()[2], nullptr);
        const auto corners = frames();
        ModelSharedVertices::setEnabled(true);
        model.KillModel();
        build(threeSurfaces(byValue));
        ASSERT_FALSE(model.sharedVertices().empty());
        ASSERT_TRUE(model.vertexBuffer().empty());
        EXPECT_EQ(model.sharedVertices().vertexCount(), 49u);
        EXPECT_EQ(model.sharedVertices().indexCount(), 3u * 72u);
        const auto shared = frames();
        // The same draws handed to the driver a few triangles at a time, each run flushed.
        const uint32_t perFlush = GlFaceProgram::trianglesPerFlush();
        GlFaceProgram::setTrianglesPerFlush(5);
        const auto inRuns = frames();
        GlFaceProgram::setTrianglesPerFlush(perFlush);
        for (const auto* drawn : {&shared, &inRuns}) {
            SCOPED_TRACE(drawn == &shared ? "in one draw" : "in runs of 5 triangles");
            ASSERT_EQ(corners.size(), drawn->size());
            for (size_t k = 0; k < corners.size(); ++k) {
                SCOPED_TRACE(k);
                int differ = 0;
                for (size_t p = 0; p < corners[k].size(); ++p) differ += corners[k][p] != (*drawn)[k][p] ? 1 : 0;
                EXPECT_EQ(differ, 0);
                EXPECT_GT(countWhere((*drawn)[k], [](uint32_t c) { return c != Blue; }), 20);
            }
        }
        model.KillModel();
    }
}
