// The 3D borehole columns: what the loader reads from a borehole file (frame,
// shape, layers, colours, hand-made records), what a column asks of the
// device, and the pixels it draws.
#include <gtest/gtest.h>

#include "D3DXMath.h"
#include "GlTestDevice.h"
#include "KVRBoreholeColumn.h"
#include "KVRModel.h"
#include "ProgramSettings.h"
#include "RecordingDevice8.h"
#include "RecordingDirect3D8.h"
#include "FakeWindow.h"
#include "TestSupport.h"
#include "BoreholeSubsystem.h"
#include "boreholes3D.h"

using kvr::test::writeBytes;

namespace {

// SetUp points the program folder at a temporary directory and writes the materials database the
// loader reads colours from. Rock has no colour there.
struct Columns : ::testing::Test {
    kvr::test::TempDir dir;
    void SetUp() override {
        kvr::ProgramFolder = dir.str() + "/";
        writeBytes(dir / "DUVODOVE.INI",
                   "[Materials]\r\nClay=Excavation; 255\r\nSand=Deposition; 16711680\r\nRock=Excavation\r\n");
    }
    // The file's [materials] list puts Clay, Sand and Rock at indices 0, 1 and 2. The first number
    // of each layer record indexes this list. The body is appended under [boreholes].
    std::vector<std::shared_ptr<KVRBoreholeColumn>> load(const std::string& body,
                                                          SurveyVector origin = {500000, 6000000, 40}) {
        writeBytes(dir / "holes.bhf", ";KVR Borehole File V1.0\r\n\r\n[materials]\r\nClay=\r\nSand=\r\nRock=\r\n\r\n"
                                      "[boreholes]\r\n" + body);
        return boreholes3D::loadBoreholes3D((dir / "holes.bhf").string(), origin);
    }
};

}  // namespace

TEST_F(Columns, PlacesEachBoreholeInTheModelFrameWithItsShapeAndLayers) {
    // Each borehole record gives name, east, north, level, layer count, total depth and a flag.
    // False gives eight faces and True gives four. The first number of the first line is the
    // borehole count.
    const auto holes = load("2,2,2\r\n\"BH1\",500010.5,6000020.25,45.5,2,6.5,False\r\n0,0,0.000\r\n1,0,1.200\r\n"
                            "\"TP1\",499990,5999990,41,1,2,True\r\n2,0,0.5\r\n");
    ASSERT_EQ(holes.size(), 2u);
    const auto& bh = *holes[0];
    // X is the origin's east minus the borehole's east: 500000 - 500010.5 = -10.5. Y is north
    // minus the origin's north: 20.25. z is level minus the origin's level: 45.5 - 40 = 5.5.
    EXPECT_FLOAT_EQ(bh.X(), -10.5f);  // mirrored about the origin
    EXPECT_FLOAT_EQ(bh.Y(), 20.25f);
    EXPECT_FLOAT_EQ(bh.z(), 5.5f);
    EXPECT_EQ(bh.faces(), 8);
    EXPECT_FLOAT_EQ(bh.radius(), 1.0f);
    EXPECT_FLOAT_EQ(bh.depth(), 6.5f);
    ASSERT_EQ(bh.numLayers(), 2);
    // depths(1) is the bottom of the first layer, which is the top of the second layer.
    EXPECT_FLOAT_EQ(bh.depths(1), 1.2f);
    EXPECT_FLOAT_EQ(bh.layerMaterial(1).Diffuse.r, 1.0f);  // Clay 255: red
    EXPECT_FLOAT_EQ(bh.layerMaterial(2).Diffuse.b, 1.0f);  // Sand: blue
    EXPECT_FLOAT_EQ(bh.layerMaterial(2).Ambient.b, 1.0f);
    const auto& tp = *holes[1];
    EXPECT_EQ(tp.faces(), 4);
    // 500000 - 499990 = 10.
    EXPECT_FLOAT_EQ(tp.X(), 10.0f);
    EXPECT_FLOAT_EQ(tp.layerMaterial(1).Diffuse.r, 0.0f);  // Rock has no colour: black
    EXPECT_TRUE(boreholes3D::lastLoadProblems().empty());
}

TEST_F(Columns, HandMadeRecordsLoad) {
    const struct {
        const char* what;
        const char* body;
        size_t holes;
        int layers;
        float depth;
        size_t problems;
    } cases[] = {
        {"a note after the level", "1,1,1\r\n\"BH1\",1,2,3\"soft, wet\",1,4.5,False\r\n0,0,0\r\n", 1, 1, 4.5f, 0},
        {"an empty name", "1,1,0\r\n\"\",1,2,3,0,4,False\r\n", 1, 0, 4.0f, 0},
        {"missing trailing fields", "1,1,0\r\n\"BH1\",1,2,3\r\n", 1, 0, 0.0f, 0},
        {"a material outside the list", "1,1,1\r\n\"BH1\",1,2,3,1,4,False\r\n9,0,0\r\n", 1, 1, 4.0f, 1},
        {"no boreholes", "0,0,0\r\n", 0, 0, 0.0f, 0},
        {"file ends inside the records", "2,2,0\r\n\"BH1\",1,2,3,0,4,False\r\n", 0, 0, 0.0f, 0},
    };
    for (const auto& c : cases) {
        const auto holes = load(c.body);
        ASSERT_EQ(holes.size(), c.holes) << c.what;
        EXPECT_EQ(boreholes3D::lastLoadProblems().size(), c.problems) << c.what;
        if (c.holes == 0) continue;
        EXPECT_EQ(holes[0]->numLayers(), c.layers) << c.what;
        EXPECT_FLOAT_EQ(holes[0]->depth(), c.depth) << c.what;
    }
}

