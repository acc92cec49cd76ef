// Textures: the cache (each file once, names without regard to case, missing
// files remembered, unreadable ones not, the colour key for all but .tga),
// the surface textures of a build found by file name in the texture folder,
// setTexture, and the sprite routines.
#include <gtest/gtest.h>

#include <cstring>
#include <numbers>

#include "D3DX8.h"
#include "D3DXPictureFile.h"
#include "Direct3DTexture8.h"
#include "KVRModel.h"
#include "KVRTexture.h"
#include "ModelTestSupport.h"
#include "LIB_API.h"
#include "SpriteHelperRoutines.h"

using namespace modeltest;

namespace {

class ModelTextures : public ModelTest {
protected:
    std::filesystem::path textureFolder() {
        auto f = support.path() / "Textures";
        std::filesystem::create_directories(f);
        return f;
    }
    static void picture(const std::filesystem::path& file, int32_t format, uint32_t colour, uint32_t w = 4,
                        uint32_t h = 4) {
        std::filesystem::create_directories(file.parent_path());
        savePictureFile(file.string(), format, w, h, std::vector<uint32_t>(size_t(w) * h, colour));
    }
    RecordingScene scene;
};

}  // namespace

TEST_F(ModelTextures, CacheLoadsEachFileOnceInEveryFormat) {
    kvr::test::TempDir dir;
    picture(dir / "a.bmp", D3DXIFF_BMP, 0xFF102030, 3, 5);
    picture(dir / "b.jpg", D3DXIFF_JPG, 0xFF808080);
    picture(dir / "c.png", D3DXIFF_PNG, 0x80FF0000);
    picture(dir / "d.tga", D3DXIFF_TGA, 0x80FF0000);
    KVRTexture cache;
    cache.setDevice(scene.device);
    for (const char* name : {"a.bmp", "b.jpg", "c.png", "d.tga"}) {
        const auto t = cache.GetTexture((dir / name).string());
        ASSERT_NE(t, nullptr) << name;
    }
    // Sizes rounded up to powers of two; the same file by another case is the same texture.
    EXPECT_EQ(cache.GetTexture((dir / "a.bmp").string())->Width(), 4u);
    EXPECT_EQ(cache.GetTexture((dir / "a.bmp").string())->Height(), 8u);
    EXPECT_EQ(cache.GetTexture((dir / "A.BMP").string()), cache.GetTexture((dir / "a.bmp").string()));
    EXPECT_EQ(cache.loads(), 4);
}

TEST_F(ModelTextures, MissingFilesAreRememberedUnreadableOnesAreNot) {
    kvr::test::TempDir dir;
    KVRTexture cache;
    cache.setDevice(scene.device);
    const std::string missing = (dir / "later.bmp").string();
    EXPECT_EQ(cache.GetTexture(missing), nullptr);
    picture(dir / "later.bmp", D3DXIFF_BMP, 0xFFFFFFFF);
    EXPECT_EQ(cache.GetTexture(missing), nullptr);  // still the empty texture from before
    EXPECT_EQ(cache.loads(), 0);

    kvr::test::writeBytes(dir / "broken.jpg", "not a picture");
    EXPECT_EQ(cache.GetTexture((dir / "broken.jpg").string()), nullptr);
    picture(dir / "broken.jpg", D3DXIFF_BMP, 0xFFFFFFFF);  // now readable
    EXPECT_NE(cache.GetTexture((dir / "broken.jpg").string()), nullptr);

    // No extension, or no name: nothing, even when such a file exists.
    kvr::test::writeBytes(dir / "noext", "x");
    EXPECT_EQ(cache.GetTexture((dir / "noext").string()), nullptr);
    EXPECT_EQ(cache.GetTexture(""), nullptr);
    EXPECT_TRUE(kvr::test::ui().shown().empty());
}

