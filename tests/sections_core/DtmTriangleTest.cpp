#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <random>

#include "DTM_TRIANGLE.h"
#include "GridTriangleModel.h"
#include "RandomTriangleNetwork.h"
#include "TestSupport.h"
#include "TrianglePlanGrid.h"

using kvr::test::PagedModel;
using kvr::test::planeThrough;

namespace {

constexpr double E0 = 500000, N0 = 6000000;
constexpr double NaN = std::numeric_limits<double>::quiet_NaN();

// 2 by 2 cells of 10 m at survey size (see GridTriangleModel.h):
//   p7 p8 p9        triangles: cell (0,0) 1 below, 2 above the diagonal
//   p4 p5 p6                   cell (1,0) 3, 4; cell (0,1) 5, 6; cell (1,1) 7, 8
//   p1 p2 p3
PagedModel handModel() {
    auto g = kvr::test::gridTriangleModel(2, 2, 10, E0, N0,
                                          [](int i, int j) { return 100 + 1.5 * i + 2.25 * j + 0.7 * i * j; });
    g.Z[5] += 3;
    g.con[7] = 0;
    PagedModel m;
    kvr::test::fillBundle(g, m);
    return m;
}

double planeOf(const PagedModel& m, int32_t t, double x, double y) {
    const int32_t a = m.EdTri(t, 1), b = m.EdTri(t, 2), c = m.EdTri(t, 3);
    return planeThrough(m.X[a], m.Y[a], m.Z[a], m.X[b], m.Y[b], m.Z[b], m.X[c], m.Y[c], m.Z[c], x, y);
}

int32_t find(const PagedModel& m, double x, double y, int32_t start,
             const kvr::TrianglePlanGrid* grid = nullptr) {
    int32_t T = start;
    DTM_TRIANGLE::findTri2(x, y, m.X, m.Y, m.EdTri, m.EdAdj, m.NumTri, T, grid);
    return T;
}

}  // namespace

TEST(DtmTriangle, FindTriangleAndLevelTable) {
    const PagedModel m = handModel();
    struct Row {
        const char* what;
        double x, y;  // relative to (E0, N0)
        int32_t start, tri;
    };
    const Row rows[] = {
        {"inside, walking from the last triangle", 7, 2, 0, 1},
        {"inside, start above the count", 13, 17, 50, 8},
        {"inside the excluded triangle: found all the same", 17, 12, 1, 7},
        {"on the edge between 1 and 2, met in 2", 5, 5, 2, 2},
        {"on the edge between 1 and 2, met in 1", 5, 5, 1, 1},
        {"on the centre vertex, met in the excluded 7", 10, 10, 7, 7},
        {"on the centre vertex, met in 4", 10, 10, 4, 4},
        {"on a boundary vertex", 20, 0, 1, 3},
        {"outside the hull", -5, 5, 0, 0},
        {"far outside", 1e9, 1e9, 3, 0},
        {"a negative start: no search", 7, 2, -1, 0},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.what);
        const double x = E0 + r.x, y = N0 + r.y;
        const int32_t T = find(m, x, y, r.start);
        EXPECT_EQ(T, r.tri);
        if (T < 1) continue;
        double level = -1;
        EXPECT_EQ(DTM_TRIANGLE::CalcLevelFromModel(T, m.X, m.Y, m.Z, m.EdTri, x, y, level), -1);
        EXPECT_NEAR(level, planeOf(m, T, x, y), 1e-6);
    }
    EXPECT_EQ(find(m, NaN, N0, 3), 0);
    EXPECT_EQ(find(m, E0, std::numeric_limits<double>::infinity(), 3), 0);
    int32_t T = 5;
    DTM_TRIANGLE::findTri2(E0 + 1, N0 + 1, m.X, m.Y, m.EdTri, m.EdAdj, 0, T);
    EXPECT_EQ(T, 0);
    EXPECT_TRUE(kvr::test::ui().shown().empty());
}

