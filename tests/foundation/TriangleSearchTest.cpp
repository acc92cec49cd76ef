#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <random>

#include "Convert32.h"
#include "GridTriangleModel.h"
#include "ModelUtils.h"
#include "SectionTris32.h"
#include "TestSupport.h"
#include "Triangle32.h"
#include "search.h"

using kvr::test::FlatModel;
using kvr::test::gridTriangleModel;
using kvr::test::planeThrough;

namespace {

constexpr double E0 = 500000, N0 = 6000000;
constexpr double NaN = std::numeric_limits<double>::quiet_NaN();
constexpr double Inf = std::numeric_limits<double>::infinity();

// 2 by 2 cells of 10 m at survey size, levels not on one plane; triangle 7
// (below the diagonal of the upper-right cell) takes no part in level queries.
//   p7 p8 p9        triangles: cell (0,0) 1 below, 2 above the diagonal
//   p4 p5 p6                   cell (1,0) 3, 4; cell (0,1) 5, 6; cell (1,1) 7, 8
//   p1 p2 p3
kvr::test::GridTriangleModel handModel() {
    auto g = gridTriangleModel(2, 2, 10, E0, N0, [](int i, int j) { return 100 + 1.5 * i + 2.25 * j + 0.7 * i * j; });
    g.Z[5] += 3;  // lift the centre point
    g.con[7] = 0;
    return g;
}

FlatModel flat(const kvr::test::GridTriangleModel& g) {
    FlatModel m;
    kvr::test::fillBundle(g, m);
    return m;
}

double expectedLevel(const FlatModel& m, int32_t t, double x, double y) {
    const int32_t a = m.EdTri(t, 1), b = m.EdTri(t, 2), c = m.EdTri(t, 3);
    return planeThrough(m.X[a], m.Y[a], m.Z[a], m.X[b], m.Y[b], m.Z[b], m.X[c], m.Y[c], m.Z[c], x, y);
}

}  // namespace

TEST(TriangleSearch, WalkAndLevelOnTheHandModelTable) {
    const FlatModel m = flat(handModel());
    struct Row {
        const char* what;
        double x, y;  // relative to (E0, N0)
        int32_t start, tri;
        int16_t edge;
    };
    const Row rows[] = {
        {"inside, from the far corner", 7, 2, 8, 1, 0},
        {"inside, starting at 0 (the last triangle)", 13, 17, 0, 8, 0},
        {"inside, start above the count", 3, 8, 99, 2, 0},
        {"on the diagonal between 1 and 2", 5, 5, 2, 2, 1},
        {"within the tolerance of the edge shared by 3 and 4, met in 3", 15, 5.00005, 3, 3, 3},
        {"the same, met in 4", 15, 5.00005, 4, 4, 1},
        {"on the centre vertex, met in the excluded 7: turns to 4", 10, 10, 7, 4, 3},
        {"on the centre vertex, met in 1", 10, 10, 1, 1, 2},
        {"inside the excluded 7", 17, 12, 1, 7, 0},
        {"inside the edge between excluded 7 and 8: stays in 7", 15, 15, 7, 7, 3},
        {"on a boundary vertex, after three steps", 0, 0, 8, 2, 1},
        {"outside the hull", -5, 5, 1, 0, 0},
        {"far outside", 1e9, -1e9, 5, 0, 0},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.what);
        const double x = E0 + r.x, y = N0 + r.y;
        int32_t tri = r.start;
        int16_t edge = -5;
        Triangle32::walkToTriangle(x, y, m.X, m.Y, m.EdTri, m.EdAdj, m.EdCon, m.NumTri, tri, edge);
        EXPECT_EQ(tri, r.tri);
        if (r.edge) EXPECT_EQ(edge, r.edge);
        if (tri > 0) {
            double level = 0;
            EXPECT_EQ(SectionTris32::interpolateTriangleLevel(tri, m.X, m.Y, m.Z, m.EdTri, x, y, level), -1);
            EXPECT_NEAR(level, expectedLevel(m, tri, x, y), 1e-6);
        }
    }
    // Not a position at all, or no triangles: triangle 0.
    for (auto [x, y] : {std::pair{NaN, N0}, {E0, Inf}, {-Inf, NaN}}) {
        int32_t tri = 3;
        int16_t edge;
        Triangle32::walkToTriangle(x, y, m.X, m.Y, m.EdTri, m.EdAdj, m.EdCon, m.NumTri, tri, edge);
        EXPECT_EQ(tri, 0);
    }
    int32_t tri = 3;
    int16_t edge;
    Triangle32::walkToTriangle(E0 + 1, N0 + 1, m.X, m.Y, m.EdTri, m.EdAdj, m.EdCon, 0, tri, edge);
    EXPECT_EQ(tri, 0);
}