TEST_F(ModelTextures, ColourKeyForAllButSmallLetterTga) {
    REQUIRE_GL();
    GlScene gl;
    kvr::test::TempDir dir;
    picture(dir / "white.bmp", D3DXIFF_BMP, 0xFFFFFFFF);
    picture(dir / "white.tga", D3DXIFF_TGA, 0xFFFFFFFF);
    std::filesystem::copy_file(dir / "white.tga", dir / "upper.TGA");
    auto cache = std::make_unique<KVRTexture>();
    cache->setDevice(gl.device);
    // Read a texture back by drawing it over black with alpha blending.
    const auto shows = [&](const std::string& name) {
        auto t = cache->GetTexture((dir / name).string());
        if (!t) return 0u;
        auto& d = *gl.device;
        d.Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, 0xFF000000, 1.0f, 0);
        d.BeginScene();
        d.SetRenderState(D3DRS_LIGHTING, 0);
        d.SetRenderState(D3DRS_CULLMODE, D3DCULL_NONE);
        d.SetRenderState(D3DRS_ALPHABLENDENABLE, 1);
        d.SetRenderState(D3DRS_SRCBLEND, D3DBLEND_SRCALPHA);
        d.SetRenderState(D3DRS_DESTBLEND, D3DBLEND_INVSRCALPHA);
        d.SetTexture(0, t);
        struct V {
            float x, y, z, u, v;
        } q[6] = {{-1, 1, 0.5f, 0, 0}, {1, 1, 0.5f, 1, 0}, {1, -1, 0.5f, 1, 1},
                  {-1, 1, 0.5f, 0, 0}, {1, -1, 0.5f, 1, 1}, {-1, -1, 0.5f, 0, 1}};
        d.SetVertexShader(D3DFVF_XYZ | D3DFVF_TEX1);
        d.DrawPrimitiveUP(D3DPT_TRIANGLELIST, 2, q, sizeof(V));
        d.EndScene();
        d.Present();
        return gl.frame()[32 * 64 + 32];
    };
    EXPECT_EQ(red(shows("white.bmp")), 0);    // white is the colour key: transparent
    EXPECT_EQ(red(shows("white.tga")), 255);  // keeps its own alpha
    EXPECT_EQ(red(shows("upper.TGA")), 0);    // only "tga" in small letters escapes the key
    kvr::TransparencyColour = 0;
    cache = std::make_unique<KVRTexture>();
    cache->setDevice(gl.device);
    EXPECT_EQ(red(shows("white.bmp")), 255);
}

TEST_F(ModelTextures, SurfaceTexturesFoundByFileNameInTheTextureFolder) {
    const auto folder = textureFolder();
    picture(folder / "a" / "rock.bmp", D3DXIFF_BMP, 0xFF111111);
    picture(folder / "b" / "rock.bmp", D3DXIFF_BMP, 0xFF222222);
    picture(folder / "Sand.JPG", D3DXIFF_JPG, 0xFFCCAA00);
    picture(folder / "bark.tga", D3DXIFF_TGA, 0xFF0000FF);
    kvr::test::writeBytes(folder / "broken.bmp", "not a picture");
    ModelBuildArgs args = gridModel(1, 1);
    const int16_t surfaces[] = {1, 2, 3, 4, 5, 6};
    for (int16_t s : surfaces) args.tex[size_t(s)] = "";
    args.tex[1] = "D:\\other\\ROCK.bmp";
    args.tex[2] = "sand.jpg";
    args.tex[3] = "bark.tga";
    args.tex[4] = "broken.bmp";
    args.tex[5] = "nowhere.bmp";
    args.d3ddev = scene.device;
    KVRModel model;
    ASSERT_TRUE(model.BuildModel(std::move(args)));
    // The first listed wins; every surface picture becomes 256 × 256.
    ASSERT_NE(model.textures()[1], nullptr);
    EXPECT_EQ(model.textures()[1]->Width(), 256u);
    EXPECT_NE(model.textures()[2], nullptr);
    EXPECT_EQ(model.textures()[3], nullptr);  // .tga is not among the surface pictures
    EXPECT_EQ(model.textures()[4], nullptr);
    EXPECT_EQ(model.textures()[5], nullptr);
    EXPECT_EQ(model.textureNames()[1], "D:\\other\\ROCK.bmp");
    EXPECT_TRUE(kvr::test::ui().shown().empty());
    // Textured surfaces read texture coordinates: the device holds the lit vertices whole.
    EXPECT_EQ(model.vertexBuffer().fvf(), LitVertexFVF);
    // Surfaces that use one file share one load.
    SurfaceSettings settings;
    model.getLayerSettings(settings);
    EXPECT_EQ(settings.tex[2], "sand.jpg");
}

TEST_F(ModelTextures, PointsOnlyModelLoadsNoTextureButMakesTheFolder) {
    ModelBuildArgs args = makeArgs({{0, 0, 0}, {1, 1, 1}}, {});
    args.tex[1] = "rock.bmp";
    args.d3ddev = scene.device;
    KVRModel model;
    ASSERT_TRUE(model.BuildModel(std::move(args)));
    EXPECT_EQ(model.textures()[1], nullptr);
    EXPECT_TRUE(std::filesystem::is_directory(support.path() / "Textures"));
}

