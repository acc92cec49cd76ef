// One frame of a display, as the recording device sees it: the order of the
// calls, the world transform of each view, the section markers, the drag
// band, the overlay text, and frames that are not drawn or not finished.
#include <gtest/gtest.h>

#include <QFont>

#include "D3DXMath.h"
#include "Direct3DVertexBuffer8.h"
#include "DisplayTestSupport.h"
#include "Interaction.h"
#include "TestSupport.h"

using namespace kvr::test;

namespace {

// Adds readers over the call log of display 1's recording device: the world transforms set, in
// call order, and a marker buffer whose creation is kept out of the log.
struct Frame : DisplayFixture {
    // The world transforms set during the last frame, in order.
    std::vector<D3DMATRIX> worlds() {
        std::vector<D3DMATRIX> out;
        for (const auto& c : device().callsNamed("SetTransform"))
            if (c.args.at(0) == D3DTS_WORLD) out.push_back(matrixOf(c));
        return out;
    }
    // A recorded SetTransform holds the state type first, then the sixteen elements row by row, so
    // argument 6 (i 5) lands in m[1][1].
    static D3DMATRIX matrixOf(const D3DCall& c) {
        D3DMATRIX m;
        for (int i = 0; i < 16; ++i) m.m[i / 4][i % 4] = float(c.args.at(size_t(i) + 1));
        return m;
    }
    std::shared_ptr<Direct3DVertexBuffer8> marker() {
        // Nine lit vertices; the log is cleared afterwards so the buffer's creation is not counted
        // among a frame's calls.
        auto vb = device().CreateVertexBuffer(9 * sizeof(LitVertex), 0, LitVertexFVF, D3DPOOL_MANAGED);
        device().clearCalls();
        return vb;
    }
};

}  // namespace

TEST_F(Frame, AnEmptyDisplayClearsSetsTheWorldAndPresents) {
    DXDisplay& d = newDisplay();
    DirectXMod::ClearColour = 0x00123456;
    d.RenderDisplay();
    // An empty frame clears, opens the scene, sets the model world, the vertex format and three
    // blend states, puts the device's world back, closes the scene, unbinds the texture and
    // presents.
    EXPECT_EQ(device().names(),
              (std::vector<std::string>{"Clear", "BeginScene", "SetTransform", "SetVertexShader", "SetRenderState",
                                        "SetRenderState", "SetRenderState", "SetTransform", "EndScene", "SetTexture",
                                        "Present"}));
    const D3DCall clear = device().callsNamed("Clear").at(0);
    EXPECT_EQ(clear.args.at(1), D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER);
    EXPECT_EQ(uint32_t(clear.args.at(2)), 0x00123456u);
    EXPECT_EQ(clear.args.at(3), 1.0);
    EXPECT_EQ(device().callsNamed("SetVertexShader").at(0).args.at(0), double(LitVertexFVF));
    const auto states = device().callsNamed("SetRenderState");
    EXPECT_EQ(states[0].args, (std::vector<double>{D3DRS_ALPHABLENDENABLE, 1}));
    EXPECT_EQ(states[1].args, (std::vector<double>{D3DRS_SRCBLEND, D3DBLEND_SRCALPHA}));
    EXPECT_EQ(states[2].args, (std::vector<double>{D3DRS_DESTBLEND, D3DBLEND_INVSRCALPHA}));
    EXPECT_EQ(device().presents(), 2);  // the first frame, then this one
}

