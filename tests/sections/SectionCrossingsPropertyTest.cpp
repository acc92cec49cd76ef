// Sections across networks of some 200,000 triangles against the crossings of
// the line with every side of every flagged triangle, found by brute force.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <random>
#include <string>
#include <vector>

#include "RandomTriangleNetwork.h"
#include "SectionNetwork.h"
#include "TestSupport.h"

using DTM_TRIANGLE::SectionPoint;
using kvr::test::GridTriangleModel;

namespace {

// The crossings of the segment from (x2, y2) to (x1, y1) with every side of
// every flagged triangle (a vertex within 1e-7 of the line is met there), in
// order from (x2, y2), a point within 0.0005 in X, Y and level of one kept
// before it left out, as a section leaves it out; levels on the plane.
std::vector<SectionPoint> everySide(const GridTriangleModel& g, double (*plane)(double, double), double x1,
                                    double y1, double x2, double y2) {
    const double len = std::hypot(x1 - x2, y1 - y2), ux = (x1 - x2) / len, uy = (y1 - y2) / len;
    const auto side = [&](int32_t p) { return ux * (g.Y[size_t(p)] - y2) - uy * (g.X[size_t(p)] - x2); };
    std::vector<std::pair<double, SectionPoint>> hits;
    const auto keep = [&](double x, double y) {
        const double d = ux * (x - x2) + uy * (y - y2);
        if (d >= -1e-9 && d <= len + 1e-9) hits.push_back({d, {x, y, plane(x, y)}});
    };
    for (int32_t t = 1; t <= g.numTri(); ++t) {
        if (g.con[size_t(t)] == 0) continue;
        for (int k = 0; k < 3; ++k) {
            const int32_t a = g.tri[size_t(t)][size_t(k)], b = g.tri[size_t(t)][size_t((k + 1) % 3)];
            const double sa = side(a), sb = side(b);
            if (std::fabs(sa) <= 1e-7) keep(g.X[size_t(a)], g.Y[size_t(a)]);
            if (std::fabs(sa) <= 1e-7 || std::fabs(sb) <= 1e-7 || (sa > 0) == (sb > 0)) continue;
            const double f = sa / (sa - sb);
            keep(g.X[size_t(a)] + f * (g.X[size_t(b)] - g.X[size_t(a)]),
                 g.Y[size_t(a)] + f * (g.Y[size_t(b)] - g.Y[size_t(a)]));
        }
    }
    std::sort(hits.begin(), hits.end(), [](const auto& p, const auto& q) { return p.first < q.first; });
    std::vector<SectionPoint> out;
    for (const auto& [d, p] : hits) {
        bool repeat = false;
        for (auto it = out.rbegin(); it != out.rend() && !repeat && std::fabs(it->x - p.x) + std::fabs(it->y - p.y) < 0.01;
             ++it)
            repeat = std::fabs(it->x - p.x) < 0.0005 && std::fabs(it->y - p.y) < 0.0005 &&
                     std::fabs(it->level - p.level) < 0.0005;
        if (!repeat) out.push_back(p);
    }
    return out;
}

struct Line {
    std::string what;
    double x1, y1, x2, y2;
};

// Random lines over (and beyond) the network, lines through a vertex and
// lines passing within 1e-4 of one.
std::vector<Line> linesOver(const GridTriangleModel& g, double size, std::mt19937& rng) {
    std::uniform_real_distribution<double> over(-0.1 * size, 1.1 * size), unit(0, 1), turn(0, 6.283185307179586);
    std::uniform_int_distribution<int32_t> vertex(1, g.numPts());
    const double e0 = g.X[1], n0 = g.Y[1];
    std::vector<Line> lines;
    for (int i = 0; i < 8; ++i)
        lines.push_back({"random " + std::to_string(i), e0 + over(rng), n0 + over(rng), e0 + over(rng), n0 + over(rng)});
    // Directions that run through further vertices of a grid, and any.
    const double dirs[][2] = {{1, 0}, {0, 1}, {1, 1}, {2, 1}, {1, -3}, {-1, 1}};
    for (int i = 0; i < 12; ++i) {
        const int32_t v = vertex(rng);
        double dx, dy;
        if (i < 6) {
            dx = dirs[i][0], dy = dirs[i][1];
        } else {
            const double b = turn(rng);
            dx = std::sin(b), dy = std::cos(b);
        }
        const double n = std::hypot(dx, dy);
        dx /= n, dy /= n;
        // Through the vertex, or beside it by 0.5e-4 to 1e-4.
        const double off = i % 2 ? (0.5 + 0.5 * unit(rng)) * 1e-4 : 0;
        const double vx = g.X[size_t(v)] - dy * off, vy = g.Y[size_t(v)] + dx * off;
        const double a = (0.1 + unit(rng)) * size * 0.6, b = (0.1 + unit(rng)) * size * 0.6;
        lines.push_back({(off ? "beside vertex " : "through vertex ") + std::to_string(v), vx - a * dx, vy - a * dy,
                         vx + b * dx, vy + b * dy});
    }
    return lines;
}

void expectSameCrossings(const std::vector<SectionPoint>& got, const std::vector<SectionPoint>& want, double x2,
                         double y2, double (*plane)(double, double)) {
    const auto chain = [&](const SectionPoint& p) { return std::hypot(p.x - x2, p.y - y2); };
    size_t i = 0, j = 0;
    std::string missing, extra;
    while (i < got.size() || j < want.size()) {
        if (i < got.size() && j < want.size() && std::fabs(chain(got[i]) - chain(want[j])) <= 0.001 &&
            std::hypot(got[i].x - want[j].x, got[i].y - want[j].y) <= 0.001) {
            EXPECT_NEAR(got[i].level, plane(got[i].x, got[i].y), 1e-6);
            ++i, ++j;
        } else if (j < want.size() && (i == got.size() || chain(want[j]) < chain(got[i]))) {
            if (missing.size() < 400) missing += " " + std::to_string(chain(want[j]));
            ++j;
        } else {
            if (extra.size() < 400) extra += " " + std::to_string(chain(got[i]));
            ++i;
        }
    }
    EXPECT_TRUE(missing.empty() && extra.empty())
        << got.size() << " crossings against " << want.size() << "; missing at" << missing << "; extra at" << extra;
}

void checkLines(const GridTriangleModel& g, double (*plane)(double, double), double size, unsigned seed) {
    const kvr::test::SectionNetwork n(g, plane);
    std::mt19937 rng(seed);
    for (const Line& l : linesOver(g, size, rng)) {
        SCOPED_TRACE(l.what);
        std::vector<SectionPoint> got;
        int32_t start = 0;
        DTM_TRIANGLE::BoundaryStart b;
        DTM_TRIANGLE::sectionThroughTriangles(n.net(), l.x1, l.y1, l.x2, l.y2, got, start, true, b);
        expectSameCrossings(got, everySide(g, plane, l.x1, l.y1, l.x2, l.y2), l.x2, l.y2, plane);
    }
    EXPECT_TRUE(kvr::test::ui().shown().empty());
}

}  // namespace

