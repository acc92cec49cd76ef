// Colour and vector conversions, normals, the Direct3D error messages and the text lookup.
#include <gtest/gtest.h>

#include <cmath>

#include "D3DStepRunner.h"
#include "DirectXHelper.h"
#include "DisplayHooks.h"
#include "IndexOfString.h"
#include "RtError.h"
#include "TestSupport.h"

using namespace DirectXHelper;
using kvr::test::ui;

TEST(DirectXHelper, CalcNormalIsTheUnitCrossProductOfTheEdges) {
    const D3DVECTOR up = calcNormal({0, 0, 0}, {1, 0, 0}, {0, 1, 0});
    EXPECT_EQ(up.x, 0.0f);
    EXPECT_EQ(up.y, 0.0f);
    EXPECT_EQ(up.z, 1.0f);
    EXPECT_EQ(calcNormal({0, 0, 0}, {0, 1, 0}, {1, 0, 0}).z, -1.0f);
    const D3DVECTOR slope = calcNormal({500000, 6000000, 10}, {500010, 6000000, 20}, {500000, 6000010, 10});
    EXPECT_NEAR(slope.x, -std::sqrt(0.5f), 1e-6);
    EXPECT_NEAR(slope.z, std::sqrt(0.5f), 1e-6);
    const D3DVECTOR flat = calcNormal({1, 1, 1}, {1, 1, 1}, {2, 2, 2});  // no area: zero
    EXPECT_EQ(flat.x + flat.y + flat.z, 0.0f);
}

TEST(DirectXHelper, VectorConversionsWidenEachComponent) {
    const D3DVECTOR2 t = makeVector2(0.25f, 0.75f);
    EXPECT_EQ(t.x, 0.25f);
    EXPECT_EQ(t.y, 0.75f);
    double x = 0, y = 0, z = 0;
    vectorToDoubles({1.1f, -2.5f, 3.0f}, x, y, z);
    EXPECT_EQ(x, double(1.1f));
    EXPECT_EQ(y, -2.5);
    EXPECT_EQ(z, 3.0);
    x = y = 9;
    vectorToDoublesXY({4, 5, 6}, x, y);
    EXPECT_EQ(x, 4.0);
    EXPECT_EQ(y, 5.0);
}

TEST(DirectXHelper, ColourConversions) {
    const D3DCOLORVALUE half = longToColourValue(int32_t(0x80FF0000u));
    EXPECT_EQ(half.r, 1.0f);
    EXPECT_EQ(half.g, 0.0f);
    EXPECT_EQ(half.b, 0.0f);
    EXPECT_FLOAT_EQ(half.a, 128.0f / 255.0f);
    const D3DCOLORVALUE white = longToColourValue(0x00FFFFFF);
    EXPECT_EQ(white.r + white.g + white.b, 3.0f);
    EXPECT_EQ(white.a, 0.0f);

    struct Row {
        D3DCOLORVALUE in;
        uint32_t out;
    };
    for (const Row& r : {Row{{1, 0, 0, 1}, 0xFFFF0000u}, Row{{0, 0, 1, 0}, 0x000000FFu},
                         Row{{127.5f / 255, 126.5f / 255, 0, 0}, 0x00807E00u},  // halves to even
                         Row{{2, -1, 0.5f, 1}, 0xFFFF0080u}})                  // held to 0..1
        EXPECT_EQ(uint32_t(colourValueToLong(r.in)), r.out) << std::hex << r.out;
    EXPECT_LT(colourValueToLong({1, 0, 0, 1}), 0);

    EXPECT_EQ(rgbToD3DColour(0x00FFFFFF), 0x00FFFFFF);
    EXPECT_EQ(rgbToD3DColour(0x00123456), 0x00563412);
    EXPECT_EQ(rgbToD3DColour(0x000000FF), 0x00FF0000);
    EXPECT_EQ(uint32_t(rgbToD3DColour(int32_t(0x800000FFu))), 0x80FF0000u);  // top byte kept
    for (uint32_t c = 0; c < 256; ++c)  // every byte survives the trip through a colour value
        EXPECT_EQ(uint32_t(colourValueToLong(longToColourValue(int32_t(c * 0x01010101u)))), c * 0x01010101u);
}

