// Building a model: draw plans, the order of the vertex buffer by surface,
// vertices in the model frame with their normals and texture coordinates,
// where each point's vertices lie, points-only models, the progress window,
// the grid spacing from the presentation file, and failures.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>

#include "Direct3DVertexBuffer8.h"
#include "DrawBatches.h"
#include "KVRModel.h"
#include "ModelProgressWindow.h"
#include "ModelTestSupport.h"
#include "TestSupport.h"

using namespace modeltest;

namespace {

// Five points and five triangles over surfaces 7, 0 (drawn as 1), 200 and a
// triangle flagged out.
ModelBuildArgs mixedSurfaces() {
    return makeArgs({{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {1, 1, 1}, {2, 0, 0}},
                    {{1, 2, 3, 7}, {2, 4, 3, 0}, {2, 5, 4, 200}, {1, 2, 3, 7, 0}, {3, 2, 1, 7}});
}

void expectVertex(const LitVertex& v, float x, float y, float z) {
    EXPECT_FLOAT_EQ(v.x, x);
    EXPECT_FLOAT_EQ(v.y, y);
    EXPECT_FLOAT_EQ(v.z, z);
}

class FakeProgressWindow : public ModelProgressWindow {
public:
    void attachToMainWindow() override { events.push_back("attach"); }
    void setCaption(const std::string& caption) override { events.push_back("caption " + caption); }
    void showModeless() override { events.push_back("show"); }
    kvr::ui::KVR_Progometer& prog() override { return bar; }
    void unload() override { events.push_back("unload"); }
    std::vector<std::string> events;
    kvr::ui::KVR_Progometer bar;
};

class ModelBuild : public ModelTest {};

}  // namespace

TEST(DrawBatches, PlansCallsOfAtMostTheLimit) {
    struct Case {
        int32_t t, m, count, last;
    } cases[] = {{1000, 1000, 1, 1000}, {1001, 1000, 2, -1}, {2000, 1000, 2, 1000}, {2500, 1000, 3, -500},
                 {1, 1000, 1, 1}};
    for (const Case& c : cases) {
        const BatchPlan p = DrawBatches::planTriangles(c.t, c.m);
        EXPECT_EQ(p.batchCount, c.count) << c.t;
        EXPECT_EQ(p.lastBatchSize, c.last) << c.t;
        EXPECT_EQ(DrawBatches::batchSize(p, p.batchCount, c.m), std::abs(c.last));
    }
    // Points: 3 × m a call, the last size kept positive.
    EXPECT_EQ(DrawBatches::planPoints(5, 1000).batchCount, 1);
    EXPECT_EQ(DrawBatches::planPoints(5, 1000).lastBatchSize, 5);
    EXPECT_EQ(DrawBatches::planPoints(7, 1).batchCount, 3);
    EXPECT_EQ(DrawBatches::planPoints(7, 1).lastBatchSize, 1);
    EXPECT_EQ(DrawBatches::planPoints(6, 1).batchCount, 2);
    EXPECT_EQ(DrawBatches::planPoints(6, 1).lastBatchSize, 3);
}

TEST_F(ModelBuild, GroupsTrianglesBySurfaceInDrawingOrder) {
    RecordingScene scene;
    kvr::MaxPrimitivesPerCall = 1;
    KVRModel model;
    ModelBuildArgs args = mixedSurfaces();
    args.d3ddev = scene.device;
    ASSERT_TRUE(model.BuildModel(std::move(args)));
    EXPECT_TRUE(model.built());
    EXPECT_EQ(model.surfaceCount(), 3);
    EXPECT_EQ(model.vertexCount(), 15);

    const auto& s = model.surfaces();
    EXPECT_TRUE(s[1].used);
    EXPECT_TRUE(s[7].used);
    EXPECT_TRUE(s[200].used);
    EXPECT_EQ(s[1].triangleCount, 1);
    EXPECT_EQ(s[7].triangleCount, 2);
    EXPECT_EQ(s[200].triangleCount, 1);
    EXPECT_EQ(s[7].batchCount, 2);
    EXPECT_EQ(s[7].lastBatchSize, 1);
    // Surface 1's triangle, then 7's in input order, then 200's; the flagged one not at all.
    EXPECT_EQ(model.drawOrder(), (std::vector<int32_t>{2, 1, 5, 3}));
    // Drawn as (input 2, input 1, input 3).
    const ModelVertexSource source = model.vertexSource();
    EXPECT_EQ(source.pointOf(3), 2);
    EXPECT_EQ(source.pointOf(4), 1);
    EXPECT_EQ(source.pointOf(5), 3);

    // Surface 1 (the triangle of surface 0) first, then 7, then 200; the
    // flagged triangle leaves three zero vertices at the end. x is mirrored.
    const auto& v = model.vertices();
    expectVertex(v[0], -1, 1, 1);
    expectVertex(v[1], -1, 0, 0);
    expectVertex(v[2], 0, 1, 0);
    expectVertex(v[3], -1, 0, 0);
    expectVertex(v[4], 0, 0, 0);
    expectVertex(v[5], 0, 1, 0);
    expectVertex(v[9], -2, 0, 0);
    expectVertex(v[12], 0, 0, 0);
    // Flat normal (B - A) x (C - A), and each triangle's own x and z extent as 0 to 1.
    EXPECT_FLOAT_EQ(v[3].nz, 1);
    EXPECT_FLOAT_EQ(v[3].tu, 0);
    EXPECT_FLOAT_EQ(v[4].tu, 1);
    EXPECT_FLOAT_EQ(v[5].tu, 1);
    EXPECT_FLOAT_EQ(v[5].tv, 0);

    // The surface-0 triangle keeps 0 in the model's own surfaces.
    EXPECT_EQ(model.triangleSurfaces()[2], 0);
    // Point 2's vertices, in the order made.
    const auto p2 = model.pointVertexPositions(2);
    EXPECT_EQ(std::vector<int32_t>(p2.begin(), p2.end()), (std::vector<int32_t>{1, 3, 6, 10}));

    EXPECT_FLOAT_EQ(model.MinimumCoord().x, -2);
    EXPECT_FLOAT_EQ(model.MaximumCoord().x, 0);
    EXPECT_FLOAT_EQ(model.MaximumCoord().z, 1);

    // The vertex data are on the device as given.
    const auto& chunks = model.vertexBuffer().chunks();
    ASSERT_EQ(chunks.size(), 1u);
    // No surface has a texture: the device holds no texture coordinates.
    EXPECT_EQ(model.vertexBuffer().fvf(), PlainVertexFVF);
    EXPECT_EQ(chunks[0]->Length(), 15u * 24u);
    expectVertex(deviceVertex(model.vertexBuffer(), 9), -2, 0, 0);

    // After the build.
    EXPECT_TRUE(model.ShowRender && model.ShowLines2D && model.ShowLines3D && model.ShowPointFeatures3D);
    EXPECT_FALSE(model.ShowPointFeatures2D || model.ShowTriangles || model.ShowPoints);
    EXPECT_TRUE(model.ShowModel());
    EXPECT_EQ(model.ViewUnderside(), -1);
    EXPECT_FLOAT_EQ(model.ModelAlpha(), 1.0f);
    EXPECT_EQ(model.PrimCount(), 1);
}

TEST_F(ModelBuild, SurfaceSettingsAndMaterials) {
    RecordingScene scene;
    ModelBuildArgs args = mixedSurfaces();
    args.d3ddev = scene.device;
    args.LayerFillColours[7] = 0xFF8000;  // red 0, green 128, blue 255
    args.UseLayer[200] = 0;
    args.layerNames[7] = "Topsoil";
    args.layerdips[7] = 2.5;
    KVRModel model;
    ASSERT_TRUE(model.BuildModel(std::move(args)));
    const auto& s = model.surfaces();
    EXPECT_FLOAT_EQ(s[7].material.Diffuse.r, 0);
    EXPECT_FLOAT_EQ(s[7].material.Diffuse.g, 128.0f / 255);
    EXPECT_FLOAT_EQ(s[7].material.Diffuse.b, 1);
    EXPECT_FLOAT_EQ(s[7].material.Ambient.g, 128.0f / 255);
    EXPECT_EQ(s[7].name, "Topsoil");
    EXPECT_EQ(s[7].dip, 2.5);
    EXPECT_FALSE(s[200].visible);
    EXPECT_TRUE(s[200].used);
    // Settings are kept for unused surface numbers too.
    EXPECT_EQ(s[9].name, "S9");
}

TEST_F(ModelBuild, SurveySizedCoordinatesKeepMillimetres) {
    RecordingScene scene;
    ModelBuildArgs args = makeArgs({{500000.123, 6000000.456, 100.789}, {500010.001, 6000000.002, 101.003},
                                    {500000.004, 6000010.005, 99.999}},
                                   {{1, 2, 3}}, SurveyVector{500005.0, 6000005.0, 100.0});
    args.d3ddev = scene.device;
    KVRModel model;
    ASSERT_TRUE(model.BuildModel(std::move(args)));
    // Drawn as (2, 1, 3): x = centre - easting, y = northing - centre, z = level - centre.
    const auto& v = model.vertices();
    EXPECT_NEAR(v[0].x, 500005.0 - 500010.001, 1e-5);
    EXPECT_NEAR(v[0].y, 6000000.002 - 6000005.0, 1e-5);
    EXPECT_NEAR(v[1].x, 500005.0 - 500000.123, 1e-5);
    EXPECT_NEAR(v[1].y, 6000000.456 - 6000005.0, 1e-5);
    EXPECT_NEAR(v[1].z, 0.789, 1e-5);
    EXPECT_NEAR(v[2].y, 5.005, 1e-5);
    const SurveyVector back = ModelFrame::toSurvey(model.centre(), D3DVECTOR{v[1].x, v[1].y, v[1].z});
    EXPECT_NEAR(back.x, 500000.123, 1e-4);
    EXPECT_NEAR(back.y, 6000000.456, 1e-4);
}

TEST_F(ModelBuild, PointsOnlyModel) {
    RecordingScene scene;
    kvr::MaxPrimitivesPerCall = 1;  // three points a call
    ModelBuildArgs args = makeArgs({{0, 0, 0}, {3, 4, 0}, {1, 1, 1}, {2, 2, 2}, {5, 5, 5}}, {});
    args.d3ddev = scene.device;
    args.LayerFillColours[1] = 0x00FF00;
    KVRModel model;
    ASSERT_TRUE(model.BuildModel(std::move(args)));
    EXPECT_TRUE(model.pointsOnly());
    EXPECT_EQ(model.PrimCount(), 0);
    EXPECT_EQ(model.vertexCount(), 5);
    EXPECT_EQ(model.surfaceCount(), 1);
    const auto& s1 = model.surfaces()[1];
    EXPECT_EQ(s1.batchCount, 2);
    EXPECT_EQ(s1.lastBatchSize, 2);
    EXPECT_FLOAT_EQ(s1.material.Diffuse.g, 1);
    EXPECT_FLOAT_EQ(s1.material.Ambient.g, 0);
    // Vertex j - 1 is point j; its normal points away from the centre; at the centre it faces up.
    expectVertex(model.vertices()[1], -3, 4, 0);
    EXPECT_FLOAT_EQ(model.vertices()[1].nx, -0.6f);
    EXPECT_FLOAT_EQ(model.vertices()[1].ny, 0.8f);
    EXPECT_FLOAT_EQ(model.vertices()[0].nz, 1);
    EXPECT_FLOAT_EQ(model.MinimumCoord().x, 1E+20f);
    EXPECT_FLOAT_EQ(model.MaximumCoord().x, -1E+20f);
    EXPECT_TRUE(model.pointVertexPositions(2).empty());
}

TEST_F(ModelBuild, ShowsProgressInItsWindow) {
    RecordingScene scene;
    FakeProgressWindow window;
    std::vector<int> shown;
    window.bar.onPercent = [&](int p) { shown.push_back(p); };
    ModelBuildArgs args = gridModel(2, 2);  // 8 triangles
    args.d3ddev = scene.device;
    args.progressForm = &window;
    KVRModel model;
    ASSERT_TRUE(model.BuildModel(std::move(args)));
    EXPECT_EQ(window.events,
              (std::vector<std::string>{"attach", "caption Building Model", "show", "unload"}));
    EXPECT_TRUE(window.bar.started());
    EXPECT_TRUE(window.bar.finished());
    // 0 at the opening, the triangle pass in eighths, then the surface pass from 0.
    ASSERT_GE(shown.size(), 10u);
    EXPECT_EQ(shown[0], 0);
    EXPECT_EQ(shown[1], 12);
    EXPECT_EQ(shown[8], 100);
    EXPECT_EQ(shown[9], 0);
    EXPECT_EQ(shown.back(), 100);
}

TEST_F(ModelBuild, BadTrianglesAreLeftOutWithOneMessage) {
    RecordingScene scene;
    ModelBuildArgs args = makeArgs({{0, 0, 0}, {1, 0, 0}, {0, 1, 0}},
                                   {{1, 2, 3, 300}, {1, 2, 99}, {1, 2, 3, 5}, {0, 2, 3}, {1, 2, 3, -4}});
    args.d3ddev = scene.device;
    KVRModel model;
    ASSERT_TRUE(model.BuildModel(std::move(args)));
    EXPECT_EQ(model.surfaceCount(), 1);
    EXPECT_EQ(model.surfaces()[5].triangleCount, 1);
    const auto& shown = kvr::test::ui().shown();
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0].title, "Build Model");
    EXPECT_NE(shown[0].text.find("2 with a surface number outside 0 to 255"), std::string::npos);
    EXPECT_NE(shown[0].text.find("2 with a point number outside 1 to 3"), std::string::npos);
}

