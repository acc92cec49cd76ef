// What the OpenGL device draws, read back from the presented frame and
// compared with the colours the fixed pipeline's rules give.
#include <gtest/gtest.h>

#include <FreeImage.h>

#include <QImage>
#include <QOpenGLContext>
#include <QOpenGLFramebufferObject>

#include <algorithm>
#include <cstring>
#include <functional>
#include <numbers>

#include "D3DX8.h"
#include "D3DXFont.h"
#include "D3DXPictureFile.h"
#include "Direct3DIndexBuffer8.h"
#include "Direct3DTexture8.h"
#include "Direct3DVertexBuffer8.h"
#include "GlDevice8.h"
#include "GlTestDevice.h"
#include "RtError.h"
#include "TestSupport.h"

namespace {

constexpr float Pi = std::numbers::pi_v<float>;

struct ColouredVertex {
    float x, y, z;
    uint32_t colour;
};
constexpr uint32_t ColouredFVF = D3DFVF_XYZ | D3DFVF_DIFFUSE;

// A camera at the origin looking along +z with a 90° square view.
void lookAlongZ(Direct3DDevice8& d) {
    d.SetTransform(D3DTS_VIEW, D3DXMatrixIdentity());
    d.SetTransform(D3DTS_PROJECTION, D3DXMatrixPerspectiveFovLH(Pi / 2, 1.0f, 1.0f, 100.0f));
}

// A triangle filling most of the view at depth z, corners clockwise on screen.
std::vector<LitVertex> facingTriangle(float z, float nz) {
    return {{0, 20, z, 0, 0, nz, 0, 0}, {20, -20, z, 0, 0, nz, 0, 0}, {-20, -20, z, 0, 0, nz, 0, 0}};
}

// A quad over the whole view at depth z (two clockwise triangles).
std::vector<ColouredVertex> quad(float z, uint32_t colour) {
    const float s = z;  // the 90° view is z wide at depth z
    return {{-s, s, z, colour}, {s, s, z, colour}, {s, -s, z, colour},
            {-s, s, z, colour}, {s, -s, z, colour}, {-s, -s, z, colour}};
}

void drawColoured(Direct3DDevice8& d, const std::vector<ColouredVertex>& v) {
    d.SetVertexShader(ColouredFVF);
    d.DrawPrimitiveUP(D3DPT_TRIANGLELIST, uint32_t(v.size() / 3), v.data(), sizeof(ColouredVertex));
}

D3DLIGHT8 directional(D3DVECTOR dir, D3DCOLORVALUE diffuse) {
    D3DLIGHT8 l;
    l.Type = D3DLIGHT_DIRECTIONAL;
    l.Direction = dir;
    l.Diffuse = diffuse;
    return l;
}

void expectColour(uint32_t got, int r, int g, int b, int tolerance = 2) {
    EXPECT_NEAR(red(got), r, tolerance) << std::hex << got;
    EXPECT_NEAR(green(got), g, tolerance) << std::hex << got;
    EXPECT_NEAR(blue(got), b, tolerance) << std::hex << got;
}

}  // namespace

class GlDeviceTypes : public ::testing::TestWithParam<int32_t> {};

