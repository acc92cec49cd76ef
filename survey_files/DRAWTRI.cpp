// Splits of one triangle (a point inside it, a point on its hull edge) and the
// drawing of triangles while the network grows.
#include "DRAWTRI.h"

#include "Errors.h"
#include "REMODEL.h"

namespace DRAWTRI {

namespace {
inline int next3(int k) { return k % 3 + 1; }

// Makes room for triangle n: when its page lies beyond the last page of
// EdTri, all four triangle arrays grow to that page.
void ensureTriangle(PagedArray3<int32_t>& EdTri, PagedArray3<int32_t>& EdAdj, PagedArray<int16_t>& EdCon,
                    PagedArray<int16_t>& EdLayers, int32_t n) {
    if (kvr::pageOf(n) <= EdTri.lastPage()) return;
    const int32_t page = kvr::pageOf(n);
    EdTri.redimPreserve(page);
    EdAdj.redimPreserve(page);
    EdCon.redimPreserve(page);
    EdLayers.redimPreserve(page);
}

void setTri(PagedArray3<int32_t>& A, int32_t t, int32_t a, int32_t b, int32_t c) {
    A.at(t, 1) = a;
    A.at(t, 2) = b;
    A.at(t, 3) = c;
}

void drawSplit(TriangulationPicture* picture, double originX, double originY, const PagedArray3<int32_t>& EdTri,
               const PagedArray<double>& X, const PagedArray<double>& Y, int32_t t) {
    double x1 = 0, y1 = 0, x2 = 0, y2 = 0, x3 = 0, y3 = 0;
    getTriangleCoordinates(EdTri, X, Y, t, x1, y1, x2, y2, x3, y3);
    drawTriangle(picture, x1 - originX, y1 - originY, x2 - originX, y2 - originY, x3 - originX, y3 - originY,
                 picture->ForeColor());
}
}  // namespace

void growTriangleArrays(PagedArray3<int32_t>& EdTri, PagedArray3<int32_t>& EdAdj, PagedArray<int16_t>& EdCon,
                        PagedArray<int16_t>& EdLayers, int32_t n) {
    ensureTriangle(EdTri, EdAdj, EdCon, EdLayers, n);
}

void splitTriangle(double originX, double originY, const PagedArray<double>& X, const PagedArray<double>& Y,
                   PagedArray3<int32_t>& EdTri, PagedArray3<int32_t>& EdAdj, PagedArray<int16_t>& EdCon,
                   PagedArray<int16_t>& EdLayers, int32_t& triangleCount, int32_t triangle, int32_t point,
                   bool drawFlag, TriangulationPicture* picture, bool swap) {
    const int32_t t = triangle;
    const int32_t n1 = triangleCount + 1, n2 = triangleCount + 2;
    triangleCount += 2;
    ensureTriangle(EdTri, EdAdj, EdCon, EdLayers, n2);
    const int32_t v1 = EdTri.at(t, 1), v2 = EdTri.at(t, 2), v3 = EdTri.at(t, 3);
    const int32_t a1 = EdAdj.at(t, 1), a2 = EdAdj.at(t, 2), a3 = EdAdj.at(t, 3);
    setTri(EdTri, t, v1, v2, point);
    setTri(EdAdj, t, a1, n1, n2);
    setTri(EdTri, n1, v2, v3, point);
    setTri(EdAdj, n1, a2, n2, t);
    setTri(EdTri, n2, v3, v1, point);
    setTri(EdAdj, n2, a3, t, n1);
    EdCon.at(n1) = EdCon.at(n2) = EdCon.at(t);
    EdLayers.at(n1) = EdLayers.at(n2) = EdLayers.at(t);
    REMODEL::replaceNeighbour(EdAdj, a2, t, n1);
    REMODEL::replaceNeighbour(EdAdj, a3, t, n2);
    const bool drawing = drawFlag && picture;
    if (drawing) {
        drawSplit(picture, originX, originY, EdTri, X, Y, t);
        drawSplit(picture, originX, originY, EdTri, X, Y, n1);
        drawSplit(picture, originX, originY, EdTri, X, Y, n2);
    }
    if (swap) {
        REMODEL::setSwapDrawing(picture, drawFlag);
        REMODEL::updateTriangle(X, Y, EdTri, EdAdj, EdCon, t, 1);
        REMODEL::updateTriangle(X, Y, EdTri, EdAdj, EdCon, n1, 1);
        REMODEL::updateTriangle(X, Y, EdTri, EdAdj, EdCon, n2, 1);
    }
}

void splitBoundaryTriangle(double originX, double originY, const PagedArray<double>& X, const PagedArray<double>& Y,
                           PagedArray3<int32_t>& EdTri, PagedArray3<int32_t>& EdAdj, PagedArray<int16_t>& EdCon,
                           PagedArray<int16_t>& EdLayers, int32_t& triangleCount, int32_t point, int32_t triangle,
                           int16_t edge, bool drawFlag, TriangulationPicture* picture, bool swap) {
    const int32_t t = triangle;
    const int e = edge, e2 = next3(e), e3 = next3(e2);
    const int32_t n = triangleCount + 1;
    triangleCount += 1;
    ensureTriangle(EdTri, EdAdj, EdCon, EdLayers, n);
    const int32_t A = EdTri.at(t, e), B = EdTri.at(t, e2), C = EdTri.at(t, e3);
    const int32_t nAB = EdAdj.at(t, e), nBC = EdAdj.at(t, e2), nCA = EdAdj.at(t, e3);
    setTri(EdTri, t, C, A, point);
    setTri(EdAdj, t, nCA, nAB, n);
    setTri(EdTri, n, B, C, point);
    setTri(EdAdj, n, nBC, t, nAB);
    EdCon.at(n) = EdCon.at(t);
    EdLayers.at(n) = EdLayers.at(t);
    REMODEL::replaceNeighbour(EdAdj, nCA, t, t);
    REMODEL::replaceNeighbour(EdAdj, nBC, t, n);
    if (drawFlag && picture) {
        drawSplit(picture, originX, originY, EdTri, X, Y, t);
        drawSplit(picture, originX, originY, EdTri, X, Y, n);
    }
    if (swap) {
        REMODEL::setSwapDrawing(picture, drawFlag);
        REMODEL::updateTriangle(X, Y, EdTri, EdAdj, EdCon, t, 1);
        REMODEL::updateTriangle(X, Y, EdTri, EdAdj, EdCon, n, 1);
    }
}

void getTriangleCoordinates(const PagedArray3<int32_t>& EdTri, const PagedArray<double>& X,
                            const PagedArray<double>& Y, int32_t triangle, double& x1, double& y1, double& x2,
                            double& y2, double& x3, double& y3) {
    if (triangle <= 0 || kvr::pageOf(triangle) > EdTri.lastPage()) return;
    Errors::StepRunner run("Getting Triangle Coordinates");
    int32_t v1 = 0, v2 = 0, v3 = 0;
    if (!run.step([&] { v1 = EdTri.at(triangle, 1); })) return;
    if (!run.step([&] { v2 = EdTri.at(triangle, 2); })) return;
    if (!run.step([&] { v3 = EdTri.at(triangle, 3); })) return;
    if (!run.step([&] { x1 = X.at(v1); })) return;
    if (!run.step([&] { y1 = Y.at(v1); })) return;
    if (!run.step([&] { x2 = X.at(v2); })) return;
    if (!run.step([&] { y2 = Y.at(v2); })) return;
    if (!run.step([&] { x3 = X.at(v3); })) return;
    run.step([&] { y3 = Y.at(v3); });
}

void drawTriangle(TriangulationPicture* picture, double x1, double y1, double x2, double y2, double x3, double y3,
                  int32_t colour) {
    if (!picture) return;
    try { picture->line(x1, y1, x2, y2, colour); } catch (...) {}
    try { picture->line(x2, y2, x3, y3, colour); } catch (...) {}
    try { picture->line(x3, y3, x1, y1, colour); } catch (...) {}
}

}  // namespace DRAWTRI
