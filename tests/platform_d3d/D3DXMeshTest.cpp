// The made meshes: their size and that every face turns its front outwards.
#include <gtest/gtest.h>

#include <QFont>

#include "D3DX8.h"
#include "D3DXMath.h"
#include "D3DXMesh.h"
#include "FakeWindow.h"
#include "RecordingDirect3D8.h"

namespace {

std::shared_ptr<Direct3DDevice8> recordingDevice(FakeWindow& w, RecordingDirect3D8& d3d) {
    D3DPRESENT_PARAMETERS pp;
    pp.Windowed = 1;
    pp.hDeviceWindow = &w;
    return d3d.CreateDevice(0, D3DDEVTYPE_HAL, &w, D3DCREATE_SOFTWARE_VERTEXPROCESSING, pp);
}

D3DVECTOR at(const D3DXMesh& m, uint32_t i) {
    const LitVertex& v = m.vertices()[m.indices()[i]];
    return {v.x, v.y, v.z};
}

// Faces whose front (b − a) × (c − a) does not point away from `inside(centroid)`.
int inwardFaces(const D3DXMesh& m, const std::function<D3DVECTOR(const D3DVECTOR&)>& outward) {
    int bad = 0;
    for (uint32_t f = 0; f < m.GetNumFaces(); ++f) {
        const D3DVECTOR a = at(m, 3 * f), b = at(m, 3 * f + 1), c = at(m, 3 * f + 2);
        const D3DVECTOR n = D3DXVec3Cross(D3DXVec3Subtract(b, a), D3DXVec3Subtract(c, a));
        const D3DVECTOR centroid = D3DXVec3Scale(D3DXVec3Add(D3DXVec3Add(a, b), c), 1.0f / 3);
        if (D3DXVec3Dot(n, outward(centroid)) <= 0) ++bad;
    }
    return bad;
}

}  // namespace

TEST(D3DXMeshes, CylinderConeAndSphereFaceOutwards) {
    FakeWindow w;
    RecordingDirect3D8 d3d;
    auto device = recordingDevice(w, d3d);
    D3DX8 d3dx;
    const auto radial = [](const D3DVECTOR& p) { return p; };

    auto cylinder = d3dx.CreateCylinder(device, 5, 5, 50, 20, 20);
    float maxR = 0, minZ = 0, maxZ = 0;
    for (const LitVertex& v : cylinder->vertices()) {
        maxR = std::max(maxR, std::hypot(v.x, v.y));
        minZ = std::min(minZ, v.z);
        maxZ = std::max(maxZ, v.z);
    }
    EXPECT_NEAR(maxR, 5, 1e-4);
    EXPECT_NEAR(minZ, -25, 1e-4);
    EXPECT_NEAR(maxZ, 25, 1e-4);
    EXPECT_EQ(inwardFaces(*cylinder, radial), 0);
    EXPECT_EQ(cylinder->GetNumFaces(), 20u * 20u * 2u + 2u * 20u);

    auto cone = d3dx.CreateCylinder(device, 2, 0, 7, 20, 20);  // no cap at the point
    EXPECT_EQ(cone->GetNumFaces(), 20u * 19u * 2u + 20u + 20u);
    EXPECT_EQ(inwardFaces(*cone, radial), 0);

    auto sphere = d3dx.CreateSphere(device, 10, 20, 20);
    for (const LitVertex& v : sphere->vertices()) EXPECT_NEAR(std::sqrt(v.x * v.x + v.y * v.y + v.z * v.z), 10, 1e-3);
    EXPECT_EQ(inwardFaces(*sphere, radial), 0);

    auto torus = d3dx.CreateTorus(device, 1, 3, 8, 12);
    EXPECT_EQ(inwardFaces(*torus,
                          [](const D3DVECTOR& p) {
                              const float r = std::hypot(p.x, p.y);
                              return D3DXVec3Subtract(p, {3 * p.x / r, 3 * p.y / r, 0});
                          }),
              0);
}

TEST(D3DXMeshes, TextIsAnExtrudedOutlineFacingMinusZ) {
    FakeWindow w;
    RecordingDirect3D8 d3d;
    auto device = recordingDevice(w, d3d);
    QFont font("DejaVu Sans");
    font.setPointSize(20);
    auto text = D3DX8().CreateText(device, font, "X", 10.0f, 0.1f);
    ASSERT_GT(text->GetNumFaces(), 10u);
    float minX = 1e9f, maxX = -1e9f, minY = 1e9f, maxY = -1e9f;
    int front = 0, back = 0;
    for (uint32_t f = 0; f < text->GetNumFaces(); ++f) {
        const D3DVECTOR a = at(*text, 3 * f), b = at(*text, 3 * f + 1), c = at(*text, 3 * f + 2);
        const D3DVECTOR n = D3DXVec3Cross(D3DXVec3Subtract(b, a), D3DXVec3Subtract(c, a));
        for (const D3DVECTOR& p : {a, b, c}) {
            EXPECT_TRUE(p.z == 0.0f || p.z == 0.1f);
            minX = std::min(minX, p.x), maxX = std::max(maxX, p.x), minY = std::min(minY, p.y), maxY = std::max(maxY, p.y);
        }
        if (a.z == 0 && b.z == 0 && c.z == 0) front += n.z < 0 ? 1 : -1000;
        if (a.z > 0 && b.z > 0 && c.z > 0) back += n.z > 0 ? 1 : -1000;
    }
    EXPECT_GT(front, 0);
    EXPECT_EQ(front, back);
    // One em high at most, standing on the base line (y = 0) and upright.
    EXPECT_GT(maxY, 0.5f);
    EXPECT_LT(maxY, 1.0f);
    EXPECT_NEAR(minY, 0.0f, 0.02f);
    EXPECT_GT(maxX - minX, 0.4f);
}
