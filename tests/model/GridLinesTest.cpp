// The grid draped over a model: lines at the spacing, strips broken at the
// ground that is left out, and the settings kept in the presentation file.
#include <gtest/gtest.h>

#include "GridLines.h"
#include "KVRModel.h"
#include "LIB_API.h"
#include "ModelServices.h"
#include "ModelTestSupport.h"
#include "PRESENT.h"

using namespace modeltest;
namespace fs = std::filesystem;

namespace {

class Grid : public ModelTest {
protected:
    // A w x h metre model of unit squares at survey-size coordinates, level
    // 10 + easting offset / 10; the triangles of `leftOut` carry flag 0.
    void build(int w, int h, std::vector<int32_t> leftOut = {}) {
        ModelBuildArgs args = gridModel(w, h, 1, 0, origin);
        for (int32_t i = 1; i <= args.model.NumPts; ++i) args.model.Z[i] = 10 + (args.model.X[i] - origin.x) / 10;
        for (int32_t t : leftOut) args.model.EdCon[t] = 0;
        args.d3ddev = scene.device;
        ASSERT_TRUE(model.BuildModel(std::move(args)));
    }
    GridLineSet lines(double spacing) {
        const GridModel m{model.pointX(),        model.pointY(),      model.pointZ(),      model.triangleVertices(),
                          model.triangleFlags(), model.triangleCount(), model.centre(), model.MinimumCoord(),
                          model.MaximumCoord()};
        return makeGridLines(m, spacing);
    }
    // The survey easting, northing and level of vertex i.
    std::array<double, 3> at(const GridLineSet& g, size_t i) {
        const LitVertex& v = g.vertices[i];
        return {model.centre().x - v.x, model.centre().y + v.y, model.centre().z + v.z};
    }

    const SurveyVector origin{500000, 6000000, 0};
    RecordingScene scene;
    KVRModel model;
};

TEST_F(Grid, LinesStartAtTheSmallestEastingAndNorthingEverySpacing) {
    build(12, 7);
    const GridLineSet g = lines(5);
    // Eastings +0, +5, +10 (7 m long), northings +0, +5 (12 m long); each
    // runs along the squares' edges, with a vertex at every point it meets.
    ASSERT_EQ(g.stripLengths, (std::vector<int32_t>{8, 8, 8, 13, 13}));
    const struct {
        size_t vertex;
        double e, n;
    } cases[] = {{0, 0, 0}, {7, 0, 7}, {8, 5, 0}, {16, 10, 0}, {23, 10, 7}, {24, 0, 0}, {36, 12, 0}, {37, 0, 5}};
    for (const auto& c : cases) {
        const auto p = at(g, c.vertex);
        EXPECT_NEAR(p[0], origin.x + c.e, 1e-3) << c.vertex;
        EXPECT_NEAR(p[1], origin.y + c.n, 1e-3) << c.vertex;
        EXPECT_NEAR(p[2], 10 + c.e / 10, 1e-3) << c.vertex;  // on the ground
    }
    EXPECT_EQ(g.vertices[3].nx, 0);
    EXPECT_EQ(g.vertices[3].tu, 0);
}

TEST_F(Grid, ALineAcrossLeftOutGroundIsBrokenThere) {
    // Both triangles of the square (2,0)-(3,1) left out: the northing line at
    // +0 runs 0..2 and 3..4; the easting line at +0 misses nothing.
    build(4, 2, {5, 6});
    const GridLineSet g = lines(5);
    ASSERT_EQ(g.stripLengths, (std::vector<int32_t>{3, 3, 2}));
    EXPECT_NEAR(at(g, 5)[0], origin.x + 2, 1e-3);  // end of the first strip
    EXPECT_NEAR(at(g, 6)[0], origin.x + 3, 1e-3);  // start of the second
}

TEST_F(Grid, AModelSmallerThanOneCellAndSpacingsNotAboveZero) {
    build(1, 1);
    for (double spacing : {5.0, 0.0, -2.0}) {
        const GridLineSet g = lines(spacing);
        // The lines along the smallest easting and northing, on the boundary.
        EXPECT_EQ(g.stripLengths, (std::vector<int32_t>{2, 2})) << spacing;
    }
    model.setShowGrid(true);
    EXPECT_TRUE(model.gridBuilt());
    EXPECT_TRUE(kvr::test::ui().shown().empty());
}

TEST_F(Grid, ShownGridIsDrawnAsLineStripsAndHiddenNot) {
    build(4, 2);
    const auto strips = [&] {
        scene.device->BeginScene();
        scene.device->SetVertexShader(LitVertexFVF);
        scene.device->clearCalls();
        model.render();
        scene.device->EndScene();
        int n = 0;
        for (const auto& c : scene.device->calls())
            if (c.name == "DrawPrimitive" && c.args.size() > 0 && c.args[0] == double(D3DPT_LINESTRIP)) ++n;
        return n;
    };
    EXPECT_EQ(strips(), 0);
    model.setShowGrid(true);
    EXPECT_EQ(strips(), 2);  // the lines at the smallest easting and northing
    model.setShowGrid(false);
    EXPECT_EQ(strips(), 0);
}

TEST_F(Grid, SpacingAndVisibilityGoIntoThePresentationFileAndSurviveItsSave) {
    kvr::test::TempDir dir;
    build(4, 2);
    const fs::path gpf = dir.path() / "ground.gpf";
    kvr::test::writeBytes(gpf, "points");
    kvr::test::writeBytes(dir.path() / "ground.PRS", ";Presentation File - FORMAT V1.0\r\n\r\n[Layers]\r\n");
    model.setModelname(gpf.string());
    model.setGridSpacing(2.5f);
    model.setShowGrid(true);
    const std::string prs = (dir.path() / "ground.PRS").string();
    EXPECT_EQ(LIB_API::getIniString("grid", "size", prs, "Not Found", 1024), "2.5");
    EXPECT_EQ(LIB_API::getIniString("grid", "show", prs, "Not Found", 1024), "True");
    PRESENT::PresentationData d;
    ASSERT_TRUE(PRESENT::ReadPresentationFile(prs, d));
    EXPECT_EQ(d.carried, (std::vector<PRESENT::CarriedSection>{{"[grid]", {"size=2.5", "show=True"}}}));
    EXPECT_TRUE(kvr::test::ui().shown().empty());  // the grid lines do not reach the layer parser

    // A model whose file does not exist writes nothing.
    model.setModelname((dir.path() / "other.gpf").string());
    model.setGridSpacing(4);
    EXPECT_FALSE(fs::exists(dir.path() / "other.PRS"));
}

}  // namespace
