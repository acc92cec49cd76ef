#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "GridTriangleModel.h"
#include "RenderEngineModelArrays.h"
#include "RtError.h"
#include "TestSupport.h"

using kvr::FlatTriangleModelArrays;
using kvr::TriangleModelArrays;
using kvr::test::planeThrough;

namespace {

constexpr double E0 = 500000, N0 = 6000000;
constexpr double NaN = std::numeric_limits<double>::quiet_NaN();

// A model of exactly n points and n triangles with distinct values everywhere.
TriangleModelArrays numbered(int32_t n) {
    TriangleModelArrays m;
    m.NumPts = m.NumTri = n;
    const int32_t page = kvr::pageOf(n);
    m.X.redim(page), m.Y.redim(page), m.Z.redim(page), m.Labels.redim(page);
    m.EdTri.redim(page), m.EdAdj.redim(page), m.EdCon.redim(page), m.EdLayers.redim(page);
    for (int32_t i = 1; i <= n; ++i) {
        m.X[i] = E0 + i * 0.001;
        m.Y[i] = N0 - i * 0.002;
        m.Z[i] = i % 7 ? 100 + i : -999;
        m.Labels[i] = "P" + std::to_string(i);
        for (int c = 1; c <= 3; ++c) m.EdTri(i, c) = 3 * i + c, m.EdAdj(i, c) = -(3 * i + c);
        m.EdCon[i] = static_cast<int16_t>(i % 2 ? -1 : 0);
        m.EdLayers[i] = static_cast<int16_t>(i % 256);
    }
    return m;
}

template <class A, class B>
void expectSameValues(const A& a, const B& b) {
    ASSERT_EQ(a.NumPts, b.NumPts);
    ASSERT_EQ(a.NumTri, b.NumTri);
    for (int32_t i = 1; i <= a.NumPts; ++i) {
        ASSERT_EQ(a.X.at(i), b.X.at(i));
        ASSERT_EQ(a.Y.at(i), b.Y.at(i));
        ASSERT_EQ(a.Z.at(i), b.Z.at(i));
    }
    for (int32_t t = 1; t <= a.NumTri; ++t) {
        for (int c = 1; c <= 3; ++c) {
            ASSERT_EQ(a.EdTri.at(t, c), b.EdTri.at(t, c));
            ASSERT_EQ(a.EdAdj.at(t, c), b.EdAdj.at(t, c));
        }
        ASSERT_EQ(a.EdCon.at(t), b.EdCon.at(t));
        ASSERT_EQ(a.EdLayers.at(t), b.EdLayers.at(t));
    }
}

}  // namespace

TEST(ModelArrays, PagedToFlatAndBackKeepsEveryValue) {
    for (int32_t n : {0, 99, 100, 101}) {
        SCOPED_TRACE(n);
        TriangleModelArrays source = numbered(n);
        FlatTriangleModelArrays flat;
        flat.X.redim(500);
        flat.X[300] = 9;  // the destination is re-dimensioned, its contents discarded
        RenderEngine::CopyModelArrays(std::ref(source), std::ref(flat), -1, 0);
        EXPECT_EQ(flat.X.upper(), n);
        EXPECT_EQ(flat.EdTri.upper(), n);
        EXPECT_EQ(flat.X[0], 0);
        EXPECT_EQ(flat.EdTri(0, 2), 0);
        expectSameValues(source, flat);

        TriangleModelArrays back;
        back.Labels.redim(0);
        back.Labels[1] = "kept";
        RenderEngine::CopyModelArrays(std::ref(flat), std::ref(back), 0, -1);
        EXPECT_EQ(back.X.lastPage(), n / 100);  // 99 needs one page, 100 two
        EXPECT_EQ(back.EdTri.lastPage(), n / 100);
        EXPECT_EQ(back.Labels[1], "kept");  // labels are not copied
        expectSameValues(source, back);

        TriangleModelArrays paged;
        FlatTriangleModelArrays flat2;
        RenderEngine::CopyModelArrays(std::ref(source), std::ref(paged), -1, -1);
        RenderEngine::CopyModelArrays(std::ref(flat), std::ref(flat2), 0, 0);
        expectSameValues(source, paged);
        expectSameValues(source, flat2);
    }
}

TEST(ModelArrays, CopyRefusesMismatchedLayoutsAndShortSources) {
    TriangleModelArrays source = numbered(5);
    FlatTriangleModelArrays flat;
    auto errorOf = [](auto&& f) {
        try {
            f();
        } catch (const kvr::rt::Error& e) {
            return e.number();
        }
        return 0;
    };
    EXPECT_EQ(errorOf([&] { RenderEngine::CopyModelArrays(std::ref(source), std::ref(flat), 0, 0); }), 13);
    EXPECT_EQ(flat.NumPts, 0);
    // A count beyond the source arrays: error 9, destination untouched.
    source.NumPts = 250;
    EXPECT_EQ(errorOf([&] { RenderEngine::CopyModelArrays(std::ref(source), std::ref(flat), -1, 0); }), 9);
    EXPECT_EQ(flat.NumPts, 0);
}

