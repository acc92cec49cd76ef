// The model's lookups: definition names by code, and feature objects at a
// position, with their tolerances and model-frame conversion.
#include <gtest/gtest.h>

#include "D3DX8.h"
#include "FeatureCodeMatch.h"
#include "FeatureDefs.h"
#include "KVRModel.h"
#include "KVRPointFeature.h"
#include "KVRPolyLine.h"
#include "ModelTestSupport.h"

using namespace modeltest;

namespace {

// Each test gets a 2 by 2 grid model at survey origin 500000, 6000000, level 10, built on a
// recording device; the helpers add features straight into the model's point and line lists.
class FeatureQueries : public ModelTest {
protected:
    void SetUp() override {
        ModelTest::SetUp();
        ModelBuildArgs args = gridModel(2, 2, 1, 0, SurveyVector{500000, 6000000, 10});
        args.d3ddev = scene.device;
        args.d3dx = std::make_shared<D3DX8>();
        // An ASSERT in SetUp stops the test before its body runs, so no test works on a model that
        // failed to build.
        ASSERT_TRUE(model.BuildModel(std::move(args)));
    }
    // A point feature at the survey position with the code.
    std::shared_ptr<KVRPointFeature> point(const std::string& code, SurveyVector at) {
        auto f = std::make_shared<KVRPointFeature>();
        f->FieldCode = code;
        // Survey positions go into the model frame about model.centre(); the box test below shows
        // that frame's x is the centre easting minus the easting, so x runs opposite to easting.
        const D3DVECTOR p = ModelFrame::toModel(model.centre(), at);
        f->moveto(p.x, p.y, p.z);
        model.pointFeatures.push_back(f);
        return f;
    }
    std::shared_ptr<KVRPolyLine> line(const std::string& code, const std::vector<SurveyVector>& at) {
        // The leading zero fills index 0, so the survey points sit at indices 1 to at.size().
        std::vector<double> x{0}, y{0}, z{0};
        for (const auto& s : at) {
            const D3DVECTOR p = ModelFrame::toModel(model.centre(), s);
            x.push_back(p.x), y.push_back(p.y), z.push_back(p.z);
        }
        auto l = std::make_shared<KVRPolyLine>();
        l->BuildPolyLine(scene.device, nullptr, 0, nullptr, x, y, z, 1, int32_t(at.size()), false);
        l->FieldCode = code;
        model.lineFeatures.push_back(l);
        return l;
    }
    RecordingScene scene;
    KVRModel model;
};

FeatFile::PointFeatureDef pointDef(const char* code, int queries, const char* ref) {
    FeatFile::PointFeatureDef d;
    d.Code = code, d.QueryCount = queries, d.CodeReference = ref;
    return d;
}

}  // namespace