// Two lights and a material: ambient × (ambient render state) plus each
// light's diffuse × max(N·L, 0); a normal turned away from the lights leaves
// the ambient part only.
TEST_P(GlDeviceTypes, LitTriangleTakesTheFixedPipelineColour) {
    REQUIRE_GL();
    GlTestDevice t(QSize(64, 64), GetParam());
    Direct3DDevice8& d = *t.device;
    for (float nz : {-1.0f, 1.0f}) {
        d.Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, 0xFF000000, 1.0f, 0);
        d.BeginScene();
        lookAlongZ(d);
        d.SetRenderState(D3DRS_LIGHTING, 1);
        d.SetRenderState(D3DRS_AMBIENT, 0xFF404040);
        d.SetLight(0, directional({0, 0, 1}, {0.6f, 0.2f, 0.0f, 1}));
        d.SetLight(1, directional({1, 0, 1}, {0.0f, 0.0f, 0.5f, 1}));
        d.LightEnable(0, true);
        d.LightEnable(1, true);
        D3DMATERIAL8 m;
        m.Diffuse = {1, 1, 1, 1};
        m.Ambient = {0.2f, 0.4f, 0.6f, 1};
        d.SetMaterial(m);
        const auto tri = facingTriangle(10, nz);
        d.SetVertexShader(LitVertexFVF);
        d.DrawPrimitiveUP(D3DPT_TRIANGLELIST, 1, tri.data(), sizeof(LitVertex));
        d.EndScene();
        d.Present();
        const float a = 64.0f / 255.0f;
        if (nz < 0)  // facing the lights: the second light falls at 45°
            expectColour(t.pixel(32, 32), int(std::lround((0.2f * a + 0.6f) * 255)),
                         int(std::lround((0.4f * a + 0.2f) * 255)),
                         int(std::lround((0.6f * a + 0.5f * std::sqrt(0.5f)) * 255)));
        else
            expectColour(t.pixel(32, 32), 13, 26, 38);
        expectColour(t.pixel(1, 1), 0, 0, 0);  // outside the triangle
    }
}

INSTANTIATE_TEST_SUITE_P(HardwareAndReference, GlDeviceTypes, ::testing::Values(D3DDEVTYPE_HAL, D3DDEVTYPE_REF),
                         [](const ::testing::TestParamInfo<int32_t>& i) { return std::string(i.param == D3DDEVTYPE_HAL ? "Hardware" : "Reference"); });

TEST(GlDevice, CullingRemovesTheSideTheCullModeNames) {
    REQUIRE_GL();
    GlTestDevice t;
    Direct3DDevice8& d = *t.device;
    // Left: corners clockwise on screen; right: counter-clockwise.
    const std::vector<ColouredVertex> tris = {
        {-9, 5, 10, 0xFFFF0000}, {-1, -5, 10, 0xFFFF0000}, {-9, -5, 10, 0xFFFF0000},
        {1, 5, 10, 0xFF00FF00},  {1, -5, 10, 0xFF00FF00},  {9, -5, 10, 0xFF00FF00}};
    struct Row {
        uint32_t cull;
        bool left, right;
    };
    for (const Row& r : {Row{D3DCULL_CCW, true, false}, Row{D3DCULL_CW, false, true}, Row{D3DCULL_NONE, true, true}}) {
        d.Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, 0xFF000000, 1.0f, 0);
        d.BeginScene();
        lookAlongZ(d);
        d.SetRenderState(D3DRS_LIGHTING, 0);
        d.SetRenderState(D3DRS_CULLMODE, r.cull);
        drawColoured(d, tris);
        d.EndScene();
        d.Present();
        EXPECT_EQ(red(t.pixel(18, 40)) > 200, r.left) << "cull mode " << r.cull;
        EXPECT_EQ(green(t.pixel(46, 40)) > 200, r.right) << "cull mode " << r.cull;
    }
}

TEST(GlDevice, DepthTestAndAlphaBlendingFollowTheirRenderStates) {
    REQUIRE_GL();
    GlTestDevice t;
    Direct3DDevice8& d = *t.device;
    auto frame = [&](uint32_t zEnable, uint32_t blend) {
        d.Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, 0xFF0000FF, 1.0f, 0);
        d.BeginScene();
        lookAlongZ(d);
        d.SetRenderState(D3DRS_LIGHTING, 0);
        d.SetRenderState(D3DRS_ZENABLE, zEnable);
        d.SetRenderState(D3DRS_ZFUNC, D3DCMP_LESSEQUAL);
        d.SetRenderState(D3DRS_SRCBLEND, D3DBLEND_SRCALPHA);
        d.SetRenderState(D3DRS_DESTBLEND, D3DBLEND_INVSRCALPHA);
        d.SetRenderState(D3DRS_ALPHABLENDENABLE, blend);
        drawColoured(d, quad(20, 0x80FF0000));  // near, half transparent red
        drawColoured(d, quad(30, 0xFF00FF00));  // far, opaque green
        d.EndScene();
        d.Present();
        return t.pixel(32, 32);
    };
    expectColour(frame(1, 0), 255, 0, 0);    // the far quad fails the depth test
    expectColour(frame(0, 0), 0, 255, 0);    // without the test the last one drawn wins
    expectColour(frame(1, 1), 128, 0, 127);  // half red over the blue background
}

