#pragma once
// The draw plan of a surface: how many draw calls its triangles (or a
// points-only model's points) take, and the size of the last one.
#include <cstdint>

struct BatchPlan {
    int32_t batchCount = 0;
    // Primitives of the last call. For a triangle surface whose last call of
    // several is partial this is stored negative; only its magnitude counts.
    int32_t lastBatchSize = 0;
};

namespace DrawBatches {

// t triangles, at most m a call: t <= m gives one call of t; otherwise
// Int(t / m) + 1 calls with the last of size -(t mod m) stored as
// (calls - 1) * m - t, or t / m full calls when m divides t.
BatchPlan planTriangles(int32_t t, int32_t m);
// n points of a points-only model, at most 3 * m a call, the last size kept positive.
BatchPlan planPoints(int32_t n, int32_t m);

// Primitives drawn by call k (1 to batchCount) of a plan with at most m a call.
inline int32_t batchSize(const BatchPlan& p, int32_t k, int32_t m) {
    if (k < p.batchCount) return m;
    return p.lastBatchSize < 0 ? -p.lastBatchSize : p.lastBatchSize;
}

}  // namespace DrawBatches
