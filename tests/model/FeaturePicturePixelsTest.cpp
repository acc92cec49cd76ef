// Feature pictures and outlines as they show on the screen: a picture with a
// marked top shows its top up on an upright sprite and on a ribbon; the
// sample's tree picture stands upright; and a symbol outline on sloping
// ground shows whole, not half hidden by the ground it lies on.
#include <gtest/gtest.h>

#include <QImage>
#include <cmath>
#include <numbers>

#include "D3DX8.h"
#include "D3DXPictureFile.h"
#include "FeatureSymbols.h"
#include "KVRPointFeature.h"
#include "KVRPolyLine.h"
#include "ModelFeatureObjects.h"
#include "ModelTestSupport.h"
#include "RequireGl.h"

using namespace modeltest;

namespace {

constexpr int Size = 96;

bool reddish(uint32_t c) { return red(c) > 150 && green(c) < 80 && blue(c) < 80; }
bool bluish(uint32_t c) { return blue(c) > 150 && red(c) < 80 && green(c) < 80; }
bool yellowish(uint32_t c) { return red(c) > 150 && green(c) > 150 && blue(c) < 80; }

// The mean row of the pixels that pass `is`, and their count.
std::pair<double, int> meanRow(const std::vector<uint32_t>& f, bool (*is)(uint32_t)) {
    double sum = 0;
    int n = 0;
    for (size_t i = 0; i < f.size(); ++i)
        if (is(f[i])) sum += double(i / Size), ++n;
    return {n ? sum / n : 0, n};
}

struct FeaturePictures : ::testing::Test {
    void SetUp() override { REQUIRE_GL(); }

    // Looking north, level, at the origin from 8 units south and 1 up.
    void beginFrame() {
        Direct3DDevice8& d = *scene.device;
        d.Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, 0xFF000000, 1.0f, 0);
        d.BeginScene();
        d.SetTransform(D3DTS_WORLD, D3DXMatrixIdentity());
        d.SetTransform(D3DTS_VIEW, D3DXMatrixLookAtLH(D3DVECTOR{0, -8, 1}, D3DVECTOR{0, 0, 1}, D3DVECTOR{0, 0, 1}));
        d.SetTransform(D3DTS_PROJECTION, D3DXMatrixPerspectiveFovLH(std::numbers::pi_v<float> / 4, 1, 1, 100));
        d.SetRenderState(D3DRS_LIGHTING, 1);
        d.SetRenderState(D3DRS_AMBIENT, 0xFFFFFFFF);
        d.SetRenderState(D3DRS_CULLMODE, D3DCULL_NONE);
        d.SetVertexShader(LitVertexFVF);
    }
    std::vector<uint32_t> endFrame() {
        scene.device->EndScene();
        scene.device->Present();
        return scene.frame();
    }
    // A picture file: red in its upper half, blue in its lower half.
    std::shared_ptr<Direct3DTexture8> markedTop() {
        QImage img(8, 8, QImage::Format_RGB32);
        for (int y = 0; y < 8; ++y)
            for (int x = 0; x < 8; ++x) img.setPixel(x, y, y < 4 ? qRgb(255, 0, 0) : qRgb(0, 0, 255));
        const std::string file = (tmp / "top.bmp").string();
        EXPECT_TRUE(img.save(QString::fromStdString(file)));
        return D3DX8().CreateTextureFromFile(scene.device, file);
    }

    kvr::test::TempDir tmp;
    GlTestDevice scene{QSize(Size, Size)};
};

}  // namespace

TEST_F(FeaturePictures, AMarkedTopShowsUpOnASpriteAndOnARibbon) {
    const auto picture = markedTop();
    ASSERT_TRUE(picture);
    {
        SCOPED_TRACE("sprite");
        KVRPointFeature sprite;
        sprite.Init(scene.device, picture, 2, 2, 0, 0);
        sprite.moveto(0, 0, 0);
        sprite.renderp = true;
        sprite.finalize();
        beginFrame();
        sprite.render3D();
        const auto f = endFrame();
        const auto [top, reds] = meanRow(f, reddish);
        const auto [bottom, blues] = meanRow(f, bluish);
        ASSERT_GT(reds, 50);
        ASSERT_GT(blues, 50);
        EXPECT_LT(top, bottom - 5);
    }
    {
        SCOPED_TRACE("ribbon");
        std::vector<double> x{0, -2, 2}, y{0, 0, 0}, z{0, 0, 0};
        KVRPolyLine ribbon;
        ribbon.BuildPolyLine(scene.device, picture, 0x00FFFF, nullptr, x, y, z, 2, 2, false);
        ribbon.renderp2D = ribbon.renderp3D = true;
        beginFrame();
        ribbon.render3D();
        const auto f = endFrame();
        const auto [top, reds] = meanRow(f, reddish);
        const auto [bottom, blues] = meanRow(f, bluish);
        ASSERT_GT(reds, 50);
        ASSERT_GT(blues, 50);
        EXPECT_LT(top, bottom - 5);
    }
}

