#pragma once
// Random triangle networks for the triangle-search and section tests: an
// nx by ny grid of cells whose corners are moved at random (each cell split
// along a diagonal chosen at random), with cells left out to make a gap across
// the model and holes in it, the neighbours worked out from the shared sides,
// some neighbour links made one-way (the triangle beyond no longer lists the
// triangle before it), and every level on one plane. Triangles are
// anticlockwise; the result is a GridTriangleModel (its nx and ny are those of
// the grid), numbered cell by cell.
#include <cmath>
#include <cstdint>
#include <random>
#include <unordered_map>
#include <vector>

#include "GridTriangleModel.h"

namespace kvr::test {

struct RandomNetworkSpec {
    int nx = 10, ny = 10;
    double spacing = 10;
    double jitter = 0.2;         // corners move up to this share of a cell
    int gapColumn = -1;          // cells of this column left out: a gap between two parts
    double holeShare = 0;        // share of the other cells left out
    int oneWayLinks = 0;         // links made one-way
    bool randomDiagonals = true; // false: every cell split lower-left to upper-right
    unsigned seed = 1;
    double e0 = 500000, n0 = 6000000;
};

// The plane every level of a random network lies on.
inline double randomNetworkPlane(double x, double y) { return 100 + 0.031 * (x - 500000) - 0.017 * (y - 6000000); }

inline GridTriangleModel randomNetwork(const RandomNetworkSpec& spec) {
    std::mt19937 rng(spec.seed);
    std::uniform_real_distribution<double> move(-spec.jitter, spec.jitter), unit(0, 1);
    GridTriangleModel g;
    g.nx = spec.nx;
    g.ny = spec.ny;
    for (int j = 0; j <= spec.ny; ++j)
        for (int i = 0; i <= spec.nx; ++i) {
            // The outer corners stay on the grid's edge lines.
            const double dx = i == 0 || i == spec.nx ? 0 : move(rng), dy = j == 0 || j == spec.ny ? 0 : move(rng);
            const double x = spec.e0 + (i + dx) * spec.spacing, y = spec.n0 + (j + dy) * spec.spacing;
            g.X.push_back(x);
            g.Y.push_back(y);
            g.Z.push_back(randomNetworkPlane(x, y));
        }
    for (int j = 0; j < spec.ny; ++j)
        for (int i = 0; i < spec.nx; ++i) {
            const bool hole = unit(rng) < spec.holeShare;
            const bool other = spec.randomDiagonals && unit(rng) < 0.5;
            if (i == spec.gapColumn || hole) continue;
            const int32_t a = g.point(i, j), b = g.point(i + 1, j), c = g.point(i + 1, j + 1), d = g.point(i, j + 1);
            if (other) {
                g.tri.push_back({a, b, d});
                g.tri.push_back({b, c, d});
            } else {
                g.tri.push_back({a, b, c});
                g.tri.push_back({a, c, d});
            }
        }
    const int32_t n = g.numTri();
    g.adj.assign(size_t(n) + 1, {0, 0, 0});
    g.con.assign(size_t(n) + 1, -1);
    g.con[0] = 0;
    std::unordered_map<uint64_t, std::pair<int32_t, int>> open;
    open.reserve(size_t(n) * 2);
    for (int32_t t = 1; t <= n; ++t)
        for (int k = 0; k < 3; ++k) {
            const uint32_t p = uint32_t(g.tri[size_t(t)][size_t(k)]), q = uint32_t(g.tri[size_t(t)][size_t((k + 1) % 3)]);
            const uint64_t key = p < q ? (uint64_t(p) << 32 | q) : (uint64_t(q) << 32 | p);
            if (auto it = open.find(key); it != open.end()) {
                g.adj[size_t(t)][size_t(k)] = it->second.first;
                g.adj[size_t(it->second.first)][size_t(it->second.second)] = t;
                open.erase(it);
            } else {
                open.emplace(key, std::pair{t, k});
            }
        }
    std::uniform_int_distribution<int32_t> pick(1, std::max(n, 1));
    for (int made = 0, tries = 0; made < spec.oneWayLinks && tries < 100 * spec.oneWayLinks + 100; ++tries) {
        const int32_t t = pick(rng);
        const int k = int(rng() % 3);
        const int32_t beyond = g.adj[size_t(t)][size_t(k)];
        if (beyond == 0) continue;
        for (auto& back : g.adj[size_t(beyond)])
            if (back == t) back = 0;
        ++made;
    }
    return g;
}

// Which triangles of the network hold (x, y): strictly inside by more than
// `margin` (a negative margin widens every triangle by that much).
inline std::vector<int32_t> trianglesHolding(const GridTriangleModel& g, double x, double y, double margin) {
    std::vector<int32_t> out;
    for (int32_t t = 1; t <= g.numTri(); ++t) {
        bool in = true;
        for (int k = 0; k < 3 && in; ++k) {
            const int32_t a = g.tri[size_t(t)][size_t(k)], b = g.tri[size_t(t)][size_t((k + 1) % 3)];
            const double ex = g.X[size_t(b)] - g.X[size_t(a)], ey = g.Y[size_t(b)] - g.Y[size_t(a)];
            const double len = std::hypot(ex, ey);
            in = len > 0 && (ex * (y - g.Y[size_t(a)]) - ey * (x - g.X[size_t(a)])) / len > margin;
        }
        if (in) out.push_back(t);
    }
    return out;
}

}  // namespace kvr::test
