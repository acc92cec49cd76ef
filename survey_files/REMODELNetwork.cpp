// The triangle network: the fan of the hull, the insertion of one point per
// step, the split of a triangle pair around a point on their shared edge, and
// a coincident higher point taking a vertex's place.
#include <algorithm>
#include <cmath>
#include <string>

#include "DRAWTRI.h"
#include "Dummys.h"
#include "ErrorLog.h"
#include "Errors.h"
#include "REMODEL.h"
#include "RtNumber.h"
#include "TriangulationGeometry.h"

namespace REMODEL {

namespace {
inline int next3(int k) { return k % 3 + 1; }

// Step state of the network run in progress.
struct NetworkState {
    int32_t pointCounter = 0;
    int32_t fanCounter = 0;
    int32_t triangle = 0;
    bool onEdge = false;
    int16_t edge = 0;
    bool onVertex = false;
    int16_t vertex = 0;
    // A triangle that held each point when it last became part of the
    // network: the walk for a point starts at the one of the point numbered
    // before it (its neighbour in a spatial order), when still true.
    std::vector<int32_t> heldIn;
};
NetworkState s;

void noteVertices(const PagedArray3<int32_t>& EdTri, int32_t t) {
    for (int k = 1; k <= 3; ++k) {
        const int32_t v = EdTri.at(t, k);
        if (v >= 0 && static_cast<size_t>(v) < s.heldIn.size()) s.heldIn[static_cast<size_t>(v)] = t;
    }
}

// The remembered triangle of point p when it still holds p, else 0.
int32_t startNear(const PagedArray3<int32_t>& EdTri, int32_t triangleCount, int32_t p) {
    if (p < 1 || static_cast<size_t>(p) >= s.heldIn.size()) return 0;
    const int32_t t = s.heldIn[static_cast<size_t>(p)];
    if (t < 1 || t > triangleCount) return 0;
    return EdTri.at(t, 1) == p || EdTri.at(t, 2) == p || EdTri.at(t, 3) == p ? t : 0;
}

void setTri(PagedArray3<int32_t>& A, int32_t t, int32_t a, int32_t b, int32_t c) {
    A.at(t, 1) = a;
    A.at(t, 2) = b;
    A.at(t, 3) = c;
}
}  // namespace

void triangulateStep(const PagedArray<double>& X, const PagedArray<double>& Y, const PagedArray<double>& Z,
                     PagedArray<int16_t>& insertFlags, int32_t NumPts, TriangulationPicture* picture,
                     double originX, double originY, bool drawFlag, int32_t colour, const std::vector<int32_t>& hullList,
                     int32_t hullCount, PagedArray3<int32_t>& EdTri, PagedArray3<int32_t>& EdAdj,
                     PagedArray<int16_t>& EdCon, PagedArray<int16_t>& EdLayers, int32_t& triangleCount,
                     int16_t& percentage, bool& done, bool& success,
                     const std::vector<int32_t>* nearBefore) {
    success = true;
    int32_t point = 0;
    try {
        if (triangleCount == 0) {
            s = NetworkState{};
            s.heldIn.assign(static_cast<size_t>(std::max(NumPts, 0)) + 1, 0);
            for (int32_t i = 1; i <= NumPts; ++i) insertFlags.at(i) = Dummys::isLevelKnown(Z, i) ? -1 : 0;
            auto hull = [&](int32_t k) { return hullList.at(static_cast<size_t>(k)); };
            // Each fan triangle is tested as it is added, as if its new hull
            // vertex had been inserted: the fan is an arbitrary triangulation
            // of the hull, and the swaps after each insertion keep a network
            // Delaunay only when it already was. The edge back to the first
            // hull vertex stays in the triangle just added, which the next
            // fan triangle names as its neighbour.
            setSwapDrawing(picture, drawFlag);
            // A fan costs swaps in proportion to the vertices fanned before
            // each new one: a hull of many vertices is built in random order.
            const bool polygon = hullCount >= PolygonTriangulationFrom &&
                                 triangulateConvexPolygon(X, Y, hullList, hullCount, EdTri, EdAdj, EdCon, EdLayers,
                                                          triangleCount);
            if (polygon) {
                s.fanCounter = hullCount;
                for (int32_t k = 1; k <= hullCount; ++k) insertFlags.at(hull(k)) = 0;
                for (int32_t t = 1; t <= triangleCount && picture && drawFlag; ++t) {
                    double x1 = 0, y1 = 0, x2 = 0, y2 = 0, x3 = 0, y3 = 0;
                    DRAWTRI::getTriangleCoordinates(EdTri, X, Y, t, x1, y1, x2, y2, x3, y3);
                    DRAWTRI::drawTriangle(picture, x1, y1, x2, y2, x3, y3, colour);
                }
            }
            for (int32_t k = 3; k <= hullCount && !polygon; ++k) {
                const int32_t t = ++triangleCount;
                s.fanCounter = k;
                DRAWTRI::growTriangleArrays(EdTri, EdAdj, EdCon, EdLayers, t);
                setTri(EdTri, t, hull(1), hull(k - 1), hull(k));
                setTri(EdAdj, t, t - 1, 0, t + 1);
                EdCon.at(t) = 0;
                EdLayers.at(t) = 0;
                insertFlags.at(hull(k)) = 0;
                if (picture && drawFlag) {
                    double x1 = 0, y1 = 0, x2 = 0, y2 = 0, x3 = 0, y3 = 0;
                    DRAWTRI::getTriangleCoordinates(EdTri, X, Y, t, x1, y1, x2, y2, x3, y3);
                    DRAWTRI::drawTriangle(picture, x1, y1, x2, y2, x3, y3, colour);
                }
                if (t > 1) updateTriangle(X, Y, EdTri, EdAdj, EdCon, t, 1);
            }
            for (int32_t t = 1; t <= triangleCount; ++t) noteVertices(EdTri, t);
            // A hull vertex starts the walks from the triangle on the outline
            // edge that leaves it: the points still to come near the hull lie
            // in the thin triangles along the outline, which a walk from a
            // triangle across the middle of the hull would cross one by one.
            for (int32_t t = 1; t <= triangleCount; ++t)
                for (int k = 1; k <= 3; ++k)
                    if (EdAdj.at(t, k) == 0) s.heldIn[static_cast<size_t>(EdTri.at(t, k))] = t;
            if (hullCount >= 1) insertFlags.at(hull(1)) = 0;
            if (hullCount >= 2) insertFlags.at(hull(2)) = 0;
            if (triangleCount > 0 && !polygon) {
                // The last fan triangle's edge back to the first vertex is on the hull.
                int16_t column = 0;
                bool notFound = false;
                geo::findNeighbourSide(EdAdj, triangleCount, triangleCount + 1, column, notFound);
                if (!notFound) EdAdj.at(triangleCount, column) = 0;
            }
            s.pointCounter = 0;
            percentage = 0;
            if (triangleCount == 0) {
                // Without a fan no point can be placed: the run ends here.
                percentage = 100;
                done = true;
                return;
            }
        }

        const int32_t p = ++s.pointCounter;
        point = p;
        // A point whose position is not a number cannot be placed.
        if (insertFlags.at(point) != 0 && std::isfinite(X.at(point)) && std::isfinite(Y.at(point))) {
            // The nearest point before this one that is in the network, a few
            // steps back at most; else the point numbered before.
            int32_t start = 0;
            for (int32_t q = point, hop = 0; nearBefore && start == 0 && hop < 4; ++hop) {
                if (q < 1 || static_cast<size_t>(q) >= nearBefore->size()) break;
                q = (*nearBefore)[static_cast<size_t>(q)];
                start = startNear(EdTri, triangleCount, q);
            }
            if (start == 0) start = startNear(EdTri, triangleCount, point - 1);
            findTriangleForPoint(X, Y, point, EdTri, EdAdj, EdCon, triangleCount, s.triangle, s.onEdge, s.edge,
                                 s.onVertex, s.vertex, start);
            const int32_t t = s.triangle;
            if (t >= 1) {
                if (s.onVertex && !replaceVertex(X, Y, Z, EdTri, EdAdj, triangleCount, point, t, s.vertex)) {
                    // Higher than the vertex near it: a vertex of its own, unless
                    // another vertex stands at its very position.
                    locateExactly(X, Y, point, EdTri, EdAdj, triangleCount, t, s.triangle, s.edge);
                    s.onVertex = false;
                    s.onEdge = s.edge != 0;
                    for (int k = 1; k <= 3 && s.triangle >= 1; ++k) {
                        const int32_t v = EdTri.at(s.triangle, k);
                        if (X.at(v) == X.at(point) && Y.at(v) == Y.at(point)) {
                            replaceVertex(X, Y, Z, EdTri, EdAdj, triangleCount, point, s.triangle,
                                          static_cast<int16_t>(k));
                            s.onVertex = true;
                            break;
                        }
                    }
                }
                const int32_t at = s.triangle;
                if (at < 1 || s.onVertex) {
                    // Met by a vertex, or outside the network: nothing to split.
                } else if (s.onEdge) {
                    if (EdAdj.at(at, s.edge) != 0)
                        splitTrianglePair(originX, originY, X, Y, EdTri, EdAdj, EdCon, EdLayers, triangleCount, point,
                                          at, s.edge, drawFlag, picture, true);
                    else
                        DRAWTRI::splitBoundaryTriangle(originX, originY, X, Y, EdTri, EdAdj, EdCon, EdLayers,
                                                       triangleCount, point, at, s.edge, drawFlag, picture, true);
                } else {
                    DRAWTRI::splitTriangle(originX, originY, X, Y, EdTri, EdAdj, EdCon, EdLayers, triangleCount, at,
                                           point, drawFlag, picture, true);
                }
                if (at >= 1 && !s.onVertex) noteVertices(EdTri, triangleCount);
            }
        }
        percentage = static_cast<int16_t>(std::floor(static_cast<double>(p) / NumPts * 100.0));
        if (p >= NumPts) done = true;
    } catch (...) {
        const Errors::PendingError err = Errors::pendingFromCurrentException();
        if (TriangulationErrorLog) {
            std::string message = "Calculating triangles, point number:" + std::to_string(s.pointCounter);
            if (s.pointCounter != 0) {
                double x = 0, y = 0;
                try {
                    x = X.at(point);
                    y = Y.at(point);
                } catch (...) {}
                message += "  at ( " + kvr::rt::formatFixed(x, 3) + ", " + kvr::rt::formatFixed(y, 3) + ")";
            }
            TriangulationErrorLog->AddError(err.number, err.description, message);
            if (s.pointCounter == 0) {
                done = true;
                success = false;
            }
        }
        // A failure on the last point still ends the run.
        if (s.pointCounter >= NumPts) done = true;
    }
}

void splitTrianglePair(double originX, double originY, const PagedArray<double>& X, const PagedArray<double>& Y,
                       PagedArray3<int32_t>& EdTri, PagedArray3<int32_t>& EdAdj, PagedArray<int16_t>& EdCon,
                       PagedArray<int16_t>& EdLayers, int32_t& triangleCount, int32_t point, int32_t triangle,
                       int16_t edge, bool drawFlag, TriangulationPicture* picture, bool swap) {
    const int32_t t = triangle;
    const int32_t u = EdAdj.at(t, edge);
    int16_t f = 0;
    bool notFound = false;
    geo::findNeighbourSide(EdAdj, u, t, f, notFound);
    const int e = edge, e2 = next3(e), e3 = next3(e2);
    const int f2 = next3(f), f3 = next3(f2);
    const int32_t A = EdTri.at(t, e), B = EdTri.at(t, e2), C = EdTri.at(t, e3);
    const int32_t D = EdTri.at(u, f3);
    const int32_t nBC = EdAdj.at(t, e2), nCA = EdAdj.at(t, e3);
    const int32_t nAD = EdAdj.at(u, f2), nDB = EdAdj.at(u, f3);

    const int32_t n1 = triangleCount + 1, n2 = triangleCount + 2;
    triangleCount += 2;
    DRAWTRI::growTriangleArrays(EdTri, EdAdj, EdCon, EdLayers, n2);
    setTri(EdTri, t, C, A, point);
    setTri(EdAdj, t, nCA, u, n2);
    setTri(EdTri, u, A, D, point);
    setTri(EdAdj, u, nAD, n1, t);
    setTri(EdTri, n1, D, B, point);
    setTri(EdAdj, n1, nDB, n2, u);
    EdCon.at(n1) = EdCon.at(u);
    EdLayers.at(n1) = EdLayers.at(u);
    setTri(EdTri, n2, B, C, point);
    setTri(EdAdj, n2, nBC, t, n1);
    EdCon.at(n2) = EdCon.at(t);
    EdLayers.at(n2) = EdLayers.at(t);
    replaceNeighbour(EdAdj, nDB, u, n1);
    replaceNeighbour(EdAdj, nBC, t, n2);

    if (drawFlag && picture) {
        for (int32_t k : {t, u, n1, n2}) {
            double x1 = 0, y1 = 0, x2 = 0, y2 = 0, x3 = 0, y3 = 0;
            DRAWTRI::getTriangleCoordinates(EdTri, X, Y, k, x1, y1, x2, y2, x3, y3);
            DRAWTRI::drawTriangle(picture, x1 - originX, y1 - originY, x2 - originX, y2 - originY, x3 - originX,
                                  y3 - originY, picture->ForeColor());
        }
    }
    if (swap) {
        setSwapDrawing(picture, drawFlag);
        updateTriangle(X, Y, EdTri, EdAdj, EdCon, t, 1);
        updateTriangle(X, Y, EdTri, EdAdj, EdCon, u, 1);
        updateTriangle(X, Y, EdTri, EdAdj, EdCon, n1, 1);
        updateTriangle(X, Y, EdTri, EdAdj, EdCon, n2, 1);
    }
}

bool replaceVertex(const PagedArray<double>& X, const PagedArray<double>& Y, const PagedArray<double>& Z,
                   PagedArray3<int32_t>& EdTri, PagedArray3<int32_t>& EdAdj, int32_t triangleCount, int32_t point,
                   int32_t triangle, int16_t vertex) {
    const int32_t V = EdTri.at(triangle, vertex);
    if (!(Z.at(point) > Z.at(V))) return true;
    // A vertex never moves: a higher point near it but not at its very
    // position becomes a vertex of its own, so that every point left out
    // stays within the tolerance of the vertex that met it.
    if (X.at(point) != X.at(V) || Y.at(point) != Y.at(V)) return false;
    // Each walk is bounded: in a consistent network it meets every triangle
    // around V at most once.
    const int64_t limit = static_cast<int64_t>(triangleCount) + 2;

    // One way round: across the edge that ends at V.
    int32_t t = triangle;
    int k = vertex;
    bool closed = false;
    for (int64_t n = 0; n < limit; ++n) {
        EdTri.at(t, k) = point;
        const int32_t next = EdAdj.at(t, (k + 1) % 3 + 1);
        if (next == 0) break;
        if (next == triangle) {
            closed = true;
            break;
        }
        int16_t f = 0;
        bool notFound = false;
        geo::findNeighbourSide(EdAdj, next, t, f, notFound);
        if (notFound) return true;
        t = next;
        k = f;
    }
    if (closed) return true;

    // The other way: across the edge that starts at V.
    t = triangle;
    k = vertex;
    for (int64_t n = 0; n < limit; ++n) {
        EdTri.at(t, k) = point;
        const int32_t next = EdAdj.at(t, k);
        if (next == 0 || next == triangle) break;
        int16_t f = 0;
        bool notFound = false;
        geo::findNeighbourSide(EdAdj, next, t, f, notFound);
        if (notFound) return true;
        t = next;
        k = next3(f);
    }
    return true;
}

}  // namespace REMODEL
