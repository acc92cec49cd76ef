// Shading by value: the ramp between the maximum and the minimum, the
// default ranges in survey coordinates, sizes, note values, the level-coloured
// buffer, and the build putting the colours into the model's vertex data.
#include <gtest/gtest.h>

#include "Direct3DVertexBuffer8.h"
#include "KVRModel.h"
#include "ModelTestSupport.h"
#include "ModelVertexFormats.h"

using namespace modeltest;

namespace {

constexpr D3DCOLORVALUE Red{1, 0, 0, 1};
constexpr D3DCOLORVALUE Blue{0, 0, 1, 1};

class ModelShading : public ModelTest {
protected:
    // Points at eastings 10, 20, 30 and levels -1, 5, 11 near a survey-sized origin.
    void buildPoints(int32_t mode) {
        ModelBuildArgs args =
            makeArgs({{500010, 6000000, -1}, {500020, 6000000, 5}, {500030, 6000000, 11}}, {},
                     SurveyVector{500020, 6000000, 5});
        args.shadingMode = mode;
        args.noteLabels = {"", "12.5", "x", "30", "7"};
        args.notePtindex = {0, 1, 2, 3, 9};
        args.noteNextptr = {0, -1, -1, -1, -1};
        args.numNotes = 4;
        args.numNotesCols = 1;
        args.d3ddev = scene.device;
        ASSERT_TRUE(model.BuildModel(std::move(args)));
    }
    RecordingScene scene;
    KVRModel model;
};

}  // namespace

TEST_F(ModelShading, EastingsRampFromTheMaximumToTheMinimumColour) {
    buildPoints(1);
    // t is 0 at the maximum and 1 at the minimum; halves of a channel round to even.
    const auto c = model.getColours(Red, Blue, 30 + 500000, 10 + 500000, 0);
    ASSERT_EQ(c.size(), 4u);
    EXPECT_EQ(c[0], 0);
    EXPECT_EQ(uint32_t(c[1]), 0xFF0000FFu);
    EXPECT_EQ(uint32_t(c[2]), 0xFF800080u);
    EXPECT_EQ(uint32_t(c[3]), 0xFFFF0000u);
    // Outside the range the end colours; an empty range the half-way colour.
    const auto clamped = model.getColours(Red, Blue, 500015, 500012, 0);
    EXPECT_EQ(uint32_t(clamped[1]), 0xFF0000FFu);
    EXPECT_EQ(uint32_t(clamped[3]), 0xFFFF0000u);
    const auto flat = model.getColours(Red, Blue, 7, 7, 0);
    EXPECT_EQ(uint32_t(flat[2]), 0xFF800080u);
}

TEST_F(ModelShading, DefaultRangesAreTheModelsSurveyExtent) {
    buildPoints(1);
    double maxcoord = 1E+38, mincoord = -1E+38;
    const auto radii = model.getRadii(maxcoord, mincoord, 4, 2, 0);
    EXPECT_DOUBLE_EQ(maxcoord, 500030);
    EXPECT_DOUBLE_EQ(mincoord, 500010);
    EXPECT_FLOAT_EQ(radii[1], 2);
    EXPECT_FLOAT_EQ(radii[2], 3);
    EXPECT_FLOAT_EQ(radii[3], 4);
    // getColours takes its range by value.
    double keepMax = 1E+38, keepMin = -1E+38;
    const auto c = model.getColours(Red, Blue, keepMax, keepMin, 0);
    EXPECT_EQ(keepMax, 1E+38);
    EXPECT_EQ(uint32_t(c[3]), 0xFFFF0000u);
}

TEST_F(ModelShading, LevelsOfATriangulatedModelAndNegativeValues) {
    ModelBuildArgs args = makeArgs({{500000, 6000000, -2}, {500010, 6000000, 2}, {500000, 6000010, 6}},
                                   {{1, 2, 3}}, SurveyVector{500005, 6000005, 2});
    args.shadingMode = 3;
    args.maxcol = 0x0000FF;
    args.mincol = 0xFF0000;
    args.d3ddev = scene.device;
    ASSERT_TRUE(model.BuildModel(std::move(args)));
    double maxcoord = 1E+38, mincoord = -1E+38;
    const auto radii = model.getRadii(maxcoord, mincoord, 10, 0, 0);
    EXPECT_DOUBLE_EQ(maxcoord, 6);  // the extent of the drawn vertices, as levels
    EXPECT_DOUBLE_EQ(mincoord, -2);
    EXPECT_FLOAT_EQ(radii[1], 0);  // a negative value has no size
    EXPECT_FLOAT_EQ(radii[2], 5);
    EXPECT_FLOAT_EQ(radii[3], 10);
    // The build coloured the device's vertices by their points.
    ASSERT_EQ(model.vertexBuffer().fvf(), ShadedVertexFVF);
    ShadedVertex v[3];
    model.vertexBuffer().chunks()[0]->GetData(0, sizeof v, 0, v);
    // Drawn as (2, 1, 3): levels 2, -2, 6 over the default range -2 to 6, blue to red.
    EXPECT_EQ(model.shadingColours().size(), 4u);
    EXPECT_EQ(v[0].diffuse, 0xFF800080u);
    EXPECT_EQ(v[1].diffuse, 0xFF0000FFu);
    EXPECT_EQ(v[2].diffuse, 0xFFFF0000u);
    EXPECT_FLOAT_EQ(v[1].x, model.vertices()[1].x);
}

