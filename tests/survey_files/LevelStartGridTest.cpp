// The start grid of level queries: a start near the point, and the same level
// as a walk from anywhere.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <random>

#include "LevelStartGrid.h"
#include "ModelTriangulation.h"
#include "RenderEngineModelArrays.h"
#include "TinTestSupport.h"

using kvr::test::Pt;

namespace {

kvr::TriangleModelArrays randomNetwork(int n, double size, double e0, double n0) {
    std::mt19937_64 g(7);
    std::uniform_real_distribution<double> u(0, size), z(10, 20);
    std::vector<Pt> p;
    for (int i = 0; i < n; ++i) p.push_back({u(g), u(g), z(g)});
    auto m = kvr::test::modelOf(p, e0, n0);
    EXPECT_EQ(RenderEngine::triangulatePoints(m), RenderEngine::TriangulationOutcome::Triangulated);
    for (int32_t t = 1; t <= m.NumTri; ++t) m.EdCon[t] = -1;
    return m;
}

TEST(LevelStartGrid, StartsNearThePointAndGivesTheLevelOfAnyWalk) {
    struct Case {
        const char* name;
        int points;
        double size, e0, n0;
    } cases[] = {{"small local", 50, 10, 0, 0}, {"survey size", 20000, 2000, 500000, 6000000}};
    for (const auto& c : cases) {
        auto m = randomNetwork(c.points, c.size, c.e0, c.n0);
        kvr::LevelStartGrid grid;
        grid.build(m.EdTri, m.NumTri, m.X, m.Y);
        ASSERT_EQ(grid.triangleCount(), m.NumTri) << c.name;
        const double cell = c.size * std::sqrt(2.0 / m.NumTri);
        std::mt19937_64 g(3);
        std::uniform_real_distribution<double> u(0, c.size);
        for (int k = 0; k < 500; ++k) {
            const double x = c.e0 + u(g), y = c.n0 + u(g);
            const int32_t start = grid.startFor(x, y);
            ASSERT_GE(start, 1) << c.name;
            ASSERT_LE(start, m.NumTri) << c.name;
            double cx = 0, cy = 0;
            for (int v = 1; v <= 3; ++v) cx += m.X[m.EdTri(start, v)] / 3, cy += m.Y[m.EdTri(start, v)] / 3;
            // Near: within a few cells, except at the sparse rim of the hull.
            if (x > c.e0 + 0.1 * c.size && x < c.e0 + 0.9 * c.size && y > c.n0 + 0.1 * c.size &&
                y < c.n0 + 0.9 * c.size)
                EXPECT_LT(std::hypot(cx - x, cy - y), 4 * cell) << c.name;
            int32_t fromGrid = start, fromLast = 0;
            const double a = RenderEngine::GetLevelAtPoint(x, y, m, fromGrid);
            const double b = RenderEngine::GetLevelAtPoint(x, y, m, fromLast);
            EXPECT_EQ(a, b) << c.name << " at " << x << "," << y;
        }
    }
}

TEST(LevelStartGrid, AnyPositionGetsATriangleAndAnEmptyNetworkNone) {
    auto m = randomNetwork(200, 100, 500000, 6000000);
    kvr::LevelStartGrid grid;
    grid.build(m.EdTri, m.NumTri, m.X, m.Y);
    const double nan = std::numeric_limits<double>::quiet_NaN(), inf = std::numeric_limits<double>::infinity();
    const std::pair<double, double> far[] = {{0, 0}, {1e300, -1e300}, {nan, 6000050}, {inf, -inf}, {500050, nan}};
    for (const auto& [x, y] : far) {
        const int32_t t = grid.startFor(x, y);
        EXPECT_GE(t, 1) << x << "," << y;
        EXPECT_LE(t, m.NumTri) << x << "," << y;
    }
    kvr::LevelStartGrid none;
    none.build(m.EdTri, 0, m.X, m.Y);
    EXPECT_EQ(none.startFor(500050, 6000050), 0);
    grid.clear();
    EXPECT_EQ(grid.startFor(500050, 6000050), 0);
}

}  // namespace