// The walk takes a point within 0.0001 of a side's line (and within its
// box) as on that side: a point inside triangle 1 by less than that, near the
// diagonal it shares with triangle 2, is held by whichever of the two the
// walk is in; inside by more, only triangle 1 holds it. (Distances from the
// diagonal x = y: (5 + d, 5 - d) lies d * sqrt(2) inside triangle 1.)
TEST(DtmTriangle, APointWithinTheToleranceOfASharedSideIsHeldByTheTriangleTheWalkIsIn) {
    const PagedModel m = handModel();
    struct Row {
        const char* what;
        double d;  // (5 + d, 5 - d)
        int32_t start, tri;
    } rows[] = {
        {"0.00005 inside 1, from 2", 0.00005 / std::sqrt(2.0), 2, 2},
        {"0.00005 inside 1, from 1", 0.00005 / std::sqrt(2.0), 1, 1},
        {"0.0002 inside 1, from 2", 0.0002 / std::sqrt(2.0), 2, 1},
        {"0.0002 inside 1, from 4", 0.0002 / std::sqrt(2.0), 4, 1},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.what);
        EXPECT_EQ(find(m, E0 + 5 + r.d, N0 + 5 - r.d, r.start), r.tri);
    }
}

TEST(DtmTriangle, WalkThatGoesInCirclesEndsInTheScan) {
    PagedModel m = handModel();
    // 7 and 8 claim each other across their outer edges: a point beyond the
    // upper-right corner sends the walk back and forth between them.
    m.EdAdj(8, 2) = 7;
    m.EdAdj(7, 2) = 8;
    // (30, 30) lies on the line of 8's first side, beyond its end: the scan
    // does not take it for a point of 8.
    EXPECT_EQ(find(m, E0 + 30, N0 + 30, 8), 0);
    // A point inside the model is found by the scan all the same.
    m.EdAdj(1, 2) = 2;  // 1 and 2 send the walk back and forth
    EXPECT_EQ(find(m, E0 + 17, N0 + 3, 1), 3);
    EXPECT_EQ(find(m, E0 + 10, N0 + 10, 1), 1);  // a vertex in the scan: the first triangle that holds it

    // Random spoiling of the neighbours (fixed seed): every search ends in a
    // triangle that holds the point, or 0.
    const PagedModel good = handModel();
    std::mt19937 rng(11);
    for (int trial = 0; trial < 3000; ++trial) {
        PagedModel bad = good;
        for (int n = 0; n < 4; ++n)
            bad.EdAdj(1 + static_cast<int32_t>(rng() % 8), 1 + static_cast<int>(rng() % 3)) =
                static_cast<int32_t>(rng() % 11) - 1;
        for (auto [x, y] : {std::pair{10.0, 10.0}, {15.0, 15.0}, {3.0, 8.0}, {25.0, 5.0}}) {
            const int32_t T = find(bad, E0 + x, N0 + y, static_cast<int32_t>(rng() % 9));
            ASSERT_GE(T, 0);
            ASSERT_LE(T, 8);
            if (T > 0) {
                double level;
                ASSERT_TRUE(DTM_TRIANGLE::CalcLevelFromModel(T, bad.X, bad.Y, bad.Z, bad.EdTri, E0 + x, N0 + y, level));
                ASSERT_NEAR(level, planeOf(bad, T, E0 + x, N0 + y), 1e-6);
            }
        }
    }
}

