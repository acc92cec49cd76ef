// What render asks of the device, seen through the recording device: the
// surfaces in ascending number from their start vertices, batch by batch,
// the wire frame from the edge list, point-list mode, the grid strips, the
// states left set, alpha on the surfaces in use, and what stops drawing.
#include <gtest/gtest.h>

#include "Direct3DVertexBuffer8.h"
#include "FeatureDrawing.h"
#include "KVRModel.h"
#include "KVRPointFeature.h"
#include "ModelServices.h"
#include "ModelTestSupport.h"

using namespace modeltest;

namespace {

class ModelRenderCalls : public ModelTest {
protected:
    // Surfaces 1 (one triangle), 7 (two) and 200 (one); one triangle a call.
    void build(ModelBuildArgs args) {
        kvr::MaxPrimitivesPerCall = 1;
        args.d3ddev = scene.device;
        ASSERT_TRUE(model.BuildModel(std::move(args)));
    }
    void buildMixed() {
        build(makeArgs({{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {1, 1, 1}, {2, 0, 0}},
                       {{1, 2, 3, 7, 1, 0, 4, 0}, {2, 4, 3, 0, 1, 0, 0, 1}, {2, 5, 4, 200}, {2, 5, 3, 7, 1, 0, 0, 1}}));
    }
    // Renders one frame and returns the draw calls as (type, start, count).
    std::vector<std::array<int, 3>> frame() {
        auto& d = *scene.device;
        if (!d.inScene()) d.BeginScene();
        d.SetVertexShader(LitVertexFVF);
        d.clearCalls();
        model.render();
        std::vector<std::array<int, 3>> out;
        for (const auto& c : d.callsNamed("DrawPrimitive"))
            out.push_back({int(c.args[0]), int(c.args[1]), int(c.args[2])});
        return out;
    }
    RecordingScene scene;
    KVRModel model;
};

using Draws = std::vector<std::array<int, 3>>;

struct CountingFeature : DrawableFeature {
    void render2D() override { log->push_back(name + " 2D"); }
    void render3D() override { log->push_back(name + " 3D"); }
    void killMe() override { log->push_back(name + " killed"); }
    std::string name;
    std::vector<std::string>* log;
};

}  // namespace

TEST_F(ModelRenderCalls, DrawsSurfacesInAscendingNumberBatchByBatch) {
    buildMixed();
    EXPECT_EQ(frame(), (Draws{{4, 0, 1}, {4, 3, 1}, {4, 6, 1}, {4, 9, 1}}));
    const auto& d = *scene.device;
    EXPECT_EQ(d.GetRenderState(D3DRS_FILLMODE), D3DFILL_SOLID);
    EXPECT_EQ(d.GetRenderState(D3DRS_CULLMODE), D3DCULL_NONE);  // the build leaves the underside shown
    EXPECT_EQ(d.GetTextureStageState(0, D3DTSS_ADDRESSU), D3DTADDRESS_MIRROR);
    EXPECT_EQ(d.GetTextureStageState(0, D3DTSS_ADDRESSV), D3DTADDRESS_MIRROR);
    // The material of the last surface stays set, and the stream source.
    EXPECT_FLOAT_EQ(d.GetMaterial().Diffuse.r, 1);
    EXPECT_NE(d.GetStreamSource(0), nullptr);

    // A hidden surface keeps its place: the ones after it start where they did.
    model.SetSurfaceVisible(7, false);
    EXPECT_EQ(frame(), (Draws{{4, 0, 1}, {4, 9, 1}}));
    // Culling on when the underside is not to be seen.
    model.setViewUnderside(0);
    frame();
    EXPECT_EQ(scene.device->GetRenderState(D3DRS_CULLMODE), D3DCULL_CCW);
}

TEST_F(ModelRenderCalls, NothingIsDrawnOrChangedWhileHiddenOrUnbuilt) {
    KVRModel fresh;
    fresh.render();  // no device, no build: returns at once
    buildMixed();
    model.setShowModel(false);
    scene.device->BeginScene();
    scene.device->clearCalls();
    model.render();
    EXPECT_TRUE(scene.device->calls().empty());
    EXPECT_FALSE(model.Visible());
    model.setShowModel(true);
    model.KillModel();
    model.render();
    EXPECT_TRUE(scene.device->calls().empty());
    EXPECT_TRUE(model.textureNames()[1].empty());
    EXPECT_EQ(model.textureCache, nullptr);
}

TEST_F(ModelRenderCalls, WireFrameOverlayDrawsTheEdgesOnceAndLeavesBlendingOn) {
    buildMixed();
    model.ShowTriangles = true;
    const Draws draws = frame();
    EXPECT_EQ(model.WireFrameType(), 2);
    // Each batch: the shaded triangles, then the lines of their edges. The
    // two triangles of surface 7 share an edge, drawn once (by the first).
    ASSERT_EQ(draws.size(), 8u);
    EXPECT_EQ(draws[0], (std::array<int, 3>{4, 0, 1}));
    EXPECT_EQ(draws[1], (std::array<int, 3>{2, 0, 3}));
    EXPECT_EQ(draws[3], (std::array<int, 3>{2, 6, 3}));
    EXPECT_EQ(draws[5], (std::array<int, 3>{2, 12, 2}));
    EXPECT_EQ(draws[7], (std::array<int, 3>{2, 16, 3}));
    const auto& d = *scene.device;
    EXPECT_EQ(d.GetRenderState(D3DRS_ALPHABLENDENABLE), 1u);
    EXPECT_EQ(d.GetRenderState(D3DRS_FILLMODE), D3DFILL_WIREFRAME);
    // The wire frame is black.
    const auto lineDraws = d.callsNamed("DrawPrimitive");
    EXPECT_FLOAT_EQ(lineDraws[1].state->material.Diffuse.r, 0);
    EXPECT_FLOAT_EQ(lineDraws[1].state->material.Diffuse.a, 1);

    // Wire frame only: the lines in the surface material.
    model.ShowRender = false;
    const Draws wire = frame();
    EXPECT_EQ(model.WireFrameType(), 1);
    ASSERT_EQ(wire.size(), 4u);
    EXPECT_EQ(wire[0][0], D3DPT_LINELIST);
    EXPECT_FLOAT_EQ(scene.device->callsNamed("DrawPrimitive")[0].state->material.Diffuse.r, 1);

    // Neither: the wire-frame type keeps its value and no surface is drawn.
    model.ShowTriangles = false;
    EXPECT_TRUE(frame().empty());
    EXPECT_EQ(model.WireFrameType(), 1);
}

TEST_F(ModelRenderCalls, PointListMode) {
    buildMixed();
    model.ShowRender = false;
    model.ShowPoints = true;
    // Every triangle corner of each batch as a black point.
    EXPECT_EQ(frame(), (Draws{{1, 0, 3}, {1, 3, 3}, {1, 6, 3}, {1, 9, 3}}));
    EXPECT_EQ(model.PrimCount(), 0);
    EXPECT_FLOAT_EQ(scene.device->GetMaterial().Diffuse.r, 0);
    model.ShowRender = true;
    EXPECT_EQ(frame(), (Draws{{4, 0, 1}, {1, 0, 3}, {4, 3, 1}, {1, 3, 3}, {4, 6, 1}, {1, 6, 3}, {4, 9, 1}, {1, 9, 3}}));
    EXPECT_EQ(model.PrimCount(), 1);
}

TEST_F(ModelRenderCalls, PointsOnlyModelDrawsItsPointsInItsMaterial) {
    build(makeArgs({{0, 0, 0}, {1, 0, 0}, {2, 0, 0}, {3, 0, 0}, {4, 0, 0}}, {}));
    EXPECT_EQ(frame(), (Draws{{1, 0, 3}, {1, 3, 2}}));
    EXPECT_FLOAT_EQ(scene.device->GetMaterial().Diffuse.r, 1);
    EXPECT_EQ(model.PrimCount(), 0);
}

TEST_F(ModelRenderCalls, ModelAlphaReachesEverySurfaceInUse) {
    build(makeArgs({{0, 0, 0}, {1, 0, 0}, {0, 1, 0}}, {{1, 2, 3, 7}, {1, 3, 2, 200}}));
    model.setModelAlpha(0.5f);
    EXPECT_FLOAT_EQ(model.ModelAlpha(), 0.5f);
    frame();
    const auto draws = scene.device->callsNamed("DrawPrimitive");
    ASSERT_EQ(draws.size(), 2u);
    EXPECT_FLOAT_EQ(draws[0].state->material.Diffuse.a, 0.5f);
    EXPECT_FLOAT_EQ(draws[1].state->material.Diffuse.a, 0.5f);
    // A new fill colour makes that surface opaque again; the other keeps 0.5.
    model.setFilColour(7, 0x00FF00);
    EXPECT_FLOAT_EQ(model.surfaces()[7].material.Diffuse.a, 1.0f);
    EXPECT_FLOAT_EQ(model.surfaces()[200].material.Diffuse.a, 0.5f);
}

TEST_F(ModelRenderCalls, SingleColourForUntexturedSurfaces) {
    buildMixed();
    model.setModelAlpha(0.25f);
    model.setSingleColourValue(0x00FF8040);
    model.setUseSingleColour(1);  // only -1 means true
    frame();
    EXPECT_FLOAT_EQ(scene.device->GetMaterial().Diffuse.r, 1);
    model.setUseSingleColour(-1);
    frame();
    const D3DMATERIAL8 m = scene.device->GetMaterial();
    EXPECT_FLOAT_EQ(m.Diffuse.r, 0x40 / 255.0f);
    EXPECT_FLOAT_EQ(m.Diffuse.g, 0x80 / 255.0f);
    EXPECT_FLOAT_EQ(m.Diffuse.b, 1);
    EXPECT_FLOAT_EQ(m.Diffuse.a, 0.25f);
}

TEST_F(ModelRenderCalls, GridStripsFeaturesAndDrawingOrder) {
    buildMixed();
    model.ShowRender = false;
    std::vector<LitVertex> grid(6);
    model.setGridLines(grid, {3, 1, 2});
    model.setGridColour(0x0000FF);
    model.setShowGrid(true);
    std::vector<std::string> log;
    auto line = std::make_shared<CountingFeature>();
    line->name = "line";
    line->log = &log;
    auto a = std::make_shared<CountingFeature>();
    a->name = "a";
    a->log = &log;
    auto b = std::make_shared<CountingFeature>();
    b->name = "b";
    b->log = &log;
    model.lineFeatures = {line};
    model.pointFeatures = {a, b};
    model.pointFeatureOrder = {1, 0};
    model.ShowPointFeatures2D = true;
    // A strip of one vertex is passed over; strip 1 starts at vertex 1.
    EXPECT_EQ(frame(), (Draws{{3, 1, 2}, {3, 5, 1}}));
    EXPECT_FLOAT_EQ(scene.device->GetMaterial().Diffuse.r, 1);
    EXPECT_EQ(log, (std::vector<std::string>{"line 2D", "line 3D", "b 2D", "b 3D", "a 2D", "a 3D"}));
    model.KillModel();
    EXPECT_EQ(log.back(), "line killed");
}

TEST_F(ModelRenderCalls, AFailingCallEndsTheModelsFrameQuietly) {
    buildMixed();
    scene.device->failOn("DrawPrimitive", D3DERR_INVALIDCALL);
    EXPECT_EQ(frame().size(), 1u);  // the failing call, and nothing after it
    EXPECT_TRUE(kvr::test::ui().shown().empty());
    EXPECT_EQ(frame().size(), 4u);  // the next frame draws again
}

TEST_F(ModelRenderCalls, BoreholesThroughTheirReader) {
    struct Hole : KVRBorehole {
        void render(Direct3DDevice8&) override { ++*drawn; }
        int* drawn;
    };
    int drawn = 0;
    SurveyVector seenCentre;
    ModelServices::setBoreholeLoader([&](const std::string& file, const SurveyVector& centre) {
        if (file != "holes.bhf") kvr::rt::raise(kvr::rt::FileNotFound);
        seenCentre = centre;
        auto h = std::make_shared<Hole>();
        h->drawn = &drawn;
        return std::vector<std::shared_ptr<KVRBorehole>>{h};
    });
    build(gridModel(1, 1, 1, 0, SurveyVector{500000, 6000000, 10}));
    model.readBoreholes("holes.bhf");
    EXPECT_TRUE(model.boreholesLoaded());
    EXPECT_DOUBLE_EQ(seenCentre.x, 500000.5);
    frame();
    EXPECT_EQ(drawn, 1);
    // A file that cannot be read hides them, quietly.
    model.readBoreholes("missing.bhf");
    EXPECT_FALSE(model.boreholesLoaded());
    frame();
    EXPECT_EQ(drawn, 1);
    EXPECT_TRUE(kvr::test::ui().shown().empty());
}

TEST_F(ModelRenderCalls, LineDrawingFromMemory) {
    buildMixed();
    auto& d = *scene.device;
    d.BeginScene();
    d.clearCalls();
    model.drawLine(D3DVECTOR{0, 0, 0}, D3DVECTOR{1, 2, 3}, int32_t(0xFF00FF00));
    const auto draws = d.callsNamed("DrawPrimitiveUP");
    ASSERT_EQ(draws.size(), 1u);
    EXPECT_EQ(draws[0].args[0], D3DPT_LINELIST);
    EXPECT_EQ(draws[0].args[1], 1);
    EXPECT_FLOAT_EQ(draws[0].state->material.Diffuse.g, 1);
    EXPECT_FLOAT_EQ(draws[0].state->material.Ambient.g, 1);
    EXPECT_EQ(draws[0].state->vertexShader, LitVertexFVF);
}

TEST_F(ModelRenderCalls, SpritesDrawInOneCallPerRunOfOnePictureAndPutTheStateBack) {
    buildMixed();
    model.ShowRender = false;
    kvr::MaxPrimitivesPerCall = 1000;
    auto& d = *scene.device;
    const auto pine = d.CreateTexture(4, 4, 1, 0, D3DFMT_A8R8G8B8, D3DPOOL_MANAGED);
    const auto oak = d.CreateTexture(4, 4, 1, 0, D3DFMT_A8R8G8B8, D3DPOOL_MANAGED);
    auto sprite = [&](const std::shared_ptr<Direct3DTexture8>& t, int style) {
        auto f = std::make_shared<KVRPointFeature>();
        f->Init(scene.device, t, 2, 3, 0, style);
        f->renderp = true;
        return f;
    };
    model.pointFeatures = {sprite(pine, 1), sprite(pine, 0), sprite(oak, 1), sprite(pine, 1), sprite(nullptr, 1)};
    model.pointFeatureOrder = {0, 1, 2, 3, 4};
    model.ShowPointFeatures3D = true;
    frame();
    const auto up = d.callsNamed("DrawPrimitiveUP");
    ASSERT_EQ(up.size(), 3u) << "pine pine, oak, pine; the sprite without a picture draws nothing";
    const double counts[] = {16 + 2 + 4 - 2, 14, 14};
    const Direct3DTexture8* textures[] = {pine.get(), oak.get(), pine.get()};
    for (size_t i = 0; i < up.size(); ++i) {
        EXPECT_EQ(up[i].args[0], D3DPT_TRIANGLESTRIP);
        EXPECT_EQ(up[i].args[1], counts[i]) << i;
        EXPECT_EQ(up[i].state->textures[0].get(), textures[i]) << i;
        EXPECT_EQ(up[i].state->renderStates[D3DRS_ALPHABLENDENABLE], 1u);
    }
    EXPECT_EQ(d.GetRenderState(D3DRS_ALPHABLENDENABLE), 0u);
    EXPECT_EQ(d.GetTexture(0), nullptr);

    // A small primitive limit splits a run between sprites, never inside one.
    kvr::MaxPrimitivesPerCall = 19;
    frame();
    std::vector<double> split;
    for (const auto& c : d.callsNamed("DrawPrimitiveUP")) split.push_back(c.args[1]);
    EXPECT_EQ(split, (std::vector<double>{14, 2, 14, 14}));
}
