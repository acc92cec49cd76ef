#pragma once
// The network the section benchmarks cross: a side x side grid of square
// cells of the given spacing at survey-sized coordinates, two triangles a
// cell, slightly uneven ground, every triangle flagged.
#include <cmath>
#include <cstdint>

#include "DTM_TRIANGLEWalkSteps.h"
#include "PagedArray.h"

namespace kvr::bench {

inline constexpr double E0 = 500000, N0 = 6000000;

struct SectionGrid {
    kvr::PagedArray<double> X, Y, Z;
    kvr::PagedArray3<int32_t> Tri, Adj;
    kvr::PagedArray<int16_t> Flags;
    int32_t side = 0, points = 0, triangles = 0;
    double spacing = 1;
    DTM_TRIANGLE::Network net() const { return {X, Y, Z, Tri, Adj, Flags, points, triangles}; }
};

// About `triangles` triangles.
inline SectionGrid sectionGrid(int64_t triangles, double spacing) {
    SectionGrid g;
    g.spacing = spacing;
    g.side = static_cast<int32_t>(std::sqrt(double(triangles) / 2.0));
    const int32_t n = g.side;
    g.points = (n + 1) * (n + 1);
    g.triangles = 2 * n * n;
    for (auto* a : {&g.X, &g.Y, &g.Z}) a->redim(kvr::pageOf(g.points));
    g.Tri.redim(kvr::pageOf(g.triangles));
    g.Adj.redim(kvr::pageOf(g.triangles));
    g.Flags.redim(kvr::pageOf(g.triangles));
    const auto pt = [n](int i, int j) { return 1 + i + (n + 1) * j; };
    const auto lower = [n](int i, int j) { return 2 * (i + n * j) + 1; };
    const auto upper = [n](int i, int j) { return 2 * (i + n * j) + 2; };
    for (int j = 0; j <= n; ++j)
        for (int i = 0; i <= n; ++i) {
            g.X[pt(i, j)] = E0 + i * spacing;
            g.Y[pt(i, j)] = N0 + j * spacing;
            g.Z[pt(i, j)] = 50 + 3 * std::sin(i * 0.05) * std::cos(j * 0.05);
        }
    for (int j = 0; j < n; ++j)
        for (int i = 0; i < n; ++i) {
            const int32_t lo = lower(i, j), up = upper(i, j);
            const int32_t tl[3] = {pt(i, j), pt(i + 1, j), pt(i + 1, j + 1)};
            const int32_t al[3] = {j > 0 ? upper(i, j - 1) : 0, i + 1 < n ? upper(i + 1, j) : 0, up};
            const int32_t tu[3] = {pt(i, j), pt(i + 1, j + 1), pt(i, j + 1)};
            const int32_t au[3] = {lo, j + 1 < n ? lower(i, j + 1) : 0, i > 0 ? lower(i - 1, j) : 0};
            for (int k = 0; k < 3; ++k) {
                g.Tri(lo, k + 1) = tl[k];
                g.Adj(lo, k + 1) = al[k];
                g.Tri(up, k + 1) = tu[k];
                g.Adj(up, k + 1) = au[k];
            }
            g.Flags[lo] = g.Flags[up] = -1;
        }
    return g;
}

}  // namespace kvr::bench
