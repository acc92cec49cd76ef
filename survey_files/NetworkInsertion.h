#pragma once
// The insertion of points into the triangle network, written once over a
// network type so that it runs with checked access and drawing on the
// progress picture (a step at a time), and without checks for a whole run
// without a picture, whose walks need not test the side they came in by.
//
// A network type N gives:
//   int32_t& tri(t, k), int32_t& adj(t, k)  columns 1 to 3 of triangle t
//   double x(i), y(i), z(i)                 a point's position and level
//   int32_t triangleCount() and newTriangles(n): room for n more, returning
//   the first new number
//   copyFlags(to, from)                     a new triangle takes EdCon and EdLayers of another
//   std::vector<std::pair<int32_t, int32_t>>& pending()   the swap tests' list
//   static constexpr bool Trusted           a network made by these functions
//                                           alone, whose neighbour lists agree
//   static constexpr bool Draws             whether the drawing hooks exist:
//   splitDrawing(), drawSplit(t), startSwapDrawing(), swapDrawing(),
//   swapPicture(), drawSwap(a, b, c, colour)
// See REMODEL.h for the conventions of the network.
#include <cmath>
#include <cstdint>
#include <span>
#include <string>
#include <utility>
#include <vector>

#include "ErrorLog.h"
#include "Interaction.h"
#include "LargePages.h"
#include "REMODEL.h"
#include "RobustPredicates.h"
#include "TriangulationGeometry.h"

