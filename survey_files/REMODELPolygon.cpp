// Delaunay triangulation of a convex polygon in expected linear time. The
// vertices are taken off the polygon one by one in a random order (random
// rounds, each round the polygon), down to a triangle, and put back in the
// reverse order: each comes back as a triangle on the edge between the two
// vertices it sat between when it was taken off, followed by the edge swaps that keep the network Delaunay. In a random order
// each vertex costs a constant number of swaps on average, where a fan from
// one vertex costs swaps in proportion to the vertices already fanned.
#include <algorithm>
#include <array>
#include <bit>
#include <cstdint>
#include <utility>
#include <vector>

#include "DRAWTRI.h"
#include "REMODEL.h"
#include "RobustPredicates.h"

namespace REMODEL {

namespace {

inline int next3(int k) { return k == 2 ? 0 : k + 1; }

uint64_t splitMix(uint64_t& state) {
    uint64_t z = (state += 0x9e3779b97f4a7c15ull);
    z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9ull;
    z = (z ^ (z >> 27)) * 0x94d049bb133111ebull;
    return z ^ (z >> 31);
}

// The network under construction, numbered from 0 by polygon position and by
// triangle; -1 on the outline.
struct Polygon {
    std::vector<double> x, y;
    std::vector<std::array<int32_t, 3>> tri, adj;
    // The triangle that holds the outline edge from a vertex to its successor.
    std::vector<int32_t> outline;
    std::vector<std::pair<int32_t, int32_t>> pending;

    int column(int32_t t, int32_t neighbour) const {
        const auto& a = adj[static_cast<size_t>(t)];
        return a[0] == neighbour ? 0 : a[1] == neighbour ? 1 : 2;
    }
    void setNeighbour(int32_t t, int32_t oldNeighbour, int32_t newNeighbour) {
        if (t >= 0) adj[static_cast<size_t>(t)][static_cast<size_t>(column(t, oldNeighbour))] = newNeighbour;
    }

