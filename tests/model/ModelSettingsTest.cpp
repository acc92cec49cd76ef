// The surface settings and the small members of a model: the bulk copy out
// and in, the single-field setters, the grid colour's material, and the
// plain properties.
#include <gtest/gtest.h>

#include <functional>

#include "KVRModel.h"
#include "ModelServices.h"
#include "ModelTestSupport.h"

using namespace modeltest;

namespace {

// Each test starts from one built triangle whose fourth number, 4, is the surface it lies on,
// which is why the checks read surface 4.
class ModelSettings : public ModelTest {
protected:
    void SetUp() override {
        ModelTest::SetUp();
        ModelBuildArgs args = makeArgs({{0, 0, 0}, {1, 0, 0}, {0, 1, 0}}, {{1, 2, 3, 4}});
        // A zero here shows up later as include[6] being 0 and surface 6 staying hidden.
        args.UseLayer[6] = 0;
        args.d3ddev = scene.device;
        ASSERT_TRUE(model.BuildModel(std::move(args)));
    }
    RecordingScene scene;
    KVRModel model;
};

}  // namespace

// The alpha of 0.5 is set before the copy, yet after writing the settings back surface 4 reads
// fully opaque, so setLayerSettings rebuilds each material at alpha 1.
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
    // Colours are read with red in the low byte and blue in the high byte, so 0x00FF00 is pure
    // green and the build's 0x0000FF for surface 4 is red.
    EXPECT_FLOAT_EQ(model.surfaces()[0].material.Diffuse.g, 1.0f);
    EXPECT_EQ(model.surfaces()[6].name, "Kerbs");
    EXPECT_FALSE(model.surfaces()[6].visible);
}

TEST_F(ModelSettings, CopyOutAndInKeepsEverySurfacesColoursDipsAndNames) {
    // The int16_t counter stops after 255, so all 256 surfaces are written once.
    for (int16_t s = 0; s <= 255; ++s) {
        model.SetCutColour(s, 0x010101 * s);
        // For s = 1 this is 0xFE0001: red 1/255 and blue 254/255, which the loop below checks.
        model.setFilColour(s, s + ((255 - s) << 16));
        model.setSurfaceDip(s, s / 8.0);
        model.setSurfaceName(s, "L" + std::to_string(s));
    }
    model.setModelAlpha(0.5f);
    SurfaceSettings s;
    model.getLayerSettings(s);
    model.setLayerSettings(s);
    for (size_t n = 0; n <= 255; ++n) {
        SCOPED_TRACE(n);
        const SurfaceRecord& r = model.surfaces()[n];
        const int32_t fill = int32_t(n + ((255 - n) << 16));
        EXPECT_EQ(r.cutColour, int32_t(0x010101 * n));
        // The fill survives the round trip both as given and as applied.
        EXPECT_EQ(r.givenFillColour, fill);
        EXPECT_EQ(r.fillColour, fill);
        EXPECT_EQ(r.dip, n / 8.0);
        EXPECT_EQ(r.name, "L" + std::to_string(n));
        EXPECT_FLOAT_EQ(r.material.Diffuse.r, float(n) / 255.0f);
        EXPECT_FLOAT_EQ(r.material.Diffuse.b, float(255 - n) / 255.0f);
        EXPECT_FLOAT_EQ(r.material.Diffuse.a, 1.0f);  // the model's alpha is gone
        // Ambient is filled from the same colour as diffuse.
        EXPECT_EQ(r.material.Ambient.g, r.material.Diffuse.g);
    }
}

