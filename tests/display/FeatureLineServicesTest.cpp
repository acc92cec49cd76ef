// The measurement and drag line drawn as a flat, black feature line through
// the display's line seam, and the display's feature sort reaching the model.
#include <gtest/gtest.h>

#include "DXDisplay.h"
#include "DisplayModelServices.h"
#include "DisplayTestSupport.h"
#include "FeatureLineServices.h"
#include "KVRModel.h"
#include "KVRPointFeature.h"

using namespace kvr::test;

namespace {

using FeatureLineDisplay = DisplayFixture;

TEST_F(FeatureLineDisplay, TheMeasurementLineIsAFlatBlackLineBetweenItsPoints) {
    // Registration comes first in both tests, so that the DisplayModelServices calls below reach
    // the feature-line code.
    FeatureLineServices::registerWithDisplay();
    DXDisplay& d = newDisplay();
    RecordingDevice8& device = this->device(DirectXMod::DisplayCount);
    auto line = DisplayModelServices::buildLine(d.MyD3DDevice(), D3DVECTOR{1, 2, 3}, D3DVECTOR{4, 6, 3});
    ASSERT_TRUE(line);
    // The scene is opened and the lit vertex format set before the log is cleared, so only the
    // line's own calls remain: one line strip of one segment between the two points.
    device.BeginScene();
    device.SetVertexShader(LitVertexFVF);
    device.clearCalls();
    line->renderLine();
    const auto draws = device.callsNamed("DrawPrimitiveUP");
    ASSERT_EQ(draws.size(), 1u);
    EXPECT_EQ(draws[0].args[0], D3DPT_LINESTRIP);
    EXPECT_EQ(draws[0].args[1], 1);
    // Red plus green at zero with alpha at one is how black and opaque is checked here; blue is
    // not checked.
    EXPECT_FLOAT_EQ(draws[0].state->material.Diffuse.r + draws[0].state->material.Diffuse.g, 0);
    EXPECT_FLOAT_EQ(draws[0].state->material.Diffuse.a, 1);
    EXPECT_EQ(device.count("DrawPrimitive"), 0u) << "no picture, no ribbon";
}

TEST_F(FeatureLineDisplay, TheDisplaySortsItsModelsPointFeatures) {
    FeatureLineServices::registerWithDisplay();
    KVRModel model;
    // Features at x 1 and 5 are added in order 0, 1; sorted from the origin the order becomes {1,
    // 0}, the farther feature first.
    for (float x : {1.0f, 5.0f}) {
        auto f = std::make_shared<KVRPointFeature>();
        f->moveto(x, 0, 0);
        model.pointFeatureOrder.push_back(int32_t(model.pointFeatures.size()));
        model.pointFeatures.push_back(f);
    }
    DisplayModelServices::sortFeatures(model, D3DVECTOR{0, 0, 0});
    EXPECT_EQ(model.pointFeatureOrder, (std::vector<int32_t>{1, 0}));
}

}  // namespace