TEST(TriangleSearch, WalkEndsOnCorruptNeighbours) {
    const kvr::test::GridTriangleModel g = handModel();
    struct Row {
        const char* what;
        int32_t t, k, neighbour;
    };
    // Each row spoils one neighbour entry; the walk from triangle 1 to a
    // point in triangle 3 must still end there, or fall back to the scan.
    const Row rows[] = {
        {"1 and 2 send the walk back and forth", 1, 2, 2},
        {"a triangle that is its own neighbour", 1, 2, 1},
        {"a neighbour beyond the count", 1, 2, 55},
        {"a negative neighbour", 1, 2, -4},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.what);
        FlatModel m = flat(g);
        m.EdAdj(r.t, r.k) = r.neighbour;
        int32_t tri = 1;
        int16_t edge;
        Triangle32::walkToTriangle(E0 + 17, N0 + 3, m.X, m.Y, m.EdTri, m.EdAdj, m.EdCon, m.NumTri, tri, edge);
        // A neighbour outside the model reads as the boundary: outside (0);
        // a neighbour that loops is caught by the step count and the scan.
        EXPECT_TRUE(tri == 3 || (tri == 0 && (r.neighbour < 1 || r.neighbour > m.NumTri)));
    }
    // Random spoiling of the neighbours and flags (fixed seed): every walk to
    // a vertex, an edge or an inside point ends, in a triangle or at 0.
    std::mt19937 rng(7);
    for (int trial = 0; trial < 3000; ++trial) {
        FlatModel m = flat(g);
        for (int n = 0; n < 4; ++n) {
            const int32_t t = 1 + static_cast<int32_t>(rng() % 8);
            m.EdAdj(t, 1 + static_cast<int>(rng() % 3)) = static_cast<int32_t>(rng() % 10) - 1;
            m.EdCon[1 + rng() % 8] = static_cast<int16_t>(rng() % 2 ? 0 : -1);
        }
        for (auto [x, y] : {std::pair{10.0, 10.0}, {15.0, 15.0}, {10.0, 0.0}, {3.0, 8.0}}) {
            int32_t tri = 1 + static_cast<int32_t>(rng() % 8);
            int16_t edge;
            Triangle32::walkToTriangle(E0 + x, N0 + y, m.X, m.Y, m.EdTri, m.EdAdj, m.EdCon, m.NumTri, tri, edge);
            ASSERT_GE(tri, 0);
            ASSERT_LE(tri, m.NumTri);
        }
    }
}

