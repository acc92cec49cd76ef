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
// The arc found last on this thread (in whichever store).
thread_local size_t arcGuess = 0;

// Whether the cursor stands on an arc of these steps (the same bits).
inline bool sameSteps(const ArcCursor& c, const ArcSteps& steps) {
    const double now[4] = {steps.cosStart, steps.sinStart, steps.cosStep, steps.sinStep};
    uint64_t a[4], b[4];
    std::memcpy(a, c.start, sizeof a);
    std::memcpy(b, now, sizeof b);
    return ((a[0] ^ b[0]) | (a[1] ^ b[1]) | (a[2] ^ b[2]) | (a[3] ^ b[3])) == 0;
}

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

// The last arc that starts at or before entry i (arcs_.size() when none).
// Entries are mostly read in order, so the arc found last on this thread, or
// the one after it, is tried before the search; either is checked against
// this store's own arcs, so a guess from another store costs only the search.
size_t DXFEntityStore::arcAtOrBefore(size_t i) const {
    size_t& guess = arcGuess;
    const size_t n = arcs_.size();
    if (n == 0 || i < arcs_.front().first) return n;
    for (size_t g : {guess, guess + 1})
        if (g < n && arcs_[g].first <= i && (g + 1 == n || i < arcs_[g + 1].first)) return guess = g;
    const auto after = std::upper_bound(arcs_.begin(), arcs_.end(), i,
                                        [](size_t v, const ArcRun& a) { return v < a.first; });
    return guess = size_t(after - arcs_.begin()) - 1;
}

size_t DXFEntityStore::pointOf(size_t i) const {
    const size_t at = arcAtOrBefore(i);
    if (at == arcs_.size()) return i;
    const ArcRun& a = arcs_[at];
    return a.pointsBefore + (i - a.first - size_t(a.steps.n) - 1);
}

DXFEntityRecord DXFEntityStore::operator[](size_t i) const {
    // Read in order, an entry lies in the arc found last: checked here
    // before any other way.
    const size_t n = arcs_.size(), g = arcGuess;
    const size_t at = g < n && arcs_[g].first <= i && (g + 1 == n || i < arcs_[g + 1].first) ? g : arcAtOrBefore(i);
    if (at < n) {
        const ArcRun& a = arcs_[at];
        const size_t k = i - a.first;
        if (k <= size_t(a.steps.n)) {
            ArcCursor& c = cursor;
            if (c.k < 0 || size_t(c.k) > k || !sameSteps(c, a.steps)) {
                const double start[4] = {a.steps.cosStart, a.steps.sinStart, a.steps.cosStep, a.steps.sinStep};
                std::memcpy(c.start, start, sizeof start);
                c.k = 0, c.c = a.steps.cosStart, c.s = a.steps.sinStart;
            }
            for (; size_t(c.k) < k; ++c.k) arcTurn(a.steps, c.c, c.s);
            static const ExtrusionTransform none;
            double x, y;
            arcPoint(a.cx, a.cy, a.radius, c.c, c.s, a.transform < 0 ? none : transforms_[size_t(a.transform)], x, y);
            DXFEntityRecord e = shared_[a.shared];
            e.X = float(x * a.unit), e.Y = float(y * a.unit), e.Z = 0;
            e.StartsLine = k == 0 ? DxfTrue : 0;
            return e;
        }
        return entryOf(points_[a.pointsBefore + (k - size_t(a.steps.n) - 1)]);
    }
    return entryOf(points_[i]);
}

DXFEntityRecord DXFEntityStore::entryOf(const Point& p) const {
    DXFEntityRecord e = shared_[p.shared];
    e.X = p.X, e.Y = p.Y, e.Z = p.Z;
    e.StartsLine = p.startsLine ? DxfTrue : 0;
    return e;
}

}  // namespace kvr::dxf
