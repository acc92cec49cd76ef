// Moving a triangle to another surface: the order of the vertex data by
// surface, the surfaces' counts, flags and draw plans, the model's own
// surface numbers, where each point's vertices lie, the data on the device,
// and picks after the move.
#include <gtest/gtest.h>

#include <cmath>

#include "D3DXMath.h"
#include "Direct3DVertexBuffer8.h"
#include "KVRModel.h"
#include "ModelTestSupport.h"

using namespace modeltest;

namespace {

class ModelTriangleEdit : public ModelTest {
protected:
    // A 3 × 1 grid of six triangles on surfaces 1, 3, 3, 5, 5, 5; surface 4
    // exists in the settings but is hidden and holds no triangle.
    void build(std::vector<int16_t> surfaces = {1, 3, 3, 5, 5, 5}) {
        m = std::make_unique<KVRModel>();
        centres.clear();
        ModelBuildArgs args = gridModel(3, 1);
        for (int32_t i = 1; i <= args.model.NumTri; ++i) args.model.EdLayers[i] = surfaces[size_t(i) - 1];
        args.UseLayer[4] = 0;
        args.d3ddev = scene.device;
        ASSERT_TRUE(m->BuildModel(std::move(args)));
        // The input triangles' centres in the model frame, to tell them apart in the vertex data.
        for (int32_t t = 1; t <= m->triangleCount(); ++t) {
            double x = 0, y = 0;
            for (int c = 1; c <= 3; ++c) {
                const int32_t p = m->triangleVertices()(t, c);
                x += 1.5 - m->pointX()[p];
                y += m->pointY()[p] - 0.5;
            }
            centres.push_back({x / 3, y / 3});
        }
    }

    // The input triangle at each place of the vertex data, in drawing order.
    std::vector<int> order() const {
        std::vector<int> out;
        const auto& v = m->vertices();
        for (size_t t = 0; t < centres.size(); ++t) {
            const double x = (double(v[3 * t].x) + v[3 * t + 1].x + v[3 * t + 2].x) / 3;
            const double y = (double(v[3 * t].y) + v[3 * t + 1].y + v[3 * t + 2].y) / 3;
            int found = 0;
            for (size_t i = 0; i < centres.size(); ++i)
                if (std::abs(centres[i].first - x) < 1e-4 && std::abs(centres[i].second - y) < 1e-4) found = int(i) + 1;
            out.push_back(found);
        }
        return out;
    }

    // Every vertex listed for a point lies where the point lies, and the device holds the vertex data.
    void expectConsistent() const {
        const auto& v = m->vertices();
        for (int32_t q = 1; q <= m->pointCount(); ++q)
            for (int32_t at : m->pointVertexPositions(q)) {
                EXPECT_NEAR(v[size_t(at)].x, 1.5 - m->pointX()[q], 1e-5) << "point " << q;
                EXPECT_NEAR(v[size_t(at)].y, m->pointY()[q] - 0.5, 1e-5) << "point " << q;
            }
        const auto& chunks = m->vertexBuffer().chunks();
        ASSERT_EQ(chunks.size(), 1u);
        for (size_t i = 0; i < 3 * centres.size(); ++i) {
            const LitVertex back = deviceVertex(m->vertexBuffer(), uint32_t(i));
            EXPECT_EQ(back.x, v[i].x) << i;
            EXPECT_EQ(back.y, v[i].y) << i;
        }
    }

