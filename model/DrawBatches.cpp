#include "DrawBatches.h"

#include <cstdlib>

namespace DrawBatches {

BatchPlan planTriangles(int32_t t, int32_t m) {
    BatchPlan p;
    if (t <= m) {
        p.batchCount = 1;
        p.lastBatchSize = t;
    } else if (t % m > 0) {
        p.batchCount = t / m + 1;
        p.lastBatchSize = (p.batchCount - 1) * m - t;
    } else {
        p.batchCount = t / m;
        p.lastBatchSize = m;
    }
    return p;
}

BatchPlan planPoints(int32_t n, int32_t m) {
    const int64_t m3 = 3 * int64_t(m);
    BatchPlan p;
    if (n % m3 > 0) {
        p.batchCount = static_cast<int32_t>(n / m3 + 1);
        p.lastBatchSize = static_cast<int32_t>(std::llabs((p.batchCount - 1) * m3 - n));
    } else {
        p.batchCount = static_cast<int32_t>(n / m3);
        p.lastBatchSize = static_cast<int32_t>(m3);
    }
    return p;
}

}  // namespace DrawBatches
