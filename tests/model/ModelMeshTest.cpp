// Meshes: the text .x reader, KVRMesh loading and drawing (state put back),
// the mesh cache, and the sphere.
#include <gtest/gtest.h>

#include "D3DX8.h"
#include "D3DXMesh.h"
#include "D3DXPictureFile.h"
#include "Direct3DTexture8.h"
#include "KVRMesh.h"
#include "KVRMeshCache.h"
#include "ModelTestSupport.h"
#include "Sphere.h"
#include "XFileReader.h"

using namespace modeltest;

namespace {

// A frame moved up by 10 holding a mesh of a quad (two materials over a
// quad and a triangle), with normals, texture coordinates and a texture.
const char* const QuadFile = R"(xof 0303txt 0032
template Vector {
 <3D82AB5E-62DA-11cf-AB39-0020AF71E433>
 FLOAT x;
 FLOAT y;
 FLOAT z;
}
Material Shiny {
 0.0; 0.5; 1.0; 1.0;;
 8.0;
 1.0; 1.0; 1.0;;
 0.0; 0.0; 0.0;;
}
Frame Root {
 FrameTransformMatrix {
  1.0, 0.0, 0.0, 0.0,
  0.0, 1.0, 0.0, 0.0,
  0.0, 0.0, 1.0, 0.0,
  0.0, 0.0, 10.0, 1.0;;
 }
 Mesh Quad {
  5;
  0.0; 0.0; 0.0;,
  1.0; 0.0; 0.0;,
  1.0; 1.0; 0.0;,
  0.0; 1.0; 0.0;,
  2.0; 0.0; 0.0;;
  2;
  4; 0, 1, 2, 3;,
  3; 1, 4, 2;;
  MeshNormals {
   1;
   0.0; 0.0; 1.0;;
   2;
   4; 0, 0, 0, 0;,
   3; 0, 0, 0;;
  }
  MeshTextureCoords {
   5;
   0.0; 0.0;, 1.0; 0.0;, 1.0; 1.0;, 0.0; 1.0;, 2.0; 0.0;;
  }
  MeshMaterialList {
   2;
   2;
   0,
   1;;
   Material {
    1.0; 0.0; 0.0; 1.0;;
    0.0;
    0.0; 0.0; 0.0;;
    0.0; 0.0; 0.0;;
    TextureFilename {
     "brick.bmp";
    }
   }
   { Shiny }
  }
 }
}
)";

class ModelMesh : public ModelTest {
protected:
    std::filesystem::path writeQuad(bool withTexture = true) {
        const auto file = folder.path() / "quad.x";
        kvr::test::writeBytes(file, QuadFile);
        if (withTexture)
            savePictureFile((folder.path() / "brick.bmp").string(), D3DXIFF_BMP, 3, 7,
                            std::vector<uint32_t>(21, 0xFF804020));
        return file;
    }
    kvr::test::TempDir folder;
    RecordingScene scene;
};

}  // namespace

TEST_F(ModelMesh, ReadsTheTextForm) {
    const XFileMesh m = XFileReader::parse(QuadFile);
    ASSERT_EQ(m.materials.size(), 2u);
    EXPECT_EQ(m.materials[0].textureFilename, "brick.bmp");
    EXPECT_FLOAT_EQ(m.materials[1].material.Diffuse.g, 0.5f);
    EXPECT_FLOAT_EQ(m.materials[1].material.Power, 8);
    // The quad becomes a fan of two triangles; three triangles in all.
    EXPECT_EQ(m.indices.size(), 9u);
    EXPECT_EQ(m.attributes, (std::vector<uint32_t>{0, 0, 1}));
    ASSERT_EQ(m.vertices.size(), 5u);
    // The frame's transform is applied.
    EXPECT_FLOAT_EQ(m.vertices[m.indices[2]].x, 1);
    EXPECT_FLOAT_EQ(m.vertices[m.indices[2]].y, 1);
    EXPECT_FLOAT_EQ(m.vertices[m.indices[2]].z, 10);
    EXPECT_FLOAT_EQ(m.vertices[m.indices[2]].nz, 1);
    EXPECT_FLOAT_EQ(m.vertices[m.indices[2]].tu, 1);

    for (const char* bad : {"xof 0303bin 0032 ...", "", "xof 0303txt 0032 Mesh { 3; 0;0;0;; }",
                            "xof 0303txt 0032 Mesh { 1; 0;0;0;; 1; 3; 0,1,2;; }"}) {
        try {
            XFileReader::parse(bad);
            ADD_FAILURE() << "read: " << bad;
        } catch (const kvr::rt::Error& e) {
            EXPECT_EQ(e.number(), D3DXERR_INVALIDDATA) << bad;
        }
    }
}

