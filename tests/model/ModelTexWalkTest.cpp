// The texture-coordinate walk: the frame of triangle 1 carried over shared
// edges, unfolded about them, through a long strip without nested calls.
#include <gtest/gtest.h>

#include <cmath>

#include "KVRModel.h"
#include "ModelTestSupport.h"

using namespace modeltest;

namespace {

struct Surface {
    kvr::PagedArray3<int32_t> tri, adj;
    kvr::PagedArray<double> X, Y, z;
    int32_t points = 0, triangles = 0;

    Surface(const std::vector<Pt>& pts, const std::vector<Tri>& tris) {
        points = int32_t(pts.size());
        triangles = int32_t(tris.size());
        for (auto* a : {&X, &Y, &z}) a->redim(kvr::pageOf(points));
        for (int32_t i = 1; i <= points; ++i) {
            X[i] = pts[size_t(i) - 1].x;
            Y[i] = pts[size_t(i) - 1].y;
            z[i] = pts[size_t(i) - 1].z;
        }
        tri.redim(kvr::pageOf(triangles));
        adj.redim(kvr::pageOf(triangles));
        for (int32_t i = 1; i <= triangles; ++i) {
            const Tri& t = tris[size_t(i) - 1];
            tri(i, 1) = t.a, tri(i, 2) = t.b, tri(i, 3) = t.c;
            adj(i, 1) = t.n1, adj(i, 2) = t.n2, adj(i, 3) = t.n3;
        }
    }
    std::vector<TexCoord> walk() const { return KVRModel::calcTexCoords(tri, adj, X, Y, z, points, triangles); }
};

void expectCoord(const TexCoord& c, float u, float v, float tolerance = 1e-4f) {
    EXPECT_NEAR(c.u, u, tolerance);
    EXPECT_NEAR(c.v, v, tolerance);
}

}  // namespace

TEST(TextureWalk, FirstTriangleSetsTheFrame) {
    const Surface s({{0, 0, 0}, {10, 0, 0}, {0, 5, 0}}, {{1, 2, 3}});
    const auto tc = s.walk();
    ASSERT_EQ(tc.size(), 4u);
    expectCoord(tc[1], 0, 0);
    expectCoord(tc[2], 10, 0);
    expectCoord(tc[3], 0, 5);
}

TEST(TextureWalk, FlatSquareAndAFoldedOne) {
    // Two triangles over a flat rectangle at survey size: the fourth corner
    // is measured in the first triangle's frame.
    const Surface flat({{500000, 6000000, 80}, {500010, 6000000, 80}, {500000, 6000005, 80}, {500010, 6000005, 80}},
                       {{1, 2, 3, 1, 0, 2, 0}, {2, 4, 3, 1, 0, 0, 1}});
    const auto tc = flat.walk();
    expectCoord(tc[4], 10, 5);

    // Folded down along the shared edge: the frame turns about the edge from
    // its first shared point to its second, which here unfolds the far
    // triangle and keeps its lengths.
    const Surface folded({{0, 0, 0}, {10, 0, 0}, {0, 10, 0}, {10, 10, -8}},
                         {{1, 2, 3, 1, 0, 2, 0}, {2, 4, 3, 1, 0, 0, 1}});
    const auto f = folded.walk();
    const auto length = [](const TexCoord& a, const TexCoord& b) { return std::hypot(a.u - b.u, a.v - b.v); };
    EXPECT_NEAR(length(f[4], f[2]), std::sqrt(100.0 + 64.0), 1e-3);
    EXPECT_NEAR(length(f[4], f[3]), std::sqrt(100.0 + 64.0), 1e-3);
}

TEST(TextureWalk, DegenerateTriangleKeepsTheFrameAndTheWalkGoesOn) {
    // 1-2-3 flat, 2-4-3 of no area (4 on the edge's line), 3-4-5 beyond it.
    const Surface s({{0, 0, 0}, {10, 0, 0}, {0, 10, 0}, {20, -10, 0}, {20, 10, 0}},
                    {{1, 2, 3, 1, 0, 2, 0}, {2, 4, 3, 1, 0, 3, 1}, {3, 4, 5, 1, 2, 0, 0}});
    const auto tc = s.walk();
    expectCoord(tc[4], 0, 0);  // never set: the flat triangle is passed over
    // Point 5 is measured from point 4 across the edge 4-3, in the frame of triangle 1.
    expectCoord(tc[5], 0, 20);
    EXPECT_TRUE(kvr::test::ui().shown().empty());
}

TEST(TextureWalk, LongStripWithoutNestedCalls) {
    // 100,000 triangles along x, each reached only from the one before.
    const int32_t n = 100000;
    std::vector<Pt> pts;
    for (int32_t i = 0; i <= n / 2; ++i) {
        pts.push_back({double(i), 0, 0});
        pts.push_back({double(i), 1, 0});
    }
    std::vector<Tri> tris;
    for (int32_t k = 0; k < n / 2; ++k) {
        const int32_t b = 2 * k + 1, t = 2 * k + 2, b2 = 2 * k + 3, t2 = 2 * k + 4;
        const int32_t lower = 2 * k + 1, upper = 2 * k + 2;
        tris.push_back({b, b2, t, 1, 1, 0, upper, k > 0 ? lower - 1 : 0});
        tris.push_back({b2, t2, t, 1, 1, upper < n ? upper + 1 : 0, 0, lower});
    }
    const Surface s(pts, tris);
    const auto tc = s.walk();
    expectCoord(tc[size_t(n + 1)], float(n / 2), 0, 1e-2f);
    expectCoord(tc[size_t(n + 2)], float(n / 2), 1, 1e-2f);
}

TEST(TextureWalk, EdgesAndDistances) {
    const Surface s({{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {5, 5, 0}}, {{1, 2, 3}, {1, 4, 2}, {1, 4, 4}});
    int32_t v1 = 0, v2 = 0;
    EXPECT_TRUE(KVRModel::findCommonEdge(s.tri, 1, 2, v1, v2));
    EXPECT_EQ(v1, 1);
    EXPECT_EQ(v2, 2);
    int32_t w1 = 0, w2 = 0;
    const Surface one({{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {5, 5, 0}, {6, 6, 0}}, {{1, 2, 3}, {1, 4, 5}});
    EXPECT_FALSE(KVRModel::findCommonEdge(one.tri, 1, 2, w1, w2));
    EXPECT_EQ(w1, 1);
    EXPECT_EQ(w2, 0);
    EXPECT_FLOAT_EQ(KVRModel::distXZ(D3DVECTOR{0, 0, 0}, D3DVECTOR{-3, 7, 4}), -5);
    EXPECT_FLOAT_EQ(KVRModel::distYZ(D3DVECTOR{0, 0, 0}, D3DVECTOR{-3, 3, 4}), 5);
    const TexCoord c = KVRModel::calcTexCoord(TexCoord{1, 2}, D3DVECTOR{0, 0, 0}, D3DVECTOR{3, 3, 4});
    expectCoord(c, 6, 7);
}

TEST(TextureWalk, NeighboursThatAreNotAdjacentAreReported) {
    // Triangle 1 names triangle 2 as a neighbour, but they share one point.
    const Surface s({{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {5, 5, 0}, {6, 6, 0}}, {{1, 2, 3, 1, 1, 2, 0, 0}, {1, 4, 5}});
    kvr::test::ui().queueAnswer(kvr::ui::vbAbort);
    s.walk();
    const auto& shown = kvr::test::ui().shown();
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0].title, "Error in VisitTri");
    EXPECT_NE(shown[0].text.find("Error during recursion: triangles not adjacent."), std::string::npos);
}