TEST(GlDevice, TextureColourKeyLetsTheBackgroundThrough) {
    REQUIRE_GL();
    kvr::test::TempDir dir;
    const std::string file = (dir / "keyed.bmp").string();
    // 2 × 2: magenta (the key) at the top left, green elsewhere.
    savePictureFile(file, D3DXIFF_BMP, 2, 2, {0xFFFF00FF, 0xFF00FF00, 0xFF00FF00, 0xFF00FF00});
    GlTestDevice t;
    Direct3DDevice8& d = *t.device;
    D3DX8 d3dx;
    auto texture = d3dx.CreateTextureFromFileEx(t.device, file, D3DX_DEFAULT, D3DX_DEFAULT, 1, 0, D3DFMT_UNKNOWN,
                                                D3DPOOL_MANAGED, D3DX_FILTER_NONE, D3DX_FILTER_NONE, 0xFFFF00FF);
    ASSERT_EQ(texture->Width(), 2u);
    d.Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, 0xFF0000FF, 1.0f, 0);
    d.BeginScene();
    d.SetRenderState(D3DRS_LIGHTING, 0);
    d.SetRenderState(D3DRS_ALPHABLENDENABLE, 1);
    d.SetRenderState(D3DRS_SRCBLEND, D3DBLEND_SRCALPHA);
    d.SetRenderState(D3DRS_DESTBLEND, D3DBLEND_INVSRCALPHA);
    d.SetTextureStageState(0, D3DTSS_ADDRESSU, D3DTADDRESS_CLAMP);
    d.SetTextureStageState(0, D3DTSS_ADDRESSV, D3DTADDRESS_CLAMP);
    d.SetTexture(0, texture);
    // Identity transforms: the quad's corners are the view's corners, v = 0 at the top.
    const std::vector<LitVertex> q = {{-1, 1, 0.5f, 0, 0, -1, 0, 0}, {1, 1, 0.5f, 0, 0, -1, 1, 0},
                                      {1, -1, 0.5f, 0, 0, -1, 1, 1}, {-1, 1, 0.5f, 0, 0, -1, 0, 0},
                                      {1, -1, 0.5f, 0, 0, -1, 1, 1}, {-1, -1, 0.5f, 0, 0, -1, 0, 1}};
    d.SetVertexShader(LitVertexFVF);
    d.DrawPrimitiveUP(D3DPT_TRIANGLELIST, 2, q.data(), sizeof(LitVertex));
    d.EndScene();
    d.Present();
    expectColour(t.pixel(16, 16), 0, 0, 255);  // keyed: the blue background
    expectColour(t.pixel(48, 16), 0, 255, 0);
    expectColour(t.pixel(16, 48), 0, 255, 0);
}

TEST(GlDevice, TextureFileMissingOrCorruptIsAnInvalidDataError) {
    REQUIRE_GL();
    kvr::test::TempDir dir;
    kvr::test::writeBytes(dir / "corrupt.bmp", "BM this is not a picture");
    GlTestDevice t;
    D3DX8 d3dx;
    for (const std::string name : {"missing.bmp", "corrupt.bmp"}) {
        try {
            d3dx.CreateTextureFromFile(t.device, (dir / name).string());
            ADD_FAILURE() << name << " loaded";
        } catch (const kvr::rt::Error& e) {
            EXPECT_EQ(e.number(), D3DXERR_INVALIDDATA) << name;
        }
    }
}