TEST_F(Frame, TheModelViewDrawsWithScaleRotationAndPanOverTheDevicesWorldAndPutsItBack) {
    DXDisplay& d = newDisplay();
    const D3DMATRIX base = D3DXMatrixTranslation(0, 0, -1);
    device().SetTransform(D3DTS_WORLD, base);
    d.ModelVertScale = 2;
    // A rotation of 0.5 radians about z. The expected world is scale (1, 1, 2), then this
    // rotation, then the pan (3, -4, 5), then the base, in Direct3D's row-vector order of
    // composition.
    d.AddRotation(2, 0, 0, 1, 0.5f);
    d.setXPosition(3);
    d.setYPosition(-4);
    d.setZPosition(5);
    device().clearCalls();
    d.RenderDisplay();
    const auto w = worlds();
    ASSERT_EQ(w.size(), 2u);
    const D3DMATRIX expected = D3DXMatrixMultiply(
        D3DXMatrixMultiply(D3DXMatrixMultiply(D3DXMatrixScaling(1, 1, 2), D3DXMatrixRotationZ(0.5f)),
                           D3DXMatrixTranslation(3, -4, 5)),
        base);
    EXPECT_TRUE(near(w[0], expected));
    // The second world set is the device's own, put back after the models are drawn.
    EXPECT_TRUE(near(w[1], base));
    EXPECT_TRUE(near(d.camera().panMatrix, D3DXMatrixTranslation(3, -4, 5)));

    // The camera view draws with the device's world alone; the pan is still kept.
    d.setView(1);
    // In the camera view a position change still updates panMatrix: x moves from 3 to 7 while y
    // and z keep -4 and 5.
    d.setXPosition(7);
    device().clearCalls();
    d.RenderDisplay();
    EXPECT_TRUE(near(worlds().at(0), base));
    EXPECT_TRUE(near(d.camera().panMatrix, D3DXMatrixTranslation(7, -4, 5)));
}

TEST_F(Frame, NothingIsDrawnWhileMinimisedOfNoSizeOrHidden) {
    struct Case {
        QSize size;
        bool minimised;
        int16_t visible;
    };
    // The first three cases leave no client area, by minimising or by a zero width or height; the
    // last keeps the size but sets Visible to 0. Each must leave the call log empty.
    const Case cases[] = {{QSize(400, 300), true, -1}, {QSize(0, 300), false, -1}, {QSize(400, 0), false, -1},
                          {QSize(400, 300), false, 0}};
    DXDisplay& d = newDisplay();
    for (const Case& c : cases) {
        window().size_ = c.size;
        window().minimised = c.minimised;
        d.setVisible(c.visible);
        device().clearCalls();
        d.RenderDisplay();
        EXPECT_TRUE(device().calls().empty()) << c.size.width() << "x" << c.size.height() << " " << c.minimised;
    }
    EXPECT_FALSE(window().shown);  // Visible 0 hides the window
}

TEST_F(Frame, VisibleShowsTheWindowOnlyForTrueAndItsReadDrawsAFrame) {
    DXDisplay& d = newDisplay();
    // Visible 1 is stored but does not show the window; only -1, the true value, shows it. Reading
    // Visible draws and presents one frame.
    d.setVisible(1);
    EXPECT_EQ(d.isVisible(), 1);
    EXPECT_FALSE(window().shown);
    d.setVisible(-1);
    EXPECT_TRUE(window().shown);
    device().clearCalls();
    EXPECT_EQ(d.Visible(), -1);
    EXPECT_EQ(device().count("Present"), 1u);
}

TEST_F(Frame, TheSectionMarkerAndEndMarkersShowOnlyWithBothSwitchesOn) {
    struct Case {
        int16_t drawSec, doingSections;
        bool shown;
    };
    // Both switches must be nonzero: 1 and 5 count as on just as -1 does, while 0 in either
    // removes the one DrawPrimitive and the four DrawSubset calls.
    const Case cases[] = {{-1, -1, true}, {1, 5, true}, {-1, 0, false}, {0, -1, false}};
    DXDisplay& d = newDisplay();
    d.setSectionMarker(marker());
    for (const Case& c : cases) {
        d.drawSec = c.drawSec;
        d.doingSections = c.doingSections;
        device().clearCalls();
        d.RenderDisplay();
        EXPECT_EQ(device().count("DrawPrimitive"), c.shown ? 1u : 0u) << c.drawSec << " " << c.doingSections;
        EXPECT_EQ(device().count("DrawSubset"), c.shown ? 4u : 0u);
    }
}