TEST(LevelQueries, HandModelInBothLayoutsTable) {
    // 2 by 2 cells of 10 m at survey size; triangle 7 takes no part in level
    // queries (see GridTriangleModel.h for the numbering):
    //   p7 p8 p9        triangles: cell (0,0) 1 below, 2 above the diagonal
    //   p4 p5 p6                   cell (1,0) 3, 4; cell (0,1) 5, 6; cell (1,1) 7, 8
    //   p1 p2 p3
    auto g = kvr::test::gridTriangleModel(2, 2, 10, E0, N0,
                                          [](int i, int j) { return 100 + 1.5 * i + 2.25 * j + 0.7 * i * j; });
    g.Z[5] += 3;
    g.con[7] = 0;
    TriangleModelArrays paged;
    FlatTriangleModelArrays flat;
    kvr::test::fillBundle(g, paged);
    kvr::test::fillBundle(g, flat);
    auto plane = [&](int32_t t, double x, double y) {
        const auto& v = g.tri[t];
        return planeThrough(g.X[v[0]], g.Y[v[0]], g.Z[v[0]], g.X[v[1]], g.Y[v[1]], g.Z[v[1]], g.X[v[2]], g.Y[v[2]],
                            g.Z[v[2]], x, y);
    };
    struct Row {
        const char* what;
        double x, y;
        int32_t start;
        int32_t pagedTri, flatTri;  // the level is that triangle's plane, or -999 for 0 and 7
    };
    const Row rows[] = {
        {"inside", 7, 2, 0, 1, 1},
        {"inside, start above the count", 13, 17, 99, 8, 8},
        {"on an edge", 5, 5, 2, 2, 2},
        {"on the centre vertex, met in 4", 10, 10, 4, 4, 4},
        // The paged query stops in the excluded triangle; the flat walk looks
        // around the vertex for a triangle in use.
        {"on the centre vertex, met in the excluded 7", 10, 10, 7, 7, 4},
        {"inside the excluded triangle", 17, 12, 1, 7, 7},
        {"on a boundary vertex", 0, 20, 1, 6, 6},
        {"outside the hull", 25, 5, 1, 0, 0},
        {"far outside", -1e8, 3e9, 5, 0, 0},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.what);
        const double x = E0 + r.x, y = N0 + r.y;
        int32_t tri = r.start;
        const double level = RenderEngine::GetLevelAtPoint(x, y, paged, tri);
        EXPECT_EQ(tri, r.pagedTri);
        if (r.pagedTri == 0 || r.pagedTri == 7) EXPECT_EQ(level, -999);
        else EXPECT_NEAR(level, plane(r.pagedTri, x, y), 1e-6);

        int32_t tri32 = r.start;
        const double level32 = RenderEngine::GetLevelAtPoint32(x, y, flat, tri32);
        EXPECT_EQ(tri32, r.flatTri);
        if (r.flatTri == 0 || r.flatTri == 7) EXPECT_EQ(level32, -999);
        else EXPECT_NEAR(level32, plane(r.flatTri, x, y), 1e-6);
    }
    // On a vertex the level is the vertex's own whichever triangle holds it.
    int32_t tri = 4;
    EXPECT_NEAR(RenderEngine::GetLevelAtPoint(E0 + 10, N0 + 10, paged, tri), g.Z[5], 1e-9);

    // Not a position, and no triangles: -999 and triangle 0.
    for (auto [x, y] : {std::pair{NaN, N0}, {E0, std::numeric_limits<double>::infinity()}}) {
        tri = 3;
        EXPECT_EQ(RenderEngine::GetLevelAtPoint(x, y, paged, tri), -999);
        EXPECT_EQ(tri, 0);
        tri = 3;
        EXPECT_EQ(RenderEngine::GetLevelAtPoint32(x, y, flat, tri), -999);
        EXPECT_EQ(tri, 0);
    }
    paged.NumTri = flat.NumTri = 0;
    tri = 3;
    EXPECT_EQ(RenderEngine::GetLevelAtPoint(E0 + 7, N0 + 2, paged, tri), -999);
    EXPECT_EQ(tri, 0);
    tri = 3;
    EXPECT_EQ(RenderEngine::GetLevelAtPoint32(E0 + 7, N0 + 2, flat, tri), -999);
    EXPECT_EQ(tri, 0);
    EXPECT_TRUE(kvr::test::ui().shown().empty());
}

TEST(LevelQueries, SuccessiveQueriesAlongAPathFromTheLastTriangle) {
    // A larger grid, a path crossing it: each query starts from the triangle
    // the last one found and agrees with a query from scratch.
    auto g = kvr::test::gridTriangleModel(30, 20, 5, E0, N0,
                                          [](int i, int j) { return 50 + std::sin(i * 0.3) * 4 + std::cos(j * 0.2) * 3; });
    TriangleModelArrays m;
    kvr::test::fillBundle(g, m);
    int32_t tri = 0;
    for (int k = 0; k <= 400; ++k) {
        const double x = E0 - 10 + k * 0.43, y = N0 + 2 + k * 0.21;
        int32_t fresh = 0;
        const double expected = RenderEngine::GetLevelAtPoint(x, y, m, fresh);
        const double level = RenderEngine::GetLevelAtPoint(x, y, m, tri);
        ASSERT_EQ(level, expected) << k;
        if (tri == 0) tri = 1;  // left the model: start again from inside
    }
}