TEST(GlDevice, TextOverlayIsDrawnWithTheColoursAlpha) {
    REQUIRE_GL();
    GlTestDevice t(QSize(200, 60));
    Direct3DDevice8& d = *t.device;
    D3DX8 d3dx;
    QFont font("DejaVu Sans");
    font.setPixelSize(16);
    auto brightest = [&](uint32_t colour) {
        d.Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, 0xFF000000, 1.0f, 0);
        d.BeginScene();
        auto f = d3dx.CreateFont(t.device, font);
        f->Begin();
        d3dx.DrawText(*f, colour, "WWW", {10, 10, 600, 30}, DT_TOP | DT_LEFT);
        f->End();
        d.EndScene();
        d.Present();
        const auto px = t.frame();
        int inside = 0, outside = 0;
        for (int y = 0; y < 60; ++y)
            for (int x = 0; x < 200; ++x) {
                const int v = red(px[size_t(y) * 200 + size_t(x)]);
                int& best = (y >= 10 && y < 30 && x >= 10) ? inside : outside;
                best = std::max(best, v);
            }
        EXPECT_EQ(outside, 0);
        return inside;
    };
    EXPECT_GE(brightest(0xFFFFFFFF), 250);
    EXPECT_NEAR(brightest(0x80FFFFFF), 128, 3);
}

TEST(GlDevice, FrontBufferCopySavedAsBmpReadsBack) {
    REQUIRE_GL();
    kvr::test::TempDir dir;
    GlTestDevice t(QSize(40, 30));
    Direct3DDevice8& d = *t.device;
    d.Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, 0xFFFF0000, 1.0f, 0);
    d.Present();
    // A frame that is begun but never presented is not what the front buffer shows.
    d.Clear(0, nullptr, D3DCLEAR_TARGET, 0xFF00FF00, 1.0f, 0);
    d.BeginScene();

    const D3DDISPLAYMODE mode = d.GetDisplayMode();
    EXPECT_GT(mode.Width, 0u);
    auto surface = d.CreateImageSurface(40, 30, D3DFMT_A8R8G8B8);
    d.GetFrontBuffer(*surface);
    const std::string file = (dir / "snap.bmp").string();
    RECT r{5, 5, 25, 15};
    D3DX8().SaveSurfaceToFile(file, D3DXIFF_BMP, *surface, &r);

    FIBITMAP* bmp = FreeImage_Load(FIF_BMP, file.c_str(), 0);
    ASSERT_NE(bmp, nullptr);
    EXPECT_EQ(FreeImage_GetWidth(bmp), 20u);
    EXPECT_EQ(FreeImage_GetHeight(bmp), 10u);
    RGBQUAD c;
    ASSERT_TRUE(FreeImage_GetPixelColor(bmp, 3, 3, &c));
    EXPECT_EQ(int(c.rgbRed), 255);
    EXPECT_EQ(int(c.rgbGreen), 0);
    FreeImage_Unload(bmp);
    EXPECT_EQ(t.window.presentedFrames(), 1);
}

// A window with a framebuffer of its own (as a widget has) receives every presented frame.
TEST(GlDevice, PresentCopiesTheFrameIntoTheWindowsFramebuffer) {
    REQUIRE_GL();
    struct WidgetLike : OffscreenTarget {
        using OffscreenTarget::OffscreenTarget;
        std::optional<unsigned> presentFramebuffer() const override { return fbo ? std::optional(fbo->handle()) : std::nullopt; }
        std::unique_ptr<QOpenGLFramebufferObject> fbo;
    };
    WidgetLike window(QSize(32, 32));
    ASSERT_TRUE(window.ensureContext(GlProbe::formatForDeviceType(1)));
    window.glContext()->makeCurrent(window.glSurface());
    window.fbo = std::make_unique<QOpenGLFramebufferObject>(QSize(32, 32));
    D3DPRESENT_PARAMETERS pp;
    pp.Windowed = 1;
    pp.EnableAutoDepthStencil = 1;
    pp.hDeviceWindow = &window;
    GlDirect3D8 d3d;
    auto d = d3d.CreateDevice(0, D3DDEVTYPE_HAL, &window, D3DCREATE_SOFTWARE_VERTEXPROCESSING, pp);
    d->Clear(0, nullptr, D3DCLEAR_TARGET, 0xFF00FF00, 1.0f, 0);
    d->Present();
    window.glContext()->makeCurrent(window.glSurface());
    const QImage img = window.fbo->toImage();
    EXPECT_EQ(img.pixelColor(16, 16), QColor(0, 255, 0));
    d.reset();
    window.glContext()->makeCurrent(window.glSurface());
    window.fbo.reset();
}

