// The OpenGL device sets again only the state a draw changes: a frame whose
// draws set states back to values already in place, or draw with vertex
// colours that write the material, gives the picture of the same frame with
// every state set anew before each draw (a new scene begun before each).
#include <gtest/gtest.h>

#include <numbers>

#include "D3DXMath.h"
#include "GlTestDevice.h"

namespace {

struct ColouredLitVertex {
    float x, y, z, nx, ny, nz;
    uint32_t colour;
};
constexpr uint32_t ColouredLitFVF = D3DFVF_XYZ | D3DFVF_NORMAL | D3DFVF_DIFFUSE;

// A triangle facing the camera at depth 10 over x from `left` to `left` + 6.
template <class V>
std::vector<V> triangleAt(float left, V corner) {
    std::vector<V> v(3, corner);
    v[0].x = left, v[0].y = 3;
    v[1].x = left + 6, v[1].y = -3;
    v[2].x = left, v[2].y = -3;
    for (auto& c : v) c.z = 10;
    return v;
}

// Three triangles, left to right: lit in a red material; in green vertex
// colours that the material takes from; lit again in the red material, which
// is never set again, after the world, cull mode and vertex format were set
// away and back. `fresh` begins a new scene before every draw.
std::vector<uint32_t> frame(GlTestDevice& scene, bool fresh) {
    Direct3DDevice8& d = *scene.device;
    d.Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, 0xFF000000, 1.0f, 0);
    d.BeginScene();
    const auto draw = [&](const auto& v, uint32_t fvf) {
        if (fresh) d.BeginScene();
        d.SetVertexShader(fvf);
        d.DrawPrimitiveUP(D3DPT_TRIANGLELIST, 1, v.data(), sizeof(v[0]));
    };
    d.SetTransform(D3DTS_VIEW, D3DXMatrixIdentity());
    d.SetTransform(D3DTS_PROJECTION,
                   D3DXMatrixPerspectiveFovLH(std::numbers::pi_v<float> / 2, 1.0f, 1.0f, 100.0f));
    d.SetRenderState(D3DRS_LIGHTING, 1);
    d.SetRenderState(D3DRS_AMBIENT, 0xFF404040);
    d.SetRenderState(D3DRS_CULLMODE, D3DCULL_NONE);
    D3DLIGHT8 light;
    light.Type = D3DLIGHT_DIRECTIONAL;
    light.Direction = {0, 0, 1};
    light.Diffuse = {1, 1, 1, 1};
    d.SetLight(0, light);
    d.LightEnable(0, true);
    D3DMATERIAL8 red{};
    red.Diffuse = red.Ambient = {1, 0, 0, 1};
    d.SetMaterial(red);
    draw(triangleAt(-9.5f, LitVertex{0, 0, 0, 0, 0, -1, 0, 0}), LitVertexFVF);

    d.SetRenderState(D3DRS_COLORVERTEX, 1);
    d.SetRenderState(D3DRS_DIFFUSEMATERIALSOURCE, D3DMCS_COLOR1);
    d.SetRenderState(D3DRS_AMBIENTMATERIALSOURCE, D3DMCS_COLOR1);
    draw(triangleAt(-3.0f, ColouredLitVertex{0, 0, 0, 0, 0, -1, 0xFF00FF00}), ColouredLitFVF);

    d.SetRenderState(D3DRS_DIFFUSEMATERIALSOURCE, D3DMCS_MATERIAL);
    d.SetRenderState(D3DRS_AMBIENTMATERIALSOURCE, D3DMCS_MATERIAL);
    d.SetTransform(D3DTS_WORLD, D3DXMatrixTranslation(0, -2, 0));
    d.SetTransform(D3DTS_WORLD, D3DXMatrixIdentity());
    d.SetRenderState(D3DRS_CULLMODE, D3DCULL_CW);
    d.SetRenderState(D3DRS_CULLMODE, D3DCULL_NONE);
    draw(triangleAt(3.5f, LitVertex{0, 0, 0, 0, 0, -1, 0, 0}), LitVertexFVF);
    d.EndScene();
    d.Present();
    return scene.frame();
}

}  // namespace

TEST(GlStateKept, StatesSetBackAndVertexColoursDrawAsWhenEverythingIsSetAnew) {
    REQUIRE_GL();
    GlTestDevice scene;
    const std::vector<uint32_t> kept = frame(scene, false), fresh = frame(scene, true);
    EXPECT_EQ(kept, fresh);
    // Left and right red (ambient 0.25 + diffuse 1, clamped), the middle green.
    const auto at = [&](int x, int y) { return kept[size_t(y) * 64 + size_t(x)]; };
    for (int x : {6, 52}) {
        EXPECT_EQ(red(at(x, 36)), 255) << x;
        EXPECT_EQ(green(at(x, 36)), 0) << x;
    }
    EXPECT_EQ(red(at(28, 36)), 0);
    EXPECT_EQ(green(at(28, 36)), 255);
}