// Files that would take the reader's stack or gigabytes of memory: each is
// refused with its own reason and line, quickly and without allocating more
// than the file could fill.
TEST_F(ModelMesh, RefusesFilesBeyondWhatTheyCanHold) {
    std::string nested = "xof 0303txt 0032\n";
    for (int i = 0; i < 100000; ++i) nested += "Frame{\n";
    struct Case {
        std::string file;
        const char* reason;
        int32_t line;
    };
    const Case cases[] = {
        {nested, "too deeply nested", 66},
        {"xof 0303txt 0032 Mesh { 0; 100000000; }", "declares 100000000 faces", 1},
        {"xof 0303txt 0032\nMesh {\n 4000000000; }", "", 0},  // beyond any count
        {"xof 0303txt 0032\nMesh {\n 90000000;\n 0;0;0;; }", "declares 90000000 positions", 3},
        {"xof 0303txt 0032 Mesh { 3; 0;0;0;, 1;0;0;, 0;1;0;; 1; 99999999; 0,1,2;; }", "declares 99999999 corners", 1},
        {"xof 0303txt 0032 Mesh { 3; 0;0;0;, 1;0;0;, 0;1;0;; 1; 3; 0,1,2;;\n MeshTextureCoords { 50000000; } }",
         "declares 50000000 texture coordinates", 2},
        {"xof 0303txt 0032 Mesh { 3; 0;0;0;, 1;0;0;, 0;1;0;; 1; 3; 0,1,2;;\n MeshNormals { 70000000; } }",
         "declares 70000000 normals", 2},
        {"xof 0303txt 0032 Mesh { 3; 0;0;0;, 1;0;0;, 0;1;0;; 1; 3; 0,1,2;;\n MeshMaterialList { 1; 80000000; } }",
         "declares 80000000 face materials", 2},
    };
    for (const Case& c : cases) {
        const std::string shown = c.file.substr(0, 60);
        try {
            XFileReader::parse(c.file);
            ADD_FAILURE() << "read: " << shown;
        } catch (const kvr::rt::Error& e) {
            EXPECT_EQ(e.number(), D3DXERR_INVALIDDATA) << shown;
            EXPECT_NE(e.description().find(c.reason), std::string::npos) << shown << ": " << e.description();
            EXPECT_EQ(e.line(), c.line) << shown;
            if (c.line > 0)
                EXPECT_NE(e.description().find("(line " + std::to_string(c.line) + ")"), std::string::npos)
                    << e.description();
        }
    }
    // Nesting a real file uses stays readable.
    std::string framed = "xof 0303txt 0032\n";
    for (int i = 0; i < 20; ++i) framed += "Frame{\n";
    framed += "Mesh { 3; 0;0;0;, 1;0;0;, 0;1;0;; 1; 3; 0,1,2;; }\n";
    for (int i = 0; i < 20; ++i) framed += "}\n";
    EXPECT_EQ(XFileReader::parse(framed).indices.size(), 3u);
}

TEST_F(ModelMesh, LoadsMaterialsAndTexturesFromTheFilesFolder) {
    KVRMesh mesh;
    ASSERT_TRUE(mesh.initFromFile(scene.device, writeQuad().string()));
    EXPECT_EQ(mesh.numSubsets(), 2);
    ASSERT_NE(mesh.mesh(), nullptr);
    EXPECT_EQ(mesh.mesh()->GetNumFaces(), 3u);
    // Ambient is made the diffuse colour; textures are 128 × 128 with mip levels.
    EXPECT_FLOAT_EQ(mesh.materials(1).Ambient.g, 0.5f);
    ASSERT_NE(mesh.textures(0), nullptr);
    EXPECT_EQ(mesh.textures(0)->Width(), 128u);
    EXPECT_EQ(mesh.textures(0)->Height(), 128u);
    EXPECT_NE(mesh.textures(0)->GetLevelCount(), 1u);
    EXPECT_EQ(mesh.textures(1), nullptr);

    KVRMesh missing;
    EXPECT_FALSE(missing.initFromFile(scene.device, (folder.path() / "none.x").string()));
    std::filesystem::remove(folder.path() / "brick.bmp");
    KVRMesh noTexture;
    EXPECT_FALSE(noTexture.initFromFile(scene.device, (folder.path() / "quad.x").string()));
    EXPECT_NE(noTexture.mesh(), nullptr);  // what was loaded before the failure stays
    EXPECT_TRUE(kvr::test::ui().shown().empty());
}