TEST_F(ModelBuild, AFailedVertexBufferFailsTheBuild) {
    RecordingScene scene;
    scene.device->failOn("CreateVertexBuffer", E_OUTOFMEMORY);
    kvr::test::ui().queueAnswer(kvr::ui::vbAbort);
    ModelBuildArgs args = gridModel(1, 1);
    args.d3ddev = scene.device;
    KVRModel model;
    EXPECT_FALSE(model.BuildModel(std::move(args)));
    EXPECT_FALSE(model.built());
    const auto& shown = kvr::test::ui().shown();
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0].title, "Error in Build Model");
    // It draws nothing.
    scene.device->BeginScene();
    scene.device->clearCalls();
    model.render();
    EXPECT_TRUE(scene.device->calls().empty());
}

TEST_F(ModelBuild, GoingOnPastAFailedVertexBufferStillFails) {
    RecordingScene scene;
    scene.device->failOn("CreateVertexBuffer", E_OUTOFMEMORY);
    kvr::test::ui().queueAnswer(kvr::ui::vbIgnore);
    ModelBuildArgs args = gridModel(1, 1);
    args.d3ddev = scene.device;
    KVRModel model;
    EXPECT_FALSE(model.BuildModel(std::move(args)));
    EXPECT_FALSE(model.built());
}