// With the model at alpha 0.5, giving surface 4 a fill restores only its alpha to 1, while surface
// 5 keeps 0.5.
TEST_F(ModelSettings, AFillColourMakesOnlyItsSurfaceOpaque) {
    ModelBuildArgs args = makeArgs({{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {1, 1, 0}}, {{1, 2, 3, 4}, {2, 4, 3, 5}});
    args.d3ddev = scene.device;
    KVRModel two;
    ASSERT_TRUE(two.BuildModel(std::move(args)));
    two.setModelAlpha(0.5f);
    two.setFilColour(4, 0x00FF00);
    EXPECT_FLOAT_EQ(two.surfaces()[4].material.Diffuse.a, 1.0f);
    EXPECT_FLOAT_EQ(two.surfaces()[4].material.Diffuse.g, 1.0f);
    EXPECT_FLOAT_EQ(two.surfaces()[4].material.Ambient.g, 1.0f);
    EXPECT_FLOAT_EQ(two.surfaces()[5].material.Diffuse.a, 0.5f);
}

TEST_F(ModelSettings, SingleFieldSetters) {
    model.SetCutColour(4, 0x123456);
    EXPECT_EQ(model.surfaces()[4].cutColour, 0x123456);
    // Red is still 1 from the build's fill, because a cut colour leaves the material alone.
    EXPECT_FLOAT_EQ(model.surfaces()[4].material.Diffuse.r, 1);  // no material change
    model.setSurfaceName(4, "Road");
    model.setSurfaceDip(4, 1.25);
    model.SetSurfaceVisible(4, false);
    EXPECT_EQ(model.surfaces()[4].name, "Road");
    EXPECT_EQ(model.surfaces()[4].dip, 1.25);
    EXPECT_FALSE(model.surfaces()[4].visible);
    // A surface number outside 0 to 255 fails to the caller, whichever setter.
    const std::function<void(int16_t)> setters[] = {
        [&](int16_t s) { model.SetCutColour(s, 0); },     [&](int16_t s) { model.setFilColour(s, 0); },
        [&](int16_t s) { model.SetSurfaceVisible(s, true); }, [&](int16_t s) { model.setSurfaceName(s, "x"); },
        [&](int16_t s) { model.setSurfaceDip(s, 0); },
    };
    // Each of the five setters is tried with -1 and 256, the nearest numbers on either side of the
    // range, and must raise SubscriptOutOfRange.
    for (const auto& set : setters)
        for (const int16_t s : {int16_t(-1), int16_t(256)})
            EXPECT_EQ(kvr::test::errorNumberOf([&] { set(s); }), kvr::rt::SubscriptOutOfRange) << s;
}

TEST_F(ModelSettings, GridColourAndSmallMembers) {
    KVRModel fresh;
    // A fresh model's grid material is fully transparent, but any grid colour, black included
    // (below), makes it opaque.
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
    // A negative spacing is refused and the default of 5 is kept.
    model.setGridSpacing(-1);
    EXPECT_FLOAT_EQ(model.GridSpacing(), 5);

    model.setVisible(false);
    EXPECT_FALSE(model.ShowModel());
    model.setFileName("a.gpf");
    EXPECT_EQ(model.modelname(), "a.gpf");
    // A primitive count of 0 reads back as 1.
    model.setPrimCount(0);
    EXPECT_EQ(model.PrimCount(), 1);
}

TEST_F(ModelSettings, GridIsMadeByItsBuilderWhenFirstShownAndOnEverySpacingChange) {
    int builds = 0;
    // The builder is registered globally, so every model in the process that needs a grid calls
    // it.
    ModelServices::setGridBuilder([&](KVRModel& m) {
        ++builds;
        m.setGridLines(std::vector<LitVertex>(2), {2});
    });
    // The first setShowGrid call builds the grid even when hiding it; showing it afterwards does
    // not rebuild.
    model.setShowGrid(false);
    EXPECT_EQ(builds, 1);
    EXPECT_TRUE(model.gridBuilt());
    model.setShowGrid(true);
    EXPECT_EQ(builds, 1);
    // Moving from 5 to 10 rebuilds, but repeating 10 does not, so the count rises only to 2.
    model.setGridSpacing(10);
    model.setGridSpacing(10);
    EXPECT_EQ(builds, 2);
}
