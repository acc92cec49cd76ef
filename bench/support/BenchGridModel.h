#pragma once
// The generated terrain the model benchmarks share: a side x side grid of
// half-metre squares over rolling ground at survey-sized coordinates, two
// anticlockwise triangles a square with their neighbours, `bands` surfaces in
// bands of northing.
#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>

#include "KVRModel.h"

namespace kvr::bench {

inline constexpr double GridEast = 500000, GridNorth = 6000000;

// About `triangles` triangles; surface s is filled with 0x408000 + s * colourStep.
inline ModelBuildArgs gridModelArgs(int64_t triangles, int bands, int32_t colourStep) {
    const auto side = int32_t(std::max<int64_t>(1, int64_t(std::sqrt(double(triangles) / 2))));
    ModelBuildArgs a;
    auto& m = a.model;
    const int32_t n = (side + 1) * (side + 1);
    m.NumPts = n;
    for (auto* arr : {&m.X, &m.Y, &m.Z}) arr->redim(kvr::pageOf(n));
    m.Labels.redim(kvr::pageOf(n));
    for (int32_t j = 0; j <= side; ++j)
        for (int32_t i = 0; i <= side; ++i) {
            const int32_t p = j * (side + 1) + i + 1;
            m.X[p] = GridEast + i * 0.5;
            m.Y[p] = GridNorth + j * 0.5;
            m.Z[p] = 50 + 3 * std::sin(i * 0.05) * std::cos(j * 0.05);
        }
    const int32_t t = 2 * side * side;
    m.NumTri = t;
    m.EdTri.redim(kvr::pageOf(t));
    m.EdAdj.redim(kvr::pageOf(t));
    m.EdCon.redim(kvr::pageOf(t));
    m.EdLayers.redim(kvr::pageOf(t));
    int32_t k = 0;
    for (int32_t j = 0; j < side; ++j)
        for (int32_t i = 0; i < side; ++i) {
            const int32_t p = j * (side + 1) + i + 1;
            const auto surface = int16_t(1 + bands * j / side);
            for (const auto& corner : {std::array<int32_t, 3>{p, p + 1, p + side + 1},
                                       std::array<int32_t, 3>{p + 1, p + side + 2, p + side + 1}}) {
                ++k;
                m.EdTri(k, 1) = corner[0], m.EdTri(k, 2) = corner[1], m.EdTri(k, 3) = corner[2];
                m.EdCon[k] = 1;
                m.EdLayers[k] = surface;
            }
        }
    // The neighbours across each side (side s from corner s to corner s mod 3 + 1), 0 on the boundary,
    // as a model read with its triangle file has them.
    const auto lower = [side](int32_t i, int32_t j) { return 2 * (j * side + i) + 1; };
    for (int32_t j = 0; j < side; ++j)
        for (int32_t i = 0; i < side; ++i) {
            const int32_t l = lower(i, j), u = l + 1;
            m.EdAdj(l, 1) = j > 0 ? lower(i, j - 1) + 1 : 0;
            m.EdAdj(l, 2) = u;
            m.EdAdj(l, 3) = i > 0 ? lower(i - 1, j) + 1 : 0;
            m.EdAdj(u, 1) = i < side - 1 ? lower(i + 1, j) : 0;
            m.EdAdj(u, 2) = j < side - 1 ? lower(i, j + 1) : 0;
            m.EdAdj(u, 3) = l;
        }
    for (size_t s = 0; s < 256; ++s) {
        a.LayerFillColours[s] = int32_t(0x408000 + s * colourStep);
        a.UseLayer[s] = -1;
    }
    a.midCoord = SurveyVector{GridEast + side * 0.25, GridNorth + side * 0.25, 50};
    return a;
}

}  // namespace kvr::bench