TEST(DtmTriangle, DefectiveAndDegenerateTriangles) {
    PagedModel m = handModel();
    // A vertex number below 1, or beyond the last page of X, ends the search
    // with 0 and gives no level.
    for (int32_t bad : {0, -3, 100, 250}) {
        SCOPED_TRACE(bad);
        PagedModel d = m;
        d.EdTri(1, 2) = bad;
        EXPECT_EQ(find(d, E0 + 7, N0 + 2, 1), 0);
        double level = 42;
        EXPECT_EQ(DTM_TRIANGLE::CalcLevelFromModel(1, d.X, d.Y, d.Z, d.EdTri, E0 + 7, N0 + 2, level), 0);
        EXPECT_EQ(level, 42);
    }
    // A triangle that repeats a vertex number: its first vertex's level.
    m.EdTri(3, 3) = m.EdTri(3, 1);
    double level = 0;
    EXPECT_EQ(DTM_TRIANGLE::CalcLevelFromModel(3, m.X, m.Y, m.Z, m.EdTri, E0 + 15, N0 + 2, level), -1);
    EXPECT_EQ(level, m.Z[m.EdTri(3, 1)]);
    // Zero area (three points on a line, two of them at one position): a
    // finite level, and the search still ends.
    m.X[6] = m.X[3], m.Y[6] = m.Y[3];
    for (int32_t t = 1; t <= m.NumTri; ++t) {
        for (auto [x, y] : {std::pair{15.0, 2.0}, {20.0, 0.0}, {20.0, 5.0}}) {
            const int32_t T = find(m, E0 + x, N0 + y, t);
            ASSERT_GE(T, 0);
            if (T > 0) {
                ASSERT_TRUE(DTM_TRIANGLE::CalcLevelFromModel(T, m.X, m.Y, m.Z, m.EdTri, E0 + x, N0 + y, level));
                ASSERT_TRUE(std::isfinite(level));
            }
        }
    }
    // Not a position: no level.
    level = 42;
    EXPECT_EQ(DTM_TRIANGLE::CalcLevelFromModel(1, m.X, m.Y, m.Z, m.EdTri, NaN, N0, level), 0);
    EXPECT_EQ(level, 42);
}

TEST(DtmTriangle, LevelOnATriangleTable) {
    // An obtuse triangle at survey size, in its three rotations: the same
    // plane, its vertices' levels at the vertices and the mean at a midpoint.
    const double v[3][3] = {{E0, N0, 10}, {E0 + 5, N0 + 1, 14}, {E0 + 10, N0, 11}};
    struct Probe {
        double x, y, level;
    };
    const Probe probes[] = {{E0, N0, 10},         {E0 + 5, N0 + 1, 14},       {E0 + 10, N0, 11},
                            {E0 + 5, N0, 10.5},   {E0 + 2.5, N0 + 0.5, 12},   {E0 + 7.5, N0 + 0.5, 12.5}};
    for (int rot = 0; rot < 3; ++rot) {
        PagedModel m;
        for (int i = 0; i < 3; ++i) {
            m.X[i + 1] = v[(i + rot) % 3][0], m.Y[i + 1] = v[(i + rot) % 3][1], m.Z[i + 1] = v[(i + rot) % 3][2];
            m.EdTri(1, i + 1) = i + 1;
        }
        for (const Probe& p : probes) {
            double level = 0;
            EXPECT_EQ(DTM_TRIANGLE::CalcLevelFromModel(1, m.X, m.Y, m.Z, m.EdTri, p.x, p.y, level), -1);
            EXPECT_NEAR(level, p.level, 1e-6) << "rotation " << rot << " at " << p.x - E0 << "," << p.y - N0;
        }
    }
}

TEST(DtmTriangle, FailuresGoToTheReporter) {
    PagedModel m = handModel();
    // A count larger than the arrays: the walk reaches a triangle they do not
    // hold; the reporter's box, then T as it was when the search left.
    int32_t T = 0;
    DTM_TRIANGLE::findTri2(E0 + 7, N0 + 2, m.X, m.Y, m.EdTri, m.EdAdj, 150, T);
    EXPECT_EQ(T, 150);
    ASSERT_EQ(kvr::test::ui().shown().size(), 1u);
    EXPECT_EQ(kvr::test::ui().shown()[0].title, "Error in findTri2");

    double level = 42;
    EXPECT_EQ(DTM_TRIANGLE::CalcLevelFromModel(150, m.X, m.Y, m.Z, m.EdTri, E0, N0, level), 0);
    EXPECT_EQ(level, 42);
    ASSERT_EQ(kvr::test::ui().shown().size(), 2u);
    EXPECT_EQ(kvr::test::ui().shown()[1].title, "Error in CalcLevelFromModel");
}