TEST_F(ModelMesh, DrawsEachSubsetAndPutsTheStateBack) {
    KVRMesh mesh;
    ASSERT_TRUE(mesh.initFromFile(scene.device, writeQuad().string()));
    auto& d = *scene.device;
    d.BeginScene();
    D3DMATERIAL8 before;
    before.Diffuse = {0.1f, 0.2f, 0.3f, 1};
    d.SetMaterial(before);
    d.SetTransform(D3DTS_WORLD, D3DXMatrixTranslation(5, 0, 0));
    d.clearCalls();
    mesh.render(d, D3DXMatrixScaling(2, 2, 2));
    const auto draws = d.callsNamed("DrawIndexedPrimitiveUP");
    ASSERT_EQ(draws.size(), 2u);
    EXPECT_FLOAT_EQ(draws[0].state->material.Diffuse.r, 1);
    EXPECT_NE(draws[0].state->textures[0], nullptr);
    EXPECT_EQ(draws[1].state->textures[0], nullptr);
    // The mesh's transform comes before the world transform.
    EXPECT_FLOAT_EQ(draws[0].state->world.m[0][0], 2);
    EXPECT_FLOAT_EQ(draws[0].state->world.m[3][0], 5);
    EXPECT_FLOAT_EQ(d.GetMaterial().Diffuse.g, 0.2f);
    EXPECT_FLOAT_EQ(d.GetTransform(D3DTS_WORLD).m[0][0], 1);
    EXPECT_EQ(d.GetTexture(0), nullptr);

    // A mesh of no subsets draws nothing and still puts the state back.
    KVRMesh empty;
    d.clearCalls();
    empty.render(d, D3DXMatrixScaling(2, 2, 2));
    EXPECT_EQ(d.count("DrawIndexedPrimitiveUP"), 0u);
    EXPECT_FLOAT_EQ(d.GetTransform(D3DTS_WORLD).m[3][0], 5);
    empty.setNumSubsets(1);
    EXPECT_FLOAT_EQ(empty.materials(0).Diffuse.r, 0);
    EXPECT_EQ(empty.textures(0), nullptr);
}

TEST_F(ModelMesh, CacheLoadsAFileOnceAndRemembersFailures) {
    KVRMeshCache cache;
    cache.device = scene.device;
    const std::string file = writeQuad().string();
    const auto a = cache.getMesh(file);
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(cache.getMesh(file), a);
    const std::string later = (folder.path() / "later.x").string();
    EXPECT_EQ(cache.getMesh(later), nullptr);
    kvr::test::writeBytes(later, QuadFile);
    EXPECT_EQ(cache.getMesh(later), nullptr);
}

TEST_F(ModelMesh, SphereIsTheSharedUnitMeshScaledAndMoved) {
    Sphere ball;
    ball.Init(scene.device, 2, 20, 20);
    const auto shared = SphereMesh;
    ASSERT_NE(shared, nullptr);
    Sphere other;
    other.Init(scene.device, 1, 8, 4);
    EXPECT_EQ(SphereMesh, shared);
    ball.move(1, 2, 3);
    const D3DMATRIX m = ball.transformation();
    EXPECT_FLOAT_EQ(m.m[0][0], 2);
    EXPECT_FLOAT_EQ(m.m[3][0], 1);
    EXPECT_FLOAT_EQ(m.m[3][1], 2);
    EXPECT_FLOAT_EQ(m.m[3][2], 3);
    ball.setRadius(3);
    EXPECT_FLOAT_EQ(ball.transformation().m[1][1], 3);

    D3DMATERIAL8 mat;
    mat.Specular = {0.5f, 0.5f, 0.5f, 1};
    mat.Power = 4;
    ball.setMaterial(mat);
    ball.setColour(D3DCOLORVALUE{0, 1, 0, 1});
    EXPECT_FLOAT_EQ(ball.material().Ambient.g, 1);
    EXPECT_FLOAT_EQ(ball.material().Specular.r, 0.5f);
    EXPECT_FLOAT_EQ(ball.material().Power, 4);

    auto& d = *scene.device;
    d.BeginScene();
    d.SetTransform(D3DTS_WORLD, D3DXMatrixTranslation(0, 0, 7));
    d.clearCalls();
    ball.render(d);
    const auto draws = d.callsNamed("DrawIndexedPrimitiveUP");
    ASSERT_EQ(draws.size(), 1u);
    EXPECT_FLOAT_EQ(draws[0].state->world.m[3][2], 10);
    EXPECT_FLOAT_EQ(draws[0].state->material.Diffuse.g, 1);
    EXPECT_FLOAT_EQ(d.GetTransform(D3DTS_WORLD).m[3][2], 7);
    EXPECT_FLOAT_EQ(d.GetMaterial().Diffuse.g, 0);
}
