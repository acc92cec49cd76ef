// A model's frame with fences (lines and their ribbons) and trees (crossed
// and single sprites in two pictures, the sample's tree among them) through
// the OpenGL device gives the picture of the same features drawn one by one
// in the same order, each draw with every state set anew (a new scene begun
// before it): drawing the sprites in runs and keeping the state already in
// place between draws leave the picture as it is.
#include <gtest/gtest.h>

#include <QImage>
#include <numbers>

#include "D3DX8.h"
#include "D3DXMath.h"
#include "KVRModel.h"
#include "KVRPointFeature.h"
#include "KVRPolyLine.h"
#include "ModelTestSupport.h"
#include "RequireGl.h"
#include "TestSupport.h"

using namespace modeltest;

namespace {

constexpr int Size = 96;

class FeatureFramePixels : public ModelTest {
protected:
    void SetUp() override {
        ModelTest::SetUp();
        REQUIRE_GL();
        ModelBuildArgs args = gridModel(8, 8);
        args.d3ddev = scene.device;
        ASSERT_TRUE(model.BuildModel(std::move(args)));
        const auto samples = kvr::test::fixture("x").parent_path().parent_path().parent_path() / "samples";
        const auto tree = D3DX8().CreateTextureFromFile(scene.device, (samples / "support/Textures/tree.bmp").string());
        const auto fence = picture(qRgb(200, 40, 40), "fence.bmp");
        const auto bush = picture(qRgb(40, 40, 220), "bush.bmp");
        ASSERT_TRUE(tree && fence && bush);
        for (float y : {-2.0f, 1.0f}) {
            std::vector<double> x{0, -3.5, -1, 0.5, 3.5}, ys{0, y, y + 0.5, y - 0.3, y}, z{0, 0, 0, 0, 0};
            auto line = std::make_shared<KVRPolyLine>();
            line->BuildPolyLine(scene.device, fence, 0x00FF00, nullptr, x, ys, z, 0.8f, 4, false);
            line->renderp2D = line->renderp3D = true;
            model.lineFeatures.push_back(line);
        }
        const struct {
            float x, y;
            int style;
            bool tree;
        } sprites[] = {{-3, 3, 1, true}, {-1, 2.5f, 1, true}, {1, 2, 0, false}, {3, 2.5f, 1, true},
                       {-2, -0.5f, 0, true}, {0, -1, 1, false}, {2, 0, 1, false}, {0, -3, 1, true}};
        for (const auto& s : sprites) {
            auto f = std::make_shared<KVRPointFeature>();
            f->Init(scene.device, s.tree ? tree : bush, 1.5f, 2.0f, s.x * 0.3f, s.style);
            f->moveto(s.x, s.y, 0);
            f->renderp = true;
            model.pointFeatureOrder.push_back(int32_t(model.pointFeatures.size()));
            model.pointFeatures.push_back(f);
        }
    }
    // A picture of one colour with a clear (white) band through its middle.
    std::shared_ptr<Direct3DTexture8> picture(QRgb colour, const char* name) {
        QImage img(8, 8, QImage::Format_RGB32);
        for (int y = 0; y < 8; ++y)
            for (int x = 0; x < 8; ++x) img.setPixel(x, y, y == 3 || y == 4 ? qRgb(255, 255, 255) : colour);
        const std::string file = (support / name).string();
        EXPECT_TRUE(img.save(QString::fromStdString(file)));
        return D3DX8().CreateTextureFromFileEx(scene.device, file, 0, 0, 1, 0, D3DFMT_UNKNOWN, D3DPOOL_MANAGED,
                                               D3DX_FILTER_LINEAR, D3DX_FILTER_POINT, 0xFFFFFFFF);
    }
    // One frame from the south, above, with a light slanting down; `draw` draws.
    template <class Draw>
    std::vector<uint32_t> frame(Draw draw) {
        Direct3DDevice8& d = *scene.device;
        d.Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, 0xFF000040, 1.0f, 0);
        d.BeginScene();
        d.SetTransform(D3DTS_VIEW, D3DXMatrixLookAtLH(D3DVECTOR{0, -9, 5}, D3DVECTOR{0, 0, 0.5f}, D3DVECTOR{0, 0, 1}));
        d.SetTransform(D3DTS_PROJECTION, D3DXMatrixPerspectiveFovLH(std::numbers::pi_v<float> / 4, 1, 1, 100));
        d.SetRenderState(D3DRS_LIGHTING, 1);
        d.SetRenderState(D3DRS_AMBIENT, 0xFF606060);
        D3DLIGHT8 light;
        light.Type = D3DLIGHT_DIRECTIONAL;
        light.Direction = {0.4f, 0.6f, -1};
        light.Diffuse = {1, 1, 1, 1};
        d.SetLight(0, light);
        d.LightEnable(0, true);
        d.SetVertexShader(LitVertexFVF);
        draw(d);
        d.EndScene();
        d.Present();
        return scene.frame();
    }
    void show(bool on) {
        model.ShowLines2D = model.ShowLines3D = model.ShowPointFeatures3D = on;
    }

    GlTestDevice scene{QSize(Size, Size)};
    KVRModel model;
};

}  // namespace

TEST_F(FeatureFramePixels, TheModelsFrameIsThatOfItsFeaturesDrawnOneByOne) {
    const auto oneByOne = [&] {
        return frame([&](Direct3DDevice8& d) {
            show(false);
            model.render();
            for (const auto& line : model.lineFeatures) {
                d.BeginScene();
                line->render2D();
                d.BeginScene();
                line->render3D();
            }
            for (int32_t k : model.pointFeatureOrder) {
                d.BeginScene();
                model.pointFeatures[size_t(k)]->render3D();
            }
            show(true);
        });
    };
    const auto batched = [&] { return frame([&](Direct3DDevice8&) { model.render(); }); };
    show(false);
    const std::vector<uint32_t> ground = batched();
    show(true);
    const std::vector<uint32_t> first = batched();
    EXPECT_EQ(first, batched()) << "drawn again from the kept strips";
    EXPECT_EQ(first, oneByOne());
    size_t featurePixels = 0;
    for (size_t i = 0; i < ground.size(); ++i) featurePixels += ground[i] != first[i];
    EXPECT_GT(featurePixels, size_t(Size * Size / 10)) << "the features show";

    // A sprite moved and another given the other picture draw where and as they now are.
    auto& moved = static_cast<KVRPointFeature&>(*model.pointFeatures[1]);
    moved.moveto(-2, 1, 0);
    auto& repainted = static_cast<KVRPointFeature&>(*model.pointFeatures[2]);
    repainted.texture = static_cast<KVRPointFeature&>(*model.pointFeatures[0]).texture;
    const std::vector<uint32_t> changed = batched();
    EXPECT_NE(changed, first);
    EXPECT_EQ(changed, oneByOne());
}