TEST(TriangleSearch, TriangleLevelReproducesVerticesWhateverTheOrderTable) {
    // An obtuse triangle (angle at the middle vertex), taken in its three
    // rotations: the level is that of the plane through the three vertices.
    struct Vertex {
        double x, y, z;
    };
    const Vertex v[3] = {{E0, N0, 10}, {E0 + 5, N0 + 1, 14}, {E0 + 10, N0, 11}};
    const std::pair<double, double> probes[] = {
        {E0, N0}, {E0 + 5, N0 + 1}, {E0 + 10, N0}, {E0 + 5, N0 + 0.5}, {E0 + 2.5, N0 + 0.5}, {E0 + 7, N0 + 0.2}};
    for (int rot = 0; rot < 3; ++rot) {
        FlatModel m;
        m.X.redim(3), m.Y.redim(3), m.Z.redim(3), m.EdTri.redim(1);
        for (int i = 0; i < 3; ++i) {
            const Vertex& p = v[(i + rot) % 3];
            m.X[i + 1] = p.x, m.Y[i + 1] = p.y, m.Z[i + 1] = p.z;
            m.EdTri(1, i + 1) = i + 1;
        }
        for (auto [x, y] : probes) {
            double level = 0;
            SectionTris32::interpolateTriangleLevel(1, m.X, m.Y, m.Z, m.EdTri, x, y, level);
            EXPECT_NEAR(level, planeThrough(v[0].x, v[0].y, v[0].z, v[1].x, v[1].y, v[1].z, v[2].x, v[2].y, v[2].z, x, y),
                        1e-6)
                << "rotation " << rot << " at " << x - E0 << "," << y - N0;
        }
        // A triangle that repeats a vertex number: the level of vertex 1.
        m.EdTri(1, 3) = 1;
        double level = 0;
        SectionTris32::interpolateTriangleLevel(1, m.X, m.Y, m.Z, m.EdTri, E0 + 3, N0 + 0.2, level);
        EXPECT_EQ(level, m.Z[1]);
    }
    // Coincident and collinear vertices still give a finite level.
    FlatModel m;
    m.X.redim(3), m.Y.redim(3), m.Z.redim(3), m.EdTri.redim(1);
    for (int i = 1; i <= 3; ++i) m.X[i] = E0 + (i == 3 ? 10 : 0), m.Y[i] = N0, m.Z[i] = i, m.EdTri(1, i) = i;
    double level = NaN;
    SectionTris32::interpolateTriangleLevel(1, m.X, m.Y, m.Z, m.EdTri, E0 + 5, N0, level);
    EXPECT_TRUE(std::isfinite(level));
}

TEST(TriangleSearch, NearestPointTable) {
    // Points 1..5 relative to (E0, N0); point 2 has no level.
    const double xs[] = {0, 10, 1, 1.0002, 1.0001, 30};
    const double ys[] = {0, 10, 1.5, 0.9999, 1, 30};
    const double zs[] = {0, 5, -999, 7, 8, 9};
    kvr::FlatArray<double> X(5), Y(5), Z(5);
    kvr::PagedArray<double> PX, PY, PZ;
    for (int n = 1; n <= 5; ++n) {
        X[n] = PX[n] = E0 + xs[n];
        Y[n] = PY[n] = N0 + ys[n];
        Z[n] = PZ[n] = zs[n];
    }
    struct Row {
        const char* what;
        double x, y;
        int32_t count;
        int16_t needsLevel;
        int16_t found;
        int32_t result;
    };
    const Row rows[] = {
        {"count 0", 1, 1.5, 0, 0, 0, 0},
        {"nearest", 9, 9, 5, 0, -1, 1},
        {"the nearest has no level but none is needed", 1, 1.5, 5, 0, -1, 2},
        {"the nearest has no level and one is needed", 1, 1.5, 5, -1, -1, 4},
        {"first point within 0.0005 wins, not the nearest", 1.0001, 1, 5, 0, -1, 3},
        {"only the first points are searched", 29, 29, 2, 0, -1, 1},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.what);
        int32_t result = 77, pagedResult = 77;
        EXPECT_EQ(search::findNearestPoint(E0 + r.x, N0 + r.y, X, Y, Z, r.count, r.needsLevel, result), r.found);
        EXPECT_EQ(result, r.result);
        EXPECT_EQ(ModelUtils::findNearestModelPoint(E0 + r.x, N0 + r.y, PX, PY, PZ, r.count, r.needsLevel,
                                                    pagedResult),
                  r.found);
        EXPECT_EQ(pagedResult, r.result);
    }
    EXPECT_TRUE(kvr::test::ui().shown().empty());

    // A count beyond the arrays: the reporter's box, then leave with 0.
    int32_t result = 77;
    EXPECT_EQ(search::findNearestPoint(E0 + 500, N0, X, Y, Z, 6, 0, result), 0);
    EXPECT_EQ(result, 0);
    ASSERT_EQ(kvr::test::ui().shown().size(), 1u);
    EXPECT_EQ(kvr::test::ui().shown()[0].title, "Error in Finding Nearest Point");
}

