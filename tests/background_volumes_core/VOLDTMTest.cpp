// Levels beyond a model's boundary: the nearest boundary triangle, the level
// on its outer edge, and a level carried on at a slope; checked on a small
// hand-made network with a known boundary and against a brute-force search.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <random>
#include <string>
#include <vector>

#include "MATHSLIB.h"
#include "VOLDTM.h"

namespace {

struct Pt {
    double x, y, z;
};
// Corners a, b, c are 1-based point numbers. Neighbour n1 lies across a-b, n2 across b-c and n3
// across c-a, as the brute-force check reads them with k and k % 3 + 1, and 0 means no neighbour.
// The flag becomes Con, where 0 puts the triangle out of use.
struct Tri {
    int32_t a, b, c;
    int32_t n1, n2, n3;
    // Defaults to in use, so a case only sets it to switch a triangle off.
    int16_t flag = 1;
};

// Every array is used from index 1: point numbers and triangle numbers both start at 1, as makeNet
// writes them.
struct Net {
    kvr::FlatArray<double> X, Y, z;
    kvr::FlatArray3<int32_t> tri, adj;
    kvr::FlatArray<int16_t> Con;
    int32_t NumTris = 0;
    // Bundles the arrays for each VOLDTM call, so every query sees the same points and triangles
    // as the brute-force code reading Net directly.
    VOLDTM::Model model() const { return {X, Y, z, tri, adj, Con}; }
};

// Shifts only the plan coordinates by dx and dy and leaves levels alone, so one network can be
// checked at small and at large coordinates with the same expected levels.
Net makeNet(const std::vector<Pt>& pts, const std::vector<Tri>& tris, double dx = 0, double dy = 0) {
    Net n;
    n.X.redim(static_cast<int64_t>(pts.size()));
    n.Y.redim(static_cast<int64_t>(pts.size()));
    n.z.redim(static_cast<int64_t>(pts.size()));
    for (size_t i = 0; i < pts.size(); ++i) {
        // Vector entry i becomes point i + 1, matching the 1-based corner numbers in Tri.
        n.X[i + 1] = pts[i].x + dx;
        n.Y[i + 1] = pts[i].y + dy;
        n.z[i + 1] = pts[i].z;
    }
    n.NumTris = static_cast<int32_t>(tris.size());
    n.tri.redim(n.NumTris);
    n.adj.redim(n.NumTris);
    n.Con.redim(n.NumTris);
    for (int32_t t = 1; t <= n.NumTris; ++t) {
        // Triangle t takes entry t - 1; for example, triangle 1 is squareTris[0].
        const Tri& s = tris[static_cast<size_t>(t - 1)];
        n.tri(t, 1) = s.a, n.tri(t, 2) = s.b, n.tri(t, 3) = s.c;
        n.adj(t, 1) = s.n1, n.adj(t, 2) = s.n2, n.adj(t, 3) = s.n3;
        n.Con[t] = s.flag;
    }
    return n;
}

// The unit square of side 10 split along 1-3, both triangles anticlockwise:
// boundary edges 1-2 and 2-3 of triangle 1, 3-4 and 4-1 of triangle 2.
const std::vector<Pt> squarePts = {{0, 0, 10}, {10, 0, 20}, {10, 10, 30}, {0, 10, 40}};
// Triangle 1's third neighbour and triangle 2's first are each other, across the diagonal 1-3; the
// four zeros mark the outer edges.
const std::vector<Tri> squareTris = {{1, 2, 3, 0, 0, 2}, {1, 3, 4, 1, 0, 0}};

// The expected triangle is checked against the nearest-triangle search and against the
// extrapolation alike; ex and ey are the point on the edge where the level is read.
struct LevelCase {
    std::string name;
    double px, py;
    bool found;
    int32_t triangle;
    double ex, ey, level;  // when found
};

TEST(VOLDTM, LevelsBeyondTheSquaresBoundary) {
    // Worked cases: (5,-5) drops onto edge 1-2 at (5,0), halfway from 10 to 20, giving 15. (20,-5)
    // falls past point 2 and is held at (10,0), giving 20. (-3,6) meets edge 4-1 at (0,6), giving
    // 10 + 0.6 * 30 = 28. (7,2) lies inside triangle 1 and gets no level, yet the triangle is
    // still reported. (-5,-5) is equally near point 1 by edges of both triangles.
    const std::vector<LevelCase> cases = {
        {"foot on the edge, both ends equally near", 5, -5, true, 1, 5, 0, 15},
        {"foot beyond the near vertex", 20, -5, true, 1, 10, 0, 20},
        {"right of two edges near a corner: the first", 12, -1, true, 1, 10, 0, 20},
        {"on a vertex", 10, 0, true, 1, 10, 0, 20},
        {"exactly on the boundary", 5, 0, true, 1, 5, 0, 15},
        {"the other triangle's outer edge", -3, 6, true, 2, 0, 6, 28},
        {"inside a triangle gives no level", 7, 2, false, 1, 0, 0, 0},
        {"tie between triangles goes to the first", -5, -5, true, 1, 0, 0, 10},
    };
    // Runs every case a second time with the network and the probe shifted by large offsets, so
    // the 1e-6 tolerances also cover rounding at big coordinates.
    for (const double off : {0.0, 1.0}) {
        const double dx = off * 500000, dy = off * 6000000;
        const Net net = makeNet(squarePts, squareTris, dx, dy);
        for (const LevelCase& c : cases) {
            SCOPED_TRACE(c.name + (off != 0 ? " (survey-size)" : ""));
            int32_t nearest = -1;
            VOLDTM::findNearestBoundaryTriangle(c.px + dx, c.py + dy, net.model(), net.NumTris, nearest);
            EXPECT_EQ(nearest, c.triangle);
            // The precomputed edge set must give the same triangle as the full scan above it.
            const VOLDTM::BoundaryEdges edges(net.model(), net.NumTris);
            EXPECT_EQ(edges.nearestTriangle(c.px + dx, c.py + dy), c.triangle);
            // Way 0 scans all triangles and way 1 uses the precomputed edges; both overloads must
            // return identical results.
            for (int way = 0; way < 2; ++way) {
                // The sentinels -1 and -2 show whether ex and ey are written when no level is
                // found.
                double ex = -1, ey = -2, level = 0;
                int32_t t = -1;
                const bool found =
                    way == 0 ? VOLDTM::extrapolateLevelBeyondEdge(c.px + dx, c.py + dy, net.model(), net.NumTris, ex,
                                                                  ey, level, t)
                             : VOLDTM::extrapolateLevelBeyondEdge(c.px + dx, c.py + dy, net.model(), edges, ex, ey,
                                                                  level, t);
                EXPECT_EQ(found, c.found);
                EXPECT_EQ(t, c.triangle);
                if (c.found) {
                    EXPECT_NEAR(ex, c.ex + dx, 1e-6);
                    EXPECT_NEAR(ey, c.ey + dy, 1e-6);
                    EXPECT_NEAR(level, c.level, 1e-9);
                } else {
                    // -999 is the no-level value, used both as a result and as a point level
                    // throughout these tests.
                    EXPECT_EQ(level, -999);
                    EXPECT_EQ(ex, -1);  // left as it was
                    EXPECT_EQ(ey, -2);
                }
            }
        }
    }
}

// The tie goes to the lower-numbered triangle, whatever its shape.
TEST(VOLDTM, TiesFollowTheTriangleOrder) {
    // The same square with its triangles numbered the other way round: the
    // point equally far from both now goes to the other triangle.
    const Net swapped = makeNet(squarePts, {{1, 3, 4, 2, 0, 0}, {1, 2, 3, 0, 0, 1}});
    int32_t nearest = 0;
    VOLDTM::findNearestBoundaryTriangle(-5, -5, swapped.model(), swapped.NumTris, nearest);
    EXPECT_EQ(nearest, 1);
    EXPECT_EQ(VOLDTM::BoundaryEdges(swapped.model(), swapped.NumTris).nearestTriangle(-5, -5), 1);
}

// When an edge end has level -999, its level comes from the other end alone, with no
// interpolation. Only when both ends lack a level is nothing found, yet triangle 1 is still
// reported.
TEST(VOLDTM, AnEndWithoutLevelGivesWayToTheOther) {
    struct Case {
        std::string name;
        double z1, z2;
        double px, py;
        bool found;
        double level;
    };
    const std::vector<Case> cases = {
        {"far end without level", -999, 20, 5, -5, true, 20},
        {"near end without level", 10, -999, 5, -5, true, 10},
        {"beyond a near vertex without level", 10, -999, 20, -5, true, 10},
        {"both ends without level", -999, -999, 5, -5, false, -999},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<Pt> pts = squarePts;
        // Entries 0 and 1 are points 1 and 2, the ends of edge 1-2 that every probe here lies
        // nearest to.
        pts[0].z = c.z1;
        pts[1].z = c.z2;
        const Net net = makeNet(pts, squareTris);
        double ex = 0, ey = 0, level = 0;
        int32_t t = 0;
        EXPECT_EQ(VOLDTM::extrapolateLevelBeyondEdge(c.px, c.py, net.model(), net.NumTris, ex, ey, level, t),
                  c.found);
        EXPECT_EQ(level, c.level);
        EXPECT_EQ(t, 1);
    }
}

// An empty triangle list and a list with every triangle switched off must behave alike: triangle
// 0, level -999, ex untouched and no boundary edges.
TEST(VOLDTM, ModelsWithoutSurfaceGiveNoLevel) {
    std::vector<Tri> unused = squareTris;
    unused[0].flag = 0;
    unused[1].flag = 0;
    for (const Net& net : {makeNet(squarePts, {}), makeNet(squarePts, unused)}) {
        int32_t nearest = -1, t = -1;
        VOLDTM::findNearestBoundaryTriangle(5, -5, net.model(), net.NumTris, nearest);
        EXPECT_EQ(nearest, 0);
        double ex = 7, ey = 8, level = 1;
        EXPECT_FALSE(VOLDTM::extrapolateLevelBeyondEdge(5, -5, net.model(), net.NumTris, ex, ey, level, t));
        EXPECT_EQ(level, -999);
        EXPECT_EQ(t, 0);
        EXPECT_EQ(ex, 7);
        EXPECT_EQ(VOLDTM::BoundaryEdges(net.model(), net.NumTris).size(), 0u);
    }
}

// Probe (2,8) is 8 from edges 1-2 and 2-3 but 6 / √2 ≈ 4.24 from the diagonal. Its foot on the
// diagonal is (5,5), halfway between point 1 (level 10) and point 3 (level 30).
TEST(VOLDTM, AnUnusedNeighbourMakesABoundaryEdge) {
    // Triangle 2 is out of use, so edge 3-1 of triangle 1 faces outwards.
    std::vector<Tri> tris = squareTris;
    tris[1].flag = 0;
    const Net net = makeNet(squarePts, tris);
    double ex = 0, ey = 0, level = 0;
    int32_t t = 0;
    ASSERT_TRUE(VOLDTM::extrapolateLevelBeyondEdge(2, 8, net.model(), net.NumTris, ex, ey, level, t));
    EXPECT_EQ(t, 1);
    EXPECT_NEAR(ex, 5, 1e-9);
    EXPECT_NEAR(ey, 5, 1e-9);
    EXPECT_NEAR(level, 20, 1e-9);  // halfway from 10 to 30
}

// With the degenerate edge nearest the probe, the result need only be a finite level; whether one
// is found is not checked.
TEST(VOLDTM, ZeroLengthAndClockwiseTrianglesDoNoHarm) {
    // Points 2 and 3 coincide: edge 2-3 has no length.
    const Net flat = makeNet({{0, 0, 1}, {10, 0, 2}, {10, 0, 3}}, {{1, 2, 3, 0, 0, 0}});
    int32_t nearest = 0;
    VOLDTM::findNearestBoundaryTriangle(12, 1, flat.model(), flat.NumTris, nearest);
    EXPECT_EQ(nearest, 1);
    double ex = 0, ey = 0, level = 0;
    int32_t t = 0;
    VOLDTM::extrapolateLevelBeyondEdge(12, 1, flat.model(), flat.NumTris, ex, ey, level, t);
    EXPECT_TRUE(std::isfinite(level));
    // Clockwise corners: a level or none, never a crash or a non-number.
    const Net cw = makeNet(squarePts, {{1, 3, 2, 2, 0, 0}, {1, 4, 3, 0, 0, 1}});
    for (const auto& p : std::vector<std::pair<double, double>>{{5, -5}, {20, 5}, {5, 5}, {-3, 12}}) {
        level = 0;
        const bool found = VOLDTM::extrapolateLevelBeyondEdge(p.first, p.second, cw.model(), cw.NumTris, ex, ey,
                                                              level, t);
        EXPECT_TRUE(found ? level >= 10 && level <= 40 : level == -999);
    }
}

// The plan distance of P from the segment A-B, by brute force.
double segmentDistance(double ax, double ay, double bx, double by, double px, double py) {
    const double lx = bx - ax, ly = by - ay, l2 = lx * lx + ly * ly;
    // u is the foot's fraction along A-B. A zero-length segment takes u = 0, giving the distance
    // to A without dividing by zero.
    double u = l2 == 0 ? 0 : ((px - ax) * lx + (py - ay) * ly) / l2;
    // Clamping keeps the foot on the segment. For A(0,0), B(10,0) and P(20,-5), u = 2 becomes 1,
    // and the distance is hypot(-10, 5) ≈ 11.18.
    u = std::clamp(u, 0.0, 1.0);
    return std::hypot(ax + u * lx - px, ay + u * ly - py);
}

TEST(VOLDTM, NearestBoundaryMatchesBruteForceAndTheFullScan) {
    // A grid of 6 x 5 cells, two triangles per cell, some cells taken out so
    // that the boundary has inner notches.
    const int nx = 6, ny = 5;
    std::vector<Pt> pts;
    for (int j = 0; j <= ny; ++j)
        for (int i = 0; i <= nx; ++i) pts.push_back({i * 10.0, j * 10.0, i + j * 1.0});
    // Row-major, 1-based point numbers with nx + 1 points per row; for example, id(0,1) = 8.
    auto id = [&](int i, int j) { return j * (nx + 1) + i + 1; };
    std::vector<Tri> tris;
    // Cell (i,j) holds triangles lower(i,j) and lower(i,j) + 1; cell (1,0), for example, holds 3
    // and 4.
    auto lower = [&](int i, int j) { return 2 * (j * nx + i) + 1; };
    for (int j = 0; j < ny; ++j)
        for (int i = 0; i < nx; ++i) {
            // The switched-off cells stay in the adjacency, so their neighbours' edges become
            // boundary edges: an inner hole at (2,2) and a notch at the corner cell (5,0).
            const bool hole = (i == 2 && j == 2) || (i == 5 && j == 0);
            // Lower: (i,j) (i+1,j) (i+1,j+1); upper: (i,j) (i+1,j+1) (i,j+1).
            Tri lo{id(i, j), id(i + 1, j), id(i + 1, j + 1), j > 0 ? lower(i, j - 1) + 1 : 0,
                   i + 1 < nx ? lower(i + 1, j) + 1 : 0, lower(i, j) + 1};
            // Upper triangle: the diagonal faces its own lower triangle, the top edge faces the
            // lower triangle of the cell above, and the left edge faces the lower triangle of the
            // cell to the left.
            Tri up{id(i, j), id(i + 1, j + 1), id(i, j + 1), lower(i, j), j + 1 < ny ? lower(i, j + 1) : 0,
                   i > 0 ? lower(i - 1, j) : 0};
            lo.flag = up.flag = hole ? 0 : 1;
            tris.push_back(lo);
            tris.push_back(up);
        }
    const Net net = makeNet(pts, tris);
    const VOLDTM::BoundaryEdges edges(net.model(), net.NumTris);
    // The fixed seed repeats the same 400 probes every run. The ranges reach 30 beyond the grid's
    // 60 by 50 on every side.
    std::mt19937 rng(7);
    std::uniform_real_distribution<double> ux(-30, 90), uy(-30, 80);
    for (int n = 0; n < 400; ++n) {
        // Every fourth point on a whole metre, to meet ties.
        double px = ux(rng), py = uy(rng);
        // Whole-metre probes often sit equally far from several edges or vertices, which tests
        // tie-breaking.
        if (n % 4 == 0) px = std::round(px), py = std::round(py);
        int32_t scan = 0;
        VOLDTM::findNearestBoundaryTriangle(px, py, net.model(), net.NumTris, scan);
        // Exact equality also checks that both searches break ties the same way.
        ASSERT_EQ(edges.nearestTriangle(px, py), scan) << px << "," << py;
        double best = 1e20, bestOfScan = 1e20;
        for (int32_t t = 1; t <= net.NumTris; ++t) {
            if (net.Con[t] == 0) continue;
            for (int k = 1; k <= 3; ++k) {
                const int32_t nb = net.adj(t, k);
                // An edge counts as boundary when it has no neighbour or its neighbour is switched
                // off.
                if (nb != 0 && net.Con[nb] != 0) continue;
                // k % 3 + 1 wraps corner 3 back to corner 1, giving each edge's far end.
                const int32_t a = net.tri(t, k), b = net.tri(t, k % 3 + 1);
                const double d = segmentDistance(net.X[a], net.Y[a], net.X[b], net.Y[b], px, py);
                best = std::min(best, d);
                if (t == scan) bestOfScan = std::min(bestOfScan, d);
            }
        }
        // The chosen triangle must own an edge at the least distance; among tied triangles, any
        // one passes this check.
        ASSERT_NEAR(bestOfScan, best, 1e-9) << px << "," << py;
    }
}

// All cases fit level + distance / slope with a slope of 0 or a level of -999 left alone; for
// example, 100 + 10 / 20 = 100.5.
TEST(VOLDTM, ExtendSlopeLevel) {
    struct Case {
        std::string name;
        double x2, level, slope, expected;
    };
    const std::vector<Case> cases = {
        {"slope 0 keeps the level", 10, 100, 0, 100},
        {"no level stays no level", 10, -999, 20, -999},
        {"equal points keep the level", 0, 100, 20, 100},
        {"a positive slope rises", 10, 100, 20, 100.5},
        {"a negative slope falls", 10, 100, -20, 99.5},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_DOUBLE_EQ(VOLDTM::extendSlopeLevel(0, 0, c.x2, 0, c.level, c.slope), c.expected);
    }
}

}  // namespace