TEST(DirectXHelper, KnownDirect3DErrorsShowTheirTextAndLeave) {
    struct Row {
        int32_t code;
        const char* text;
    };
    const Row rows[] = {
        {D3DERR_OUTOFVIDEOMEMORY, "There is not enough display memory to perform this operation."},
        {D3DERR_WRONGTEXTUREFORMAT, "The render device has encounter an invalis texture format."},
        {D3DERR_UNSUPPORTEDFACTORVALUE, "The render device does not support this level of colour blending"},
        {D3DERR_UNSUPPORTEDALPHAARG, "The render device does not support this level of texture blending"},
        {D3DERR_UNSUPPORTEDTEXTUREFILTER, "The render device does not support this level of texture filtering."},
        {D3DERR_CONFLICTINGTEXTUREFILTER,
         "The rendering device has detected conflicting render filters.\r\nCheck settings and  retry this operation."},
        {D3DERR_DRIVERINTERNALERROR,
         "The rendering device has encountered and internal driver error.\r\nCheck that the graphics card drivers "
         "have not become corrupt."},
        {D3DERR_MOREDATA,
         "The model data size is greater than the memory buffer can hold.\r\nFree up memory resouces and retry this "
         "operation."},
        {D3DERR_DEVICELOST, "The rendering device has encountered a problem and is unable render at this time."},
        {D3DERR_INVALIDCALL, "The rendering device has encountered an invalid property value."},
    };
    for (const Row& r : rows) {
        ui().reset();
        EXPECT_EQ(d3dErrorMessage(r.code, "Render Display"), 2);
        ASSERT_EQ(ui().shown().size(), 1u);
        EXPECT_EQ(ui().shown()[0].text, r.text);
        EXPECT_EQ(ui().shown()[0].title, "Render Display");
        EXPECT_EQ(ui().shown()[0].style, kvr::ui::vbOKOnly);
    }
    int known = 0;
    for (uint32_t code = 0x88760000u; code < 0x88761000u; ++code) known += !d3dErrorText(int32_t(code)).empty();
    EXPECT_EQ(known, 20);
}

TEST(DirectXHelper, OtherErrorsGoToTheCentralReporter) {
    ui().queueAnswer(kvr::ui::vbOK);  // error 5: OK retries
    EXPECT_EQ(d3dErrorMessage(5, "Setting Transformation."), 0);
    EXPECT_EQ(ui().shown().back().title, "Error in Setting Transformation.");
    EXPECT_EQ(d3dErrorMessage(E_FAIL, "Setting Transformation."), 2);  // a stop box: leave
}

TEST(DirectXHelper, D3DStepRunnerActsOnTheAnswer) {
    int fatal = 0;
    DisplayHooks::setFatalDeviceError([&] { ++fatal; });
    D3DStepRunner run("Initialising Lighting.");
    int tries = 0;
    ui().queueAnswer(kvr::ui::vbOK);  // error 5: retry
    EXPECT_TRUE(run.step([&] {
        if (++tries == 1) kvr::rt::raise(5);
    }));
    EXPECT_EQ(tries, 2);
    EXPECT_FALSE(run.step([] { d3dRaise(D3DERR_INVALIDCALL); }));  // a known code answers 2
    EXPECT_EQ(fatal, 1);
    EXPECT_TRUE(run.left());
    EXPECT_EQ(run.failures(), 2);
}

TEST(DirectXMod, IndexOfStringIgnoresCase) {
    std::vector<std::string> list{"Alpha", "beta", "Gamma", "DELTA", "delta"};
    EXPECT_EQ(DirectXMod::IndexOfString(list, "delta"), 3);
    EXPECT_EQ(DirectXMod::IndexOfString(list, "GAMMA"), 2);
    EXPECT_EQ(DirectXMod::IndexOfString(list, "Ærø"), -1);
    std::vector<std::string> accented{"x", "ÆRØ"};
    EXPECT_EQ(DirectXMod::IndexOfString(accented, "ærø"), 1);
    std::vector<std::string> empty;
    EXPECT_EQ(DirectXMod::IndexOfString(empty, "anything"), -1);
    EXPECT_EQ(empty, std::vector<std::string>{""});
}
