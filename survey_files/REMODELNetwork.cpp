// The triangle network: the fan of the hull, the insertion of one point per
// step, the split of a triangle pair around a point on their shared edge, and
// a coincident higher point taking a vertex's place.
#include <algorithm>
#include <cmath>
#include <string>

#include "DRAWTRI.h"
#include "Dummys.h"
#include "ErrorLog.h"
#include "LargePages.h"
#include "Errors.h"
#include "PagedNetwork.h"
#include "REMODEL.h"
#include "RtNumber.h"
#include "TriangulationGeometry.h"

namespace REMODEL {

namespace {
// Step state of the network run in progress. The walk for a point starts at
// a triangle that held a point near it (see insertion::WalkStarts).
struct NetworkState {
    int32_t pointCounter = 0;
    int32_t fanCounter = 0;
    insertion::WalkStarts starts;
};
NetworkState s;

void setTri(PagedArray3<int32_t>& A, int32_t t, int32_t a, int32_t b, int32_t c) {
    A.at(t, 1) = a;
    A.at(t, 2) = b;
    A.at(t, 3) = c;
}

// What a failed step leaves: the failure in the error log with the point,
// and the end of the run when it failed before any point.
void reportStepFailure(const PagedArray<double>& X, const PagedArray<double>& Y, int32_t NumPts, int32_t point,
                       bool& done, bool& success) {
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
}  // namespace

void triangulateStep(const PagedArray<double>& X, const PagedArray<double>& Y, const PagedArray<double>& Z,
                     PagedArray<int16_t>& insertFlags, int32_t NumPts, TriangulationPicture* picture,
                     double originX, double originY, bool drawFlag, int32_t colour, const std::vector<int32_t>& hullList,
                     int32_t hullCount, PagedArray3<int32_t>& EdTri, PagedArray3<int32_t>& EdAdj,
                     PagedArray<int16_t>& EdCon, PagedArray<int16_t>& EdLayers, int32_t& triangleCount,
                     int16_t& percentage, bool& done, bool& success,
                     std::span<const int32_t> nearBefore) {
    success = true;
    int32_t point = 0;
    try {
        if (triangleCount == 0) {
            s = NetworkState{};
            s.starts.heldIn.assign(static_cast<size_t>(std::max(NumPts, 0)) + 1, 0);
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
            PagedNetwork fan{X, Y, &Z, EdTri, EdAdj, &EdCon, &EdLayers, &triangleCount, picture, drawFlag,
                             originX, originY};
            for (int32_t t = 1; t <= triangleCount; ++t) s.starts.noteVertices(fan, t);
            // A hull vertex starts the walks from the triangle on the outline
            // edge that leaves it: the points still to come near the hull lie
            // in the thin triangles along the outline, which a walk from a
            // triangle across the middle of the hull would cross one by one.
            for (int32_t t = 1; t <= triangleCount; ++t)
                for (int k = 1; k <= 3; ++k)
                    if (EdAdj.at(t, k) == 0) s.starts.heldIn[static_cast<size_t>(EdTri.at(t, k))] = t;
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
            PagedNetwork net{X, Y, &Z, EdTri, EdAdj, &EdCon, &EdLayers, &triangleCount, picture, drawFlag,
                             originX, originY};
            insertion::insertPoint(net, s.starts, point, nearBefore);
        }
        percentage = static_cast<int16_t>(std::floor(static_cast<double>(p) / NumPts * 100.0));
        if (p >= NumPts) done = true;
    } catch (...) {
        reportStepFailure(X, Y, NumPts, point, done, success);
    }
}

namespace {

// The network of a run without a picture, on the model's own arrays read and
// written without checks: the network is made by the insertion alone, so its
// neighbour lists agree and every number in it names a point or triangle the
// arrays hold.
struct DirectNetwork {
    static constexpr bool Trusted = true;
    static constexpr bool Draws = false;
    const double* xs = nullptr;
    const double* ys = nullptr;
    const PagedArray<double>* Z = nullptr;
    PagedArray3<int32_t>* EdTri = nullptr;
    PagedArray3<int32_t>* EdAdj = nullptr;
    PagedArray<int16_t>* EdCon = nullptr;
    PagedArray<int16_t>* EdLayers = nullptr;
    int32_t* tris = nullptr;
    int32_t* adjs = nullptr;
    int16_t* cons = nullptr;
    int16_t* layers = nullptr;
    int32_t count = 0;
    std::vector<std::pair<int32_t, int32_t>> stack;