TEST(DtmTriangle, LevelAlongLineTable) {
    struct Row {
        double x1, y1, z1, x2, y2, z2, px, py, level;
    };
    const Row rows[] = {
        {0, 0, 10, 10, 0, 20, 5, 0, 15},
        {0, 0, 10, 10, 0, 20, 5, 3, 10 + std::sqrt(34.0)},  // plan distance from the first point
        {0, 0, 10, 10, 0, 20, -5, 0, 15},                   // unsigned: behind reads as ahead
        {0, 0, 10, 0, 0, 30, 0, 0, 10},                     // coincident ends: the first level
        {0, 0, 10, 0, 0, 30, 4, 3, 10},
    };
    for (const Row& r : rows) {
        double level = 0;
        DTM_TRIANGLE::interpolateLevelAlongLine(r.x1 + E0, r.y1 + N0, r.z1, r.x2 + E0, r.y2 + N0, r.z2, r.px + E0,
                                                r.py + N0, level);
        EXPECT_NEAR(level, r.level, 1e-9) << r.px << "," << r.py;
    }
}

TEST(DtmTriangle, NeighbourSideTable) {
    const PagedModel m = handModel();
    struct Row {
        int32_t T, N;
        int16_t side, notFound;
    };
    // Triangle 4 has neighbours 3 (side 1), 7 (side 2) and 1 (side 3);
    // triangle 1 has 0 on side 1.
    const Row rows[] = {{4, 3, 1, 0}, {4, 7, 2, 0}, {4, 1, 3, 0}, {4, 8, 3, -1}, {1, 0, 1, 0}, {0, 3, 9, 0}};
    for (const Row& r : rows) {
        int16_t side = 9, notFound = 5;
        DTM_TRIANGLE::findNeighbourSide(m.EdAdj, r.T, r.N, side, notFound);
        EXPECT_EQ(side, r.side) << r.T << " " << r.N;
        EXPECT_EQ(notFound, r.notFound) << r.T << " " << r.N;
    }
}

// A walk that meets the boundary of one part, or a link that does not lead
// back, before the point gives way to a search of every triangle: a point in
// the other part of a model with a gap, or behind the faulty link, is found
// with its level; a point in the gap is in no triangle.
TEST(DtmTriangle, PointsBeyondAGapOrAOneWayLink) {
    // Two parts of 2 by 2 cells of 10 m, x 0 to 20 and 30 to 50: the last
    // triangle lies in the eastern part.
    kvr::test::RandomNetworkSpec gap;
    gap.nx = 5, gap.ny = 2, gap.jitter = 0, gap.gapColumn = 2, gap.randomDiagonals = false;
    const kvr::test::GridTriangleModel twoParts = kvr::test::randomNetwork(gap);
    // The hand model with triangle 1 no longer listing triangle 2 across the
    // diagonal of the first cell (2 still lists 1).
    kvr::test::GridTriangleModel oneWay = kvr::test::gridTriangleModel(2, 2, 10, E0, N0, [](int i, int j) {
        return kvr::test::randomNetworkPlane(E0 + 10 * i, N0 + 10 * j);
    });
    oneWay.adj[1][2] = 0;
    struct Row {
        const char* what;
        const kvr::test::GridTriangleModel& g;
        double x, y;
        int32_t start;
        bool found;
    };
    const Row rows[] = {
        {"western part, walking from the eastern one", twoParts, 7, 2, 0, true},
        {"western part, near the gap", twoParts, 19.5, 15, 0, true},
        {"eastern part, walking from the western one", twoParts, 43, 17, 1, true},
        {"in the gap", twoParts, 25, 10, 0, false},
        {"in the gap, from the western part", twoParts, 25, 10, 1, false},
        {"beyond the one-way link", oneWay, 3, 8, 1, true},
        {"beyond the one-way link, from afar", oneWay, 3, 8, 3, true},
        {"outside the one-way model", oneWay, -3, 8, 1, false},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.what);
        PagedModel m;
        kvr::test::fillBundle(r.g, m);
        const double x = E0 + r.x, y = N0 + r.y;
        const int32_t T = find(m, x, y, r.start);
        const auto want = kvr::test::trianglesHolding(r.g, x, y, 0);
        ASSERT_EQ(want.size(), r.found ? 1u : 0u);
        EXPECT_EQ(T, r.found ? want[0] : 0);
        // The plan grid: the same triangle from the same start, and with none given.
        kvr::TrianglePlanGrid grid;
        grid.build(m.EdTri, m.NumTri, m.X, m.Y);
        EXPECT_EQ(find(m, x, y, r.start, &grid), T);
        EXPECT_EQ(find(m, x, y, 0, &grid), T);
        if (T < 1) continue;
        double level = -999;
        EXPECT_EQ(DTM_TRIANGLE::CalcLevelFromModel(T, m.X, m.Y, m.Z, m.EdTri, x, y, level), -1);
        EXPECT_NEAR(level, kvr::test::randomNetworkPlane(x, y), 1e-6);
    }
    EXPECT_TRUE(kvr::test::ui().shown().empty());
}