TEST_F(ModelTextures, SetTextureChangesOneSurface) {
    const auto folder = textureFolder();
    picture(folder / "sub" / "grass.bmp", D3DXIFF_BMP, 0xFF00FF00);
    ModelBuildArgs args = gridModel(1, 1);
    args.d3ddev = scene.device;
    KVRModel model;
    ASSERT_TRUE(model.BuildModel(std::move(args)));
    // Without a texture the device holds no texture coordinates; the first
    // texture given brings them, every vertex as the model makes it.
    EXPECT_EQ(model.vertexBuffer().fvf(), PlainVertexFVF);
    D3DX8 d3dx;
    std::string name = "Grass.bmp";
    model.setTexture(d3dx, 1, name);
    ASSERT_EQ(model.vertexBuffer().fvf(), LitVertexFVF);
    ASSERT_EQ(model.vertexBuffer().vertexCount() + 1, model.vertices().size());
    for (uint32_t at = 0; at < model.vertexBuffer().vertexCount(); ++at) {
        const LitVertex back = deviceVertex(model.vertexBuffer(), at);
        EXPECT_EQ(std::memcmp(&back, &model.vertices()[at], sizeof back), 0) << at;
    }
    EXPECT_EQ(name, (folder / "sub" / "grass.bmp").string());
    EXPECT_EQ(model.textureNames()[1], "Grass.bmp");
    const auto grass = model.textures()[1];
    ASSERT_NE(grass, nullptr);
    // A name not in the folder changes the name only; an empty one removes the texture.
    std::string unknown = "moss.bmp";
    model.setTexture(d3dx, 1, unknown);
    EXPECT_EQ(unknown, "");
    EXPECT_EQ(model.textureNames()[1], "moss.bmp");
    EXPECT_EQ(model.textures()[1], grass);
    std::string none;
    model.setTexture(d3dx, 1, none);
    EXPECT_EQ(model.textures()[1], nullptr);

    // A picture that cannot be loaded, and a surface number outside 0 to 255,
    // fail to the caller.
    kvr::test::writeBytes(folder / "broken.bmp", "not a picture");
    std::string broken = "broken.bmp";
    EXPECT_ANY_THROW(model.setTexture(d3dx, 2, broken));
    std::string grass2 = "grass.bmp";
    EXPECT_EQ(kvr::test::errorNumberOf([&] { model.setTexture(d3dx, 256, grass2); }), kvr::rt::SubscriptOutOfRange);
}

TEST_F(ModelTextures, SpriteRoutines) {
    const D3DVECTOR turned = SpriteHelper::rotateAboutAxis(D3DVECTOR{1, 0, 0}, std::numbers::pi_v<float> / 2,
                                                           D3DVECTOR{0, 0, 0}, D3DVECTOR{0, 0, 1});
    EXPECT_NEAR(turned.x, 0, 1e-6);
    EXPECT_NEAR(turned.y, 1, 1e-6);
    EXPECT_NEAR(turned.z, 0, 1e-6);
    // About an axis away from the origin.
    const D3DVECTOR off = SpriteHelper::rotateAboutAxis(D3DVECTOR{2, 1, 5}, std::numbers::pi_v<float>,
                                                        D3DVECTOR{1, 1, 0}, D3DVECTOR{1, 1, 3});
    EXPECT_NEAR(off.x, 0, 1e-5);
    EXPECT_NEAR(off.y, 1, 1e-5);
    EXPECT_NEAR(off.z, 5, 1e-5);
    const D3DXVECTOR4 four = SpriteHelper::toVector4(D3DVECTOR{1, 2, 3});
    EXPECT_EQ(four.w, 0);
    EXPECT_EQ(four.z, 3);

    // Sprite textures by name from the texture folder; the default .tga is never found.
    picture(textureFolder() / "leaf.jpg", D3DXIFF_JPG, 0xFF00AA00);
    std::string name = "LEAF.JPG";
    EXPECT_NE(SpriteHelper::loadTexture(scene.device, name), nullptr);
    EXPECT_EQ(name, (support.path() / "Textures" / "leaf.jpg").string());
    EXPECT_EQ(SpriteHelper::defaultTexture(scene.device), nullptr);

    // The texture folder is saved in the support folder's Render.ini.
    const auto chosen = support.path() / "pictures";
    SpriteHelper::saveTexturePath(chosen.string(), true);
    EXPECT_TRUE(std::filesystem::is_directory(chosen));
    EXPECT_EQ(LIB_API::getIniString("TexturePath", "TexturePath", (support.path() / "Render.ini").string(),
                                    "Not Found", 1024),
              chosen.string());
}
