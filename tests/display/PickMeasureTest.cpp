// Picking real models through a display, vertical exaggeration and all, the
// point-to-point measurement, and the levels of a model.
#include <gtest/gtest.h>

#include <cmath>

#include "D3DX8.h"
#include "DisplayModelServices.h"
#include "Direct3DDevice8.h"
#include "DisplayTestSupport.h"
#include "JobSettings.h"
#include "KVRModel.h"
#include "MeasurementReport.h"
#include "ModelBuildArgs.h"
#include "RtError.h"
#include "SurveyGridModel.h"
#include "TestSupport.h"

using namespace kvr::test;

namespace {

struct PickDisplay : DisplayFixture {
    DXDisplay& d = newDisplay();

    std::shared_ptr<KVRModel> add(ModelBuildArgs args) { return addToDisplay(d, std::move(args)); }

    D3DVECTOR pixelOf(const SurveyVector& p) { return kvr::test::pixelOf(d, p); }
    void click(const SurveyVector& p, int model = 1) {
        const D3DVECTOR px = pixelOf(p);
        d.Pnt2PntClick(model, px.x, px.y);
    }

    std::vector<MeasurementReport> shown;
    void watchReports() {
        MeasurementWindow::setShower([this](const MeasurementReport& r) { shown.push_back(r); });
    }
};

}  // namespace

TEST_F(PickDisplay, PicksWhereTheFrameDrawsWhateverTheVerticalScale) {
    add(surveyGrid(6, 40, 0.5));  // rising 5 per cell eastwards
    for (float scale : {1.0f, 3.0f}) {
        SCOPED_TRACE(scale);
        d.ModelVertScale = scale;
        d.AddRotation(2, 1, 0.3f, 0, 0.6f);  // seen from the side, so the scale moves the ground on screen
        d.setXPosition(2);
        d.RenderDisplay();
        // Points inside triangles (not on their edges), with their true levels.
        for (const auto& [e, n] : {std::pair{13.0, 14.0}, {27.5, 31.0}, {44.0, 52.0}}) {
            const SurveyVector p{E0 + 0.123 + e, N0 + 0.456 + n, 40 + 0.5 * e};
            const D3DVECTOR px = pixelOf(p);
            int32_t triangle = 0;
            int model = 0;
            const SurveyVector got = d.Pick(px.x, px.y, triangle, true, false, model);
            EXPECT_GE(triangle, 1);
            EXPECT_EQ(model, 1);
            EXPECT_TRUE(near(got, p, 2e-3)) << e << ", " << n;
        }
    }
}

TEST_F(PickDisplay, TheFirstModelHitDecidesUnlessEveryModelIsAsked) {
    add(surveyGrid(4, 0, 0));
    add(surveyGrid(4, 10, 0));  // model 2 above model 1: nearer the eye
    d.RenderDisplay();
    const SurveyVector at{E0 + 0.123 + 17, N0 + 0.456 + 12, 5};
    const D3DVECTOR px = pixelOf(at);
    int32_t triangle = 0;
    int model = 0;
    SurveyVector got = d.Pick(px.x, px.y, triangle, false, false, model);
    EXPECT_EQ(model, 1);
    EXPECT_NEAR(got.z, 0, 1e-3);
    triangle = 0;
    got = d.Pick(px.x, px.y, triangle, true, false, model);
    EXPECT_EQ(model, 2);
    EXPECT_NEAR(got.z, 10, 1e-3);
    EXPECT_GE(triangle, 1);

    // Beside every model: the plane through the origin's level; the caller's
    // triangle stays, the model number names the last model tried.
    triangle = -4;
    got = d.Pick(1, 1, triangle, true, false, model);
    EXPECT_EQ(triangle, -4);
    EXPECT_EQ(model, 2);
    EXPECT_NEAR(got.z, d.modelOrigin().z, 1e-3);
}

// Every model asked: the model number names the model of the nearest hit,
// whichever place it has in the list (not the last model examined).
TEST_F(PickDisplay, EveryModelAskedNamesTheModelOfTheNearestHit) {
    const struct {
        double first, second;  // levels of models 1 and 2
        int model;
    } cases[] = {{10, 0, 1}, {0, 10, 2}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.model);
        DXDisplay& two = newDisplay();
        addToDisplay(two, surveyGrid(4, c.first, 0));
        addToDisplay(two, surveyGrid(4, c.second, 0));
        two.RenderDisplay();
        const D3DVECTOR px = kvr::test::pixelOf(two, SurveyVector{E0 + 0.123 + 17, N0 + 0.456 + 12, 5});
        int32_t triangle = 0;
        int model = 0;
        const SurveyVector got = two.Pick(px.x, px.y, triangle, true, false, model);
        EXPECT_EQ(model, c.model);
        EXPECT_NEAR(got.z, 10, 1e-3);
    }
}