// On random models with gaps, holes and one-way links, from random starts,
// the search answers the triangle that holds the point (every triangle asked
// by brute force), none when none holds it, and the level on the plane; over
// the plan grid it answers the same from the same start, and the same
// properties hold with no start given.
TEST(DtmTriangle, SearchAgreesWithAskingEveryTriangle) {
    std::mt19937 rng(49);
    for (int round = 0; round < 40; ++round) {
        kvr::test::RandomNetworkSpec spec;
        spec.nx = 6 + round % 7, spec.ny = 5 + round % 5;
        spec.gapColumn = round % 3 == 0 ? -1 : int(rng() % unsigned(spec.nx));
        spec.holeShare = (round % 4) * 0.08;
        spec.oneWayLinks = round % 5;
        spec.seed = 1000 + round;
        const kvr::test::GridTriangleModel g = kvr::test::randomNetwork(spec);
        PagedModel m;
        kvr::test::fillBundle(g, m);
        kvr::TrianglePlanGrid grid;
        grid.build(m.EdTri, m.NumTri, m.X, m.Y);
        std::uniform_real_distribution<double> ux(-5, spec.nx * 10 + 5), uy(-5, spec.ny * 10 + 5);
        for (int probe = 0; probe < 300; ++probe) {
            // Half the points on the network's vertices and the middles of its sides.
            double x = E0 + ux(rng), y = N0 + uy(rng);
            if (probe % 2 == 1) {
                const int32_t t = 1 + int32_t(rng() % unsigned(g.numTri()));
                const int32_t a = m.EdTri(t, 1 + probe % 3), b = m.EdTri(t, 1 + (probe + 1) % 3);
                const bool middle = probe % 4 == 1;
                x = middle ? (m.X[a] + m.X[b]) / 2 : m.X[a];
                y = middle ? (m.Y[a] + m.Y[b]) / 2 : m.Y[a];
            }
            const int32_t start = int32_t(rng() % unsigned(g.numTri() + 2));
            SCOPED_TRACE(::testing::Message() << "round " << round << " at " << x - E0 << ", " << y - N0 << " from "
                                              << start);
            const int32_t T = find(m, x, y, start);
            if (start >= 1 && start <= g.numTri()) ASSERT_EQ(find(m, x, y, start, &grid), T);
            const int32_t fromGrid = find(m, x, y, 0, &grid);
            const auto around = kvr::test::trianglesHolding(g, x, y, -2e-4);
            if (around.empty()) ASSERT_EQ(fromGrid, 0);
            else if (fromGrid != 0) ASSERT_NE(std::find(around.begin(), around.end(), fromGrid), around.end());
            // A point on a side or a vertex may lie in more than one triangle of
            // these networks (their holes and gaps leave sides unshared).
            if (probe % 2 == 1) continue;
            // Inside by more than the search's tolerance (0.0001): no other
            // triangle is within it.
            const auto inside = kvr::test::trianglesHolding(g, x, y, 2e-4);
            const auto near = kvr::test::trianglesHolding(g, x, y, -2e-4);
            if (!inside.empty()) {
                ASSERT_EQ(inside.size(), 1u);
                ASSERT_EQ(T, inside[0]);
                ASSERT_EQ(fromGrid, inside[0]);
            } else if (near.empty()) {
                ASSERT_EQ(T, 0);
            } else if (T != 0) {
                ASSERT_NE(std::find(near.begin(), near.end(), T), near.end());
            }
            if (T == 0) continue;
            double level = -999;
            ASSERT_TRUE(DTM_TRIANGLE::CalcLevelFromModel(T, m.X, m.Y, m.Z, m.EdTri, x, y, level));
            ASSERT_NEAR(level, kvr::test::randomNetworkPlane(x, y), 1e-6);
        }
    }
}