TEST_F(ModelBuild, AModelWithoutPointsOrTrianglesFails) {
    RecordingScene scene;
    kvr::test::ui().queueAnswer(kvr::ui::vbAbort);
    ModelBuildArgs args = makeArgs({}, {});
    args.d3ddev = scene.device;
    KVRModel model;
    EXPECT_FALSE(model.BuildModel(std::move(args)));
    ASSERT_EQ(kvr::test::ui().shown().size(), 1u);
    EXPECT_EQ(kvr::test::ui().shown()[0].title, "Error in Build Model");
}

TEST_F(ModelBuild, AllTrianglesFlaggedOutDrawNothing) {
    RecordingScene scene;
    ModelBuildArgs args = makeArgs({{0, 0, 0}, {1, 0, 0}, {0, 1, 0}}, {{1, 2, 3, 1, 0}, {1, 2, 3, 2, 0}});
    args.d3ddev = scene.device;
    KVRModel model;
    ASSERT_TRUE(model.BuildModel(std::move(args)));
    EXPECT_EQ(model.surfaceCount(), 0);
    EXPECT_EQ(model.vertexCount(), 6);
    scene.device->BeginScene();
    scene.device->SetVertexShader(LitVertexFVF);
    scene.device->clearCalls();
    model.render();
    EXPECT_EQ(scene.device->count("DrawPrimitive"), 0u);
}

