// The nearest surveyed point, the ring that marks a point, and the terrain
// level of a model.
#include <gtest/gtest.h>

#include "D3DX8.h"
#include "KVRMesh.h"
#include "KVRModel.h"
#include "ModelTestSupport.h"
#include "ModelViewer.h"

using namespace modeltest;

namespace {

class ModelNearest : public ModelTest {
protected:
    void build(ModelBuildArgs args) {
        args.d3ddev = scene.device;
        args.d3dx = d3dx;
        ASSERT_TRUE(model.BuildModel(std::move(args)));
    }
    RecordingScene scene;
    std::shared_ptr<D3DX8> d3dx = std::make_shared<D3DX8>();
    KVRModel model;
};

}  // namespace

TEST_F(ModelNearest, FindsTheNearestLevelledPointInPlan) {
    // Points at survey size: 1 and 2 equally far from the asked position, 3
    // nearer but without a level, 4 within 0.0004 of it, 5 exactly on it.
    const double e = 500000, n = 6000000;
    ModelBuildArgs args = makeArgs({{e + 1, n, 10.125},
                                    {e - 1, n, 11},
                                    {e + 0.5, n, -999},
                                    {e + 5.0004, n + 5, 12.5},
                                    {e + 5, n + 5, 13}},
                                   {}, SurveyVector{e, n, 0});
    args.model.Labels[1] = std::string("  KERB1 TREE\0junk", 17);
    build(std::move(args));

    SurveyVector p{-1, -1, -1};
    std::string code = "unchanged";
    ASSERT_TRUE(model.GetNearestPt(e, n, 0, p, code));
    EXPECT_EQ(p.x, e + 1);  // the lower number of two equally near; 3 has no level
    EXPECT_EQ(p.y, n);
    EXPECT_EQ(p.z, 10.125);
    EXPECT_EQ(code, "KERB1 TREE");  // cut at the NUL and trimmed

    // A point within 0.0005 ends the search, though a later one lies exactly there.
    ASSERT_TRUE(model.GetNearestPt(e + 5, n + 5, 0, p, code));
    EXPECT_EQ(p.x, e + 5.0004);  // millimetres kept at a northing of millions
    EXPECT_EQ(code, "P4");
}

TEST_F(ModelNearest, NoLevelledPointFindsNothingAndChangesNothing) {
    build(makeArgs({{0, 0, -999}, {1, 1, -999}, {2, 0, -999}}, {}));
    SurveyVector p{7, 8, 9};
    std::string code = "as given";
    EXPECT_FALSE(model.GetNearestPt(0, 0, 0, p, code));
    EXPECT_EQ(p, (SurveyVector{7, 8, 9}));
    EXPECT_EQ(code, "as given");
    KVRModel empty;
    EXPECT_FALSE(empty.GetNearestPt(0, 0, 0, p, code));
}

TEST_F(ModelNearest, TheRingIsSizedByItsDistanceFromTheEyeAndReplacedEachTime) {
    build(gridModel(4, 4, 1, 0, SurveyVector{500000, 6000000, 20}));  // centre (500002, 6000002, 20)
    // The eye 300 east, 400 up from the point, in the model frame (x mirrored).
    ModelViewer::setCurrentEyeSource([] { return std::optional<D3DVECTOR>(D3DVECTOR{-301, 1, 401}); });
    model.HighLightPoint(SurveyVector{500003, 6000003, 21});
    ASSERT_TRUE(model.highlightMesh);
    EXPECT_TRUE(model.highlightShown);
    const std::shared_ptr<KVRMesh> first = model.highlightMesh;
    // Distance 500: scale 2, at the point's model-frame position (−1, 1, 1).
    const D3DMATRIX& m = model.highlightMatrix;
    EXPECT_NEAR(m(0, 0), 2, 1e-5);
    EXPECT_NEAR(m(1, 1), 2, 1e-5);
    EXPECT_NEAR(m(2, 2), 2, 1e-5);
    EXPECT_NEAR(m(3, 0), -1, 1e-5);
    EXPECT_NEAR(m(3, 1), 1, 1e-5);
    EXPECT_NEAR(m(3, 2), 1, 1e-5);
    const D3DMATERIAL8 white = first->materials(0);
    EXPECT_EQ(first->numSubsets(), 1);
    EXPECT_EQ(white.Diffuse.r, 1);
    EXPECT_EQ(white.Ambient.b, 1);
    EXPECT_EQ(white.Specular.r, 0);

    auto drawnRings = [&] {
        auto& d = *scene.device;
        if (!d.inScene()) d.BeginScene();
        d.SetVertexShader(LitVertexFVF);
        d.clearCalls();
        model.render();
        return d.count("DrawSubset");
    };
    EXPECT_GT(drawnRings(), 0u);
    model.HighLightPoint(SurveyVector{500001, 6000001, 20});
    EXPECT_NE(model.highlightMesh, first);
    model.removeHighlight();
    EXPECT_EQ(drawnRings(), 0u);
    model.removeHighlight();  // again: nothing more to do
    EXPECT_FALSE(model.highlightShown);
}

TEST_F(ModelNearest, AMarkerNeedsADisplayToSizeItByItsEye) {
    build(gridModel(2, 2));
    EXPECT_EQ(kvr::test::errorNumberOf([&] { model.HighLightPoint(SurveyVector{1, 1, 0}); }), 5);
    EXPECT_FALSE(model.highlightShown);
}

TEST_F(ModelNearest, LevelsInsideAndOutsideTheModel) {
    // A plane rising 1 in 10 eastwards at survey size, centre level 30.
    ModelBuildArgs args = gridModel(4, 4, 1, 0, SurveyVector{500000, 6000000, 0});
    for (int32_t i = 1; i <= args.model.NumPts; ++i) args.model.Z[i] = (args.model.X[i] - 500000) / 10;
    args.midCoord.z = 30;
    build(std::move(args));
    EXPECT_NEAR(model.ModelHeight(500002.5, 6000001.25), 0.25, 1e-9);
    EXPECT_NEAR(model.ModelLevel(500002.5, 6000001.25), 0.25, 1e-9);
    EXPECT_EQ(model.ModelHeight(500010, 6000001), -999);
    EXPECT_EQ(model.ModelLevel(500010, 6000001), 30);
}
