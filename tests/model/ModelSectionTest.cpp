// The profile a model keeps of its section along a design string: chainages,
// levels, gaps and colours from the crossings the registered cut gives.
#include <gtest/gtest.h>

#include "D3DX8.h"
#include "KVRModel.h"
#include "ModelLongSection.h"
#include "ModelTestSupport.h"

using namespace modeltest;

namespace {

struct Hit {
    double x, y, z;
};

class ModelSection : public ModelTest {
protected:
    // Hands `hits` (offset by the grid's origin) to every cut; remembers the slot asked for.
    void cutGives(std::vector<Hit> hits) {
        ModelLongSection::setCutter([this, hits](int slot, const kvr::PagedArray<double>&,
                                                 const kvr::PagedArray<double>&, const kvr::PagedArray<double>&,
                                                 const kvr::PagedArray3<int32_t>&, const kvr::PagedArray3<int32_t>&,
                                                 const kvr::PagedArray<int16_t>&, int32_t, int32_t,
                                                 kvr::PagedArray<double>& X, kvr::PagedArray<double>& Y,
                                                 kvr::PagedArray<double>& Z, int32_t& n) {
            askedSlot = slot;
            n = 0;
            for (const Hit& h : hits) {
                ++n;
                X[n] = origin.x + h.x;
                Y[n] = origin.y + h.y;
                Z[n] = h.z;
            }
        });
    }
    // A 4 × 1 grid of unit squares: triangle 1 (under x 0..1, y 0.25) on
    // surface 0, triangle 3 (x 1..2) on surface 2, triangle 5 (x 2..3) flag 0.
    void build() {
        ModelBuildArgs args = gridModel(4, 1, 1, 0, origin);
        args.model.EdLayers[1] = 0;
        args.model.EdLayers[3] = 2;
        args.model.EdCon[5] = 0;
        args.LayerFillColours[2] = 0x00FF00;
        args.d3ddev = scene.device;
        args.d3dx = std::make_shared<D3DX8>();
        ASSERT_TRUE(model->BuildModel(std::move(args)));
        model->setFilColour(0, 0x112233);
    }
    struct Out {
        double lowX = -5, lowY = -5, highX = -5, highY = -5;
        int32_t numHits = -5;
    };
    Out section(double sx, double sy) {
        Out o;
        model->CalcSection(3, o.lowX, o.lowY, o.highX, o.highY, origin.x + sx, origin.y + sy, o.numHits, {});
        return o;
    }

    SurveyVector origin;
    int askedSlot = -1;
    RecordingScene scene;
    std::unique_ptr<KVRModel> model = std::make_unique<KVRModel>();
};

}  // namespace

TEST_F(ModelSection, ChainagesLevelsGapsAndColoursAlongTheCrossings) {
    for (SurveyVector o : {SurveyVector{0, 0, 0}, SurveyVector{500000, 6000000, 0}}) {
        SCOPED_TRACE(o.x);
        origin = o;
        model = std::make_unique<KVRModel>();
        build();
        // The last segment runs off the model (x 3 to 6).
        cutGives({{0, 0.25, 1}, {1, 0.25, 2.5}, {2, 0.25, -1}, {3, 0.25, 4}, {6, 0.25, 5}});
        const Out out = section(-1, 0.25);
        EXPECT_EQ(askedSlot, 3);
        EXPECT_EQ(out.numHits, 5);
        EXPECT_DOUBLE_EQ(out.lowX, 1);  // chainage from the given start point
        EXPECT_DOUBLE_EQ(out.highX, 7);
        EXPECT_DOUBLE_EQ(out.lowY, -1);
        EXPECT_DOUBLE_EQ(out.highY, 5);
        ASSERT_EQ(model->sectionHitCount(), 5);
        const std::vector<double> chainages{0, 1, 2, 3, 4, 7}, levels{0, 1, 2.5, -1, 4, 5};
        for (size_t i = 1; i <= 5; ++i) {
            EXPECT_NEAR(model->sectionChainages()[i], chainages[i], 1e-9) << i;
            EXPECT_EQ(model->sectionLevels()[i], levels[i]) << i;
        }
        // Segment 2 over surface 0, 3 over surface 2, 4 over a flag-0
        // triangle, 5 off the model (read as triangle 0: surface 0).
        EXPECT_EQ(model->sectionGaps(), (std::vector<bool>{false, false, false, false, true, true}));
        EXPECT_EQ(model->sectionColours()[1], 0);
        EXPECT_EQ(model->sectionColours()[2], 0x112233);
        EXPECT_EQ(model->sectionColours()[3], 0x00FF00);
        EXPECT_EQ(model->sectionColours()[5], 0x112233);
    }
}

TEST_F(ModelSection, OneCrossingGivesItsOwnRangesAndNoCrossingLeavesTheOutputs) {
    build();
    cutGives({{0.5, 0.25, 7}});
    Out out = section(0, 0.25);
    EXPECT_EQ(out.numHits, 1);
    EXPECT_DOUBLE_EQ(out.lowX, 0.5);
    EXPECT_DOUBLE_EQ(out.highX, 0.5);
    EXPECT_DOUBLE_EQ(out.lowY, 7);
    EXPECT_DOUBLE_EQ(out.highY, 7);

    cutGives({});
    out = section(0, 0.25);
    EXPECT_EQ(out.numHits, -5);
    EXPECT_EQ(out.lowX, -5);
    EXPECT_EQ(out.highY, -5);
    EXPECT_EQ(model->sectionHitCount(), 0);  // the earlier profile is gone

    // With no cut registered a section finds nothing.
    ModelLongSection::setCutter(nullptr);
    out = section(0, 0.25);
    EXPECT_EQ(out.numHits, -5);
}
