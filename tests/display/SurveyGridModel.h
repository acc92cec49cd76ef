#pragma once
// A regular grid of triangles at survey-size coordinates for the display's
// tests, and the way a loader adds a built model to a display.
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "DXDisplay.h"
#include "KVRModel.h"
#include "ModelBuildArgs.h"

namespace kvr::test {

constexpr double E0 = 500000, N0 = 6000000;

// A (n × n)-cell grid of 10-unit cells from (E0, N0) at survey size, its
// level rising eastwards by `slope` from `base`; points labelled "P<number>".
inline ModelBuildArgs surveyGrid(int n, double base, double slope) {
    ModelBuildArgs a;
    auto& m = a.model;
    m.NumPts = (n + 1) * (n + 1);
    for (auto* arr : {&m.X, &m.Y, &m.Z}) arr->redim(kvr::pageOf(m.NumPts));
    m.Labels.redim(kvr::pageOf(m.NumPts));
    const auto id = [n](int i, int j) { return int32_t(j * (n + 1) + i + 1); };
    for (int j = 0; j <= n; ++j)
        for (int i = 0; i <= n; ++i) {
            m.X[id(i, j)] = E0 + 10.0 * i + 0.123;
            m.Y[id(i, j)] = N0 + 10.0 * j + 0.456;
            m.Z[id(i, j)] = base + slope * 10 * i;
            m.Labels[id(i, j)] = "P" + std::to_string(id(i, j));
        }
    m.NumTri = 2 * n * n;
    for (auto* arr : {&m.EdTri, &m.EdAdj}) arr->redim(kvr::pageOf(m.NumTri));
    m.EdCon.redim(kvr::pageOf(m.NumTri));
    m.EdLayers.redim(kvr::pageOf(m.NumTri));
    int32_t t = 0;
    for (int j = 0; j < n; ++j)
        for (int i = 0; i < n; ++i) {
            // Cell k holds triangle 2k + 1 below its diagonal and 2k + 2 above it.
            const auto lower = [n](int ci, int cj) {
                return ci < 0 || cj < 0 || ci >= n || cj >= n ? 0 : 2 * (cj * n + ci) + 1;
            };
            const int32_t tris[2][3] = {{id(i, j), id(i + 1, j), id(i, j + 1)},
                                        {id(i + 1, j), id(i + 1, j + 1), id(i, j + 1)}};
            const int32_t adj[2][3] = {
                {j > 0 ? lower(i, j - 1) + 1 : 0, lower(i, j) + 1, i > 0 ? lower(i - 1, j) + 1 : 0},
                {lower(i + 1, j), lower(i, j + 1), lower(i, j)}};
            for (int h = 0; h < 2; ++h) {
                ++t;
                for (int k = 0; k < 3; ++k) {
                    m.EdTri(t, k + 1) = tris[h][k];
                    m.EdAdj(t, k + 1) = adj[h][k];
                }
                m.EdCon[t] = 1;
                m.EdLayers[t] = 1;
            }
        }
    for (size_t s = 0; s < 256; ++s) a.UseLayer[s] = -1;
    return a;
}

// Builds the model at the display's origin (the first model sets it) and adds it.
inline std::shared_ptr<KVRModel> addToDisplay(DXDisplay& d, ModelBuildArgs args) {
    if (d.numModels() == 0) {
        std::vector<double> x, y, z;
        for (int32_t i = 1; i <= args.model.NumPts; ++i) {
            x.push_back(args.model.X[i]);
            y.push_back(args.model.Y[i]);
            z.push_back(args.model.Z[i]);
        }
        d.setExtentsFromPoints(x, y, z);
    }
    const D3DVECTOR o = d.modelOrigin();
    args.midCoord = SurveyVector{o.x, o.y, o.z};
    args.d3ddev = d.MyD3DDevice();
    args.d3dx = d.MyD3DX8();
    auto model = std::make_shared<KVRModel>();
    EXPECT_TRUE(model->BuildModel(std::move(args)));
    d.addBuiltModel(model);
    return model;
}

}  // namespace kvr::test
