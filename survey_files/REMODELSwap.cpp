// Edge swaps that keep the network Delaunay, and the upkeep of neighbour lists.
#include <string>
#include <utility>
#include <vector>

#include "PagedNetwork.h"
#include "REMODEL.h"
#include "RobustPredicates.h"

namespace REMODEL {

namespace {
TriangulationPicture* swapPicture = nullptr;
bool swapDrawFlag = false;
}  // namespace

TriangulationPicture* swapDrawingPicture() { return swapPicture; }
bool swapDrawingFlag() { return swapDrawFlag; }

std::vector<std::pair<int32_t, int32_t>>& pendingSwapTests() {
    static std::vector<std::pair<int32_t, int32_t>> list;
    return list;
}

void setSwapDrawing(TriangulationPicture* picture, bool drawFlag) {
    swapPicture = picture;
    swapDrawFlag = drawFlag;
}

bool needsSwap(double ax, double ay, double bx, double by, double cx, double cy, double dx, double dy) {
    // D strictly inside the circle through A, B, C, or A, B, C on one line.
    const int turn = kvr::robust::orient2d(ax, ay, bx, by, cx, cy);
    if (turn != 0 && kvr::robust::incircle(ax, ay, bx, by, cx, cy, dx, dy) * turn <= 0) return false;
    // Convex at A (from arm A-C round to arm A-D more than a half turn) and at B.
    return kvr::robust::orient2d(ax, ay, cx, cy, dx, dy) < 0 && kvr::robust::orient2d(bx, by, dx, dy, cx, cy) < 0;
}

void updateTriangle(const PagedArray<double>& X, const PagedArray<double>& Y, PagedArray3<int32_t>& EdTri,
                    PagedArray3<int32_t>& EdAdj, const PagedArray<int16_t>&, int32_t triangle, int32_t edge) {
    int32_t count = 0;
    PagedNetwork net{X, Y, nullptr, EdTri, EdAdj, nullptr, nullptr, &count};
    insertion::updateTriangle(net, triangle, edge);
}

void replaceNeighbour(PagedArray3<int32_t>& EdAdj, int32_t triangle, int32_t oldNeighbour, int32_t newNeighbour) {
    static const PagedArray<double> none;
    int32_t count = 0;
    PagedNetwork net{none, none, nullptr, EdAdj, EdAdj, nullptr, nullptr, &count};
    insertion::replaceNeighbour(net, triangle, oldNeighbour, newNeighbour);
}

}  // namespace REMODEL