TEST(GlDevice, ZeroSizeOrMinimisedWindowStillGivesAWorkingDevice) {
    REQUIRE_GL();
    GlTestDevice t(QSize(0, 0));
    Direct3DDevice8& d = *t.device;
    EXPECT_EQ(d.backBufferWidth(), 1u);
    d.Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, 0xFF123456, 1.0f, 0);
    d.BeginScene();
    d.EndScene();
    d.Present();
    EXPECT_EQ(t.pixel(0, 0), 0xFF123456u);

    t.window.setMinimised(true);
    D3DPRESENT_PARAMETERS pp = d.presentParameters();
    pp.BackBufferWidth = pp.BackBufferHeight = 0;
    d.Reset(pp);
    t.window.setMinimised(false);
    t.window.setClientSize(QSize(20, 10));
    pp.BackBufferWidth = 20;
    pp.BackBufferHeight = 10;
    d.Reset(pp);
    d.Clear(0, nullptr, D3DCLEAR_TARGET, 0xFF00FF00, 1.0f, 0);
    d.Present();
    EXPECT_EQ(t.frame().size(), 200u);
    EXPECT_EQ(t.pixel(19, 9), 0xFF00FF00u);
}

TEST(GlDevice, WindowWithoutOpenGLGivesNoDevice) {
    REQUIRE_GL();
    OffscreenTarget window(QSize(32, 32));
    window.refuseContext(true);
    D3DPRESENT_PARAMETERS pp;
    pp.Windowed = 1;
    pp.hDeviceWindow = &window;
    GlDirect3D8 d3d;
    try {
        d3d.CreateDevice(0, D3DDEVTYPE_HAL, &window, D3DCREATE_SOFTWARE_VERTEXPROCESSING, pp);
        ADD_FAILURE() << "a device was made";
    } catch (const kvr::rt::Error& e) {
        EXPECT_EQ(e.number(), D3DERR_NOTAVAILABLE);
    }
}

TEST(GlDevice, VertexBufferDrawsFromItsStartVertexAndReadsBack) {
    REQUIRE_GL();
    GlTestDevice t;
    Direct3DDevice8& d = *t.device;
    // Two triangles in one buffer: the first red on the left, the second green on the right.
    const std::vector<ColouredVertex> v = {
        {-9, 5, 10, 0xFFFF0000}, {-1, -5, 10, 0xFFFF0000}, {-9, -5, 10, 0xFFFF0000},
        {1, 5, 10, 0xFF00FF00},  {9, -5, 10, 0xFF00FF00},  {1, -5, 10, 0xFF00FF00}};
    auto vb = d.CreateVertexBuffer(uint32_t(v.size() * sizeof(ColouredVertex)), 0, ColouredFVF, D3DPOOL_MANAGED);
    vb->SetData(0, uint32_t(v.size() * sizeof(ColouredVertex)), 0, v.data());
    ColouredVertex back{};
    vb->GetData(sizeof(ColouredVertex) * 4, sizeof back, 0, &back);
    EXPECT_EQ(back.x, 9.0f);
    d.Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, 0xFF000000, 1.0f, 0);
    d.BeginScene();
    lookAlongZ(d);
    d.SetRenderState(D3DRS_LIGHTING, 0);
    d.SetVertexShader(ColouredFVF);
    d.SetStreamSource(0, vb, sizeof(ColouredVertex));
    d.DrawPrimitive(D3DPT_TRIANGLELIST, 3, 1);
    d.EndScene();
    d.Present();
    EXPECT_EQ(red(t.pixel(18, 40)), 0);
    EXPECT_GT(green(t.pixel(46, 40)), 200);
}