TEST_F(Frame, SectionMarkersStandAtTheEndsInTheRelativeFrame) {
    DXDisplay& d = newDisplay();
    const double x[] = {500000, 500100}, y[] = {6000000, 6000050}, z[] = {10, 20};
    d.setExtentsFromPoints(x, y, z);  // origin (500050, 6000025, 15)
    d.setSectionMarker(marker());
    // Relative to the origin the start is (-40, -20, -3) and the end (40, 20, 3). The expected
    // translations negate x and keep y and z, and each end's second marker stands 20 higher than
    // its first.
    d.setSectionStart(D3DVECTOR{500010, 6000005, 12});
    d.setSectionEnd(D3DVECTOR{500090, 6000045, 18});
    d.drawSec = d.doingSections = -1;
    d.RenderDisplay();

    const auto materials = device().callsNamed("SetMaterial");
    ASSERT_EQ(materials.size(), 4u);
    // Diffuse r, g, b, a are the first four numbers: the half-transparent
    // marker, then the start's colour, then the end's.
    EXPECT_EQ(std::vector<double>(materials[0].args.begin(), materials[0].args.begin() + 4),
              (std::vector<double>{255, 255, 255, 0.5}));
    EXPECT_EQ(std::vector<double>(materials[1].args.begin(), materials[1].args.begin() + 4),
              (std::vector<double>{255, 255, 1, 1}));
    EXPECT_EQ(std::vector<double>(materials[2].args.begin(), materials[2].args.begin() + 4),
              (std::vector<double>{255, 1, 1, 1}));
    const auto w = worlds();
    ASSERT_EQ(w.size(), 7u);  // frame, four markers, frame again, then the device's own
    const D3DMATRIX frame = w[0];
    EXPECT_TRUE(near(w[1], D3DXMatrixMultiply(D3DXMatrixTranslation(40, -20, -3), frame), 1e-3f));
    EXPECT_TRUE(near(w[2], D3DXMatrixMultiply(D3DXMatrixTranslation(40, -20, 17), frame), 1e-3f));
    EXPECT_TRUE(near(w[3], D3DXMatrixMultiply(D3DXMatrixTranslation(-40, 20, 3), frame), 1e-3f));
    EXPECT_TRUE(near(w[4], D3DXMatrixMultiply(D3DXMatrixTranslation(-40, 20, 23), frame), 1e-3f));
    EXPECT_TRUE(near(w[5], frame));
    const auto subsets = device().callsNamed("DrawSubset");
    ASSERT_EQ(subsets.size(), 4u);
    EXPECT_NE(subsets[0].text, subsets[1].text);  // cylinder, then sphere
    EXPECT_EQ(subsets[0].text, subsets[2].text);
}

TEST_F(Frame, TheDragBandIsAStripTenHighDrawnInOneFrameOnly) {
    DXDisplay& d = newDisplay();
    const double x[] = {0, 100}, y[] = {0, 100}, z[] = {0, 0};
    // With extents 0 to 100 on x and y at height 0, the origin is (50, 50, 0) and the level plane
    // lies at 0 in the display frame.
    d.setExtentsFromPoints(x, y, z);
    d.InitScene(window(), true);
    device().clearCalls();
    // Off the models both ends fall on the level plane through the origin.
    d.createDragLine(100, 150, 300, 150);
    ASSERT_EQ(device().count("DrawPrimitive"), 1u);
    EXPECT_EQ(device().callsNamed("DrawPrimitive")[0].args, (std::vector<double>{D3DPT_TRIANGLELIST, 0, 2}));
    const auto buffers = device().callsNamed("CreateVertexBuffer");
    ASSERT_EQ(buffers.size(), 1u);
    // 192 bytes are asked for, and six vertices, the band's two triangles, are read back from the
    // bound stream.
    EXPECT_EQ(buffers[0].args.at(0), 192.0);
    auto draw = device().callsNamed("DrawPrimitive")[0];
    ASSERT_TRUE(draw.state);
    LitVertex v[6];
    draw.state->streamSource->GetData(0, sizeof(v), 0, v);
    // Vertices alternate between z -5 and 5, a band ten units high centred on the plane; vertices
    // 0 and 5 share one end's x, and 2 and 4 the other's.
    EXPECT_FLOAT_EQ(v[0].z, -5);
    EXPECT_FLOAT_EQ(v[1].z, 5);
    EXPECT_FLOAT_EQ(v[2].z, -5);
    EXPECT_FLOAT_EQ(v[4].z, 5);
    EXPECT_FLOAT_EQ(v[0].x, v[5].x);
    EXPECT_FLOAT_EQ(v[2].x, v[4].x);
    EXPECT_GT(v[0].x, v[2].x);  // east lies towards -x: the right-hand end has the smaller x
    EXPECT_NEAR(v[0].y, 0, 1e-3);
    // GotDragLine reads 0 after the band is drawn, and the next frame draws no band, so the band
    // lasts one frame only.
    EXPECT_EQ(d.GotDragLine, 0);

    device().clearCalls();
    d.RenderDisplay();
    EXPECT_EQ(device().count("DrawPrimitive"), 0u);
}

