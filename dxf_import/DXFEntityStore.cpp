#include <algorithm>

#include "DXFEntityRecord.h"

namespace kvr::dxf {

namespace {

// Where the last arc point a thread read stood: its cosine and sine after
// k steps of an arc of these steps. The sequence depends on the four
// numbers alone, so any arc of the same steps may go on from it.
struct ArcCursor {
    double start[4] = {};
    int32_t k = -1;
    double c = 0, s = 0;
};
thread_local ArcCursor cursor;

}  // namespace

void DXFEntityStore::pushArc(double cx, double cy, double radius, const ArcSteps& steps,
                             const ExtrusionTransform& transform, double unit, uint32_t shared) {
    if (steps.n < 0) return;
    int32_t t = -1;
    if (transform.active()) {
        t = int32_t(transforms_.size());
        transforms_.push_back(transform);
    }
    arcs_.push_back(ArcRun{size(), points_.size(), cx, cy, radius, unit, steps, t, shared});
    arcEntries_ += size_t(steps.n) + 1;
}

size_t DXFEntityStore::pointOf(size_t i) const {
    if (arcs_.empty() || i < arcs_.front().first) return i;
    const auto after = std::upper_bound(arcs_.begin(), arcs_.end(), i,
                                        [](size_t v, const ArcRun& a) { return v < a.first; });
    const ArcRun& a = *(after - 1);
    return a.pointsBefore + (i - a.first - size_t(a.steps.n) - 1);
}

DXFEntityRecord DXFEntityStore::operator[](size_t i) const {
    if (!arcs_.empty() && i >= arcs_.front().first) {
        const auto after = std::upper_bound(arcs_.begin(), arcs_.end(), i,
                                            [](size_t v, const ArcRun& a) { return v < a.first; });
        const ArcRun& a = *(after - 1);
        const size_t k = i - a.first;
        if (k <= size_t(a.steps.n)) {
            const double start[4] = {a.steps.cosStart, a.steps.sinStart, a.steps.cosStep, a.steps.sinStep};
            ArcCursor& at = cursor;
            if (at.k < 0 || size_t(at.k) > k || std::memcmp(at.start, start, sizeof start) != 0) {
                std::memcpy(at.start, start, sizeof start);
                at.k = 0, at.c = a.steps.cosStart, at.s = a.steps.sinStart;
            }
            for (; size_t(at.k) < k; ++at.k) arcTurn(a.steps, at.c, at.s);
            static const ExtrusionTransform none;
            double x, y;
            arcPoint(a.cx, a.cy, a.radius, at.c, at.s, a.transform < 0 ? none : transforms_[size_t(a.transform)], x, y);
            DXFEntityRecord e = shared_[a.shared];
            e.X = float(x * a.unit), e.Y = float(y * a.unit), e.Z = 0;
            e.StartsLine = k == 0 ? DxfTrue : 0;
            return e;
        }
    }
    const Point& p = points_[pointOf(i)];
    DXFEntityRecord e = shared_[p.shared];
    e.X = p.X, e.Y = p.Y, e.Z = p.Z;
    e.StartsLine = p.startsLine ? DxfTrue : 0;
    return e;
}

}  // namespace kvr::dxf