TEST_F(ModelBuild, GridSpacingFromThePresentationFile) {
    struct Case {
        const char* file;
        float spacing;  // as read back; 5 when the file gave none
    } cases[] = {{"[grid]\r\nsize=-2.5\r\n", 2.5f},
                 {"[grid]\r\nsize=wide\r\n", 5.0f},
                 {"[grid]\r\nshow=True\r\n", 5.0f},
                 {nullptr, 5.0f}};
    for (const Case& c : cases) {
        kvr::test::TempDir dir;
        kvr::test::writeBytes(dir / "ground.gpf", ";KVR GROUND PLOT FILE VERSION 2\r\n");
        if (c.file) kvr::test::writeBytes(dir / "ground.PRS", c.file);
        RecordingScene scene;
        ModelBuildArgs args = gridModel(1, 1);
        args.d3ddev = scene.device;
        KVRModel model;
        model.setModelname((dir / "ground.gpf").string());
        ASSERT_TRUE(model.BuildModel(std::move(args)));
        EXPECT_FLOAT_EQ(model.GridSpacing(), c.spacing) << (c.file ? c.file : "no file");
    }
}

// The vertex data are made as they go to the device, from the points and
// the surfaces' triangle lists: every vertex on the device, across chunk
// boundaries, is its triangle's corner as worked out here by hand (surfaces
// in turn, input corners 2, 1, 3, the flat normal, the triangle's own extent
// for the texture), at survey size; a triangle left out leaves zeros.
TEST_F(ModelBuild, EveryVertexOnTheDeviceIsItsTrianglesCorner) {
    RecordingScene scene;
    ModelVertexBuffer::setChunkVertices(12);
    ModelBuildArgs args = gridModel(3, 2, 1, 0, SurveyVector{500000, 6000000, 40});
    const int32_t n = args.model.NumTri;
    for (int32_t i = 1; i <= n; ++i) {
        args.model.EdLayers[i] = int16_t(i % 3 == 0 ? 0 : i % 3 == 1 ? 7 : 2);  // 0 draws in surface 1
        args.model.Z[args.model.EdTri(i, 1)] = 40 + 0.25 * i;
    }
    args.model.EdCon[5] = 0;  // left out
    args.UseLayer[2] = args.UseLayer[7] = -1;
    const kvr::TriangleModelArrays m = args.model;
    const SurveyVector c = args.midCoord;
    args.d3ddev = scene.device;
    KVRModel model;
    const bool ok = model.BuildModel(std::move(args));
    ModelVertexBuffer::setChunkVertices(1048572);
    ASSERT_TRUE(ok);

    std::vector<LitVertex> expected;
    for (int s : {1, 2, 7})
        for (int32_t i = 1; i <= n; ++i) {
            if (m.EdCon[i] == 0 || (m.EdLayers[i] == 0 ? 1 : m.EdLayers[i]) != s) continue;
            double p[3][3];
            const int corner[3] = {2, 1, 3};
            for (int k = 0; k < 3; ++k) {
                const int32_t q = m.EdTri(i, corner[k]);
                p[k][0] = float(c.x - m.X[q]), p[k][1] = float(m.Y[q] - c.y), p[k][2] = float(m.Z[q] - c.z);
            }
            const double u[3] = {p[1][0] - p[0][0], p[1][1] - p[0][1], p[1][2] - p[0][2]};
            const double v[3] = {p[2][0] - p[0][0], p[2][1] - p[0][1], p[2][2] - p[0][2]};
            double nrm[3] = {u[1] * v[2] - u[2] * v[1], u[2] * v[0] - u[0] * v[2], u[0] * v[1] - u[1] * v[0]};
            const double len = std::sqrt(nrm[0] * nrm[0] + nrm[1] * nrm[1] + nrm[2] * nrm[2]);
            for (double& e : nrm) e /= len;
            const double x0 = std::min({p[0][0], p[1][0], p[2][0]}), x1 = std::max({p[0][0], p[1][0], p[2][0]});
            const double z0 = std::min({p[0][2], p[1][2], p[2][2]}), z1 = std::max({p[0][2], p[1][2], p[2][2]});
            for (int k = 0; k < 3; ++k)
                expected.push_back(LitVertex{float(p[k][0]), float(p[k][1]), float(p[k][2]), float(nrm[0]),
                                             float(nrm[1]), float(nrm[2]), x1 > x0 ? float((p[k][0] - x0) / (x1 - x0)) : 0.0f,
                                             z1 > z0 ? float((p[k][2] - z0) / (z1 - z0)) : 0.0f});
        }
    expected.resize(size_t(3 * n), LitVertex{});

    ASSERT_EQ(model.vertexBuffer().vertexCount(), uint32_t(3 * n));
    const auto& chunks = model.vertexBuffer().chunks();
    ASSERT_EQ(chunks.size(), (expected.size() + 11) / 12);
    for (size_t at = 0; at < expected.size(); ++at) {
        size_t held = 0;
        const LitVertex back = deviceVertex(model.vertexBuffer(), uint32_t(at), 12, &held);
        const LitVertex& e = expected[at];
        EXPECT_EQ(back.x, e.x) << at;
        EXPECT_EQ(back.y, e.y) << at;
        EXPECT_EQ(back.z, e.z) << at;
        EXPECT_NEAR(back.nx, e.nx, 1e-6) << at;
        EXPECT_NEAR(back.ny, e.ny, 1e-6) << at;
        EXPECT_NEAR(back.nz, e.nz, 1e-6) << at;
        EXPECT_NEAR(model.vertices()[at].tu, e.tu, 1e-6) << at;
        EXPECT_NEAR(model.vertices()[at].tv, e.tv, 1e-6) << at;
        // What the model makes when asked is what the device holds, to the bit.
        EXPECT_EQ(std::memcmp(&back, &model.vertices()[at], held), 0) << at;
    }
}