    // Tests edge e of t and the edges the swaps turn towards the vertex
    // opposite it, as the network's own swaps do.
    void legalise(int32_t triangle, int edge) {
        pending.emplace_back(triangle, edge);
        while (!pending.empty()) {
            const auto [t, e] = pending.back();
            pending.pop_back();
            const auto ts = static_cast<size_t>(t);
            const int32_t u = adj[ts][static_cast<size_t>(e)];
            if (u < 0) continue;
            const auto us = static_cast<size_t>(u);
            const int f = column(u, t);
            const int e2 = next3(e), e3 = next3(e2), f2 = next3(f), f3 = next3(f2);
            const int32_t A = tri[ts][e], B = tri[ts][e2], C = tri[ts][e3], D = tri[us][f3];
            const auto P = [&](int32_t v) { return std::pair{x[static_cast<size_t>(v)], y[static_cast<size_t>(v)]}; };
            const auto [ax, ay] = P(A);
            const auto [bx, by] = P(B);
            const auto [cx, cy] = P(C);
            const auto [dx, dy] = P(D);
            if (!needsSwap(ax, ay, bx, by, cx, cy, dx, dy)) continue;
            const int32_t nBC = adj[ts][e2], nCA = adj[ts][e3], nAD = adj[us][f2], nDB = adj[us][f3];
            tri[ts] = {C, A, D};
            adj[ts] = {nCA, nAD, u};
            tri[us] = {C, D, B};
            adj[us] = {t, nDB, nBC};
            setNeighbour(nAD, u, t);
            setNeighbour(nBC, t, u);
            // A-D moved into t and B-C into u; C-A and D-B stayed where they were.
            if (nAD < 0) outline[static_cast<size_t>(A)] = t;
            if (nBC < 0) outline[static_cast<size_t>(B)] = u;
            pending.emplace_back(u, 1);
            pending.emplace_back(t, 1);
        }
    }
};

}  // namespace

bool triangulateConvexPolygon(const PagedArray<double>& X, const PagedArray<double>& Y,
                              const std::vector<int32_t>& hullList, int32_t hullCount, PagedArray3<int32_t>& EdTri,
                              PagedArray3<int32_t>& EdAdj, PagedArray<int16_t>& EdCon, PagedArray<int16_t>& EdLayers,
                              int32_t& triangleCount) {
    const int32_t h = hullCount;
    if (h < 3) return false;
    Polygon g;
    g.x.resize(static_cast<size_t>(h));
    g.y.resize(static_cast<size_t>(h));
    for (int32_t i = 0; i < h; ++i) {
        const int32_t v = hullList.at(static_cast<size_t>(i) + 1);
        g.x[static_cast<size_t>(i)] = X.at(v);
        g.y[static_cast<size_t>(i)] = Y.at(v);
    }
    // Only a polygon that turns strictly left at every vertex: a straight
    // run would give triangles without area.
    for (int32_t i = 0; i < h; ++i) {
        const auto a = static_cast<size_t>(i), b = static_cast<size_t>((i + 1) % h),
                   c = static_cast<size_t>((i + 2) % h);
        if (kvr::robust::orient2d(g.x[a], g.y[a], g.x[b], g.y[b], g.x[c], g.y[c]) <= 0) return false;
    }

    // The order of insertion: rounds of vertices chosen at random (a hash of
    // the position with a fixed seed, so that the same polygon always gives
    // the same network), few first and half of them in the last round; each
    // round runs round the polygon, so that consecutive insertions meet
    // triangles made together, near each other in memory.
    constexpr int Rounds = 31;
    auto roundOf = [h](int32_t i) {
        uint64_t state = 0x5eed'0000ull + (static_cast<uint64_t>(h) << 32) + static_cast<uint64_t>(i);
        return Rounds - 1 - std::min(std::countr_zero(splitMix(state) | (1ull << 30)), Rounds - 1);
    };
    std::vector<int32_t> order(static_cast<size_t>(h));
    {
        std::array<int32_t, Rounds + 1> first{};
        std::vector<uint8_t> round(static_cast<size_t>(h));
        for (int32_t i = 0; i < h; ++i) {
            round[static_cast<size_t>(i)] = static_cast<uint8_t>(roundOf(i));
            ++first[static_cast<size_t>(round[static_cast<size_t>(i)]) + 1];
        }
        for (int r = 0; r < Rounds; ++r) first[static_cast<size_t>(r) + 1] += first[static_cast<size_t>(r)];
        for (int32_t i = 0; i < h; ++i) order[static_cast<size_t>(first[round[static_cast<size_t>(i)]]++)] = i;
    }

    // The vertices are taken off in the reverse order, down to the first three.
    std::vector<int32_t> prev(static_cast<size_t>(h)), next(static_cast<size_t>(h));
    for (int32_t i = 0; i < h; ++i) {
        prev[static_cast<size_t>(i)] = (i + h - 1) % h;
        next[static_cast<size_t>(i)] = (i + 1) % h;
    }
    struct Removal {
        int32_t p, q, r;
    };
    std::vector<Removal> removed(static_cast<size_t>(h));
    for (int32_t k = h - 1; k >= 3; --k) {
        const int32_t p = order[static_cast<size_t>(k)];
        const int32_t q = prev[static_cast<size_t>(p)], r = next[static_cast<size_t>(p)];
        next[static_cast<size_t>(q)] = r;
        prev[static_cast<size_t>(r)] = q;
        removed[static_cast<size_t>(k)] = {p, q, r};
    }

    const auto hs = static_cast<size_t>(h);
    g.tri.reserve(hs - 2);
    g.adj.reserve(hs - 2);
    g.outline.assign(hs, -1);
    const int32_t a = order[0], b = next[static_cast<size_t>(a)], c = next[static_cast<size_t>(b)];
    g.tri.push_back({a, b, c});
    g.adj.push_back({-1, -1, -1});
    g.outline[static_cast<size_t>(a)] = g.outline[static_cast<size_t>(b)] = g.outline[static_cast<size_t>(c)] = 0;
    for (size_t j = 3; j < hs; ++j) {
        const Removal* it = &removed[j];
        // The vertex comes back outside the edge q-r: the triangle (r, q, p)
        // closes the gap, its first edge shared with the triangle on q-r.
        const int32_t T = g.outline[static_cast<size_t>(it->q)];
        const auto N = static_cast<int32_t>(g.tri.size());
        g.tri.push_back({it->r, it->q, it->p});
        g.adj.push_back({T, -1, -1});
        const auto& tt = g.tri[static_cast<size_t>(T)];
        const int k = tt[0] == it->q ? 0 : tt[1] == it->q ? 1 : 2;
        g.adj[static_cast<size_t>(T)][static_cast<size_t>(k)] = N;
        g.outline[static_cast<size_t>(it->q)] = N;
        g.outline[static_cast<size_t>(it->p)] = N;
        g.legalise(N, 0);
    }

    const int32_t base = triangleCount;
    DRAWTRI::growTriangleArrays(EdTri, EdAdj, EdCon, EdLayers, base + h - 2);
    for (size_t i = 0; i < g.tri.size(); ++i) {
        const int32_t t = base + 1 + static_cast<int32_t>(i);
        for (int k = 0; k < 3; ++k) {
            EdTri.at(t, k + 1) = hullList.at(static_cast<size_t>(g.tri[i][static_cast<size_t>(k)]) + 1);
            const int32_t n = g.adj[i][static_cast<size_t>(k)];
            EdAdj.at(t, k + 1) = n < 0 ? 0 : base + 1 + n;
        }
        EdCon.at(t) = 0;
        EdLayers.at(t) = 0;
    }
    triangleCount = base + h - 2;
    return true;
}

}  // namespace REMODEL
