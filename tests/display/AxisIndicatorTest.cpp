// The two axis indicators: the corner indicator a display's frame draws and
// the axis display in a picture box of its own. Their arrows, order and
// colours as the device receives them, a rotation with a translation drawn as
// its pure rotation, and the pictures they make.
#include <gtest/gtest.h>

#include <QImage>

#include "AxisIndicator.h"
#include "D3DXMath.h"
#include "D3DXMesh.h"
#include "DisplayTestSupport.h"
#include "FakeWindow.h"
#include "GlTestDevice.h"
#include "RecordingDevice8.h"
#include "RequireGl.h"
#include "TestSupport.h"
#include "VectorDisplay.h"

using kvr::test::near;

namespace {

constexpr float Pi = 3.14159265358979f;

// Argument 0 of a recorded SetTransform call is the transform kind. Arguments 1 to 16 hold the
// matrix row by row, so i / 4 gives the row and i % 4 the column.
D3DMATRIX matrixOf(const D3DCall& c) {
    D3DMATRIX m;
    for (int i = 0; i < 16; ++i) m.m[i / 4][i % 4] = float(c.args.at(size_t(i) + 1));
    return m;
}
// Matrices are returned in call order, keeping only the calls for the transform kind given.
std::vector<D3DMATRIX> transforms(const RecordingDevice8& dev, int32_t which) {
    std::vector<D3DMATRIX> out;
    for (const auto& c : dev.callsNamed("SetTransform"))
        if (c.args.at(0) == which) out.push_back(matrixOf(c));
    return out;
}
// Diffuse red, green and blue of each material set.
std::vector<std::array<double, 3>> colours(const RecordingDevice8& dev) {
    std::vector<std::array<double, 3>> out;
    for (const auto& c : dev.callsNamed("SetMaterial")) out.push_back({c.args.at(0), c.args.at(1), c.args.at(2)});
    return out;
}

// A rotation with non-zero yaw, pitch and roll, so no axis stays where it was.
const D3DMATRIX Turned = D3DXMatrixRotationYawPitchRoll(0.4f, -0.3f, 0.2f);
// Under the D3DX row-vector order, the rotation is applied first and then the translation. The
// translation lands in the fourth row, and the 3×3 part stays equal to Turned. The tests then
// expect both matrices to draw the same.
const D3DMATRIX TurnedAndMoved = D3DXMatrixMultiply(Turned, D3DXMatrixTranslation(250, -40, 17));

struct CornerIndicator : kvr::test::DisplayFixture {};

TEST_F(CornerIndicator, FramesDrawItOnlyWhenShownRedGreenBlueUnderItsOwnPerspective) {
    DXDisplay& d = newDisplay();
    // The indicator is not shown yet, so this frame must draw no mesh at all.
    d.RenderDisplay();
    EXPECT_EQ(device().count("DrawSubset"), 0u);

    DXDisplay::setAxisIndicatorShown(true);
    // The projection and world in force before the frame are captured here, so the checks below
    // can show that the frame restores them.
    const D3DMATRIX projection = device().GetTransform(D3DTS_PROJECTION);
    const D3DMATRIX world = device().GetTransform(D3DTS_WORLD);
    device().clearCalls();
    d.RenderDisplay();
    const auto draws = device().callsNamed("DrawSubset");
    // One DrawSubset call is made per arrow.
    ASSERT_EQ(draws.size(), 3u);
    EXPECT_EQ(colours(device()), (std::vector<std::array<double, 3>>{{1, 0, 0}, {0, 1, 0}, {0, 0, 1}}));
    const auto projections = transforms(device(), D3DTS_PROJECTION);
    // Two projections are set: the indicator's own first, then the restore.
    ASSERT_EQ(projections.size(), 2u);
    // The indicator's projection uses a π/4 field of view, the 400/300 aspect of the fixture's
    // window, and a depth range of 1 to 100000.
    EXPECT_TRUE(near(projections[0], D3DXMatrixPerspectiveFovLH(Pi / 4, 400.0f / 300.0f, 1, 100000)));
    EXPECT_TRUE(near(projections[1], projection));  // put back
    EXPECT_TRUE(near(device().GetTransform(D3DTS_WORLD), world));  // the frame puts the world back
    EXPECT_EQ(device().count("Present"), 1u);
}

TEST_F(CornerIndicator, ARotationWithATranslationDrawsAsItsPureRotation) {
    newDisplay();
    RecordingDevice8* dev = &device();
    const QSize client = window().clientSize();
    // The eye sits 500 back on -z, looking at the origin.
    dev->SetTransform(D3DTS_VIEW, D3DXMatrixLookAtLH({0, 0, -500}, {0, 0, 0}, {0, 1, 0}));
    // Two arrow meshes that differ only in their third argument. draw takes both.
    const auto first = AxisIndicator::makeArrow(display().MyD3DDevice(), 1, 0.04f);
    const auto second = AxisIndicator::makeArrow(display().MyD3DDevice(), 1, 0.05f);
    // Each step runs its action and reports success, so draw never meets a failing step.
    const AxisIndicator::Step step = [](const std::function<void()>& f) {
        f();
        return true;
    };
    std::vector<std::vector<D3DMATRIX>> worlds;
    for (const D3DMATRIX& g : {Turned, TurnedAndMoved}) {
        dev->clearCalls();
        dev->BeginScene();
        AxisIndicator::draw(*dev, g, client, *first, *second, step);
        dev->EndScene();
        worlds.push_back(transforms(*dev, D3DTS_WORLD));
        const auto draws = dev->callsNamed("DrawSubset");
        ASSERT_EQ(draws.size(), 3u);
    }
    ASSERT_EQ(worlds[0].size(), 3u);
    // Each of the three world matrices must match between the rotation alone and the rotation with
    // the translation.
    for (size_t i = 0; i < 3; ++i) EXPECT_TRUE(near(worlds[0][i], worlds[1][i])) << i;
    // The arrows stand near the lower-left corner, at the distance for the client's height.
    const D3DVECTOR at{worlds[0][0].m[3][0], worlds[0][0].m[3][1], worlds[0][0].m[3][2]};
    const D3DVECTOR onScreen = D3DXVec3Project(at, dev->GetViewport(),
                                               D3DXMatrixPerspectiveFovLH(Pi / 4, 400.0f / 300.0f, 1, 100000),
                                               dev->GetTransform(D3DTS_VIEW), D3DXMatrixIdentity());
    // The arrows stand CornerInset pixels from the left and from the bottom of the 300-pixel-high
    // client.
    EXPECT_NEAR(onScreen.x, AxisIndicator::CornerInset, 1.0);
    EXPECT_NEAR(onScreen.y, 300 - AxisIndicator::CornerInset, 1.0);
    // The distance from the eye at (0, 0, -500) must equal distanceFor the client size, within
    // half a unit.
    EXPECT_NEAR(D3DXVec3Length(D3DXVec3Subtract(at, D3DVECTOR{0, 0, -500})), AxisIndicator::distanceFor(client),
                0.5);
}

// ---- The axis display in a picture box ----

struct AxisDisplay : ::testing::Test {
    // Installing the recording Direct3D here means the device VectorDisplay creates is a
    // RecordingDevice8. That is what dev() relies on, since its dynamic_cast of a reference throws
    // if the type differs.
    AxisDisplay() { DirectX8::setDirect3DFactory([this] { return d3d; }); }
    std::shared_ptr<RecordingDirect3D8> d3d = std::make_shared<RecordingDirect3D8>();
    FakeWindow box{QSize(200, 100)};
    VectorDisplay vd;
    RecordingDevice8& dev() { return dynamic_cast<RecordingDevice8&>(*vd.device()); }
};

TEST_F(AxisDisplay, DrawsShaftsThenHeadsWithTheirLettersInItsColours) {
    vd.InitializeVectorDisp(box);
    // The box is 200 by 100, which gives an aspect of 2. Depth runs from 1 to 100.
    EXPECT_TRUE(near(vd.projectionMatrix(), D3DXMatrixPerspectiveFovLH(Pi / 4, 2.0f, 1, 100)));  // width over height
    // The eye is 30 back from (5, 5, 0), looking straight at it.
    EXPECT_TRUE(near(vd.viewMatrix(), D3DXMatrixLookAtLH({5, 5, -30}, {5, 5, 0}, {0, 1, 0})));
    dev().clearCalls();
    vd.renderVectorDisp(D3DXMatrixIdentity());
    std::vector<std::string> meshes;
    for (const auto& c : dev().callsNamed("DrawSubset")) meshes.push_back(c.text);
    // The three shafts come first, then each axis's head followed by its letter.
    EXPECT_EQ(meshes, (std::vector<std::string>{"cylinder", "cylinder", "cylinder", "cylinder", "text", "cylinder",
                                                "text", "cylinder", "text"}));
    // Six materials are set for nine draws, in the order red, blue, green, then the same again.
    // Note that this differs from the corner indicator's red, green, blue.
    EXPECT_EQ(colours(dev()), (std::vector<std::array<double, 3>>{
                                  {1, 0, 0}, {0, 0, 1}, {0, 1, 0}, {1, 0, 0}, {0, 0, 1}, {0, 1, 0}}));
    const auto names = dev().names();
    // One render is one whole frame: a Clear at the start and a Present at the end.
    EXPECT_EQ(names.front(), "Clear");
    EXPECT_EQ(names.back(), "Present");
    // The red shaft along +z: ten units out, then the view.
    const auto worlds = transforms(dev(), D3DTS_WORLD);
    // Nine world transforms are set, one for each draw.
    ASSERT_EQ(worlds.size(), 9u);
    EXPECT_TRUE(near(worlds[0], D3DXMatrixMultiply(D3DXMatrixTranslation(0, 0, 10), vd.viewMatrix())));
}

TEST_F(AxisDisplay, ARotationWithATranslationDrawsAsItsPureRotation) {
    vd.InitializeVectorDisp(box);
    std::vector<std::vector<D3DMATRIX>> worlds;
    for (const D3DMATRIX& g : {Turned, TurnedAndMoved}) {
        dev().clearCalls();
        vd.renderVectorDisp(g);
        worlds.push_back(transforms(dev(), D3DTS_WORLD));
    }
    ASSERT_EQ(worlds[0].size(), 9u);
    // All nine world matrices must match between the two renders, letters included.
    for (size_t i = 0; i < worlds[0].size(); ++i) EXPECT_TRUE(near(worlds[0][i], worlds[1][i])) << i;
}

TEST_F(AxisDisplay, AFailingStepIsReportedAndTheFrameGoesOnOrStops) {
    vd.InitializeVectorDisp(box);
    // From here on, SetMaterial returns D3DERR_INVALIDCALL. Ignore is queued as the answer to the
    // message it raises.
    dev().failOn("SetMaterial", D3DERR_INVALIDCALL);
    kvr::test::ui().queueAnswer(kvr::ui::vbIgnore);
    dev().clearCalls();
    vd.renderVectorDisp(D3DXMatrixIdentity());
    // Exactly one message is shown during this frame.
    ASSERT_EQ(kvr::test::ui().shown().size(), 1u);
    EXPECT_EQ(kvr::test::ui().shown()[0].title, "Error in Render Vector Disp");
    EXPECT_EQ(dev().count("Present"), 1u);  // ignore: the frame goes on
}

// ---- Pictures ----

// Where the pixels of one colour lie: their count and centre.
struct Blob {
    int count = 0;
    double x = 0, y = 0;
};
// The frame is row-major, so pixel i lies at column i % width and row i / width. The sums become
// means when count is non-zero. With no matching pixels, the centre stays at (0, 0).
Blob blobOf(const std::vector<uint32_t>& frame, int width, bool (*is)(uint32_t)) {
    Blob b;
    for (size_t i = 0; i < frame.size(); ++i)
        if (is(frame[i])) {
            ++b.count;
            b.x += double(i % size_t(width));
            b.y += double(i / size_t(width));
        }
    if (b.count) {
        b.x /= b.count;
        b.y /= b.count;
    }
    return b;
}
// A pixel counts as a colour when its own channel is over 100 and the other two are under 60.
bool isRed(uint32_t c) { return red(c) > 100 && green(c) < 60 && blue(c) < 60; }
bool isGreen(uint32_t c) { return green(c) > 100 && red(c) < 60 && blue(c) < 60; }
bool isBlue(uint32_t c) { return blue(c) > 100 && red(c) < 60 && green(c) < 60; }

TEST(AxisDisplayPixels, RedAwayBlueUpGreenRightAndTranslationChangesNothing) {
    REQUIRE_GL();
    OffscreenTarget box(QSize(160, 160));
    VectorDisplay vd;
    vd.InitializeVectorDisp(box);
    vd.renderVectorDisp(D3DXMatrixIdentity());
    auto frame = [&] {
        auto s = vd.device()->CreateImageSurface(160, 160, D3DFMT_A8R8G8B8);
        vd.device()->GetFrontBuffer(*s);
        return s->pixels();
    };
    const auto still = frame();
    const Blob r = blobOf(still, 160, isRed), g = blobOf(still, 160, isGreen), b = blobOf(still, 160, isBlue);
    // Each colour needs more than 20 pixels, so the centres below mean something.
    ASSERT_GT(r.count, 20);
    ASSERT_GT(g.count, 20);
    ASSERT_GT(b.count, 20);
    // Screen rows grow downward, so a smaller y means higher up.
    EXPECT_LT(b.y, r.y - 10);  // blue upward
    EXPECT_GT(g.x, r.x + 10);  // green to the right
    // The red arrow points away from the viewer and is seen end on. It covers fewer pixels than
    // blue.
    EXPECT_LT(r.count, b.count);  // red seen end on, away from the viewer

    vd.renderVectorDisp(Turned);
    const auto turned = frame();
    // A rotation must change the picture.
    EXPECT_NE(turned, still);
    vd.renderVectorDisp(TurnedAndMoved);
    // Adding the translation to that rotation must give the very same pixels.
    EXPECT_EQ(frame(), turned);
}

TEST(CornerIndicatorPixels, ArrowsShowInTheLowerLeftCornerInTheirColours) {
    REQUIRE_GL();
    GlTestDevice gl(QSize(400, 300));
    Direct3DDevice8& dev = *gl.device;
    // A white ambient light lets each material's colour show in the pixel tests.
    dev.SetRenderState(D3DRS_AMBIENT, 0xFFFFFFFF);
    dev.SetTransform(D3DTS_VIEW, D3DXMatrixLookAtLH({0, 0, -500}, {0, 0, 0}, {0, 1, 0}));
    const auto first = AxisIndicator::makeArrow(gl.device, 1, 0.04f), second = AxisIndicator::makeArrow(gl.device, 1, 0.05f);
    const AxisIndicator::Step step = [](const std::function<void()>& f) {
        f();
        return true;
    };
    auto drawn = [&](const D3DMATRIX& g) {
        // The frame is cleared to opaque black, so no background pixel passes the colour tests.
        dev.Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, 0xFF000000, 1, 0);
        dev.BeginScene();
        dev.SetVertexShader(LitVertexFVF);
        AxisIndicator::draw(dev, g, QSize(400, 300), *first, *second, step);
        dev.EndScene();
        dev.Present();
        return gl.frame();
    };
    const auto picture = drawn(Turned);
    for (auto is : {isRed, isGreen, isBlue}) {
        const Blob blob = blobOf(picture, 400, is);
        ASSERT_GT(blob.count, 5);
        // The arrows must lie in the left half of the 400-pixel width and the lower half of the
        // 300-pixel height.
        EXPECT_LT(blob.x, 200);  // left half
        EXPECT_GT(blob.y, 150);  // lower half
    }
    // A translation added to the rotation must leave the picture unchanged.
    EXPECT_EQ(drawn(TurnedAndMoved), picture);
}