// The sample job's tree: its green crown above its brown trunk.
TEST(SamplePictures, TheTreeStandsUpright) {
    const auto samples = kvr::test::fixture("x").parent_path().parent_path().parent_path() / "samples";
    const D3DXPicture tree = loadPictureFile((samples / "support" / "Textures" / "tree.bmp").string());
    double crown = 0, trunk = 0;
    int crowns = 0, trunks = 0;
    for (uint32_t y = 0; y < tree.height; ++y)
        for (uint32_t x = 0; x < tree.width; ++x) {
            const uint32_t c = tree.argb[size_t(y) * tree.width + x];
            const int r = int((c >> 16) & 0xFF), g = int((c >> 8) & 0xFF), b = int(c & 0xFF);
            if (g > r + 40 && g > b + 40) crown += y, ++crowns;
            else if (r > g + 20 && g > b + 10) trunk += y, ++trunks;
        }
    ASSERT_GT(crowns, 20);
    ASSERT_GT(trunks, 5);
    EXPECT_LT(crown / crowns, trunk / trunks);  // rows count from the top
}

// A circle symbol on ground sloping 1 in 2 east-west, seen from above: its
// strokes follow the ground and every one of them shows.
TEST_F(FeaturePictures, ASymbolOutlineOnSlopingGroundShowsWhole) {
    FeatFile::FeatureSymbols = {};
    auto& t = FeatFile::FeatureSymbols;
    t.FeatureDefNames = {"", ".C"};
    t.LinesPerFeatureDef = {0, 24};
    t.FeatureDefLines = {{}};
    for (int k = 0; k < 24; ++k) {
        const double a = 2 * std::numbers::pi * k / 24, b = 2 * std::numbers::pi * (k + 1) / 24;
        t.FeatureDefLines.push_back({float(0.5 * std::cos(a)), float(0.5 * std::sin(a)), float(0.5 * std::cos(b)),
                                     float(0.5 * std::sin(b))});
    }
    t.lastfeat = 1;
    const auto groundLevel = [](float x, float) { return 0.5f * x; };
    KVRPointFeature f;
    f.Init(scene.device, nullptr, 1, 1, 0, 0);
    ASSERT_TRUE(ModelFeatureObjects::addSymbolOutline(
        f, "C", 30, 30, 0, 0, 0, 0, 0x00FFFF,
        [&](float x, float y) -> std::optional<float> { return groundLevel(x, y); }));
    for (const LitVertex& v : f.outline()->points()) EXPECT_NEAR(v.z, groundLevel(v.x, v.y), 1e-4);

    // The ground: a plane z = x / 2, well beyond the circle, in grey.
    std::vector<LitVertex> ground;
    const float e = 40;
    for (const auto& [x, y] : {std::pair{-e, -e}, {e, -e}, {e, e}, {-e, -e}, {e, e}, {-e, e}})
        ground.push_back(LitVertex{x, y, groundLevel(x, y), 0, 0, 1, 0, 0});
    Direct3DDevice8& d = *scene.device;
    auto frame = [&](bool withGround) {
        d.Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, 0xFF000000, 1.0f, 0);
        d.BeginScene();
        d.SetTransform(D3DTS_WORLD, D3DXMatrixIdentity());
        d.SetTransform(D3DTS_VIEW, D3DXMatrixLookAtLH(D3DVECTOR{0, 0, 60}, D3DVECTOR{0, 0, 0}, D3DVECTOR{0, 1, 0}));
        d.SetTransform(D3DTS_PROJECTION, D3DXMatrixPerspectiveFovLH(std::numbers::pi_v<float> / 4, 1, 1, 100000));
        d.SetRenderState(D3DRS_LIGHTING, 1);
        d.SetRenderState(D3DRS_AMBIENT, 0xFFFFFFFF);
        d.SetRenderState(D3DRS_ZENABLE, D3DZB_TRUE);
        d.SetRenderState(D3DRS_ZFUNC, D3DCMP_LESSEQUAL);
        d.SetVertexShader(LitVertexFVF);
        D3DMATERIAL8 grey{};
        grey.Diffuse = grey.Ambient = D3DCOLORVALUE{0.5f, 0.5f, 0.5f, 1};
        d.SetMaterial(grey);
        d.SetTexture(0, nullptr);
        if (withGround) d.DrawPrimitiveUP(D3DPT_TRIANGLELIST, 2, ground.data(), sizeof(LitVertex));
        f.render2D();
        d.EndScene();
        d.Present();
        return scene.frame();
    };
    const auto drawn = frame(true);
    // The same circle drawn with no ground in the way: the pixels it covers.
    const auto alone = frame(false);
    int circle = 0, shown = 0;
    for (size_t i = 0; i < alone.size(); ++i)
        if (yellowish(alone[i])) {
            ++circle;
            shown += yellowish(drawn[i]) ? 1 : 0;
        }
    ASSERT_GT(circle, 100);
    EXPECT_GE(shown, circle * 97 / 100) << shown << " of " << circle;
}