// A face-shaded indexed draw fetches each corner through its index: 16- or
// 32-bit indices counted from the base vertex, from any start index, out of
// a vertex of any layout (the colour found after position and normal). Unlit
// and untextured, it draws the very pixels of the same corners drawn one
// vertex each.
TEST(GlDevice, FaceShadedDrawsFetchTheirCornersByIndex) {
    REQUIRE_GL();
    GlTestDevice t;
    Direct3DDevice8& d = *t.device;
    ASSERT_TRUE(d.canShadeFaces()) << "the OpenGL device has no shaders with buffer textures";
    // Two triangles, left and right, a colour at each corner.
    const std::vector<ColouredVertex> corners = {
        {-9, 5, 10, 0xFFFF0000}, {-1, -5, 10, 0xFF00FF00}, {-9, -5, 10, 0xFF0000FF},
        {1, 5, 10, 0xFFFFFF00},  {9, -5, 10, 0xFF00FFFF},  {1, -4, 10, 0xFFFF00FF}};
    const auto draw = [&](const std::function<void()>& drawCorners) {
        d.Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, 0xFF000000, 1.0f, 0);
        d.BeginScene();
        lookAlongZ(d);
        d.SetRenderState(D3DRS_LIGHTING, 0);
        drawCorners();
        d.EndScene();
        d.Present();
        return t.frame();
    };
    const auto expected = draw([&] { drawColoured(d, corners); });
    struct Case {
        bool index32;
        bool withNormal;  // 28-byte vertices with a normal before the colour, else 16-byte
        uint32_t baseVertex, startIndex;
    };
    for (const Case& c : {Case{true, false, 0, 0}, Case{true, false, 2, 3}, Case{true, true, 1, 1},
                          Case{false, true, 2, 2}, Case{false, false, 0, 3}}) {
        SCOPED_TRACE(testing::Message() << "32-bit " << c.index32 << ", normal " << c.withNormal << ", base "
                                        << c.baseVertex << ", start " << c.startIndex);
        // The points stored in another order than the corners, after baseVertex unused ones.
        const uint32_t order[6] = {4, 0, 5, 2, 1, 3};  // point k holds corner order[k]
        const uint32_t words = c.withNormal ? 7 : 4;
        std::vector<uint32_t> vertices(size_t(words) * (c.baseVertex + 6), 0x7FC00000u);  // unused: NaN
        for (uint32_t k = 0; k < 6; ++k) {
            const ColouredVertex& v = corners[order[k]];
            uint32_t* w = &vertices[size_t(words) * (c.baseVertex + k)];
            std::memcpy(w, &v, 12);
            if (c.withNormal) {
                const float n[3] = {0, 0, -1};
                std::memcpy(w + 3, n, 12);
            }
            w[words - 1] = v.colour;
        }
        std::vector<uint32_t> indices(c.startIndex, 0);
        for (uint32_t corner = 0; corner < 6; ++corner)
            indices.push_back(uint32_t(std::find(order, order + 6, corner) - order));
        const uint32_t fvf = ColouredFVF | (c.withNormal ? D3DFVF_NORMAL : 0);
        auto vb = d.CreateVertexBuffer(uint32_t(vertices.size() * 4), 0, fvf, D3DPOOL_MANAGED);
        vb->SetData(0, uint32_t(vertices.size() * 4), 0, vertices.data());
        const uint32_t size = c.index32 ? 4 : 2;
        auto ib = d.CreateIndexBuffer(uint32_t(indices.size()) * size, 0, c.index32 ? D3DFMT_INDEX32 : D3DFMT_INDEX16,
                                      D3DPOOL_MANAGED);
        std::vector<uint16_t> narrow(indices.begin(), indices.end());
        ib->SetData(0, uint32_t(indices.size()) * size, 0,
                    c.index32 ? static_cast<const void*>(indices.data()) : static_cast<const void*>(narrow.data()));
        const auto got = draw([&] {
            d.SetVertexShader(fvf);
            d.SetStreamSource(0, vb, words * 4);
            d.SetIndices(ib, c.baseVertex);
            d.SetFaceShading(true);
            d.DrawIndexedPrimitive(D3DPT_TRIANGLELIST, 0, 6, c.startIndex, 2);
            d.SetFaceShading(false);
        });
        ASSERT_EQ(got.size(), expected.size());
        int differ = 0, lit = 0;
        for (size_t p = 0; p < got.size(); ++p) {
            differ += got[p] != expected[p] ? 1 : 0;
            lit += (got[p] & 0xFFFFFF) != 0 ? 1 : 0;
        }
        EXPECT_EQ(differ, 0);
        EXPECT_GT(lit, 200);
    }
}
