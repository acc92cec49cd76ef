// The surface settings and the small members of a model: the bulk copy out
// and in, the single-field setters, the grid colour's material, and the
// plain properties.
#include <gtest/gtest.h>

#include "KVRModel.h"
#include "ModelServices.h"
#include "ModelTestSupport.h"

using namespace modeltest;

namespace {

class ModelSettings : public ModelTest {
protected:
    void SetUp() override {
        ModelTest::SetUp();
        ModelBuildArgs args = makeArgs({{0, 0, 0}, {1, 0, 0}, {0, 1, 0}}, {{1, 2, 3, 4}});
        args.UseLayer[6] = 0;
        args.d3ddev = scene.device;
        ASSERT_TRUE(model.BuildModel(std::move(args)));
    }
    RecordingScene scene;
    KVRModel model;
};

}  // namespace

TEST_F(ModelSettings, CopyOutAndInKeepsSettingsButResetsAlpha) {
    model.setModelAlpha(0.5f);
    SurfaceSettings s;
    model.getLayerSettings(s);
    EXPECT_EQ(s.fillColours[4], 0x0000FF);
    EXPECT_EQ(s.cutColours[4], 0xFF0000);
    EXPECT_EQ(s.include[4], -1);
    EXPECT_EQ(s.include[6], 0);
    EXPECT_EQ(s.layerNames[4], "S4");
    s.fillColours[0] = 0x00FF00;  // surface 0 is read and written like the others
    s.layerNames[6] = "Kerbs";
    s.include[6] = -1;  // not read on the way in
    model.setLayerSettings(s);
    EXPECT_FLOAT_EQ(model.surfaces()[4].material.Diffuse.a, 1.0f);
    EXPECT_FLOAT_EQ(model.surfaces()[0].material.Diffuse.g, 1.0f);
    EXPECT_EQ(model.surfaces()[6].name, "Kerbs");
    EXPECT_FALSE(model.surfaces()[6].visible);
}

TEST_F(ModelSettings, SingleFieldSetters) {
    model.SetCutColour(4, 0x123456);
    EXPECT_EQ(model.surfaces()[4].cutColour, 0x123456);
    EXPECT_FLOAT_EQ(model.surfaces()[4].material.Diffuse.r, 1);  // no material change
    model.setSurfaceName(4, "Road");
    model.setSurfaceDip(4, 1.25);
    model.SetSurfaceVisible(4, false);
    EXPECT_EQ(model.surfaces()[4].name, "Road");
    EXPECT_EQ(model.surfaces()[4].dip, 1.25);
    EXPECT_FALSE(model.surfaces()[4].visible);
    try {
        model.setFilColour(256, 0);
        FAIL() << "surface 256";
    } catch (const kvr::rt::Error& e) {
        EXPECT_EQ(e.number(), kvr::rt::SubscriptOutOfRange);
    }
}

TEST_F(ModelSettings, GridColourAndSmallMembers) {
    KVRModel fresh;
    EXPECT_FLOAT_EQ(fresh.gridMaterial().Diffuse.a, 0);
    EXPECT_FALSE(fresh.ShowRender || fresh.ShowPoints || fresh.ShowModel() || fresh.built());
    model.setGridColour(0x0000FF);
    EXPECT_FLOAT_EQ(model.gridMaterial().Diffuse.r, 1);
    EXPECT_FLOAT_EQ(model.gridMaterial().Ambient.r, 1);
    EXPECT_FLOAT_EQ(model.gridMaterial().Diffuse.b, 0);
    model.setGridColour(0);
    EXPECT_FLOAT_EQ(model.gridMaterial().Diffuse.a, 1);
    EXPECT_EQ(model.gridColour(), 0);
    model.setVerticalExageration(2.75f);
    EXPECT_EQ(model.verticalExageration(), 2.75f);

    // A spacing not above 0 reads as 5 and stays 5.
    EXPECT_FLOAT_EQ(model.GridSpacing(), 5);
    model.setGridSpacing(-1);
    EXPECT_FLOAT_EQ(model.GridSpacing(), 5);

    model.setVisible(false);
    EXPECT_FALSE(model.ShowModel());
    model.setFileName("a.gpf");
    EXPECT_EQ(model.modelname(), "a.gpf");
    model.setPrimCount(0);
    EXPECT_EQ(model.PrimCount(), 1);
}

TEST_F(ModelSettings, GridIsMadeByItsBuilderWhenFirstShownAndOnEverySpacingChange) {
    int builds = 0;
    ModelServices::setGridBuilder([&](KVRModel& m) {
        ++builds;
        m.setGridLines(std::vector<LitVertex>(2), {2});
    });
    model.setShowGrid(false);
    EXPECT_EQ(builds, 1);
    EXPECT_TRUE(model.gridBuilt());
    model.setShowGrid(true);
    EXPECT_EQ(builds, 1);
    model.setGridSpacing(10);
    model.setGridSpacing(10);
    EXPECT_EQ(builds, 2);
}