TEST_F(Columns, ANumberThatIsNoNumberFailsTheLoadAndTheModelSaysSo) {
    // errorNumberOf runs the load and returns the error number it raised. This test expects 13 for
    // the text "east" in a numeric field.
    EXPECT_EQ(kvr::test::errorNumberOf([&] { load("1,1,0\r\n\"BH1\",east,2,3,0,4,False\r\n"); }), 13);
    // The subsystem is registered before the model reads. The model then reads the same bad file
    // and must report that no boreholes are loaded, and only the rewritten valid file loads.
    BoreholeSubsystem::registerSubsystem();
    KVRModel model;
    model.readBoreholes((dir / "holes.bhf").string());
    EXPECT_FALSE(model.boreholesLoaded());
    load("1,1,0\r\n\"BH1\",1,2,3,0,4,False\r\n");
    model.readBoreholes((dir / "holes.bhf").string());
    EXPECT_TRUE(model.boreholesLoaded());
}

TEST(BoreholeColumn, DrawsOneStripPerLayerAndPutsTheMaterialBack) {
    FakeWindow window{QSize(64, 64)};
    RecordingDirect3D8 d3d;
    D3DPRESENT_PARAMETERS pp;
    pp.Windowed = 1;
    pp.hDeviceWindow = &window;
    auto device = std::dynamic_pointer_cast<RecordingDevice8>(
        d3d.CreateDevice(0, D3DDEVTYPE_HAL, &window, D3DCREATE_SOFTWARE_VERTEXPROCESSING, pp));
    device->BeginScene();
    device->SetVertexShader(LitVertexFVF);
    // A material with Power 7 is set first, so the end of the test can show that render restores
    // the device's material.
    D3DMATERIAL8 before{};
    before.Power = 7;
    device->SetMaterial(before);

    // A column with no Init and no layers issues no draw call.
    KVRBoreholeColumn empty;
    empty.render(*device);
    EXPECT_TRUE(device->callsNamed("DrawPrimitive").empty());

    KVRBoreholeColumn hole;
    hole.Init(4, 1.0f);
    hole.setPosition({1, 2, 3});
    hole.setDepth(5);
    hole.addLayer(0, 255);
    hole.addLayer(2, 0xFF0000);
    // Two layers rendered twice give four strips. The vertex buffers come to two in all, so the
    // second render reuses them.
    hole.render(*device);
    hole.render(*device);
    const auto draws = device->callsNamed("DrawPrimitive");
    ASSERT_EQ(draws.size(), 4u);
    for (const auto& d : draws) {
        EXPECT_EQ(d.args[0], D3DPT_TRIANGLESTRIP);
        // The primitive count is eight, which is two triangles for each of the four faces.
        EXPECT_EQ(d.args[2], 8);  // two triangles per face
    }
    EXPECT_EQ(device->callsNamed("CreateVertexBuffer").size(), 2u);  // built once
    // The bottom of layer 2 is the total depth of 5.
    EXPECT_FLOAT_EQ(hole.depths(2), 5.0f);
    EXPECT_FLOAT_EQ(device->GetMaterial().Power, 7.0f);
}

TEST(BoreholeColumn, LayersShowInTheirColoursAboveEachOther) {
    REQUIRE_GL();
    GlTestDevice t(QSize(64, 64));
    Direct3DDevice8& d = *t.device;
    // The camera sits 10 units out at z = -2 and looks level at the column. The boundary at depth
    // 2 therefore falls at the middle of the image, with red above and green below.
    d.SetTransform(D3DTS_VIEW, D3DXMatrixLookAtLH({0, -10, -2}, {0, 0, -2}, {0, 0, 1}));
    d.SetTransform(D3DTS_PROJECTION, D3DXMatrixPerspectiveFovLH(3.14159265f / 2, 1.0f, 1.0f, 100.0f));
    d.SetRenderState(D3DRS_LIGHTING, 1);
    // Lighting is on with white ambient light, so each layer's ambient colour shows. Culling is
    // off, so faces show whatever their winding.
    d.SetRenderState(D3DRS_AMBIENT, 0xFFFFFFFF);
    d.SetRenderState(D3DRS_CULLMODE, D3DCULL_NONE);
    d.SetVertexShader(LitVertexFVF);
    d.Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, 0xFF000000, 1.0f, 0);
    d.BeginScene();
    KVRBoreholeColumn hole;
    hole.Init(8, 1.0f);
    hole.setDepth(4);
    hole.addLayer(0, 255);         // red from the top down to 2
    hole.addLayer(2, 0x00FF00);    // green from 2 down to 4
    hole.render(d);
    d.EndScene();
    d.Present();
    // Rows 26 and 38 lie just above and below the middle boundary. Column 10 lies off the column,
    // on the cleared black background.
    const uint32_t upper = t.pixel(32, 26), lower = t.pixel(32, 38), beside = t.pixel(10, 32);
    EXPECT_GT(red(upper), 200);
    EXPECT_LT(green(upper), 40);
    EXPECT_GT(green(lower), 200);
    EXPECT_LT(red(lower), 40);
    EXPECT_LT(red(beside) + green(beside) + blue(beside), 30);
}
