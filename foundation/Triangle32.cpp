#include "Triangle32.h"

#include <cmath>

#include "geomcalc.h"

namespace Triangle32 {

namespace {

constexpr double Tol = 1e-4;

struct Walk {
    double x, y;
    const kvr::FlatArray<double>& X;
    const kvr::FlatArray<double>& Y;
    const kvr::FlatArray3<int32_t>& EdTri;
    const kvr::FlatArray3<int32_t>& EdAdj;
    const kvr::FlatArray<int16_t>& EdCon;
    int32_t NumTri;

    // Side of the position against edge k of t: +1 beyond it, 0 on its line, -1 inside.
    int side(int32_t t, int k) const {
        const int32_t a = EdTri.at(t, k), b = EdTri.at(t, k % 3 + 1);
        return geomcalc::FNONLINE3(X.at(a), Y.at(a), X.at(b), Y.at(b), x, y, Tol);
    }
    bool inEdgeBox(int32_t t, int k) const {
        const int32_t a = EdTri.at(t, k), b = EdTri.at(t, k % 3 + 1);
        return geomcalc::FNINBOX2(X.at(a), Y.at(a), X.at(b), Y.at(b), x, y, Tol) != 0;
    }
    int32_t neighbour(int32_t t, int k) const {
        const int32_t n = EdAdj.at(t, k);
        return n < 1 || n > NumTri ? 0 : n;
    }

    // The scan from the last triangle down, for a walk that goes in circles.
    void scan(int32_t& tri, int16_t& edge) const {
        for (int32_t t = NumTri; t >= 1; --t) {
            bool rejected = false;
            for (int k = 1; k <= 3 && !rejected; ++k) {
                const int s = side(t, k);
                if (s == 1) rejected = true;
                else if (s == 0) edge = static_cast<int16_t>(k);
            }
            if (!rejected) {
                tri = t;
                return;
            }
        }
        tri = 0;
    }

    // The position lies on edge k of t0, a triangle that does not take part
    // in level queries: turn around it across the edges it lies on, looking
    // for a triangle that does, until back at t0.
    void aroundPosition(int32_t t0, int k, int32_t& tri, int16_t& edge) const {
        int32_t prev = t0, t = t0;
        int e = k;
        for (int32_t turns = 0;; ++turns) {
            t = neighbour(t, e);
            if (t == 0) {
                tri = 0;
                return;
            }
            int next = 0;
            for (int j = 1; j <= 3 && next == 0; ++j) {
                if (EdAdj.at(t, j) == prev) continue;
                if (inEdgeBox(t, j) && side(t, j) >= 0) next = j;
            }
            // No way on (the position lies inside the edge), or corrupt
            // neighbours that never lead back: stay where the walk met it.
            if (next == 0 || turns > NumTri) {
                tri = t0;
                edge = static_cast<int16_t>(k);
                return;
            }
            e = next;
            edge = static_cast<int16_t>(e);
            prev = t;
            if (!(EdCon.at(t) == 0 && t != t0)) break;
        }
        tri = t;
    }
};

}  // namespace

void walkToTriangle(double x, double y, const kvr::FlatArray<double>& X, const kvr::FlatArray<double>& Y,
                    const kvr::FlatArray3<int32_t>& EdTri, const kvr::FlatArray3<int32_t>& EdAdj,
                    const kvr::FlatArray<int16_t>& EdCon, int32_t NumTri, int32_t& tri, int16_t& edge) {
    edge = 0;
    if (NumTri <= 0 || !std::isfinite(x) || !std::isfinite(y)) {
        tri = 0;
        return;
    }
    const Walk w{x, y, X, Y, EdTri, EdAdj, EdCon, NumTri};
    int32_t t = tri;
    if (t <= 0 || t > NumTri) t = NumTri;
    int32_t steps = 0;
    for (;;) {
        int moveAcross = 0;
        for (int k = 1; k <= 3 && moveAcross == 0; ++k) {
            const int s = w.side(t, k);
            if (s == 1) {
                moveAcross = k;
            } else if (s == 0) {
                edge = static_cast<int16_t>(k);
                if (w.inEdgeBox(t, k)) {
                    if (EdCon.at(t) == -1) tri = t;
                    else w.aroundPosition(t, k, tri, edge);
                    return;
                }
            }
        }
        if (moveAcross == 0) {
            tri = t;
            return;
        }
        t = w.neighbour(t, moveAcross);
        ++steps;
        if (t == 0) {
            tri = 0;
            return;
        }
        if (steps > NumTri) {
            w.scan(tri, edge);
            return;
        }
    }
}

}  // namespace Triangle32