namespace REMODEL::insertion {

inline int next3(int k) { return k % 3 + 1; }

inline constexpr double Tol = 1e-4;

template <class N>
int turn(N& net, int32_t a, int32_t b, double px, double py) {
    return kvr::robust::orient2d(net.x(a), net.y(a), net.x(b), net.y(b), px, py);
}

// Exactly where P lies against triangle t: 1 inside, 2 on edge `edge`, 0 outside.
template <class N>
int exactPlace(N& net, int32_t t, double px, double py, int16_t& edge) {
    int zeros = 0;
    edge = 0;
    for (int k = 1; k <= 3; ++k) {
        const int r = turn(net, net.tri(t, k), net.tri(t, next3(k)), px, py);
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
// network, with `last` the triangle the walk left it from. `place` and
// `edge` are then as exactPlace gives them for the triangle found.
//
// The side a walk came in by is not tested again: P lies strictly beyond it
// (the exact sign of a turn changes with the order of the side's ends), so
// the first side that turns away from P is the same with or without it.
template <class N>
int32_t exactWalk(N& net, int32_t start, double px, double py, int32_t& last, int& place, int16_t& edge) {
    const int32_t triangleCount = net.triangleCount();
    int32_t current = start;
    last = start;
    int entry = 0;
    for (int64_t visits = 0; visits <= triangleCount; ++visits) {
        int k = 1, zeros = 0, zeroEdge = 0;
        for (; k <= 3; ++k) {
            if (k == entry) continue;
            const int r = turn(net, net.tri(current, k), net.tri(current, next3(k)), px, py);
            if (r < 0) break;
            if (r == 0) {
                ++zeros;
                zeroEdge = k;
            }
        }
        if (k > 3) {
            place = zeros == 0 ? 1 : 2;
            edge = static_cast<int16_t>(zeroEdge);
            return current;
        }
        last = current;
        const int32_t from = current;
        current = net.adj(current, k);
        if (current == 0) return 0;
        entry = 0;
        if constexpr (N::Trusted) {
            int matches = 0;
            for (int f = 1; f <= 3; ++f)
                if (net.adj(current, f) == from) {
                    entry = f;
                    ++matches;
                }
            if (matches != 1) entry = 0;
        }
    }
    // The walk circled (a network that is not Delaunay): every triangle in turn.
    for (int32_t t = 1; t <= triangleCount; ++t) {
        int16_t e = 0;
        if (const int p = exactPlace(net, t, px, py, e); p != 0) {
            place = p;
            edge = e;
            return t;
        }
    }
    return 0;
}

// The vertex of t at exactly P's position, else the first within 1e-4 of P in
// X and in Y, or 0.
template <class N>
int16_t coincidentVertex(N& net, int32_t t, double px, double py) {
    for (int k = 1; k <= 3; ++k)
        if (net.x(net.tri(t, k)) == px && net.y(net.tri(t, k)) == py) return static_cast<int16_t>(k);
    for (int k = 1; k <= 3; ++k) {
        const int32_t v = net.tri(t, k);
        if (geo::FNEQUALS2(net.x(v), px, Tol) && geo::FNEQUALS2(net.y(v), py, Tol)) return static_cast<int16_t>(k);
    }
    return 0;
}

// P within the extent of edge A-B along its dominant axis, widened by 0.0001.
inline bool withinEdgeExtent(double xa, double ya, double xb, double yb, double px, double py) {
    if (std::abs(yb - ya) >= std::abs(xb - xa))
        return py > std::min(ya, yb) - 0.0001 && py < std::max(ya, yb) + 0.0001;
    return px > std::min(xa, xb) - 0.0001 && px < std::max(xa, xb) + 0.0001;
}

template <class N>
void locateExactly(N& net, int32_t point, int32_t start, int32_t& triangle, int16_t& edge) {
    triangle = 0;
    edge = 0;
    const int32_t triangleCount = net.triangleCount();
    if (triangleCount == 0) return;
    const double px = net.x(point), py = net.y(point);
    int32_t last = 0;
    int place = 0;
    if (start < 1 || start > triangleCount) start = triangleCount;
    triangle = exactWalk(net, start, px, py, last, place, edge);
    if (triangle == 0 || place != 2) edge = 0;
}

template <class N>
void findTriangleForPoint(N& net, int32_t point, int32_t& triangle, bool& onEdge, int16_t& edge, bool& onVertex,
                          int16_t& vertex, int32_t start) {
    triangle = 0;
    onEdge = false;
    edge = 0;
    onVertex = false;
    vertex = 0;
    const int32_t triangleCount = net.triangleCount();
    if (triangleCount == 0) return;

    const double px = net.x(point), py = net.y(point);
    if (start < 1 || start > triangleCount) start = triangleCount;

    // Most points are settled by exact signs alone: inside a triangle or on
    // an edge, with no vertex within the coincidence tolerance. The others
    // (outside the network, or at a vertex) are placed by the tolerances
    // below, checked against the exact signs after.
    {
        int32_t last = 0;
        int place = 0;
        int16_t exactEdge = 0;
        const int32_t t = exactWalk(net, start, px, py, last, place, exactEdge);
        if (t != 0 && coincidentVertex(net, t, px, py) == 0) {
            triangle = t;
            if (place == 2) {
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
        const int32_t a = net.tri(current, side), b = net.tri(current, next3(side));
        const double xa = net.x(a), ya = net.y(a), xb = net.x(b), yb = net.y(b);
        const int r = geo::FNONLINE3(xa, ya, xb, yb, px, py, Tol);
        if (r > 0) {
            const int32_t remembered = current;
            current = net.adj(current, side);
            ++visits;
            if (current == 0 && geo::FNONLINE2(xa, ya, xb, yb, px, py, Tol, 0.0)) {
                current = remembered;
                edge = static_cast<int16_t>(side);
                found = true;
            }
            side = 0;
        } else if (r == 0) {
            bool on;
            if (net.adj(current, side) < 1)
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
            const int32_t v[3] = {net.tri(i, 1), net.tri(i, 2), net.tri(i, 3)};
            bool inside = true;
            for (int k = 0; k < 3; ++k) {
                const int32_t a = v[k], b = v[(k + 1) % 3];
                if (geo::FNONLINE2(net.x(a), net.y(a), net.x(b), net.y(b), px, py, Tol, 0.0)) {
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
                if (geo::FNONLINE3(net.x(a), net.y(a), net.x(b), net.y(b), px, py, Tol) > 0) inside = false;
            }
            if (inside) {
                triangle = i;
                break;
            }
        }
    }

    if (onEdge) {
        if (const int16_t k = coincidentVertex(net, triangle, px, py); k != 0) {
            onVertex = true;
            vertex = k;
            onEdge = false;
        }
    }
    // A point at exactly a vertex's position is that vertex.
    if (onVertex && net.x(net.tri(triangle, vertex)) == px && net.y(net.tri(triangle, vertex)) == py) return;

    // The tolerances above place a point a hair off an edge on it, or a hair
    // outside a triangle in it, or at a vertex while another is at its very
    // position; a split there would leave triangles turning the wrong way.
    // The answer stands only where the exact signs agree with it; otherwise
    // the point is placed again by exact signs.
    if (triangle != 0 && !onVertex) {
        int16_t exactEdge = 0;
        const int place = exactPlace(net, triangle, px, py, exactEdge);
        if (place == 1 && !onEdge) return;
        if (place == 2 && onEdge && exactEdge == edge) return;
    }
    const int32_t tolerantTriangle = triangle;
    const int16_t tolerantEdge = edge, tolerantVertex = vertex;
    const bool tolerantOnVertex = onVertex;
    int32_t last = 0;
    int place = 0;
    int16_t exactEdge = 0;
    const int32_t t = exactWalk(net, triangle != 0 ? triangle : start, px, py, last, place, exactEdge);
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
        const int16_t k = coincidentVertex(net, last, px, py);
        if (k != 0) {
            triangle = last;
            onVertex = true;
            vertex = k;
        }
        return;
    }
    if (const int16_t k = coincidentVertex(net, t, px, py); k != 0) {
        onVertex = true;
        vertex = k;
        return;
    }
    if (place == 2) {
        onEdge = true;
        edge = exactEdge;
    }
}

// The column of triangle's neighbour list that holds target (column 3 when
// none does, with notFound set); for triangle 0 nothing is searched.
template <class N>
void findNeighbourSide(N& net, int32_t triangle, int32_t target, int16_t& column, bool& notFound) {
    notFound = false;
    if (triangle == 0) return;
    int16_t side = 1;
    while (side < 3 && net.adj(triangle, side) != target) ++side;
    column = side;
    notFound = net.adj(triangle, side) != target;
}

// In triangle's neighbours, oldNeighbour becomes newNeighbour; a list that
// does not hold oldNeighbour is left alone and reported to the error log.
template <class N>
void replaceNeighbour(N& net, int32_t triangle, int32_t oldNeighbour, int32_t newNeighbour) {
    if (triangle == 0) return;
    int16_t column = 0;
    bool notFound = false;
    findNeighbourSide(net, triangle, oldNeighbour, column, notFound);
    if (!notFound) {
        net.adj(triangle, column) = newNeighbour;
        return;
    }
    if (TriangulationErrorLog)
        TriangulationErrorLog->AddError(0, "",
                                        "Somethings gone amiss - the adjacency is wrong. Triangles: " +
                                            std::to_string(triangle) + "," + std::to_string(oldNeighbour));
}

template <class N>
void setTri(N& net, int32_t t, int32_t a, int32_t b, int32_t c) {
    net.tri(t, 1) = a;
    net.tri(t, 2) = b;
    net.tri(t, 3) = c;
}

template <class N>
void setAdj(N& net, int32_t t, int32_t a, int32_t b, int32_t c) {
    net.adj(t, 1) = a;
    net.adj(t, 2) = b;
    net.adj(t, 3) = c;
}

// Tests one edge and swaps it when needed; returns true after a swap.
template <class N>
bool testAndSwap(N& net, int32_t t, int e) {
    const int32_t u = net.adj(t, e);
    if (u == 0) return false;
    int16_t f = 0;
    bool notFound = false;
    findNeighbourSide(net, u, t, f, notFound);
    if (notFound) {
        // The network is already inconsistent here: leave the edge alone.
        kvr::ui::beep();
        return false;
    }
    const int e2 = next3(e), e3 = next3(e2);
    const int f2 = next3(f), f3 = next3(f2);
    const int32_t A = net.tri(t, e), B = net.tri(t, e2), C = net.tri(t, e3);
    const int32_t nBC = net.adj(t, e2), nCA = net.adj(t, e3);
    const int32_t D = net.tri(u, f3);
    const int32_t nAD = net.adj(u, f2), nDB = net.adj(u, f3);

    if (!needsSwap(net.x(A), net.y(A), net.x(B), net.y(B), net.x(C), net.y(C), net.x(D), net.y(D))) return false;

    bool drawing = false;
    if constexpr (N::Draws) {
        drawing = net.swapDrawing();
        if (drawing) {
            const int32_t back = net.swapPicture()->BackColor();
            net.drawSwap(A, B, C, back);
            net.drawSwap(B, A, D, back);
        }
    }
    setTri(net, t, C, A, D);
    setAdj(net, t, nCA, nAD, u);
    setTri(net, u, C, D, B);
    setAdj(net, u, t, nDB, nBC);
    replaceNeighbour(net, nAD, u, t);
    replaceNeighbour(net, nBC, t, u);
    if constexpr (N::Draws) {
        if (drawing) {
            const int32_t fore = net.swapPicture()->ForeColor();
            net.drawSwap(C, A, D, fore);
            net.drawSwap(C, D, B, fore);
        }
    }
    return true;
}

// Lawson's swap test of edge `edge` of triangle and, after a swap, of the two
// edges the swap turns towards the inserted point, until none needs a swap.
// The pending tests are kept on a list of the network's own in place of
// recursion; the last pushed is tested first, so the order of the tests and
// swaps is that of the recursive definition.
template <class N>
void updateTriangle(N& net, int32_t triangle, int32_t edge) {
    auto& stack = net.pending();
    const size_t base = stack.size();
    stack.emplace_back(triangle, edge);
    try {
        while (stack.size() > base) {
            const auto [t, e] = stack.back();
            stack.pop_back();
            if (testAndSwap(net, t, e)) {
                const int32_t u = net.adj(t, 3);
                // Edge 2 of t (A-D) first, then edge 2 of u (D-B).
                stack.emplace_back(u, 2);
                stack.emplace_back(t, 2);
            }
        }
    } catch (...) {
        stack.resize(base);
        throw;
    }
}

// Splits triangle into three around point, which lies inside it.
template <class N>
void splitTriangle(N& net, int32_t triangle, int32_t point, bool swap) {
    const int32_t t = triangle;
    const int32_t n1 = net.newTriangles(2), n2 = n1 + 1;
    const int32_t v1 = net.tri(t, 1), v2 = net.tri(t, 2), v3 = net.tri(t, 3);
    const int32_t a1 = net.adj(t, 1), a2 = net.adj(t, 2), a3 = net.adj(t, 3);
    setTri(net, t, v1, v2, point);
    setAdj(net, t, a1, n1, n2);
    setTri(net, n1, v2, v3, point);
    setAdj(net, n1, a2, n2, t);
    setTri(net, n2, v3, v1, point);
    setAdj(net, n2, a3, t, n1);
    net.copyFlags(n1, t);
    net.copyFlags(n2, t);
    replaceNeighbour(net, a2, t, n1);
    replaceNeighbour(net, a3, t, n2);
    if constexpr (N::Draws) {
        if (net.splitDrawing()) {
            net.drawSplit(t);
            net.drawSplit(n1);
            net.drawSplit(n2);
        }
    }
    if (swap) {
        if constexpr (N::Draws) net.startSwapDrawing();
        updateTriangle(net, t, 1);
        updateTriangle(net, n1, 1);
        updateTriangle(net, n2, 1);
    }
}

// Splits a hull triangle in two around point, which lies on its hull edge.
template <class N>
void splitBoundaryTriangle(N& net, int32_t point, int32_t triangle, int16_t edge, bool swap) {
    const int32_t t = triangle;
    const int e = edge, e2 = next3(e), e3 = next3(e2);
    const int32_t n = net.newTriangles(1);
    const int32_t A = net.tri(t, e), B = net.tri(t, e2), C = net.tri(t, e3);
    const int32_t nAB = net.adj(t, e), nBC = net.adj(t, e2), nCA = net.adj(t, e3);
    setTri(net, t, C, A, point);
    setAdj(net, t, nCA, nAB, n);
    setTri(net, n, B, C, point);
    setAdj(net, n, nBC, t, nAB);
    net.copyFlags(n, t);
    replaceNeighbour(net, nCA, t, t);
    replaceNeighbour(net, nBC, t, n);
    if constexpr (N::Draws) {
        if (net.splitDrawing()) {
            net.drawSplit(t);
            net.drawSplit(n);
        }
    }
    if (swap) {
        if constexpr (N::Draws) net.startSwapDrawing();
        updateTriangle(net, t, 1);
        updateTriangle(net, n, 1);
    }
}

// Splits triangle and its neighbour across edge into four around point.
template <class N>
void splitTrianglePair(N& net, int32_t point, int32_t triangle, int16_t edge, bool swap) {
    const int32_t t = triangle;
    const int32_t u = net.adj(t, edge);
    int16_t f = 0;
    bool notFound = false;
    findNeighbourSide(net, u, t, f, notFound);
    const int e = edge, e2 = next3(e), e3 = next3(e2);
    const int f2 = next3(f), f3 = next3(f2);
    const int32_t A = net.tri(t, e), B = net.tri(t, e2), C = net.tri(t, e3);
    const int32_t D = net.tri(u, f3);
    const int32_t nBC = net.adj(t, e2), nCA = net.adj(t, e3);
    const int32_t nAD = net.adj(u, f2), nDB = net.adj(u, f3);

    const int32_t n1 = net.newTriangles(2), n2 = n1 + 1;
    setTri(net, t, C, A, point);
    setAdj(net, t, nCA, u, n2);
    setTri(net, u, A, D, point);
    setAdj(net, u, nAD, n1, t);
    setTri(net, n1, D, B, point);
    setAdj(net, n1, nDB, n2, u);
    net.copyFlags(n1, u);
    setTri(net, n2, B, C, point);
    setAdj(net, n2, nBC, t, n1);
    net.copyFlags(n2, t);
    replaceNeighbour(net, nDB, u, n1);
    replaceNeighbour(net, nBC, t, n2);

    if constexpr (N::Draws) {
        if (net.splitDrawing())
            for (int32_t k : {t, u, n1, n2}) net.drawSplit(k);
    }
    if (swap) {
        if constexpr (N::Draws) net.startSwapDrawing();
        updateTriangle(net, t, 1);
        updateTriangle(net, u, 1);
        updateTriangle(net, n1, 1);
        updateTriangle(net, n2, 1);
    }
}

// A point at the vertex in column `vertex` of triangle takes that vertex's
// place in every triangle around it, when its level is higher and it stands
// at exactly the vertex's position; a lower or equal point is left out (true
// either way). False for a higher point within the coincidence tolerance but
// not at the vertex's position.
template <class N>
bool replaceVertex(N& net, int32_t point, int32_t triangle, int16_t vertex) {
    const int32_t V = net.tri(triangle, vertex);
    if (!(net.z(point) > net.z(V))) return true;
    // A vertex never moves: a higher point near it but not at its very
    // position becomes a vertex of its own, so that every point left out
    // stays within the tolerance of the vertex that met it.
    if (net.x(point) != net.x(V) || net.y(point) != net.y(V)) return false;
    // Each walk is bounded: in a consistent network it meets every triangle
    // around V at most once.
    const int64_t limit = static_cast<int64_t>(net.triangleCount()) + 2;

    // One way round: across the edge that ends at V.
    int32_t t = triangle;
    int k = vertex;
    bool closed = false;
    for (int64_t n = 0; n < limit; ++n) {
        net.tri(t, k) = point;
        const int32_t next = net.adj(t, (k + 1) % 3 + 1);
        if (next == 0) break;
        if (next == triangle) {
            closed = true;
            break;
        }
        int16_t f = 0;
        bool notFound = false;
        findNeighbourSide(net, next, t, f, notFound);
        if (notFound) return true;
        t = next;
        k = f;
    }
    if (closed) return true;

    // The other way: across the edge that starts at V.
    t = triangle;
    k = vertex;
    for (int64_t n = 0; n < limit; ++n) {
        net.tri(t, k) = point;
        const int32_t next = net.adj(t, k);
        if (next == 0 || next == triangle) break;
        int16_t f = 0;
        bool notFound = false;
        findNeighbourSide(net, next, t, f, notFound);
        if (notFound) return true;
        t = next;
        k = next3(f);
    }
    return true;
}

// Where the walks of a run start: a triangle that held each point when it
// last became part of the network.
struct WalkStarts {
    std::vector<int32_t, kvr::files::LargePageAllocator<int32_t>> heldIn;

    template <class N>
    void noteVertices(N& net, int32_t t) {
        for (int k = 1; k <= 3; ++k) {
            const int32_t v = net.tri(t, k);
            if (v >= 0 && static_cast<size_t>(v) < heldIn.size()) heldIn[static_cast<size_t>(v)] = t;
        }
    }
    // The remembered triangle of point p when it still holds p, else 0.
    template <class N>
    int32_t startNear(N& net, int32_t p) {
        if (p < 1 || static_cast<size_t>(p) >= heldIn.size()) return 0;
        const int32_t t = heldIn[static_cast<size_t>(p)];
        if (t < 1 || t > net.triangleCount()) return 0;
        return net.tri(t, 1) == p || net.tri(t, 2) == p || net.tri(t, 3) == p ? t : 0;
    }
};

// Inserts one point (flagged to insert, its position a number): placed by a
// walk from a point near it before, then split into the network with the
// swaps after, met by a vertex, or left out when outside.
template <class N>
void insertPoint(N& net, WalkStarts& starts, int32_t point, std::span<const int32_t> nearBefore) {
    // The nearest point before this one that is in the network, a few
    // steps back at most; else the point numbered before.
    int32_t start = 0;
    for (int32_t q = point, hop = 0; !nearBefore.empty() && start == 0 && hop < 4; ++hop) {
        if (q < 1 || static_cast<size_t>(q) >= nearBefore.size()) break;
        q = nearBefore[static_cast<size_t>(q)];
        start = starts.startNear(net, q);
    }
    if (start == 0) start = starts.startNear(net, point - 1);
    int32_t triangle = 0;
    bool onEdge = false, onVertex = false;
    int16_t edge = 0, vertex = 0;
    findTriangleForPoint(net, point, triangle, onEdge, edge, onVertex, vertex, start);
    if (triangle < 1) return;
    if (onVertex && !replaceVertex(net, point, triangle, vertex)) {
        // Higher than the vertex near it: a vertex of its own, unless
        // another vertex stands at its very position.
        const int32_t near = triangle;
        locateExactly(net, point, near, triangle, edge);
        onVertex = false;
        onEdge = edge != 0;
        for (int k = 1; k <= 3 && triangle >= 1; ++k) {
            const int32_t v = net.tri(triangle, k);
            if (net.x(v) == net.x(point) && net.y(v) == net.y(point)) {
                replaceVertex(net, point, triangle, static_cast<int16_t>(k));
                onVertex = true;
                break;
            }
        }
    }
    const int32_t at = triangle;
    if (at < 1 || onVertex) {
        // Met by a vertex, or outside the network: nothing to split.
    } else if (onEdge) {
        if (net.adj(at, edge) != 0)
            splitTrianglePair(net, point, at, edge, true);
        else
            splitBoundaryTriangle(net, point, at, edge, true);
    } else {
        splitTriangle(net, at, point, true);
    }
    if (at >= 1 && !onVertex) starts.noteVertices(net, net.triangleCount());
}

}  // namespace REMODEL::insertion