TEST_F(PickDisplay, APickOnAModelWithoutTrianglesFallsOnThePlane) {
    ModelBuildArgs points = surveyGrid(2, 7, 0);
    points.model.NumTri = 0;
    add(std::move(points));
    d.RenderDisplay();
    int32_t triangle = 0;
    int model = 0;
    const SurveyVector got = d.Pick(200, 150, triangle, true, false, model);
    EXPECT_EQ(triangle, 0);
    EXPECT_EQ(model, 1);
    EXPECT_NEAR(got.z, d.modelOrigin().z, 1e-3);
}

TEST_F(PickDisplay, PointToPointMeasuresBetweenTheNearestPointsOfTheSelectedModel) {
    watchReports();
    kvr::ScaleFactor = 2;
    add(surveyGrid(4, 40, 0.5));
    d.RenderDisplay();
    // Point 7 is (E0 + 10.123, N0 + 10.456, 45), point 19 (E0 + 30.123, N0 + 30.456, 55).
    const SurveyVector near7{E0 + 10.123 + 1.5, N0 + 10.456 + 1, 45.75};
    const SurveyVector near19{E0 + 30.123 - 1, N0 + 30.456 - 1.5, 54.5};

    // A click beside the models, or with a model number that names none, waits on.
    d.Pnt2PntClick(1, 1, 1);
    click(near7, 3);
    EXPECT_EQ(d.GotMeasurePt1, 0);

    click(near7);
    EXPECT_EQ(d.GotMeasurePt1, -1);
    EXPECT_EQ(d.measureLabel1, "P7");
    EXPECT_EQ(d.measurePt1, (SurveyVector{E0 + 10.123, N0 + 10.456, 45}));
    EXPECT_TRUE(shown.empty());
    d.Pnt2PntClick(1, 1, 1);  // a miss between the two clicks changes nothing
    EXPECT_EQ(d.GotMeasurePt1, -1);

    click(near19);
    EXPECT_EQ(d.GotMeasurePt1, 0);
    EXPECT_FALSE(d.measureLine());
    ASSERT_EQ(shown.size(), 1u);
    const MeasurementReport& r = shown[0];
    EXPECT_EQ(r.labels[0], "P7");
    EXPECT_EQ(r.labels[1], "P19");
    EXPECT_EQ(r.east[0], "500010.123");
    EXPECT_EQ(r.north[1], "6000030.456");
    EXPECT_EQ(r.level[1], "55.000");
    // Plan 20√2 = 28.284, halved by the scale factor; in space √(800 + 100).
    EXPECT_EQ(r.hzDist, "14.142");
    EXPECT_EQ(r.slopeDist, "30.000");
    EXPECT_EQ(r.bearing, "045'00'00.0");

    // In radians when the job says so.
    kvr::BearingFormat = 1;
    click(near19);
    click(near7);
    ASSERT_EQ(shown.size(), 2u);
    EXPECT_EQ(shown[1].bearing, "3.9269908");
    EXPECT_EQ(shown[1].labels[0], "P19");
}

TEST_F(PickDisplay, TheMeasuredPointsAreThoseOfTheSelectedModel) {
    watchReports();
    add(surveyGrid(4, 0, 0));
    ModelBuildArgs high = surveyGrid(4, 10, 0);
    for (int32_t i = 1; i <= high.model.NumPts; ++i) high.model.Labels[i] = "H" + std::to_string(i);
    add(std::move(high));
    d.RenderDisplay();
    click({E0 + 10.123, N0 + 10.456, 10}, 1);  // the pick hits model 1 first; model 1's points answer
    EXPECT_EQ(d.measureLabel1, "P7");
    click({E0 + 10.123, N0 + 20.456, 10}, 2);
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0].labels[1], "H12");
    EXPECT_EQ(shown[0].slopeDist, "14.142");  // 10 across and 10 up
}