TEST_F(ModelBuild, LargeModelsGoToTheDeviceInChunks) {
    RecordingScene scene;
    ModelVertexBuffer::setChunkVertices(12);  // four triangles a chunk
    ModelBuildArgs args = gridModel(3, 2);    // 12 triangles, 36 vertices
    args.d3ddev = scene.device;
    KVRModel model;
    const bool ok = model.BuildModel(std::move(args));
    ModelVertexBuffer::setChunkVertices(1048572);
    ASSERT_TRUE(ok);
    const auto& chunks = model.vertexBuffer().chunks();
    ASSERT_EQ(chunks.size(), 3u);
    expectVertex(deviceVertex(model.vertexBuffer(), 29, 12), model.vertices()[29].x, model.vertices()[29].y,
                 model.vertices()[29].z);

    // One surface of 12 triangles in one call is drawn as three calls, one per chunk.
    scene.device->BeginScene();
    scene.device->SetVertexShader(LitVertexFVF);
    scene.device->clearCalls();
    model.render();
    const auto draws = scene.device->callsNamed("DrawPrimitive");
    ASSERT_EQ(draws.size(), 3u);
    for (const auto& d : draws) {
        EXPECT_EQ(d.args[1], 0);
        EXPECT_EQ(d.args[2], 4);
    }
    EXPECT_EQ(scene.device->count("SetStreamSource"), 3u);
}