// A plan view as a display starts: the eye above the models, east to the
// right and north up on the screen (the relative frame's x grows westward).
// The blue arrow points east, the green north, whatever the window's size,
// and no arrow reaches the window's edge. Turning the models half a turn
// about the vertical turns both arrows round with them.
TEST(CornerIndicatorPixels, ArrowsPointEastAndNorthAsThePlanShowsThemAndStayInsideTheWindow) {
    REQUIRE_GL();
    for (const QSize size : {QSize(320, 240), QSize(1000, 760), QSize(1600, 1150)}) {
        SCOPED_TRACE(size.width());
        GlTestDevice gl(size);
        Direct3DDevice8& dev = *gl.device;
        dev.SetRenderState(D3DRS_AMBIENT, 0xFFFFFFFF);
        // The eye is on +z looking back at the origin. In this left-handed view, -x then appears
        // to the right.
        dev.SetTransform(D3DTS_VIEW, D3DXMatrixLookAtLH({0, 0, 800}, {0, 0, 0}, {0, 1, 0}));
        // East on the screen: the relative point (−1, 0, 0) lies right of the origin.
        const auto project = [&](const D3DVECTOR& p) {
            return D3DXVec3Project(p, dev.GetViewport(),
                                   D3DXMatrixPerspectiveFovLH(Pi / 4, float(size.width()) / float(size.height()), 1,
                                                              100000),
                                   dev.GetTransform(D3DTS_VIEW), D3DXMatrixIdentity());
        };
        // These two checks confirm the view before the arrows are judged: -x projects to the right
        // and +y projects upward.
        ASSERT_GT(project({-1, 0, 0}).x, project({0, 0, 0}).x);
        ASSERT_LT(project({0, 1, 0}).y, project({0, 0, 0}).y);
        const auto first = AxisIndicator::makeArrow(gl.device, AxisIndicator::ArrowLength, 0.035f);
        const auto second = AxisIndicator::makeArrow(gl.device, AxisIndicator::ArrowLength, 0.04f);
        const AxisIndicator::Step step = [](const std::function<void()>& f) {
            f();
            return true;
        };
        auto drawn = [&](const D3DMATRIX& g) {
            dev.Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, 0xFF000000, 1, 0);
            dev.BeginScene();
            dev.SetVertexShader(LitVertexFVF);
            AxisIndicator::draw(dev, g, size, *first, *second, step);
            dev.EndScene();
            dev.Present();
            return gl.frame();
        };
        // The base is the corner point CornerInset pixels in from the left and from the bottom of
        // each window size.
        const double baseX = AxisIndicator::CornerInset, baseY = size.height() - AxisIndicator::CornerInset;
        const auto plan = drawn(D3DXMatrixIdentity());
        const Blob east = blobOf(plan, size.width(), isBlue), north = blobOf(plan, size.width(), isGreen);
        ASSERT_GT(east.count, 5);
        ASSERT_GT(north.count, 5);
        // Blue must sit at least 8 pixels right of the base and within 4 pixels of its row. Green
        // must sit at least 8 pixels above it and within 4 pixels of its column.
        EXPECT_GT(east.x, baseX + 8);  // blue to the right
        EXPECT_NEAR(east.y, baseY, 4);
        EXPECT_LT(north.y, baseY - 8);  // green upward
        EXPECT_NEAR(north.x, baseX, 4);
        // Every arrow pixel inside the window, clear of its edges.
        for (size_t i = 0; i < plan.size(); ++i) {
            if (!(isRed(plan[i]) || isGreen(plan[i]) || isBlue(plan[i]))) continue;
            const int x = int(i % size_t(size.width())), y = int(i / size_t(size.width()));
            ASSERT_TRUE(x > 2 && y > 2 && x < size.width() - 3 && y < size.height() - 3) << x << ", " << y;
        }
        // A half turn about z sends blue left of the base and green below it.
        const auto turned = drawn(D3DXMatrixRotationZ(Pi));
        EXPECT_LT(blobOf(turned, size.width(), isBlue).x, baseX - 8);
        EXPECT_GT(blobOf(turned, size.width(), isGreen).y, baseY + 8);
    }
}

}  // namespace