TEST_F(ModelShading, NoShadingGivesEmptyArrays) {
    buildPoints(0);
    double a = 1, b = 0;
    EXPECT_TRUE(model.getColours(Red, Blue, 1, 0, 0).empty());
    EXPECT_TRUE(model.getRadii(a, b, 1, 0, 0).empty());
    EXPECT_TRUE(model.shadingColours().empty());
    EXPECT_EQ(model.vertexBuffer().fvf(), PlainVertexFVF);  // no surface has a texture
}

TEST_F(ModelShading, NoteValues) {
    buildPoints(4);
    EXPECT_EQ(model.NumberOfNotesColumns(), 1);
    const auto c = model.getColours(Red, Blue, 25, 0, 0);
    EXPECT_EQ(uint32_t(c[1]), 0xFF800080u);  // 12.5 of 0 to 25
    EXPECT_EQ(uint32_t(c[2]), 0xFF0000FFu);  // not a number: the minimum
    EXPECT_EQ(uint32_t(c[3]), 0xFFFF0000u);  // above the maximum
    EXPECT_EQ(uint32_t(c[0]), 0xFF0000FFu);  // no note: the minimum colour
    double maxcoord = 25, mincoord = 0;
    const auto r = model.getRadii(maxcoord, mincoord, 1, 0, 0);
    EXPECT_FLOAT_EQ(r[1], 62.5f);
    EXPECT_FLOAT_EQ(r[2], 0);
    EXPECT_FLOAT_EQ(r[3], 300);  // above the maximum t is 0: the value × 10
    float maxout = 0, minout = 0;
    model.maxAndMinNoteVals(maxout, minout);
    EXPECT_FLOAT_EQ(maxout, 30);
    EXPECT_FLOAT_EQ(minout, 7);
}

TEST_F(ModelShading, LevelColouredBuffer) {
    ModelBuildArgs args = makeArgs({{0, 0, 0}, {1, 0, 0}, {0, 1, 4}}, {{1, 2, 3}});
    args.d3ddev = scene.device;
    ASSERT_TRUE(model.BuildModel(std::move(args)));
    const auto buffer = model.shadedModel(Red, Blue);
    ASSERT_EQ(buffer->Length(), 3u * 16u);
    EXPECT_EQ(buffer->FVF(), uint32_t(D3DFVF_XYZ | D3DFVF_DIFFUSE));
    struct {
        float x, y, z;
        uint32_t c;
    } v[3];
    buffer->GetData(0, sizeof v, 0, v);
    EXPECT_EQ(v[0].c, 0xFF0000FFu);
    EXPECT_EQ(v[2].c, 0xFFFF0000u);

    KVRModel flat;
    ModelBuildArgs level = makeArgs({{0, 0, 0}, {1, 0, 0}, {0, 1, 0}}, {{1, 2, 3}});
    level.d3ddev = scene.device;
    ASSERT_TRUE(flat.BuildModel(std::move(level)));
    try {
        flat.shadedModel(Red, Blue);
        FAIL() << "a model without height has no level range";
    } catch (const kvr::rt::Error& e) {
        EXPECT_EQ(e.number(), kvr::rt::DivisionByZero);
    }
}

TEST_F(ModelShading, ReshadingInPlaceKeepsTheModelAndRemovingRestoresIt) {
    ModelBuildArgs args = makeArgs({{500000, 6000000, -2}, {500010, 6000000, 2}, {500000, 6000010, 6}},
                                   {{1, 2, 3}}, SurveyVector{500005, 6000005, 2});
    args.d3ddev = scene.device;
    ASSERT_TRUE(model.BuildModel(std::move(args)));
    const auto before = model.vertices();
    // The default ranges are survey values on every axis (the easting un-mirrored).
    struct Range {
        int32_t mode;
        bool known;
        double max, min;
    };
    for (const Range& r : {Range{1, true, 500010, 500000}, Range{2, true, 6000010, 6000000}, Range{3, true, 6, -2},
                           Range{0, false, 0, 0}, Range{4, false, 0, 0}}) {
        double hi = 0, lo = 0;
        EXPECT_EQ(model.shadingRange(r.mode, hi, lo), r.known) << r.mode;
        if (r.known) EXPECT_DOUBLE_EQ(hi, r.max) << r.mode;
        if (r.known) EXPECT_DOUBLE_EQ(lo, r.min) << r.mode;
    }

    ModelBuildArgs shade;
    shade.shadingMode = 3;
    shade.maxcol = 0x0000FF;
    shade.mincol = 0xFF0000;
    shade.maxcoord = 6;
    shade.mincoord = -2;
    model.reshade(shade);
    EXPECT_EQ(model.shadingMode(), 3);
    ASSERT_EQ(model.vertexBuffer().fvf(), ShadedVertexFVF);
    ShadedVertex v[3];
    model.vertexBuffer().chunks()[0]->GetData(0, sizeof v, 0, v);
    EXPECT_EQ(v[1].diffuse, 0xFF0000FFu);
    EXPECT_EQ(v[2].diffuse, 0xFFFF0000u);
    ASSERT_EQ(model.vertices().size(), before.size());
    EXPECT_FLOAT_EQ(model.vertices()[2].z, before[2].z);

    model.reshade(ModelBuildArgs{});
    EXPECT_EQ(model.shadingMode(), 0);
    EXPECT_TRUE(model.shadingColours().empty());
    EXPECT_EQ(model.vertexBuffer().fvf(), PlainVertexFVF);  // no surface has a texture
}