TEST_F(PickDisplay, LevelsOfAModelByNumber) {
    add(surveyGrid(4, 40, 0.5));
    EXPECT_NEAR(d.ModelLevel(1, E0 + 20.123, N0 + 5), 50, 1e-9);
    EXPECT_NEAR(d.GetModelLevel(1, E0 + 20.123, N0 + 5), 50, 1e-9);
    EXPECT_EQ(d.ModelLevel(1, E0 - 5, N0), -999);
    EXPECT_NEAR(d.GetModelLevel(1, E0 - 5, N0), d.modelOrigin().z, 1e-3);
    EXPECT_EQ(errorNumberOf([&] { d.ModelLevel(2, E0, N0); }), 9);
    EXPECT_EQ(errorNumberOf([&] { d.GetModelLevel(0, E0, N0); }), 9);
}

TEST_F(PickDisplay, TheMeasurementLineFollowsThePointerFromTheFirstPointUntilTheSecond) {
    watchReports();
    struct Line : DisplayModelServices::MeasurementLine {
        int* drawn;
        void renderLine() override { ++*drawn; }
    };
    int built = 0, drawn = 0;
    D3DVECTOR from, to;
    DisplayModelServices::setLineBuilder([&](std::shared_ptr<Direct3DDevice8>, const D3DVECTOR& a, const D3DVECTOR& b) {
        ++built;
        from = a;
        to = b;
        auto line = std::make_shared<Line>();
        line->drawn = &drawn;
        return line;
    });
    add(surveyGrid(4, 40, 0.5));
    d.RenderDisplay();
    const SurveyVector near7{E0 + 10.123 + 1.5, N0 + 10.456 + 1, 45.75};
    const SurveyVector near19{E0 + 30.123 - 1, N0 + 30.456 - 1.5, 54.5};

    const D3DVECTOR p19 = pixelOf(near19);
    d.drawDragLine(1, p19.x, p19.y);  // no first point yet: nothing
    EXPECT_EQ(built, 0);
    click(near7);
    d.drawDragLine(1, p19.x, p19.y);
    ASSERT_EQ(built, 1);
    EXPECT_TRUE(near(from, d.toRelative(SurveyVector{E0 + 10.123, N0 + 10.456, 45}), 1e-3f));
    EXPECT_TRUE(near(to, d.toRelative(near19), 2e-3f));
    EXPECT_GE(drawn, 1);  // the frame drew it
    d.drawDragLine(1, 1, 1);  // off the models: the line keeps its end
    EXPECT_EQ(built, 1);
    EXPECT_TRUE(d.measureLine());

    click(near19);
    EXPECT_FALSE(d.measureLine());
    const int before = drawn;
    d.RenderDisplay();
    EXPECT_EQ(drawn, before);
}

TEST_F(PickDisplay, ChangeSurfaceMovesTheTriangleOfTheCurrentModelUnderThePixel) {
    const auto low = add(surveyGrid(4, 0, 0));
    const auto high = add(surveyGrid(4, 10, 0));  // in front of model 1 from above
    d.RenderDisplay();
    const D3DVECTOR px = pixelOf(SurveyVector{E0 + 0.123 + 13, N0 + 0.456 + 14, 0});
    auto frames = [&] { return dynamic_cast<RecordingDevice8&>(*d.MyD3DDevice()).count("Present"); };
    std::array<bool, 256> from{};
    struct Case {
        const char* name;
        int currentModel;
        bool surfaceOneTicked;
        bool moved;
        int lowOnFour, highOnFour;
    } cases[] = {
        {"its surface not ticked", 1, false, false, 0, 0},
        {"no model selected", 0, true, false, 0, 0},
        {"model 1 selected: model 1 changes, though model 2 is in front", 1, true, true, 1, 0},
        {"model 2 selected", 2, true, true, 1, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        DirectXMod::CurrentModel = c.currentModel;
        from[1] = c.surfaceOneTicked;
        const size_t before = frames();
        EXPECT_EQ(d.ChangeSurface(px.x, px.y, from, 4), c.moved);
        EXPECT_EQ(frames(), before + (c.moved ? 1 : 0));
        EXPECT_EQ(low->surfaces()[4].triangleCount, c.lowOnFour);
        EXPECT_EQ(high->surfaces()[4].triangleCount, c.highOnFour);
    }
    // The moved triangle, picked again, is on surface 4.
    DirectXMod::CurrentModel = 1;
    from = {};
    from[4] = true;
    EXPECT_TRUE(d.ChangeSurface(px.x, px.y, from, 2));
    EXPECT_EQ(low->surfaces()[4].triangleCount, 0);
    EXPECT_EQ(low->surfaces()[2].triangleCount, 1);
}
