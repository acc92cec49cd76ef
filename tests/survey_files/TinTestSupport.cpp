#include "TinTestSupport.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <set>

#include "Dummys.h"
#include "REMODEL.h"
#include "RobustPredicates.h"

namespace kvr::test {

TriangleModelArrays modelOf(const std::vector<Pt>& pts, double offsetX, double offsetY) {
    TriangleModelArrays m;
    const int32_t n = static_cast<int32_t>(pts.size());
    m.X.redim(pageOf(n));
    m.Y.redim(pageOf(n));
    m.Z.redim(pageOf(n));
    m.Labels.redim(pageOf(n));
    for (int32_t i = 1; i <= n; ++i) {
        m.X[i] = pts[i - 1].x + offsetX;
        m.Y[i] = pts[i - 1].y + offsetY;
        m.Z[i] = pts[i - 1].z;
    }
    m.NumPts = n;
    return m;
}

std::vector<int32_t> runHull(const TriangleModelArrays& m, int32_t* steps) {
    std::vector<int32_t> hull(static_cast<size_t>(m.NumPts) + 3, 0);
    PagedArray<int16_t> q(pageOf(m.NumPts));
    PagedArray<double> s(pageOf(m.NumPts));
    int32_t count = 0;
    bool done = false;
    int32_t n = 0;
    while (!done && n < m.NumPts + 5) {
        REMODEL::convexHullStep(m.X, m.Y, m.Z, m.NumPts, nullptr, false, 0, hull, count, done, q, s);
        ++n;
    }
    if (steps) *steps = n;
    return std::vector<int32_t>(hull.begin() + 1, hull.begin() + 1 + count);
}

std::string triangleText(const TriangleModelArrays& m, int32_t t) {
    auto c = [&](const PagedArray3<int32_t>& a, int k) { return std::to_string(a.at(t, k)); };
    return "(" + c(m.EdTri, 1) + "," + c(m.EdTri, 2) + "," + c(m.EdTri, 3) + ")/(" + c(m.EdAdj, 1) + "," +
           c(m.EdAdj, 2) + "," + c(m.EdAdj, 3) + ")";
}

namespace {
using Key = std::pair<double, double>;

double hullArea(std::vector<Key> p) {
    std::sort(p.begin(), p.end());
    p.erase(std::unique(p.begin(), p.end()), p.end());
    if (p.size() < 3) return 0;
    auto cross = [](const Key& o, const Key& a, const Key& b) {
        return robust::orient2d(o.first, o.second, a.first, a.second, b.first, b.second);
    };
    std::vector<Key> h(2 * p.size());
    size_t k = 0;
    for (size_t i = 0; i < p.size(); ++i) {
        while (k >= 2 && cross(h[k - 2], h[k - 1], p[i]) <= 0) --k;
        h[k++] = p[i];
    }
    for (size_t i = p.size() - 1, t = k + 1; i-- > 0;) {
        while (k >= t && cross(h[k - 2], h[k - 1], p[i]) <= 0) --k;
        h[k++] = p[i];
    }
    h.resize(k - 1);
    double a = 0;
    for (size_t i = 0; i < h.size(); ++i) {
        const Key& u = h[i];
        const Key& v = h[(i + 1) % h.size()];
        a += (u.first - h[0].first) * (v.second - h[0].second) - (v.first - h[0].first) * (u.second - h[0].second);
    }
    return a / 2;
}
}  // namespace

std::string checkNetwork(const TriangleModelArrays& m) {
    const int32_t nt = m.NumTri;
    std::set<int32_t> used;
    double area = 0;
    for (int32_t t = 1; t <= nt; ++t) {
        const int32_t v[3] = {m.EdTri.at(t, 1), m.EdTri.at(t, 2), m.EdTri.at(t, 3)};
        for (int32_t p : v) {
            if (p < 1 || p > m.NumPts) return "triangle " + std::to_string(t) + " has a bad vertex";
            used.insert(p);
        }
        if (robust::orient2d(m.X[v[0]], m.Y[v[0]], m.X[v[1]], m.Y[v[1]], m.X[v[2]], m.Y[v[2]]) <= 0)
            return "triangle " + std::to_string(t) + " is not anticlockwise " + triangleText(m, t);
        area += ((m.X[v[1]] - m.X[v[0]]) * (m.Y[v[2]] - m.Y[v[0]]) -
                 (m.X[v[2]] - m.X[v[0]]) * (m.Y[v[1]] - m.Y[v[0]])) /
                2;
        for (int k = 1; k <= 3; ++k) {
            const int32_t u = m.EdAdj.at(t, k);
            if (u == 0) continue;
            if (u < 0 || u > nt) return "triangle " + std::to_string(t) + " has a bad neighbour";
            const int32_t a = m.EdTri.at(t, k), b = m.EdTri.at(t, k % 3 + 1);
            int found = 0;
            for (int f = 1; f <= 3; ++f)
                if (m.EdAdj.at(u, f) == t) {
                    ++found;
                    if (m.EdTri.at(u, f) != b || m.EdTri.at(u, f % 3 + 1) != a)
                        return "neighbours " + std::to_string(t) + " and " + std::to_string(u) +
                               " do not share their edge";
                }
            if (found != 1)
                return "neighbours " + std::to_string(t) + " and " + std::to_string(u) + " are not symmetric";
            // Delaunay: the far vertex of the neighbour is not inside the circle.
            int32_t d = 0;
            for (int f = 1; f <= 3; ++f)
                if (m.EdAdj.at(u, f) == t) d = m.EdTri.at(u, (f + 1) % 3 + 1);
            const int32_t c = m.EdTri.at(t, (k + 1) % 3 + 1);
            if (robust::incircle(m.X[a], m.Y[a], m.X[b], m.Y[b], m.X[c], m.Y[c], m.X[d], m.Y[d]) > 0)
                return "edge " + std::to_string(a) + "-" + std::to_string(b) + " is not Delaunay";
        }
    }
    // What counts as one point: points at exactly the same position are one,
    // and the highest of them (the first of equals) is the vertex there. A
    // point within the coincidence tolerance of a vertex (1e-4 in X and in Y)
    // may be met by it instead: it is left out when not higher, and becomes
    // a vertex of its own when higher (a vertex never moves). So every exact
    // position is a vertex at most once, at its highest level unless a higher
    // vertex met that level nearby, and every levelled point is a vertex or
    // lies within the tolerance of one.
    constexpr double Coincident = 1e-4;
    std::map<Key, std::vector<int32_t>> byPos;
    std::vector<Key> levelled;
    for (int32_t i = 1; i <= m.NumPts; ++i) {
        if (!Dummys::isLevelKnown(m.Z, i) || !std::isfinite(m.X[i]) || !std::isfinite(m.Y[i])) {
            if (used.count(i)) return "point " + std::to_string(i) + " has no level but is used";
            continue;
        }
        byPos[{m.X[i], m.Y[i]}].push_back(i);
        levelled.push_back({m.X[i], m.Y[i]});
    }
    std::vector<int32_t> vertices(used.begin(), used.end());
    std::sort(vertices.begin(), vertices.end(), [&](int32_t a, int32_t b) { return m.X[a] < m.X[b]; });
    // A vertex within the tolerance of (x, y), other than `except`, at least z high.
    auto metBy = [&](double x, double y, double z, int32_t except) {
        auto from = std::lower_bound(vertices.begin(), vertices.end(), x - Coincident,
                                     [&](int32_t v, double vx) { return m.X[v] < vx; });
        for (auto it = from; it != vertices.end() && m.X[*it] <= x + Coincident; ++it)
            if (*it != except && std::abs(m.Y[*it] - y) <= Coincident && m.Z[*it] >= z) return true;
        return false;
    };
    for (const auto& [pos, ids] : byPos) {
        int32_t vertex = 0;
        int inUse = 0;
        for (int32_t i : ids)
            if (used.count(i)) ++inUse, vertex = i;
        if (inUse > 1) return "position of point " + std::to_string(ids[0]) + " is used " + std::to_string(inUse) + " times";
        // A higher point at a vertex's position stands there, unless a vertex
        // near it (which it met first) is higher still.
        for (int32_t i : ids)
            if (vertex != 0 && m.Z[i] > m.Z[vertex] && !metBy(pos.first, pos.second, m.Z[i], vertex))
                return "point " + std::to_string(i) + " is higher than vertex " + std::to_string(vertex) +
                       " at its position";
    }
    for (const auto& [pos, ids] : byPos) {
        auto from = std::lower_bound(vertices.begin(), vertices.end(), pos.first - Coincident,
                                     [&](int32_t v, double x) { return m.X[v] < x; });
        bool met = false;
        for (auto it = from; it != vertices.end() && m.X[*it] <= pos.first + Coincident && !met; ++it)
            met = std::abs(m.Y[*it] - pos.second) <= Coincident;
        if (!met) return "levelled point " + std::to_string(ids[0]) + " is neither a vertex nor near one";
    }
    // The triangles cover the hull: their areas add up to its area.
    const double hull = hullArea(levelled);
    if (std::abs(area - hull) > 1e-9 * std::max(1.0, hull))
        return "triangles cover " + std::to_string(area) + " of a hull of " + std::to_string(hull);
    return {};
}

}  // namespace kvr::test