TEST_F(Frame, TheOverlayTextIsDrawnOnlyWhileItsSwitchIsExactlyTrue) {
    DXDisplay& d = newDisplay();
    d.ShowTextInRenderWindowText = "Ch 120.000";
    // 1 is not the true value -1, so no text is drawn; the overlay appears only once the switch is
    // -1.
    d.ShowTextInRenderWindow = 1;
    d.RenderDisplay();
    EXPECT_EQ(device().count("DrawText"), 0u);
    d.ShowTextInRenderWindow = -1;
    device().clearCalls();
    d.RenderDisplay();
    const auto texts = device().callsNamed("DrawText");
    ASSERT_EQ(texts.size(), 1u);
    EXPECT_EQ(texts[0].text, "Ch 120.000");
    const auto names = device().names();
    EXPECT_EQ(names[names.size() - 4], "DrawText");  // after the world is put back, before the scene ends
    EXPECT_EQ(device().lastTextFont(), QFont()) << "a default font while no window gives one";

    // The font of the window that registered itself (the drive-through's).
    const QFont dialogFont("DejaVu Serif", 17, QFont::Bold);
    // The font source is static on DXDisplay, so it is reset to nullptr at the end to keep it out
    // of later tests.
    DXDisplay::setOverlayFontSource([dialogFont] { return dialogFont; });
    d.RenderDisplay();
    EXPECT_EQ(device().lastTextFont(), dialogFont);
    DXDisplay::setOverlayFontSource(nullptr);
}

TEST_F(Frame, AnAbandonedFrameIsNotShownAndTheNextFrameDrawsNormally) {
    DXDisplay& d = newDisplay();
    // A lost device on SetVertexShader abandons the frame after BeginScene: the scene is still
    // ended, nothing is presented, and one message titled Render Display is shown.
    device().failOn("SetVertexShader", D3DERR_DEVICELOST);
    d.RenderDisplay();
    EXPECT_EQ(device().count("Present"), 0u);
    EXPECT_EQ(device().count("EndScene"), 1u);  // the scene is closed for the next frame
    ASSERT_EQ(ui().shown().size(), 1u);
    EXPECT_EQ(ui().shown()[0].title, "Render Display");
    EXPECT_EQ(window().closeRequests, 0);  // a frame's error does not close the view

    device().clearCalls();
    d.RenderDisplay();
    EXPECT_EQ(device().count("Present"), 1u);
}

TEST_F(Frame, AnErrorTheUserIgnoresSkipsOneStepAndTheFrameIsShown) {
    DXDisplay& d = newDisplay();
    // SetRenderState fails with E_FAIL, and the queued Ignore answer to the error message skips
    // only that step: all three blend state calls are still made and the frame is presented.
    device().failOn("SetRenderState", E_FAIL);
    ui().queueAnswer(kvr::ui::vbIgnore);
    d.RenderDisplay();
    EXPECT_EQ(device().count("Present"), 1u);
    EXPECT_EQ(device().count("SetRenderState"), 3u);
}
