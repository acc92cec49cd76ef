#pragma once
// The grid model the model-opening benchmarks read from files: a .GPF of
// n x n points 1.25 m apart at survey-sized coordinates and its .TRI of
// 2(n - 1)^2 triangles with their neighbours in three surfaces, written once
// into a temporary folder of their own. Include only where the survey-file
// library is linked.
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "PagedArray.h"
#include "TriangleFile.h"

namespace kvr::bench {

// A square grid of side n: n*n points and 2(n-1)^2 triangles with their
// neighbours, written once per run into a temporary folder.
struct GridModel {
    std::filesystem::path dir;
    std::string gpf, tri;
    int64_t points = 0, triangles = 0;
    int32_t side = 0;

    // Point (i, j) of the grid, i along the easting and j along the northing from 0.
    static double east(int32_t i) { return 500000.0 + i * 1.25; }
    static double north(int32_t j) { return 6000000.0 + j * 1.25; }
    static double level(int32_t i, int32_t j) { return 100.0 + ((i * 7 + j * 13) % 1000) / 100.0; }

    explicit GridModel(int32_t n) {
        side = n;
        char pattern[] = "/tmp/kvrbench-XXXXXX";
        dir = mkdtemp(pattern);
        gpf = (dir / "grid.gpf").string();
        tri = (dir / "grid.tri").string();
        points = static_cast<int64_t>(n) * n;

        std::string text = ";KVR GROUND PLOT FILE VERSION 2\r\n";
        text.reserve(static_cast<size_t>(points) * 48);
        char line[128];
        for (int32_t j = 0; j < n; ++j)
            for (int32_t i = 0; i < n; ++i) {
                const int64_t p = static_cast<int64_t>(j) * n + i + 1;
                const int len = std::snprintf(line, sizeof line, "%lld,\"TP\",%.4f,%.4f,%.4f\r\n",
                                              static_cast<long long>(p), east(i), north(j), level(i, j));
                text.append(line, static_cast<size_t>(len));
            }
        std::FILE* f = std::fopen(gpf.c_str(), "wb");
        std::fwrite(text.data(), 1, text.size(), f);
        std::fclose(f);

        const int32_t cells = n - 1;
        triangles = 2LL * cells * cells;
        kvr::PagedArray3<int32_t> EdTri(kvr::pageOf(triangles)), EdAdj(kvr::pageOf(triangles));
        kvr::PagedArray<int16_t> EdCon(kvr::pageOf(triangles)), EdLayers(kvr::pageOf(triangles));
        auto Ta = [&](int32_t i, int32_t j) { return 2 * (j * cells + i) + 1; };
        auto Tb = [&](int32_t i, int32_t j) { return 2 * (j * cells + i) + 2; };
        for (int32_t j = 0; j < cells; ++j)
            for (int32_t i = 0; i < cells; ++i) {
                const int32_t p00 = j * n + i + 1, p10 = p00 + 1, p01 = p00 + n, p11 = p01 + 1;
                const int32_t a = Ta(i, j), b = Tb(i, j);
                EdTri(a, 1) = p00, EdTri(a, 2) = p10, EdTri(a, 3) = p11;
                EdAdj(a, 1) = j > 0 ? Tb(i, j - 1) : 0;
                EdAdj(a, 2) = i < cells - 1 ? Tb(i + 1, j) : 0;
                EdAdj(a, 3) = b;
                EdTri(b, 1) = p00, EdTri(b, 2) = p11, EdTri(b, 3) = p01;
                EdAdj(b, 1) = a;
                EdAdj(b, 2) = j < cells - 1 ? Ta(i, j + 1) : 0;
                EdAdj(b, 3) = i > 0 ? Ta(i - 1, j) : 0;
                EdLayers[a] = EdLayers[b] = static_cast<int16_t>(1 + (i / 100) % 3);
                EdCon[a] = EdCon[b] = -1;
            }
        kvr::PagedArray<double> none;
        bool ok = false;
        DTM_BIGGPF::WriteTriangleFile(tri, none, none, none, static_cast<int32_t>(points), EdTri, EdAdj, EdLayers,
                                      EdCon, static_cast<int32_t>(triangles), nullptr, ok);
        if (!ok) std::abort();
    }
    ~GridModel() {
        std::error_code ec;
        std::filesystem::remove_all(dir, ec);
    }
};


}  // namespace kvr::bench
