// Point location in the triangle network: a walk from the newest triangle
// towards the point, with a search of every triangle when the walk leaves the
// network or circles.
#include <algorithm>
#include <cmath>

#include "REMODEL.h"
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
}  // namespace

void findTriangleForPoint(const PagedArray<double>& X, const PagedArray<double>& Y, int32_t point,
                          const PagedArray3<int32_t>& EdTri, const PagedArray3<int32_t>& EdAdj,
                          const PagedArray<int16_t>&, int32_t triangleCount, int32_t& triangle, bool& onEdge,
                          int16_t& edge, bool& onVertex, int16_t& vertex) {
    triangle = 0;
    onEdge = false;
    edge = 0;
    onVertex = false;
    vertex = 0;
    if (triangleCount == 0) return;

    const double px = X.at(point), py = Y.at(point);

    // Walk.
    int32_t current = triangleCount;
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
        for (int k = 1; k <= 3; ++k) {
            const int32_t v = EdTri.at(triangle, k);
            if (geo::FNEQUALS2(X.at(v), px, Tol) && geo::FNEQUALS2(Y.at(v), py, Tol)) {
                onVertex = true;
                vertex = static_cast<int16_t>(k);
                onEdge = false;
                break;
            }
        }
    }
}

}  // namespace REMODEL
