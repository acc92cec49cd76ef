// Point location in the triangle network: a walk from the newest triangle
// towards the point by exact signs; where that leaves the network or meets a
// vertex within the coincidence tolerance, a walk by the tolerances, with a
// search of every triangle when it leaves the network or circles, whose
// answer stands where the exact signs bear it out.
#include <algorithm>
#include <cmath>

#include "REMODEL.h"
#include "RobustPredicates.h"
#include "TriangulationGeometry.h"

namespace REMODEL {

namespace {
constexpr double Tol = 1e-4;

inline int next3(int k) { return k % 3 + 1; }

// P within the extent of edge A-B along its dominant axis, widened by 0.0001.
bool withinEdgeExtent(double xa, double ya, double xb, double yb, double px, double py) {
    if (std::abs(yb - ya) >= std::abs(xb - xa))
        return py > std::min(ya, yb) - 0.0001 && py < std::max(ya, yb) + 0.0001;
    return px > std::min(xa, xb) - 0.0001 && px < std::max(xa, xb) + 0.0001;
}

inline int turn(const PagedArray<double>& X, const PagedArray<double>& Y, int32_t a, int32_t b, double px, double py) {
    return kvr::robust::orient2d(X.at(a), Y.at(a), X.at(b), Y.at(b), px, py);
}

// Exactly where P lies against triangle t: 1 inside, 2 on edge `edge`, 0 outside.
int exactPlace(const PagedArray<double>& X, const PagedArray<double>& Y, const PagedArray3<int32_t>& EdTri, int32_t t,
               double px, double py, int16_t& edge) {
    int zeros = 0;
    edge = 0;
    for (int k = 1; k <= 3; ++k) {
        const int r = turn(X, Y, EdTri.at(t, k), EdTri.at(t, next3(k)), px, py);
        if (r < 0) return 0;
        if (r == 0) {
            ++zeros;
            edge = static_cast<int16_t>(k);
        }
    }
    // Two zero turns: P is at a vertex, which the coincidence test answers.
    if (zeros == 0) edge = 0;
    return zeros == 0 ? 1 : 2;
}

// A walk that decides every side by the exact sign of the turn; ends at the
// triangle that holds P (inside or on an edge), or 0 when P lies outside the
// network, with `last` the triangle the walk left it from.
int32_t exactWalk(const PagedArray<double>& X, const PagedArray<double>& Y, const PagedArray3<int32_t>& EdTri,
                  const PagedArray3<int32_t>& EdAdj, int32_t triangleCount, int32_t start, double px, double py,
                  int32_t& last) {
    int32_t current = start;
    last = start;
    for (int64_t visits = 0; visits <= triangleCount; ++visits) {
        int k = 1;
        for (; k <= 3; ++k)
            if (turn(X, Y, EdTri.at(current, k), EdTri.at(current, next3(k)), px, py) < 0) break;
        if (k > 3) return current;
        last = current;
        current = EdAdj.at(current, k);
        if (current == 0) return 0;
    }
    // The walk circled (a network that is not Delaunay): every triangle in turn.
    for (int32_t t = 1; t <= triangleCount; ++t) {
        int16_t edge = 0;
        if (exactPlace(X, Y, EdTri, t, px, py, edge) != 0) return t;
    }
    return 0;
}

// The vertex of t at exactly P's position, else the first within 1e-4 of P in
// X and in Y, or 0.
int16_t coincidentVertex(const PagedArray<double>& X, const PagedArray<double>& Y, const PagedArray3<int32_t>& EdTri,
                         int32_t t, double px, double py) {
    for (int k = 1; k <= 3; ++k)
        if (X.at(EdTri.at(t, k)) == px && Y.at(EdTri.at(t, k)) == py) return static_cast<int16_t>(k);
    for (int k = 1; k <= 3; ++k) {
        const int32_t v = EdTri.at(t, k);
        if (geo::FNEQUALS2(X.at(v), px, Tol) && geo::FNEQUALS2(Y.at(v), py, Tol)) return static_cast<int16_t>(k);
    }
    return 0;
}
}  // namespace

void locateExactly(const PagedArray<double>& X, const PagedArray<double>& Y, int32_t point,
                   const PagedArray3<int32_t>& EdTri, const PagedArray3<int32_t>& EdAdj, int32_t triangleCount,
                   int32_t start, int32_t& triangle, int16_t& edge) {
    triangle = 0;
    edge = 0;
    if (triangleCount == 0) return;
    const double px = X.at(point), py = Y.at(point);
    int32_t last = 0;
    if (start < 1 || start > triangleCount) start = triangleCount;
    triangle = exactWalk(X, Y, EdTri, EdAdj, triangleCount, start, px, py, last);
    if (triangle != 0 && exactPlace(X, Y, EdTri, triangle, px, py, edge) != 2) edge = 0;
}

void findTriangleForPoint(const PagedArray<double>& X, const PagedArray<double>& Y, int32_t point,
                          const PagedArray3<int32_t>& EdTri, const PagedArray3<int32_t>& EdAdj,
                          const PagedArray<int16_t>&, int32_t triangleCount, int32_t& triangle, bool& onEdge,
                          int16_t& edge, bool& onVertex, int16_t& vertex, int32_t start) {
    triangle = 0;
    onEdge = false;
    edge = 0;
    onVertex = false;
    vertex = 0;
    if (triangleCount == 0) return;

    const double px = X.at(point), py = Y.at(point);
    if (start < 1 || start > triangleCount) start = triangleCount;

    // Most points are settled by exact signs alone: inside a triangle or on
    // an edge, with no vertex within the coincidence tolerance. The others
    // (outside the network, or at a vertex) are placed by the tolerances
    // below, checked against the exact signs after.
    {
        int32_t last = 0;
        const int32_t t = exactWalk(X, Y, EdTri, EdAdj, triangleCount, start, px, py, last);
        if (t != 0 && coincidentVertex(X, Y, EdTri, t, px, py) == 0) {
            triangle = t;
            int16_t exactEdge = 0;
            if (exactPlace(X, Y, EdTri, t, px, py, exactEdge) == 2) {
                onEdge = true;
                edge = exactEdge;
            }
            return;
        }
    }

    // Walk.
    int32_t current = start;
    int64_t visits = 1;
    int side = 0;
    bool found = false;
    for (;;) {
        ++side;
        const int32_t a = EdTri.at(current, side), b = EdTri.at(current, next3(side));
        const double xa = X.at(a), ya = Y.at(a), xb = X.at(b), yb = Y.at(b);
        const int r = geo::FNONLINE3(xa, ya, xb, yb, px, py, Tol);
        if (r > 0) {
            const int32_t remembered = current;
            current = EdAdj.at(current, side);
            ++visits;
            if (current == 0 && geo::FNONLINE2(xa, ya, xb, yb, px, py, Tol, 0.0)) {
                current = remembered;
                edge = static_cast<int16_t>(side);
                found = true;
            }
            side = 0;
        } else if (r == 0) {
            bool on;
            if (EdAdj.at(current, side) < 1)
                on = geo::FNONLINE(xa, ya, xb, yb, px, py);
            else
                on = withinEdgeExtent(xa, ya, xb, yb, px, py);
            if (on) {
                edge = static_cast<int16_t>(side);
                found = true;
            }
        }
        if (found || visits > triangleCount || current == 0 || side == 3) break;
    }

    if (found) {
        triangle = current;
        onEdge = true;
    } else if (current != 0 && visits <= triangleCount) {
        triangle = current;
    } else {
        // Fallback: every triangle in turn.
        edge = 0;
        for (int32_t i = 1; i <= triangleCount; ++i) {
            const int32_t v[3] = {EdTri.at(i, 1), EdTri.at(i, 2), EdTri.at(i, 3)};
            bool inside = true;
            for (int k = 0; k < 3; ++k) {
                const int32_t a = v[k], b = v[(k + 1) % 3];
                if (geo::FNONLINE2(X.at(a), Y.at(a), X.at(b), Y.at(b), px, py, Tol, 0.0)) {
                    edge = static_cast<int16_t>(k + 1);
                    break;
                }
            }
            if (edge != 0) {
                triangle = i;
                onEdge = true;
                break;
            }
            for (int k = 0; k < 3 && inside; ++k) {
                const int32_t a = v[k], b = v[(k + 1) % 3];
                if (geo::FNONLINE3(X.at(a), Y.at(a), X.at(b), Y.at(b), px, py, Tol) > 0) inside = false;
            }
            if (inside) {
                triangle = i;
                break;
            }
        }
    }

    if (onEdge) {
        if (const int16_t k = coincidentVertex(X, Y, EdTri, triangle, px, py); k != 0) {
            onVertex = true;
            vertex = k;
            onEdge = false;
        }
    }
    // A point at exactly a vertex's position is that vertex.
    if (onVertex && X.at(EdTri.at(triangle, vertex)) == px && Y.at(EdTri.at(triangle, vertex)) == py) return;

    // The tolerances above place a point a hair off an edge on it, or a hair
    // outside a triangle in it, or at a vertex while another is at its very
    // position; a split there would leave triangles turning the wrong way.
    // The answer stands only where the exact signs agree with it; otherwise
    // the point is placed again by exact signs.
    if (triangle != 0 && !onVertex) {
        int16_t exactEdge = 0;
        const int place = exactPlace(X, Y, EdTri, triangle, px, py, exactEdge);
        if (place == 1 && !onEdge) return;
        if (place == 2 && onEdge && exactEdge == edge) return;
    }
    const int32_t tolerantTriangle = triangle;
    const int16_t tolerantEdge = edge, tolerantVertex = vertex;
    const bool tolerantOnVertex = onVertex;
    int32_t last = 0;
    const int32_t t = exactWalk(X, Y, EdTri, EdAdj, triangleCount, triangle != 0 ? triangle : start, px, py, last);
    triangle = t;
    onEdge = false;
    edge = 0;
    onVertex = false;
    vertex = 0;
    if (t == 0) {
        // Outside the network: only a point at a vertex of its rim is placed.
        if (tolerantOnVertex) {
            triangle = tolerantTriangle;
            edge = tolerantEdge;
            onVertex = true;
            vertex = tolerantVertex;
            return;
        }
        const int16_t k = coincidentVertex(X, Y, EdTri, last, px, py);
        if (k != 0) {
            triangle = last;
            onVertex = true;
            vertex = k;
        }
        return;
    }
    if (const int16_t k = coincidentVertex(X, Y, EdTri, t, px, py); k != 0) {
        onVertex = true;
        vertex = k;
        return;
    }
    int16_t exactEdge = 0;
    if (exactPlace(X, Y, EdTri, t, px, py, exactEdge) == 2) {
        onEdge = true;
        edge = exactEdge;
    }
}

}  // namespace REMODEL