// "?" takes exactly one character, "#" one digit, "*" any run including none, and "[...]" one of a
// list or range, negated by "!". An unclosed bracket never matches, case counts, and an empty
// pattern matches only empty text.
TEST(FeatureCodePattern, MatchesLikeAPatternWithMarksDigitsAndLists) {
    const struct {
        const char *text, *pattern;
        bool match;
    } cases[] = {
        {"mh12", "mh??", true},   {"mh123", "mh??", false}, {"mh1", "mh??", false},    {"k7", "k#", true},
        {"kx", "k#", false},      {"kerb", "k*", true},     {"k", "k*", true},         {"b", "[abc]", true},
        {"d", "[a-c]", false},    {"d", "[!abc]", true},    {"a", "[abc", false},      {"MH", "mh", false},
        {"tree", "tr*e", true},   {"", "*", true},          {"x", "", false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(FeatureCodeMatch::likeMatch(c.text, c.pattern), c.match) << c.text << " ~ " << c.pattern;
    // The string holds 12 characters with an embedded NUL; norm drops everything from the NUL,
    // trims the spaces and lowercases, leaving "kerb".
    EXPECT_EQ(FeatureCodeMatch::norm(std::string("  KeRb \0junk", 12)), "kerb");
}

TEST_F(FeatureQueries, DefCodeTakesTheFirstPointThenLineDefinition) {
    using namespace FeatFile;
    // Row 0 of each table stays empty, so definitions count from 1.
    PointFeatureDefs = {{}, pointDef("MH", 2, "Manhole"), pointDef("TR", 0, "Tree"), pointDef("MH12", 0, "Later")};
    PointFeatureDefCount = 3;
    LineFeatureDefs.assign(3, {});
    LineFeatureDefs[1].Code = "TR", LineFeatureDefs[1].LineStyle = "Hedge";
    LineFeatureDefs[2].Code = "KB", LineFeatureDefs[2].HashCount = 1, LineFeatureDefs[2].LineStyle = "Kerb";
    LineFeatureDefCount = 2;
    const struct {
        const char *code, *expected;
    } cases[] = {
        {"MH12/A", "manhole"}, {"mh12", "manhole"}, {"MH123", ""}, {" tr ", "tree"},
        {"KB7", "kerb"},       {"KBXY", ""},        {"ZZ", ""},    {"", ""},
    };
    for (const auto& c : cases) EXPECT_EQ(model.getDefCode(c.code), c.expected) << c.code;
}

// Points exactly 0.01 away are not found, so the tolerance is strictly less than a hundredth.
TEST_F(FeatureQueries, FeaturesAtAPositionWithinAHundredth) {
    const double e = 500001, n = 6000001, z = 11;
    const auto near = point("TREE", {e + 0.009, n, z});
    point("TREE", {e, n + 0.01, z});                 // exactly 0.01 away: not found
    point("LAMP", {e + 5, n, z});                    // elsewhere
    // The third vertex returns to the first, so the kerb starts and finishes at the query
    // position.
    const auto kerb = line("KERB", {{e, n, z}, {e + 3, n, z}, {e, n, z}});  // closed: start and finish here
    const auto wall = line("WALL", {{e - 3, n, z}, {e, n - 0.009, z}});

    EXPECT_EQ(model.getFeature({e, n, z}, " tree "), near);
    EXPECT_EQ(model.getFeature({e + 3, n, z}, "kerb"), kerb);  // through a middle vertex
    EXPECT_EQ(model.getFeature({e, n, z}, "LAMP"), nullptr);
    // Asking 0.01 east of the lamp misses it, like the tree at exactly 0.01.
    EXPECT_EQ(model.getFeature({e + 5.01, n, z}, "LAMP"), nullptr);

    // The expected order is the point first, then the lines in the order they were added; the wall
    // counts because its end vertex is 0.009 south.
    const auto stuff = model.getStuff({e, n, z});
    ASSERT_EQ(stuff.size(), 3u);
    EXPECT_EQ(stuff[0], near);
    EXPECT_EQ(stuff[1], kerb);
    EXPECT_EQ(stuff[2], wall);
    EXPECT_TRUE(model.getStuff({e + 100, n, z}).empty());
}

// The box is 0.5 each way: A at +0.5 east lies on its face and is left out, while B at +0.25,
// +0.25 lies inside. With 0.2, B falls outside too.
TEST_F(FeatureQueries, PointFeatureInABoxExcludesItsFaces) {
    const double e = 500001, n = 6000001, z = 11;
    point("A", {e + 0.5, n, z});
    const auto b = point("B", {e + 0.25, n + 0.25, z});
    D3DVECTOR frame{};
    EXPECT_EQ(model.findPointFeature({e, n, z}, 0.5f, &frame), b);
    EXPECT_EQ(model.findPointFeature({e, n, z}, 0.2f), nullptr);
    const SurveyVector c = model.centre();
    EXPECT_FLOAT_EQ(frame.x, float(c.x - e));
    EXPECT_FLOAT_EQ(frame.y, float(n - c.y));
    EXPECT_FLOAT_EQ(frame.z, float(z - c.z));
}

// ---- New textures for the features of one code ----

#include <QImage>

namespace {

FeatFile::LineFeatureDef lineDef(const char* code, int queries) {
    FeatFile::LineFeatureDef d;
    d.Code = code, d.QueryCount = queries;
    return d;
}

}  // namespace

// For each code the test gives the definition row expected to take the picture, and the path it
// should store, which is the full path under texturePath.
TEST_F(FeatureQueries, RefreshTexturesChoosesTheDefinitionAndGivesItsFeaturesThePicture) {
    using namespace FeatFile;
    QImage(4, 4, QImage::Format_RGB32).save(QString::fromStdString((support / "brick.bmp").string()));
    model.texturePath = support.str();
    const std::string brick = (support / "brick.bmp").string();
    const struct {
        const char* code;
        std::string texture;
        int line, point;  // the definition expected to change (0 none)
        std::string stored;
    } cases[] = {
        {"MH12", "brick.bmp", 2, 0, brick},   // the longer wildcard code wins
        {"MH99", brick, 1, 0, brick},         // only MH fits; a full path
        {"MH1", "brick.bmp", 2, 0, brick},    // exact
        {"TR", "brick.bmp", 3, 0, brick},     // a line as well as a point: the line
        {"LP7", "brick.bmp", 0, 2, brick},    // a point through its wildcard suffix
        {"LP7", "", 0, 2, ""},                // taken away
        {"LP7", "missing.jpg", 0, 0, ""},     // a picture that is not there changes nothing
        {"ZZ", "brick.bmp", 0, 0, ""},        // no definition
    };
    // Tables and features are rebuilt for each case so that no change carries into the next.
    // Features are tied to rows by LineIndex and PointIndex, not by their code, so only those on
    // the changed row may get a texture.
    for (const auto& c : cases) {
        LineFeatureDefs = {{}, lineDef("MH", 2), lineDef("MH1", 1), lineDef("TR", 0)};
        LineFeatureDefCount = 3;
        PointFeatureDefs = {{}, pointDef("TR", 0, "Tree"), pointDef("LP", 1, "Lamp")};
        PointFeatureDefCount = 2;
        model.lineFeatures.clear();
        model.pointFeatures.clear();
        std::vector<std::shared_ptr<KVRPolyLine>> lines;
        for (int16_t i = 1; i <= 3; ++i) (lines.emplace_back(line("X", {{500000, 6000000, 10}, {500001, 6000000, 10}})))->LineIndex = i;
        std::vector<std::shared_ptr<KVRPointFeature>> points;
        for (int16_t i = 1; i <= 2; ++i) (points.emplace_back(point("X", {500000, 6000000, 10})))->PointIndex = i;

        // The texture name is passed by reference and, when a row changes, comes back as the
        // stored full path.
        std::string texture = c.texture;
        EXPECT_EQ(model.refreshTextures(c.code, texture), c.line || c.point) << c.code << " " << c.texture;
        for (int i = 1; i <= 3; ++i) {
            const bool changed = i == c.line;
            EXPECT_EQ(LineFeatureDefs[size_t(i)].Texture, changed ? c.stored : "") << c.code << " line " << i;
            EXPECT_EQ(lines[size_t(i) - 1]->texture != nullptr, changed && !c.stored.empty()) << c.code;
        }
        for (int i = 1; i <= 2; ++i) {
            const bool changed = i == c.point;
            EXPECT_EQ(PointFeatureDefs[size_t(i)].Texture, changed ? c.stored : "") << c.code << " point " << i;
            EXPECT_EQ(points[size_t(i) - 1]->texture != nullptr, changed && !c.stored.empty()) << c.code;
        }
        if (c.line || c.point) EXPECT_EQ(texture, c.stored);
    }
}

TEST_F(FeatureQueries, RefreshOfPointAndLineAttributesTouchesOnlyItsCode) {
    using namespace FeatFile;
    QImage(4, 4, QImage::Format_RGB32).save(QString::fromStdString((support / "leaf.bmp").string()));
    model.texturePath = support.str();
    const std::string leaf = (support / "leaf.bmp").string();
    // Two point rows share the code TR with different suffix counts; both are expected to change.
    PointFeatureDefs = {{}, pointDef("TR", 0, "Tree"), pointDef("TR", 1, "Shrub"), pointDef("LP", 0, "Lamp")};
    PointFeatureDefCount = 3;
    LineFeatureDefs = {{}, lineDef("MH", 2), lineDef("MH1", 1)};
    LineFeatureDefCount = 2;
    const auto tree = point(" tr ", {500000, 6000000, 10});
    const auto lamp = point("LP", {500000, 6000000, 10});
    // The lamp is resized to 3 so that its unchanged height shows it was not touched.
    lamp->resize(3, 3);

    std::string texture = "leaf.bmp";
    // The arguments after the texture are expected to become the tree's style 1, height 4 and
    // width 2. The tree's code " tr " still matches after trimming.
    ASSERT_TRUE(model.refreshPointFeatures("TR", texture, 1, 4, 2));
    EXPECT_EQ(texture, leaf);
    EXPECT_TRUE(tree->texture);
    EXPECT_EQ(tree->style(), 1);
    EXPECT_FLOAT_EQ(tree->height(), 4);
    EXPECT_FLOAT_EQ(tree->width(), 2);
    EXPECT_FLOAT_EQ(lamp->height(), 3);  // another code
    EXPECT_EQ(PointFeatureDefs[1].Texture, leaf);
    EXPECT_EQ(PointFeatureDefs[2].Texture, leaf);  // every exact code, the suffix not looked at
    EXPECT_FLOAT_EQ(PointFeatureDefs[2].SizeY, 2);
    EXPECT_EQ(PointFeatureDefs[3].Texture, "");
    texture = "gone.bmp";
    // A picture that cannot be found fails and leaves the earlier texture in place.
    EXPECT_FALSE(model.refreshPointFeatures("TR", texture, 0, 1, 1));
    EXPECT_EQ(PointFeatureDefs[1].Texture, leaf);

    const auto manhole = line("MH12", {{500000, 6000000, 10}, {500004, 6000000, 10}});
    manhole->LineIndex = 2;
    const auto other = line("MH", {{500000, 6000000, 10}, {500004, 6000000, 10}});
    other->LineIndex = 1;
    // MH12 picks row 2 (MH1?), so only the feature with LineIndex 2 takes the new height and
    // scaling; the MH feature on row 1 keeps height 1.
    ASSERT_TRUE(model.refreshLineFeatures("MH12", "leaf.bmp", 2.5f, true));
    EXPECT_EQ(LineFeatureDefs[2].Texture, leaf);
    EXPECT_FLOAT_EQ(LineFeatureDefs[2].Height, 2.5f);
    EXPECT_TRUE(LineFeatureDefs[2].ScaleToNext);
    EXPECT_EQ(LineFeatureDefs[1].Texture, "");
    EXPECT_FLOAT_EQ(manhole->Height(), 2.5f);
    EXPECT_TRUE(manhole->scaledToNext());
    EXPECT_FLOAT_EQ(other->Height(), 1);
    EXPECT_FALSE(model.refreshLineFeatures("ZZ", "leaf.bmp", 1, false));
}