// A grid of 1 m cells split alike (lines along its sides and diagonals run
// through row after row of vertices), 200,978 triangles.
TEST(SectionCrossings, GridNetworkAgreesWithEverySide) {
    kvr::test::RandomNetworkSpec spec;
    spec.nx = spec.ny = 317, spec.spacing = 1, spec.jitter = 0, spec.randomDiagonals = false;
    const GridTriangleModel g = kvr::test::randomNetwork(spec);
    ASSERT_GE(g.numTri(), 200000);
    checkLines(g, kvr::test::randomNetworkPlane, 317, 7);
}

// Corners moved at random, diagonals at random, a gap between two parts,
// holes, and some triangles left out of sections: about 212,000 triangles.
TEST(SectionCrossings, RandomNetworkWithGapAndHolesAgreesWithEverySide) {
    kvr::test::RandomNetworkSpec spec;
    spec.nx = spec.ny = 330, spec.spacing = 1, spec.gapColumn = 110, spec.holeShare = 0.02, spec.seed = 3;
    GridTriangleModel g = kvr::test::randomNetwork(spec);
    ASSERT_GE(g.numTri(), 200000);
    std::mt19937 rng(5);
    for (int i = 0; i < g.numTri() / 100; ++i) g.con[1 + rng() % size_t(g.numTri())] = 0;
    checkLines(g, kvr::test::randomNetworkPlane, 330, 11);
}
