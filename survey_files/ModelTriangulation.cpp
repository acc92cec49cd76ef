#include "ModelTriangulation.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <utility>

#include "Dummys.h"
#include "Interaction.h"
#include "LargePages.h"
#include "ModelFileLoader.h"
#include "PagedArray.h"
#include "REMODEL.h"
#include "RobustPredicates.h"

namespace RenderEngine {

using kvr::PagedArray;
using kvr::PagedArray3;
using kvr::TriangleModelArrays;

namespace {

// Below this many points the hull is wrapped over all of them; above it over
// the points near the outline only (the others cannot be hull vertices).
constexpr int32_t HullFilterFrom = 1000;
// The most point visits the hull's gift wrapping may make.
constexpr int64_t WrapWorkLimit = 50'000'000;

inline bool finitePoint(const TriangleModelArrays& m, int32_t i) {
    return std::isfinite(m.X[i]) && std::isfinite(m.Y[i]);
}

// The hull's notion of a level: not exactly -999, and a number.
inline bool hullLevelled(const TriangleModelArrays& m, int32_t i) {
    const double z = m.Z[i];
    return z != -999.0 && std::isfinite(z) && finitePoint(m, i);
}

// Strict convex hull of the given points, anticlockwise, exact; collinear
// points on an edge are left out. Empty when the points span no area.
std::vector<int32_t> exactHull(const TriangleModelArrays& m, std::vector<int32_t> pts) {
    // Sorted with their positions beside them: a sort that looked each
    // position up by number would miss the cache at every comparison.
    struct At {
        double x, y;
        int32_t i;
    };
    std::vector<At> at;
    at.reserve(pts.size());
    for (int32_t i : pts) at.push_back({m.X[i], m.Y[i], i});
    std::sort(at.begin(), at.end(), [](const At& a, const At& b) {
        if (a.x != b.x) return a.x < b.x;
        if (a.y != b.y) return a.y < b.y;
        return a.i < b.i;
    });
    pts.clear();
    for (size_t k = 0; k < at.size(); ++k)
        if (k == 0 || at[k].x != at[k - 1].x || at[k].y != at[k - 1].y) pts.push_back(at[k].i);
    at = {};
    if (pts.size() < 3) return {};
    auto turn = [&](int32_t o, int32_t a, int32_t b) {
        return kvr::robust::orient2d(m.X[o], m.Y[o], m.X[a], m.Y[a], m.X[b], m.Y[b]);
    };
    std::vector<int32_t> h(2 * pts.size());
    size_t k = 0;
    for (size_t i = 0; i < pts.size(); ++i) {
        while (k >= 2 && turn(h[k - 2], h[k - 1], pts[i]) <= 0) --k;
        h[k++] = pts[i];
    }
    for (size_t i = pts.size() - 1, t = k + 1; i-- > 0;) {
        while (k >= t && turn(h[k - 2], h[k - 1], pts[i]) <= 0) --k;
        h[k++] = pts[i];
    }
    h.resize(k - 1);
    if (h.size() < 3) return {};
    return h;
}

// True when the polygon runs anticlockwise and turns strictly left at every vertex.
bool strictlyConvex(const TriangleModelArrays& m, const std::vector<int32_t>& hull, int32_t count) {
    if (count < 3) return false;
    for (int32_t i = 1; i <= count; ++i) {
        const int32_t a = hull[i], b = hull[i % count + 1], c = hull[(i + 1) % count + 1];
        if (kvr::robust::orient2d(m.X[a], m.Y[a], m.X[b], m.Y[b], m.X[c], m.Y[c]) <= 0) return false;
    }
    return true;
}

// True when the polygon has a vertex at the position of every corner of the
// exact hull. A corner lies on no segment between other points, so a polygon
// of the points that misses one leaves that point outside: the wrapping's
// tolerances can pass over a corner a hair beyond the line of its neighbours.
bool holdsEveryCorner(const TriangleModelArrays& m, const std::vector<int32_t>& hull, int32_t count,
                      const std::vector<int32_t>& exact) {
    std::vector<std::pair<double, double>> at;
    at.reserve(static_cast<size_t>(count));
    for (int32_t i = 1; i <= count; ++i) at.emplace_back(m.X[hull[static_cast<size_t>(i)]], m.Y[hull[static_cast<size_t>(i)]]);
    std::sort(at.begin(), at.end());
    return std::all_of(exact.begin(), exact.end(), [&](int32_t c) {
        return std::binary_search(at.begin(), at.end(), std::pair{m.X[c], m.Y[c]});
    });
}

// The levelled points that may be hull vertices: all of them, except, for
// large sets, those well inside the polygon of the eight extreme points.
std::vector<int32_t> hullCandidates(const TriangleModelArrays& m) {
    auto allLevelled = [&] {
        std::vector<int32_t> all;
        for (int32_t i = 1; i <= m.NumPts; ++i)
            if (hullLevelled(m, i)) all.push_back(i);
        return all;
    };
    int32_t first = 0, levelled = 0;
    for (int32_t i = 1; i <= m.NumPts; ++i)
        if (hullLevelled(m, i)) {
            if (first == 0) first = i;
            ++levelled;
        }
    if (levelled < HullFilterFrom) return allLevelled();

    int32_t ext[8] = {first, first, first, first, first, first, first, first};
    auto val = [&](int k, int32_t i) {
        const double x = m.X[i], y = m.Y[i];
        switch (k) {
            case 0: return x;
            case 1: return y;
            case 2: return x + y;
            default: return x - y;
        }
    };
    for (int32_t i = 1; i <= m.NumPts; ++i) {
        if (!hullLevelled(m, i)) continue;
        for (int k = 0; k < 4; ++k) {
            if (val(k, i) < val(k, ext[2 * k])) ext[2 * k] = i;
            if (val(k, i) > val(k, ext[2 * k + 1])) ext[2 * k + 1] = i;
        }
    }
    const std::vector<int32_t> poly = exactHull(m, std::vector<int32_t>(ext, ext + 8));
    if (poly.size() < 3) return allLevelled();
    const double extent = std::max(m.X[ext[1]] - m.X[ext[0]], m.Y[ext[3]] - m.Y[ext[2]]);
    // The hull's direction tests work to 1e-5 along an axis and 1e-8 in slope;
    // a point this far inside the polygon is never chosen as a hull vertex.
    const double margin = 1e-3 + 1e-6 * extent;
    struct Edge { double ax, ay, dx, dy, len; };
    std::vector<Edge> edges;
    for (size_t k = 0; k < poly.size(); ++k) {
        const int32_t a = poly[k], b = poly[(k + 1) % poly.size()];
        const double dx = m.X[b] - m.X[a], dy = m.Y[b] - m.Y[a];
        edges.push_back({m.X[a], m.Y[a], dx, dy, std::hypot(dx, dy)});
    }
    std::vector<int32_t> out;
    for (int32_t i = 1; i <= m.NumPts; ++i) {
        if (!hullLevelled(m, i)) continue;
        const double px = m.X[i], py = m.Y[i];
        bool deepInside = true;
        for (const Edge& e : edges) {
            if ((e.dx * (py - e.ay) - e.dy * (px - e.ax)) <= margin * e.len) {
                deepInside = false;
                break;
            }
        }
        if (!deepInside) out.push_back(i);
    }
    return out;
}

std::vector<int32_t> lowestFirst(const TriangleModelArrays& m, std::vector<int32_t> exact, int32_t& count);

// The convex hull of the levelled points, by the stepwise gift wrapping over
// the candidates. Returns the hull list (index 0 unused) and its count; a hull
// that is not strictly convex (points on one line, or tolerances that let the
// wrap go astray) is replaced by the exact hull. Count 0: no hull.
std::vector<int32_t> convexHull(const TriangleModelArrays& m, int32_t& count) {
    const std::vector<int32_t> cand = hullCandidates(m);
    count = 0;
    if (cand.empty()) return {0};
    const int32_t n = static_cast<int32_t>(cand.size());
    // Each step of the wrapping scans the candidates once, one step per hull
    // vertex. A hull of so many vertices that the wrapping would take long
    // (points nearly all in convex position) is taken exactly instead.
    std::vector<int32_t> exact = exactHull(m, cand);
    if ((static_cast<int64_t>(exact.size()) + 1) * n > WrapWorkLimit) return lowestFirst(m, std::move(exact), count);
    PagedArray<double> cx(kvr::pageOf(n)), cy(kvr::pageOf(n)), cz(kvr::pageOf(n));
    for (int32_t k = 0; k < n; ++k) {
        cx[k + 1] = m.X[cand[k]];
        cy[k + 1] = m.Y[cand[k]];
        cz[k + 1] = m.Z[cand[k]];
    }
    std::vector<int32_t> hull(static_cast<size_t>(n) + 3, 0);
    PagedArray<int16_t> quadrants(kvr::pageOf(n));
    PagedArray<double> slopes(kvr::pageOf(n));
    bool done = false;
    int32_t hullCount = 0;
    // The wrapping may yet meet more vertices than the exact hull has: it
    // stops at the same amount of work.
    int64_t work = 0;
    while (!done && work <= WrapWorkLimit) {
        REMODEL::convexHullStep(cx, cy, cz, n, nullptr, false, 0, hull, hullCount, done, quadrants, slopes);
        work += n;
    }
    for (int32_t k = 1; k <= hullCount; ++k) hull[k] = cand[hull[k] - 1];

    // A vertex where the outline runs straight on (a point on the closing edge
    // to the start point) would give a fan triangle without area: it is left
    // to be inserted as a point on the hull edge.
    // A vertex at the position of the one before it (a second point there,
    // reached at no distance) is dropped the same way; that point is then
    // met at the vertex when it is inserted.
    if (done && hullCount >= 3) {
        std::vector<int32_t> distinct;
        for (int32_t i = 1; i <= hullCount; ++i) {
            const int32_t b = hull[i];
            if (!distinct.empty() && m.X[distinct.back()] == m.X[b] && m.Y[distinct.back()] == m.Y[b]) continue;
            distinct.push_back(b);
        }
        const size_t n = distinct.size();
        std::vector<int32_t> kept{0};
        for (size_t i = 0; i < n && n >= 3; ++i) {
            const int32_t a = distinct[(i + n - 1) % n], b = distinct[i], c = distinct[(i + 1) % n];
            if (kvr::robust::orient2d(m.X[a], m.Y[a], m.X[b], m.Y[b], m.X[c], m.Y[c]) != 0) kept.push_back(b);
        }
        hullCount = static_cast<int32_t>(kept.size()) - 1;
        kept.resize(hull.size(), 0);
        hull = kept;
    }
    if (done && strictlyConvex(m, hull, hullCount) && holdsEveryCorner(m, hull, hullCount, exact)) {
        count = hullCount;
        return hull;
    }
    return lowestFirst(m, std::move(exact), count);
}

// The exact hull as a hull list: from the lowest point, as the gift wrapping
// starts, with index 0 unused. Count 0: no hull.
std::vector<int32_t> lowestFirst(const TriangleModelArrays& m, std::vector<int32_t> exact, int32_t& count) {
    count = 0;
    if (exact.empty()) return {0};
    auto lowest = std::min_element(exact.begin(), exact.end(), [&](int32_t a, int32_t b) {
        if (m.Y[a] != m.Y[b]) return m.Y[a] < m.Y[b];
        return m.X[a] < m.X[b];
    });
    std::rotate(exact.begin(), lowest, exact.end());
    exact.insert(exact.begin(), 0);
    count = static_cast<int32_t>(exact.size()) - 1;
    return exact;
}

// Position along a Hilbert curve over a 2^bits x 2^bits grid, by a state
// table: each pair of bits (one of x, one of y) gives a digit and the next
// state. Four such pairs at a time, from a table made of the one-pair table.
struct HilbertTable {
    // [state][quadrant yx] -> digit, next state
    static constexpr uint8_t digit[4][4] = {{0, 3, 1, 2}, {0, 1, 3, 2}, {2, 3, 1, 0}, {2, 1, 3, 0}};
    static constexpr uint8_t next[4][4] = {{1, 2, 0, 0}, {0, 1, 3, 1}, {2, 0, 2, 3}, {3, 3, 1, 2}};
    // [state][x nibble << 4 | y nibble] -> eight bits of position | next state << 8
    uint16_t step4[4][256];
    HilbertTable() {
        for (uint32_t state = 0; state < 4; ++state)
            for (uint32_t xy = 0; xy < 256; ++xy) {
                uint32_t d = 0, st = state;
                for (int bit = 3; bit >= 0; --bit) {
                    const uint32_t q = (((xy >> (4 + bit)) & 1u) << 1) | ((xy >> bit) & 1u);
                    d = (d << 2) | digit[st][q];
                    st = next[st][q];
                }
                step4[state][xy] = uint16_t(d | st << 8);
            }
    }
};

uint32_t hilbertIndex(uint32_t x, uint32_t y, int bits) {
    static const HilbertTable table;
    uint32_t d = 0, state = 0;
    int bit = bits - 1;
    for (; bit >= 0 && (bit + 1) % 4 != 0; --bit) {
        const uint32_t q = (((x >> bit) & 1u) << 1) | ((y >> bit) & 1u);
        d = (d << 2) | HilbertTable::digit[state][q];
        state = HilbertTable::next[state][q];
    }
    for (; bit >= 3; bit -= 4) {
        const uint32_t e = table.step4[state][((x >> (bit - 3)) & 15u) << 4 | ((y >> (bit - 3)) & 15u)];
        d = (d << 8) | (e & 255u);
        state = e >> 8;
    }
    return d;
}

// Scratch arrays that are written whole before they are read: made without
// clearing, which the first touch of fresh memory makes dear.
template <class T>
using UnclearedVector = std::vector<T, kvr::files::LargePageAllocator<T>>;

// Sorts 64-bit keys on their bits from `low` up, least significant digit first.
void radixSort(UnclearedVector<uint64_t>& keys, int low, int high) {
    UnclearedVector<uint64_t> tmp(keys.size());
    for (int shift = low; shift < high; shift += 11) {
        size_t counts[2049] = {};
        for (uint64_t k : keys) ++counts[((k >> shift) & 2047u) + 1];
        for (int i = 0; i < 2048; ++i) counts[i + 1] += counts[i];
        for (uint64_t k : keys) tmp[counts[(k >> shift) & 2047u]++] = k;
        keys.swap(tmp);
    }
}

uint64_t mix64(uint64_t z) {
    z += 0x9e3779b97f4a7c15ull;
    z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9ull;
    z = (z ^ (z >> 27)) * 0x94d049bb133111ebull;
    return z ^ (z >> 31);
}

// Cuts the triangle arrays back to the pages that hold triangles 1 to count
// and clears element 0 and the rest of the last page, so that every element
// they hold has been written.
void cutTriangleArrays(TriangleModelArrays& m, int32_t count) {
    const int32_t page = kvr::pageOf(count);
    m.EdTri.redimPreserve(page);
    m.EdAdj.redimPreserve(page);
    m.EdCon.redimPreserve(page);
    m.EdLayers.redimPreserve(page);
    const int64_t end = static_cast<int64_t>(page + 1) * kvr::PageSize;
    auto clear = [&](int64_t t) {
        for (int k = 1; k <= 3; ++k) m.EdTri(t, k) = m.EdAdj(t, k) = 0;
        m.EdCon[t] = m.EdLayers[t] = 0;
    };
    clear(0);
    for (int64_t t = count + 1; t < end; ++t) clear(t);
}

}  // namespace

SpatialOrder spatialInsertionOrder(const TriangleModelArrays& m) {
    const int32_t n = m.NumPts;
    SpatialOrder out;
    // Every place of the order is written below; of the curve, every place
    // but that of the first point on it (and 0).
    if (n < 0) return out;
    out.order.resize(static_cast<size_t>(n) + 1);
    out.order[0] = 0;
    out.curveBefore.resize(static_cast<size_t>(n) + 1);
    double minX = INFINITY, minY = INFINITY, maxX = -INFINITY, maxY = -INFINITY;
    for (int32_t i = 1; i <= n; ++i) {
        if (!finitePoint(m, i)) continue;
        minX = std::min(minX, m.X[i]);
        maxX = std::max(maxX, m.X[i]);
        minY = std::min(minY, m.Y[i]);
        maxY = std::max(maxY, m.Y[i]);
    }
    const double span = std::max(maxX - minX, maxY - minY);
    // The points are sorted along a Hilbert curve (then by number), and taken
    // in rounds along it: few points first, half of them in the last round.
    // The curve is fine enough that points close together along a line (all
    // on the hull of an outline, say) follow each other: a coarse cell of
    // many points would take them in number order, each walk crossing the
    // others' triangles.
    constexpr int IndexBits = 31;
    const int curveBits = 16;
    const double cells = static_cast<double>((1u << curveBits) - 1);
    const double scale = span > 0 ? cells / span : 0.0;
    UnclearedVector<uint64_t> keys(static_cast<size_t>(n));
    for (int32_t i = 1; i <= n; ++i) {
        uint64_t key = 0;
        if (finitePoint(m, i)) {
            const auto hx = static_cast<uint32_t>(std::clamp((m.X[i] - minX) * scale, 0.0, cells));
            const auto hy = static_cast<uint32_t>(std::clamp((m.Y[i] - minY) * scale, 0.0, cells));
            key = hilbertIndex(hx, hy, curveBits);
        }
        keys[static_cast<size_t>(i - 1)] = (key << IndexBits) | static_cast<uint64_t>(i);
    }
    radixSort(keys, IndexBits, IndexBits + 2 * curveBits);
    // Rounds, stable over the curve order: round 0 (every second point) last.
    constexpr int Rounds = 31;
    auto roundOf = [](int32_t i) {
        return Rounds - 1 - std::min(std::countr_zero(mix64(static_cast<uint64_t>(i)) | (1ull << 30)), Rounds - 1);
    };
    std::vector<int32_t> first(Rounds + 1, 0);
    for (int32_t i = 1; i <= n; ++i) ++first[static_cast<size_t>(roundOf(i)) + 1];
    for (int r = 0; r < Rounds; ++r) first[static_cast<size_t>(r) + 1] += first[static_cast<size_t>(r)];
    // Every point's position is written below (element 0 is never read).
    UnclearedVector<int32_t> position(static_cast<size_t>(n) + 1);
    const uint64_t indexMask = (1ull << IndexBits) - 1;
    for (int32_t k = 0; k < n; ++k) {
        const auto i = static_cast<int32_t>(keys[static_cast<size_t>(k)] & indexMask);
        const int32_t at = ++first[static_cast<size_t>(roundOf(i))];
        out.order[static_cast<size_t>(at)] = i;
        position[static_cast<size_t>(i)] = at;
    }
    out.curveBefore[0] = 0;
    if (n > 0) out.curveBefore[static_cast<size_t>(position[static_cast<size_t>(keys[0] & indexMask)])] = 0;
    for (int32_t k = 1; k < n; ++k) {
        const auto before = static_cast<int32_t>(keys[static_cast<size_t>(k) - 1] & indexMask);
        const auto i = static_cast<int32_t>(keys[static_cast<size_t>(k)] & indexMask);
        out.curveBefore[static_cast<size_t>(position[static_cast<size_t>(i)])] = position[static_cast<size_t>(before)];
    }
    return out;
}

TriangulationOutcome triangulatePoints(TriangleModelArrays& m, const TriangulationOptions& options) {
    m.NumTri = 0;
    const int32_t n = m.NumPts;
    int32_t levelled = 0;
    for (int32_t i = 1; i <= n; ++i)
        if (Dummys::isLevelKnown(m.Z, i) && finitePoint(m, i)) ++levelled;
    if (levelled < 3) return TriangulationOutcome::TooFewPoints;

    if (options.onStage) options.onStage("Calculating convex hull");
    int32_t hullCount = 0;
    const std::vector<int32_t> hull = convexHull(m, hullCount);
    if (hullCount < 3) return TriangulationOutcome::NoHull;

    // The triangle arrays are made without clearing: the run writes every
    // triangle it makes, and a hull of many vertices leaves much of the room
    // unused. When the run ends they are cut back to the pages it used, the
    // rest of the last page cleared.
    const int32_t room = kvr::pageOf(2 * static_cast<int64_t>(n));
    m.EdTri.redimForOverwrite(room);
    m.EdAdj.redimForOverwrite(room);
    m.EdCon.redimForOverwrite(room);
    m.EdLayers.redimForOverwrite(room);
    // Filled as the run goes: large pages spare most of the first-touch faults.
    const size_t roomTriangles = static_cast<size_t>(m.EdTri.capacity());
    kvr::files::adviseLargePages(&m.EdTri(0, 1), roomTriangles * 3 * sizeof(int32_t));
    kvr::files::adviseLargePages(&m.EdAdj(0, 1), roomTriangles * 3 * sizeof(int32_t));
    int32_t count = 0;
    struct CutBack {
        TriangleModelArrays& m;
        const int32_t& count;
        ~CutBack() { cutTriangleArrays(m, count); }
    } cutBack{m, count};
    PagedArray<int16_t> insertFlags(kvr::pageOf(n));

    // In spatial order the points are inserted from a copy laid out in that
    // order, so that the points of neighbouring triangles lie near each other
    // in memory; the vertex numbers are turned back into the model's after.
    SpatialOrder spatialOrder;
    auto& order = spatialOrder.order;
    PagedArray<double> sx, sy, sz;
    std::vector<int32_t> runHull = hull;
    if (levelled >= options.spatialOrderFrom) {
        spatialOrder = spatialInsertionOrder(m);
        sx.redimForOverwrite(kvr::pageOf(n));
        sy.redimForOverwrite(kvr::pageOf(n));
        sz.redimForOverwrite(kvr::pageOf(n));
        for (PagedArray<double>* a : {&sx, &sy, &sz})
            kvr::files::adviseLargePages(a->data(), static_cast<size_t>(a->capacity()) * sizeof(double));
        sx[0] = sy[0] = sz[0] = 0.0;
        // The order holds every point once: each element but 0 is written.
        UnclearedVector<int32_t> inverse(static_cast<size_t>(n) + 1);
        inverse[0] = 0;
        // The points are gathered in curve order, which jumps about the
        // model's arrays: each is fetched a few points ahead of its use.
        constexpr int32_t Ahead = 16;
        for (int32_t k = 1; k <= n; ++k) {
            if (k + Ahead <= n) {
                const int32_t later = order[static_cast<size_t>(k + Ahead)];
                __builtin_prefetch(&m.X[later]);
                __builtin_prefetch(&m.Y[later]);
                __builtin_prefetch(&m.Z[later]);
                __builtin_prefetch(&inverse[static_cast<size_t>(later)], 1);
            }
            const int32_t i = order[static_cast<size_t>(k)];
            sx[k] = m.X[i];
            sy[k] = m.Y[i];
            sz[k] = m.Z[i];
            inverse[static_cast<size_t>(i)] = k;
        }
        for (int32_t k = 1; k <= hullCount; ++k) runHull[static_cast<size_t>(k)] = inverse[static_cast<size_t>(hull[k])];
    }
    const bool spatial = !order.empty();
    const PagedArray<double>& X = spatial ? sx : m.X;
    const PagedArray<double>& Y = spatial ? sy : m.Y;
    const PagedArray<double>& Z = spatial ? sz : m.Z;

    if (options.onStage) options.onStage("Calculating triangles");
    int highest = -1;
    bool cancelled = false;
    REMODEL::triangulateRun(X, Y, Z, insertFlags, n, runHull, hullCount, m.EdTri, m.EdAdj, m.EdCon, m.EdLayers, count,
                            std::span<const int32_t>(spatialOrder.curveBefore), [&](int16_t percentage) {
                                if (percentage > highest) {
                                    highest = percentage;
                                    if (options.onPercent) options.onPercent(highest);
                                }
                                cancelled = options.cancelled && options.cancelled();
                                return cancelled;
                            });
    if (cancelled) return TriangulationOutcome::Cancelled;
    if (spatial)
        for (int32_t t = 1; t <= count; ++t)
            for (int k = 1; k <= 3; ++k) m.EdTri(t, k) = order[static_cast<size_t>(m.EdTri(t, k))];
    m.NumTri = count;
    return TriangulationOutcome::Triangulated;
}

void triangulateModel(TriangleModelArrays& m, int16_t& highestSurface, std::string& fileName, bool pointsComplete,
                      kvr::ui::StatusLine* statusBar, kvr::ui::KVR_Progometer* progressBar,
                      const TriangulationOptions& options) {
    TriangulationOptions run = options;
    bool progressStarted = false;
    run.onStage = [&](const std::string& text) {
        if (text == "Calculating triangles" && progressBar && !progressStarted) {
            progressBar->start();
            progressStarted = true;
        }
        if (statusBar) {
            statusBar->setStyle(1);
            statusBar->setSimpleText(text);
            statusBar->Refresh();
        }
        kvr::ui::interaction().processEvents();
        if (options.onStage) options.onStage(text);
    };
    run.onPercent = [&](int percent) {
        if (progressBar) progressBar->setPercentDone(percent);
        kvr::ui::interaction().processEvents();
        if (options.onPercent) options.onPercent(percent);
    };
    run.cancelled = [&] { return (progressBar && progressBar->Cancel()) || (options.cancelled && options.cancelled()); };

    kvr::ui::HourglassCursor busy;
    const TriangulationOutcome outcome = triangulatePoints(m, run);
    switch (outcome) {
        case TriangulationOutcome::TooFewPoints:
            kvr::ui::msgBox(
                "The selected file contains less than 3 points with valid levels and could not be triangulated.",
                kvr::ui::vbExclamation, "Quorvel");
            fileName.clear();
            m.NumTri = 0;
            return;
        case TriangulationOutcome::NoHull:
            kvr::ui::msgBox("Unable to triangulate these points. Could not form the convex hull.",
                            kvr::ui::vbExclamation, "Quorvel");
            fileName.clear();
            m.NumTri = 0;
            return;
        case TriangulationOutcome::Cancelled:
            fileName.clear();
            m.NumTri = 0;
            break;
        case TriangulationOutcome::Triangulated:
            break;
    }
    if (progressBar) progressBar->finish();
    if (outcome != TriangulationOutcome::Triangulated) return;
    for (int32_t t = 1; t <= m.NumTri; ++t) m.EdCon.at(t) = -1;
    highestSurface = 1;
    if (!pointsComplete) {
        fileName.clear();
        m.NumTri = 0;
    }
}

bool triangulateForLoader(TriangleModelArrays& m, int16_t& highestSurface, kvr::ui::StatusLine& status,
                          kvr::ui::KVR_Progometer& progress) {
    // The loader abandons a partly read file before it gets here, so the
    // points are complete; an emptied name means the open is abandoned.
    std::string name = "model";
    triangulateModel(m, highestSurface, name, true, &status, &progress);
    return !name.empty();
}


}  // namespace RenderEngine
