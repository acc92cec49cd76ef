// Edge swaps that keep the network Delaunay, and the upkeep of neighbour lists.
#include <string>
#include <utility>
#include <vector>

#include "DRAWTRI.h"
#include "ErrorLog.h"
#include "Interaction.h"
#include "REMODEL.h"
#include "RobustPredicates.h"
#include "TriangulationGeometry.h"

namespace REMODEL {

namespace {
TriangulationPicture* swapPicture = nullptr;
bool swapDrawFlag = false;

inline int next3(int k) { return k % 3 + 1; }

void drawTri(const PagedArray<double>& X, const PagedArray<double>& Y, int32_t a, int32_t b, int32_t c,
             int32_t colour) {
    DRAWTRI::drawTriangle(swapPicture, X.at(a), Y.at(a), X.at(b), Y.at(b), X.at(c), Y.at(c), colour);
}

// The pending edge tests, kept on a list of our own in place of recursion.
// The last pushed is tested first, so the order of the tests and swaps is
// that of the recursive definition.
std::vector<std::pair<int32_t, int32_t>>& pending() {
    static std::vector<std::pair<int32_t, int32_t>> list;
    return list;
}

// Tests one edge and swaps it when needed; returns true after a swap.
bool testAndSwap(const PagedArray<double>& X, const PagedArray<double>& Y, PagedArray3<int32_t>& EdTri,
                 PagedArray3<int32_t>& EdAdj, int32_t t, int e) {
    const int32_t u = EdAdj.at(t, e);
    if (u == 0) return false;
    int16_t f = 0;
    bool notFound = false;
    geo::findNeighbourSide(EdAdj, u, t, f, notFound);
    if (notFound) {
        // The network is already inconsistent here: leave the edge alone.
        kvr::ui::beep();
        return false;
    }
    const int e2 = next3(e), e3 = next3(e2);
    const int f2 = next3(f), f3 = next3(f2);
    const int32_t A = EdTri.at(t, e), B = EdTri.at(t, e2), C = EdTri.at(t, e3);
    const int32_t nBC = EdAdj.at(t, e2), nCA = EdAdj.at(t, e3);
    const int32_t D = EdTri.at(u, f3);
    const int32_t nAD = EdAdj.at(u, f2), nDB = EdAdj.at(u, f3);

    if (!needsSwap(X.at(A), Y.at(A), X.at(B), Y.at(B), X.at(C), Y.at(C), X.at(D), Y.at(D))) return false;

    const bool drawing = swapPicture && swapDrawFlag;
    if (drawing) {
        const int32_t back = swapPicture->BackColor();
        drawTri(X, Y, A, B, C, back);
        drawTri(X, Y, B, A, D, back);
    }
    EdTri.at(t, 1) = C;
    EdTri.at(t, 2) = A;
    EdTri.at(t, 3) = D;
    EdAdj.at(t, 1) = nCA;
    EdAdj.at(t, 2) = nAD;
    EdAdj.at(t, 3) = u;
    EdTri.at(u, 1) = C;
    EdTri.at(u, 2) = D;
    EdTri.at(u, 3) = B;
    EdAdj.at(u, 1) = t;
    EdAdj.at(u, 2) = nDB;
    EdAdj.at(u, 3) = nBC;
    replaceNeighbour(EdAdj, nAD, u, t);
    replaceNeighbour(EdAdj, nBC, t, u);
    if (drawing) {
        const int32_t fore = swapPicture->ForeColor();
        drawTri(X, Y, C, A, D, fore);
        drawTri(X, Y, C, D, B, fore);
    }
    return true;
}

}  // namespace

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
    auto& stack = pending();
    const size_t base = stack.size();
    stack.emplace_back(triangle, edge);
    try {
        while (stack.size() > base) {
            const auto [t, e] = stack.back();
            stack.pop_back();
            if (testAndSwap(X, Y, EdTri, EdAdj, t, e)) {
                const int32_t u = EdAdj.at(t, 3);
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

void replaceNeighbour(PagedArray3<int32_t>& EdAdj, int32_t triangle, int32_t oldNeighbour, int32_t newNeighbour) {
    if (triangle == 0) return;
    int16_t column = 0;
    bool notFound = false;
    geo::findNeighbourSide(EdAdj, triangle, oldNeighbour, column, notFound);
    if (!notFound) {
        EdAdj.at(triangle, column) = newNeighbour;
        return;
    }
    if (TriangulationErrorLog)
        TriangulationErrorLog->AddError(0, "",
                                        "Somethings gone amiss - the adjacency is wrong. Triangles: " +
                                            std::to_string(triangle) + "," + std::to_string(oldNeighbour));
}

}  // namespace REMODEL