TEST(TriangleSearch, FootOfPerpendicularTable) {
    struct Row {
        double x1, y1, x2, y2, px, py, fx, fy;
    };
    const Row rows[] = {
        {0, 0, 10, 10, 10, 0, 5, 5},
        {3, 0, 3, 10, 7, 4, 3, 4},    // north-south line
        {0, 2, 10, 2, 7, 4, 7, 2},    // east-west line
        {0, 0, 10, 5, 0, 5, 2, 1},
        {0, 0, 10, 10, 20, 20, 20, 20},  // on the line
    };
    for (double ox : {0.0, E0}) {
        const double oy = ox == 0 ? 0 : N0;
        for (const Row& r : rows) {
            double fx, fy;
            search::footOfPerpendicular(r.x1 + ox, r.y1 + oy, r.x2 + ox, r.y2 + oy, r.px + ox, r.py + oy, fx, fy);
            EXPECT_NEAR(fx, r.fx + ox, 1e-9) << r.px << "," << r.py;
            EXPECT_NEAR(fy, r.fy + oy, 1e-9) << r.px << "," << r.py;
        }
    }
}

TEST(TriangleSearch, TriangleArraysBetweenLayoutsKeepEveryValue) {
    for (int32_t numTri : {0, 99, 100, 101}) {
        SCOPED_TRACE(numTri);
        kvr::FlatArray3<int32_t> tri(numTri), adj(numTri);
        kvr::FlatArray<int16_t> con(numTri), layers(numTri);
        for (int32_t t = 0; t <= numTri; ++t) {  // element 0 is copied too
            for (int c = 1; c <= 3; ++c) tri(t, c) = 3 * t + c, adj(t, c) = -(3 * t + c);
            con[t] = static_cast<int16_t>(t % 2 ? -1 : 0);
            layers[t] = static_cast<int16_t>(t % 255);
        }
        kvr::PagedTriangleCount = numTri;
        kvr::PagedArray3<int32_t> ptri, padj;
        kvr::PagedArray<int16_t> pcon, players;
        Convert32::pageTriangleArrays(tri, adj, con, layers, ptri, padj, pcon, players, numTri, -1);
        EXPECT_EQ(ptri.lastPage(), numTri / 100);
        if (numTri == 100) EXPECT_EQ(ptri.slot(0, 2, 1), tri(100, 2));  // page 1, slot 0

        kvr::FlatArray3<int32_t> tri2, adj2;
        kvr::FlatArray<int16_t> con2, layers2;
        Convert32::flattenPagedArrays(ptri, padj, pcon, players, tri2, adj2, con2, layers2, numTri, -1);
        ASSERT_EQ(tri2.upper(), numTri);
        for (int32_t t = 0; t <= numTri; ++t) {
            for (int c = 1; c <= 3; ++c) {
                ASSERT_EQ(tri2(t, c), tri(t, c));
                ASSERT_EQ(adj2(t, c), adj(t, c));
            }
            ASSERT_EQ(con2[t], con[t]);
            ASSERT_EQ(layers2[t], layers[t]);
        }
        // Without the surfaces flag the surface arrays are left alone.
        kvr::FlatArray<int16_t> untouched(3);
        untouched[2] = 42;
        Convert32::flattenPagedArrays(ptri, padj, pcon, players, tri2, adj2, con2, untouched, numTri, 0);
        EXPECT_EQ(untouched[2], 42);
    }
    // Sized from the importers' count: a smaller count than NumTri fails
    // with subscript error 9 when the copy reaches the missing page.
    kvr::PagedTriangleCount = 50;
    kvr::FlatArray3<int32_t> tri(150), adj(150);
    kvr::FlatArray<int16_t> con(150), layers(150);
    kvr::PagedArray3<int32_t> ptri, padj;
    kvr::PagedArray<int16_t> pcon, players;
    EXPECT_THROW(Convert32::pageTriangleArrays(tri, adj, con, layers, ptri, padj, pcon, players, 150, 0),
                 kvr::rt::Error);
    // The flattening stops silently where the paged arrays end.
    kvr::FlatArray3<int32_t> ftri, fadj;
    kvr::FlatArray<int16_t> fcon, flayers;
    ptri.redim(0), padj.redim(0), pcon.redim(0), players.redim(0);
    ptri(99, 1) = 7;
    Convert32::flattenPagedArrays(ptri, padj, pcon, players, ftri, fadj, fcon, flayers, 150, 0);
    EXPECT_EQ(ftri.upper(), 150);
    EXPECT_EQ(ftri(99, 1), 7);
}
