#pragma once
// The network insertion over the model's own triangle arrays: every access
// checked (a subscript outside an array raises error 9, as the arrays do),
// drawing on the progress picture when asked.
#include <cstdint>
#include <utility>
#include <vector>

#include "DRAWTRI.h"
#include "NetworkInsertion.h"
#include "PagedArray.h"
#include "TriangulationPicture.h"

namespace REMODEL {

// The swaps' drawing as setSwapDrawing set it, and their list of pending tests.
TriangulationPicture* swapDrawingPicture();
bool swapDrawingFlag();
std::vector<std::pair<int32_t, int32_t>>& pendingSwapTests();

struct PagedNetwork {
    static constexpr bool Trusted = false;
    static constexpr bool Draws = true;

    const PagedArray<double>& X;
    const PagedArray<double>& Y;
    const PagedArray<double>* Z;
    PagedArray3<int32_t>& EdTri;
    PagedArray3<int32_t>& EdAdj;
    PagedArray<int16_t>* EdCon;
    PagedArray<int16_t>* EdLayers;
    int32_t* count;
    TriangulationPicture* picture = nullptr;
    bool drawFlag = false;
    double originX = 0, originY = 0;

    int32_t& tri(int64_t t, int k) { return EdTri.at(t, k); }
    int32_t& adj(int64_t t, int k) { return EdAdj.at(t, k); }
    double x(int64_t i) const { return X.at(i); }
    double y(int64_t i) const { return Y.at(i); }
    double z(int64_t i) const { return Z->at(i); }
    int32_t triangleCount() const { return *count; }
    int32_t newTriangles(int32_t n) {
        const int32_t first = *count + 1;
        *count += n;
        DRAWTRI::growTriangleArrays(EdTri, EdAdj, *EdCon, *EdLayers, *count);
        return first;
    }
    void copyFlags(int32_t to, int32_t from) {
        EdCon->at(to) = EdCon->at(from);
        EdLayers->at(to) = EdLayers->at(from);
    }
    std::vector<std::pair<int32_t, int32_t>>& pending() { return pendingSwapTests(); }

    bool splitDrawing() const { return drawFlag && picture; }
    void drawSplit(int32_t t) {
        double x1 = 0, y1 = 0, x2 = 0, y2 = 0, x3 = 0, y3 = 0;
        DRAWTRI::getTriangleCoordinates(EdTri, X, Y, t, x1, y1, x2, y2, x3, y3);
        DRAWTRI::drawTriangle(picture, x1 - originX, y1 - originY, x2 - originX, y2 - originY, x3 - originX,
                              y3 - originY, picture->ForeColor());
    }
    void startSwapDrawing() { setSwapDrawing(picture, drawFlag); }
    bool swapDrawing() const { return swapDrawingPicture() && swapDrawingFlag(); }
    TriangulationPicture* swapPicture() const { return swapDrawingPicture(); }
    void drawSwap(int32_t a, int32_t b, int32_t c, int32_t colour) {
        DRAWTRI::drawTriangle(swapDrawingPicture(), X.at(a), Y.at(a), X.at(b), Y.at(b), X.at(c), Y.at(c), colour);
    }
};

// A network over read-only arrays, for the point location alone (which
// writes nothing).
inline PagedNetwork readingNetwork(const PagedArray<double>& X, const PagedArray<double>& Y,
                                   const PagedArray3<int32_t>& EdTri, const PagedArray3<int32_t>& EdAdj,
                                   int32_t& count) {
    return PagedNetwork{X, Y, nullptr, const_cast<PagedArray3<int32_t>&>(EdTri),
                        const_cast<PagedArray3<int32_t>&>(EdAdj), nullptr, nullptr, &count};
}

}  // namespace REMODEL
