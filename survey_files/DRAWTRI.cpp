// Splits of one triangle (a point inside it, a point on its hull edge) and the
// drawing of triangles while the network grows.
#include "DRAWTRI.h"

#include "Errors.h"
#include "PagedNetwork.h"
#include "REMODEL.h"

namespace DRAWTRI {

namespace {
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

}  // namespace

void growTriangleArrays(PagedArray3<int32_t>& EdTri, PagedArray3<int32_t>& EdAdj, PagedArray<int16_t>& EdCon,
                        PagedArray<int16_t>& EdLayers, int32_t n) {
    ensureTriangle(EdTri, EdAdj, EdCon, EdLayers, n);
}

void splitTriangle(double originX, double originY, const PagedArray<double>& X, const PagedArray<double>& Y,
                   PagedArray3<int32_t>& EdTri, PagedArray3<int32_t>& EdAdj, PagedArray<int16_t>& EdCon,
                   PagedArray<int16_t>& EdLayers, int32_t& triangleCount, int32_t triangle, int32_t point,
                   bool drawFlag, TriangulationPicture* picture, bool swap) {
    REMODEL::PagedNetwork net{X,       Y,        nullptr,  EdTri,   EdAdj,   &EdCon,
                              &EdLayers, &triangleCount, picture, drawFlag, originX, originY};
    REMODEL::insertion::splitTriangle(net, triangle, point, swap);
}

void splitBoundaryTriangle(double originX, double originY, const PagedArray<double>& X, const PagedArray<double>& Y,
                           PagedArray3<int32_t>& EdTri, PagedArray3<int32_t>& EdAdj, PagedArray<int16_t>& EdCon,
                           PagedArray<int16_t>& EdLayers, int32_t& triangleCount, int32_t point, int32_t triangle,
                           int16_t edge, bool drawFlag, TriangulationPicture* picture, bool swap) {
    REMODEL::PagedNetwork net{X,       Y,        nullptr,  EdTri,   EdAdj,   &EdCon,
                              &EdLayers, &triangleCount, picture, drawFlag, originX, originY};
    REMODEL::insertion::splitBoundaryTriangle(net, point, triangle, edge, swap);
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