TEST_F(ModelBuild, KeepsPointRecordsNotesAndLabels) {
    RecordingScene scene;
    ModelBuildArgs args = makeArgs({{0, 0, 0}, {1, 0, 0}, {0, 1, 0}}, {{1, 2, 3}});
    args.PtNo = {"", "A1", "A2", "A3"};
    args.Target = {0, 1.6f, 0, 0};
    args.Dat = {0, 0, 0, 0};
    args.flag = {0, 0, 0x4000000, 0};
    args.noteLabels = {"", "kerb", "drain"};
    args.notePtindex = {0, 2, 2};
    args.noteNextptr = {0, 2, -1};
    args.numNotes = 2;
    args.numNotesCols = 2;
    args.d3ddev = scene.device;
    KVRModel model;
    ASSERT_TRUE(model.BuildModel(std::move(args)));
    EXPECT_EQ(model.pointRecords()[2].PtNo, "A2");
    EXPECT_EQ(model.pointRecords()[2].flag, 0x4000000);
    EXPECT_FLOAT_EQ(model.pointRecords()[1].Target, 1.6f);
    EXPECT_EQ(model.noteCount(), 2);
    EXPECT_EQ(model.NumberOfNotesColumns(), 2);
    EXPECT_EQ(model.pointNotes()[2].noteLabel, "drain");
    EXPECT_EQ(model.pointLabels()[3], "P3");
}

TEST_F(ModelBuild, TakesOverTheLoadersRecordsAndNotes) {
    RecordingScene scene;
    ModelBuildArgs args = makeArgs({{0, 0, 0}, {1, 0, 0}, {0, 1, 0}}, {{1, 2, 3}});
    args.packedRecords = true;
    args.records.redim(0);
    args.records[3].PtNo = "STN";
    args.notes.redim(1);
    args.notes.setEntry(1, DirectXHelper::PointNoteEntry{"7.5", 3, -1});
    args.numNotes = 1;
    args.numNotesCols = 1;
    args.d3ddev = scene.device;
    KVRModel model;
    ASSERT_TRUE(model.BuildModel(std::move(args)));
    EXPECT_EQ(model.pointRecords()[3].PtNo, "STN");
    EXPECT_EQ(model.pointNotes()[1].noteLabel, "7.5");
    float maxout = 0, minout = 0;
    model.maxAndMinNoteVals(maxout, minout);
    EXPECT_FLOAT_EQ(maxout, 7.5f);
}