    RecordingScene scene;
    std::unique_ptr<KVRModel> m;
    std::vector<std::pair<double, double>> centres;
};

TEST_F(ModelTriangleEdit, TheMovedTriangleEndsTheNewSurfacesBlock) {
    struct Case {
        const char* name;
        int32_t triangle;  // in the vertex data
        int16_t to;
        std::vector<int> order;
        int32_t count1, count3, count4, count5;
        int16_t surfaceCount;
    } cases[] = {
        {"towards the end", 2, 5, {1, 3, 4, 5, 6, 2}, 1, 1, 0, 4, 3},
        {"towards the start", 6, 1, {1, 6, 2, 3, 4, 5}, 2, 2, 0, 2, 3},
        {"to a surface that had none", 1, 4, {2, 3, 1, 4, 5, 6}, 0, 2, 1, 3, 4},
        {"to the next surface, in place", 4, 3, {1, 2, 3, 4, 5, 6}, 1, 3, 0, 2, 3},
        {"to its own surface", 3, 3, {1, 2, 3, 4, 5, 6}, 1, 2, 0, 3, 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        centres.clear();
        build();
        const int original = order()[size_t(c.triangle) - 1];
        const auto buffer = m->vertexBuffer().chunks()[0];
        m->ChangeTriangleSurface(c.triangle, original, c.to);
        EXPECT_EQ(order(), c.order);
        const auto& s = m->surfaces();
        EXPECT_EQ(s[1].triangleCount, c.count1);
        EXPECT_EQ(s[3].triangleCount, c.count3);
        EXPECT_EQ(s[4].triangleCount, c.count4);
        EXPECT_EQ(s[5].triangleCount, c.count5);
        EXPECT_EQ(s[1].used, c.count1 > 0);
        EXPECT_EQ(s[4].used, c.count4 > 0);
        EXPECT_EQ(s[4].visible, c.count4 > 0);
        EXPECT_EQ(m->surfaceCount(), c.surfaceCount);
        EXPECT_EQ(m->triangleSurfaces()[original], c.to);
        // The triangle's new number is the last of its new surface's block.
        int32_t last = 0;
        for (int i = 1; i <= c.to; ++i) last += s[size_t(i)].used ? s[size_t(i)].triangleCount : 0;
        EXPECT_EQ(m->GetTriangleSurface(last), c.to);
        EXPECT_EQ(order()[size_t(last) - 1], original);
        expectConsistent();
        // Staying on its own surface makes no new buffer.
        EXPECT_EQ(m->vertexBuffer().chunks()[0] == buffer, c.triangle == 3);
    }
}

TEST_F(ModelTriangleEdit, SurfaceNumbersOfTheVertexData) {
    build();
    struct Case {
        int64_t triangle;
        int16_t surface;
    } cases[] = {{0, 0}, {1, 1}, {2, 3}, {3, 3}, {4, 5}, {6, 5}, {7, 0}, {-1, 0}};
    for (const Case& c : cases) EXPECT_EQ(m->GetTriangleSurface(c.triangle), c.surface) << c.triangle;
    // Numbers that name no drawn triangle and surfaces outside 1 to 255 change nothing.
    for (auto [t, to] : {std::pair<int32_t, int16_t>{0, 3}, {7, 3}, {2, 0}, {2, 256}}) {
        m->ChangeTriangleSurface(t, 1, to);
        EXPECT_EQ(order(), (std::vector<int>{1, 2, 3, 4, 5, 6}));
    }
}

TEST_F(ModelTriangleEdit, DrawPlansFollowTheCounts) {
    kvr::MaxPrimitivesPerCall = 2;
    // Surface 1 holds one more than a multiple of the limit, surface 2 a multiple.
    build({1, 1, 1, 2, 2, 5});
    const auto& s = m->surfaces();
    EXPECT_EQ(s[1].batchCount, 2);
    EXPECT_EQ(s[2].batchCount, 1);
    m->ChangeTriangleSurface(1, order()[0], 2);
    EXPECT_EQ(s[1].batchCount, 1);
    EXPECT_EQ(s[1].lastBatchSize, 2);
    EXPECT_EQ(s[2].batchCount, 2);
    EXPECT_EQ(s[2].lastBatchSize, -1);
    expectConsistent();
}

TEST_F(ModelTriangleEdit, APickAfterTheMoveFindsTheTriangleAtItsNewPlace) {
    build();
    // Looking down with the model frame scaled by 10 onto a 200 × 200 viewport.
    Direct3DDevice8& d = *scene.device;
    d.SetViewport(D3DVIEWPORT8{0, 0, 200, 200, 0, 1});
    d.SetTransform(D3DTS_PROJECTION, D3DXMatrixIdentity());
    d.SetTransform(D3DTS_VIEW, D3DXMatrixIdentity());
    d.SetTransform(D3DTS_WORLD, D3DXMatrixScaling(0.1f, 0.1f, 0.1f));
    auto pickAt = [&](const std::pair<double, double>& centre) {
        int32_t triangle = 0, original = 0;
        double distance = 0;
        m->PickPoint(D3DXMatrixIdentity(), D3DXMatrixIdentity(), float(100 + 10 * centre.first),
                        float(100 - 10 * centre.second), triangle, original, true, false, false, distance);
        return std::pair(triangle, original);
    };
    ASSERT_EQ(pickAt(centres[1]).first, 2);
    m->ChangeTriangleSurface(2, 2, 5);
    EXPECT_EQ(pickAt(centres[1]), std::pair(6, 2));
    EXPECT_EQ(pickAt(centres[2]).first, 2);
}

}  // namespace