    void attach() {
        tris = &(*EdTri)(0, 1);
        adjs = &(*EdAdj)(0, 1);
        cons = EdCon->data();
        layers = EdLayers->data();
    }
    int32_t& tri(int64_t t, int k) { return tris[3 * t + k - 1]; }
    int32_t& adj(int64_t t, int k) { return adjs[3 * t + k - 1]; }
    double x(int64_t i) const { return xs[i]; }
    double y(int64_t i) const { return ys[i]; }
    double z(int64_t i) const { return Z->at(i); }
    int32_t triangleCount() const { return count; }
    int32_t newTriangles(int32_t n) {
        const int32_t first = count + 1;
        count += n;
        if (count >= EdTri->capacity() || count >= EdAdj->capacity() || count >= EdCon->capacity() ||
            count >= EdLayers->capacity()) {
            DRAWTRI::growTriangleArrays(*EdTri, *EdAdj, *EdCon, *EdLayers, count);
            EdAdj->ensureElement(count);
            EdCon->ensureElement(count);
            EdLayers->ensureElement(count);
            attach();
        }
        return first;
    }
    void copyFlags(int32_t to, int32_t from) {
        cons[to] = cons[from];
        layers[to] = layers[from];
    }
    std::vector<std::pair<int32_t, int32_t>>& pending() { return stack; }
};

}  // namespace

bool triangulateRun(const PagedArray<double>& X, const PagedArray<double>& Y, const PagedArray<double>& Z,
                    PagedArray<int16_t>& insertFlags, int32_t NumPts, const std::vector<int32_t>& hullList,
                    int32_t hullCount, PagedArray3<int32_t>& EdTri, PagedArray3<int32_t>& EdAdj,
                    PagedArray<int16_t>& EdCon, PagedArray<int16_t>& EdLayers, int32_t& triangleCount,
                    std::span<const int32_t> nearBefore, const std::function<bool(int16_t)>& afterPoint) {
    int16_t percentage = 0;
    bool done = false, success = true;
    triangleCount = 0;
    triangulateStep(X, Y, Z, insertFlags, NumPts, nullptr, 0.0, 0.0, false, 0, hullList, hullCount, EdTri, EdAdj,
                    EdCon, EdLayers, triangleCount, percentage, done, success, nearBefore);
    if (afterPoint(percentage)) return false;
    // Until the first step has a network (it failed without an error log),
    // the steps go on as they are.
    while (!done && triangleCount == 0) {
        triangulateStep(X, Y, Z, insertFlags, NumPts, nullptr, 0.0, 0.0, false, 0, hullList, hullCount, EdTri,
                        EdAdj, EdCon, EdLayers, triangleCount, percentage, done, success, nearBefore);
        if (afterPoint(percentage)) return false;
    }
    if (done) return true;

    DirectNetwork net;
    X.at(NumPts);
    Y.at(NumPts);
    net.xs = X.data();
    net.ys = Y.data();
    net.Z = &Z;
    net.EdTri = &EdTri;
    net.EdAdj = &EdAdj;
    net.EdCon = &EdCon;
    net.EdLayers = &EdLayers;
    net.count = triangleCount;
    net.newTriangles(0);
    net.attach();
    // The count goes back to the caller however the run ends.
    struct CountBack {
        DirectNetwork& net;
        int32_t& triangleCount;
        ~CountBack() { triangleCount = net.count; }
    } countBack{net, triangleCount};

    while (!done) {
        int32_t point = 0;
        try {
            const int32_t p = ++s.pointCounter;
            point = p;
            // A point whose position is not a number cannot be placed.
            if (insertFlags.at(point) != 0 && std::isfinite(net.x(point)) && std::isfinite(net.y(point)))
                insertion::insertPoint(net, s.starts, point, nearBefore);
            percentage = static_cast<int16_t>(std::floor(static_cast<double>(p) / NumPts * 100.0));
            if (p >= NumPts) done = true;
        } catch (...) {
            net.stack.clear();
            reportStepFailure(X, Y, NumPts, point, done, success);
        }
        if (afterPoint(percentage)) return false;
    }
    return true;
}

void splitTrianglePair(double originX, double originY, const PagedArray<double>& X, const PagedArray<double>& Y,
                       PagedArray3<int32_t>& EdTri, PagedArray3<int32_t>& EdAdj, PagedArray<int16_t>& EdCon,
                       PagedArray<int16_t>& EdLayers, int32_t& triangleCount, int32_t point, int32_t triangle,
                       int16_t edge, bool drawFlag, TriangulationPicture* picture, bool swap) {
    PagedNetwork net{X, Y, nullptr, EdTri, EdAdj, &EdCon, &EdLayers, &triangleCount, picture, drawFlag, originX,
                     originY};
    insertion::splitTrianglePair(net, point, triangle, edge, swap);
}

bool replaceVertex(const PagedArray<double>& X, const PagedArray<double>& Y, const PagedArray<double>& Z,
                   PagedArray3<int32_t>& EdTri, PagedArray3<int32_t>& EdAdj, int32_t triangleCount, int32_t point,
                   int32_t triangle, int16_t vertex) {
    PagedNetwork net{X, Y, &Z, EdTri, EdAdj, nullptr, nullptr, &triangleCount};
    return insertion::replaceVertex(net, point, triangle, vertex);
}

}  // namespace REMODEL
