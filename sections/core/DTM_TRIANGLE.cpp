#include "DTM_TRIANGLE.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

#include "Errors.h"
#include "MATHSLIB.h"
#include "SectionTris32.h"
#include "TrianglePlanGrid.h"
#include "geomcalc.h"

namespace DTM_TRIANGLE {

namespace {

constexpr double Tol = 0.0001;

// A vertex number that the point arrays cannot hold marks a defective triangle.
bool badVertex(int32_t v, const kvr::PagedArray<double>& X) { return v < 1 || kvr::pageOf(v) > X.lastPage(); }

}  // namespace

namespace {

// Whether triangle t holds (px, py) inside or on its boundary: no side has the
// point beyond it, and a side whose line it lies on has it within its box
// (both within Tol). A triangle with an unusable vertex holds nothing.
bool holdsPoint(double px, double py, const kvr::PagedArray<double>& X, const kvr::PagedArray<double>& Y,
                const kvr::PagedArray3<int32_t>& EdTri, int32_t t) {
    if (t < 1 || t >= EdTri.capacity()) return false;
    double x[3], y[3];
    for (int k = 0; k < 3; ++k) {
        const int32_t v = EdTri(t, k + 1);
        if (v < 1 || v >= X.capacity() || v >= Y.capacity()) return false;
        x[k] = X[v];
        y[k] = Y[v];
    }
    // The box first: most triangles of a scan are far from the point.
    if (px < std::min({x[0], x[1], x[2]}) - Tol || px > std::max({x[0], x[1], x[2]}) + Tol ||
        py < std::min({y[0], y[1], y[2]}) - Tol || py > std::max({y[0], y[1], y[2]}) + Tol)
        return false;
    for (int k = 0; k < 3; ++k) {
        const int j = (k + 1) % 3;
        const int s = geomcalc::FNONLINE3(x[k], y[k], x[j], y[j], px, py, Tol);
        if (s > 0 || (s == 0 && !geomcalc::FNINBOX2(x[k], y[k], x[j], y[j], px, py, Tol))) return false;
    }
    return true;
}

// The search that does not depend on the neighbours: from the last triangle
// down, the first that holds the point; 0 when none does. Each point is first
// marked with the sides of the point's box (widened by Tol) it lies beyond,
// in one pass over the points; a triangle whose three corners all lie beyond
// one side cannot hold the point, which the marks tell without reading its
// corners' coordinates. So most of the model costs a look at three marks.
int32_t scanForPoint(double px, double py, const kvr::PagedArray<double>& X, const kvr::PagedArray<double>& Y,
                     const kvr::PagedArray3<int32_t>& EdTri, int32_t NumTri) {
    const int64_t points = std::min(X.capacity(), Y.capacity());
    std::vector<uint8_t> beyond(static_cast<size_t>(points));
    for (int64_t p = 1; p < points; ++p) {
        const double x = X[p], y = Y[p];
        const auto mark = static_cast<uint8_t>((x < px - Tol) | (x > px + Tol) << 1 | (y < py - Tol) << 2 |
                                               (y > py + Tol) << 3);
        beyond[static_cast<size_t>(p)] = mark;
    }
    const int32_t last = static_cast<int32_t>(std::min<int64_t>(NumTri, EdTri.capacity() - 1));
    for (int32_t t = last; t >= 1; --t) {
        const int32_t a = EdTri(t, 1), b = EdTri(t, 2), c = EdTri(t, 3);
        if (a < 1 || b < 1 || c < 1 || a >= points || b >= points || c >= points) continue;
        if (beyond[static_cast<size_t>(a)] & beyond[static_cast<size_t>(b)] & beyond[static_cast<size_t>(c)]) continue;
        if (holdsPoint(px, py, X, Y, EdTri, t)) return t;
    }
    return 0;
}

// The search of every triangle over the triangles the grid names near the
// point: the highest-numbered that holds it, as the search of every triangle
// finds.
int32_t searchNear(double px, double py, const kvr::PagedArray<double>& X, const kvr::PagedArray<double>& Y,
                   const kvr::PagedArray3<int32_t>& EdTri, int32_t NumTri, const kvr::TrianglePlanGrid& grid) {
    thread_local std::vector<int32_t> near;
    grid.candidates(px, py, Tol, near);
    const int64_t last = std::min<int64_t>(NumTri, EdTri.capacity() - 1);
    for (const int32_t t : near)
        if (t <= last && holdsPoint(px, py, X, Y, EdTri, t)) return t;
    return 0;
}

}  // namespace

void findTri2(double px, double py, const kvr::PagedArray<double>& X, const kvr::PagedArray<double>& Y,
              const kvr::PagedArray3<int32_t>& EdTri, const kvr::PagedArray3<int32_t>& EdAdj, int32_t NumTri,
              int32_t& T) {
    findTri2(px, py, X, Y, EdTri, EdAdj, NumTri, T, nullptr);
}

void findTri2(double px, double py, const kvr::PagedArray<double>& X, const kvr::PagedArray<double>& Y,
              const kvr::PagedArray3<int32_t>& EdTri, const kvr::PagedArray3<int32_t>& EdAdj, int32_t NumTri,
              int32_t& T, const kvr::TrianglePlanGrid* grid) {
    if (NumTri < 1 || T < 0 || !std::isfinite(px) || !std::isfinite(py)) {
        T = 0;
        return;
    }
    // A grid made for another network is not asked.
    if (grid && grid->triangleCount() != NumTri) grid = nullptr;
    if (T == 0 || T > NumTri) {
        T = NumTri;
        if (grid) {
            // No triangle's box comes near the point: none holds it.
            T = grid->startFor(px, py);
            if (T == 0) return;
        }
    }

    Errors::StepRunner run("findTri2");
    // The walk cannot go on (a side on the boundary or a neighbour link that
    // does not lead back, a defective triangle, neighbours in a circle): the
    // point may still lie in another part of the model, beyond a gap, or
    // behind the faulty link, so every triangle is asked (those the grid
    // names near the point, where there is one).
    const auto fallBack = [&] {
        run.step([&] {
            T = grid ? searchNear(px, py, X, Y, EdTri, NumTri, *grid) : scanForPoint(px, py, X, Y, EdTri, NumTri);
        });
    };
    // Where the triangle's corners and neighbours can all be read, its three
    // sides are tested on values read together (the reads of a large model
    // miss the cache: issued at once they wait for memory about once); any
    // other triangle takes the checked steps below.
    const int64_t triangles = std::min(EdTri.capacity(), EdAdj.capacity());
    const int64_t points = std::min(X.capacity(), Y.capacity());
    int32_t steps = 0;
    int side = 1;
    while (side <= 3) {
        if (side == 1 && T >= 1 && T < triangles) {
            __builtin_prefetch(&EdAdj(T, 1));  // read with the corners, not after them
            const int32_t v[3] = {EdTri(T, 1), EdTri(T, 2), EdTri(T, 3)};
            if (v[0] >= 1 && v[0] < points && v[1] >= 1 && v[1] < points && v[2] >= 1 && v[2] < points) {
                const double x[4] = {X[v[0]], X[v[1]], X[v[2]], X[v[0]]};
                const double y[4] = {Y[v[0]], Y[v[1]], Y[v[2]], Y[v[0]]};
                int k = 0;
                for (; k < 3; ++k) {
                    const int s = geomcalc::FNONLINE3(x[k], y[k], x[k + 1], y[k + 1], px, py, Tol);
                    if (s > 0) break;
                    if (s == 0 && geomcalc::FNINBOX2(x[k], y[k], x[k + 1], y[k + 1], px, py, Tol) != 0) return;
                }
                if (k == 3) return;  // T holds the point
                const int32_t n = EdAdj(T, k + 1);
                if (n < 1 || n > NumTri || ++steps > NumTri) {
                    fallBack();
                    return;
                }
                T = n;
                continue;
            }
        }
        // One side test: +1 beyond the side, 0 on its line, -1 on the inner side.
        int s = -1;
        bool done = false, defective = false, inBox = false;
        if (!run.step([&] {
                const int32_t a = EdTri.at(T, side), b = EdTri.at(T, side % 3 + 1);
                if (badVertex(a, X) || badVertex(b, X)) {
                    defective = true;
                } else {
                    const double xa = X.at(a), ya = Y.at(a), xb = X.at(b), yb = Y.at(b);
                    s = geomcalc::FNONLINE3(xa, ya, xb, yb, px, py, Tol);
                    if (s == 0) inBox = geomcalc::FNINBOX2(xa, ya, xb, yb, px, py, Tol) != 0;
                }
                done = true;
            }))
            return;  // the user left: T keeps the value it had
        if (defective) {
            fallBack();
            return;
        }
        if (!done) {  // the user chose to go on past the failing side
            ++side;
            continue;
        }
        if (s > 0) {
            int32_t n = 0;
            if (!run.step([&] { n = EdAdj.at(T, side); })) return;
            // Walked off the model, or going in circles.
            if (n < 1 || n > NumTri || ++steps > NumTri) {
                fallBack();
                return;
            }
            T = n;
            side = 1;
            continue;
        }
        if (s == 0 && inBox) return;
        ++side;
    }
    // Side 3 tested without a step: T holds the point.
}

int16_t CalcLevelFromModel(int32_t T, const kvr::PagedArray<double>& X, const kvr::PagedArray<double>& Y,
                           const kvr::PagedArray<double>& Z, const kvr::PagedArray3<int32_t>& EdTri, double px,
                           double py, double& level) {
    if (!std::isfinite(px) || !std::isfinite(py)) return geomcalc::False;
    // A triangle of three distinct corners that the arrays all hold: its
    // plane's level, as the checked steps below work it out.
    if (T >= 1 && T < EdTri.capacity()) {
        const int32_t a = EdTri(T, 1), b = EdTri(T, 2), c = EdTri(T, 3);
        const int64_t points = std::min({X.capacity(), Y.capacity(), Z.capacity()});
        if (a >= 1 && b >= 1 && c >= 1 && a < points && b < points && c < points && a != b && b != c && a != c) {
            const double result =
                SectionTris32::planeLevel(X[a], Y[a], Z[a], X[b], Y[b], Z[b], X[c], Y[c], Z[c], px, py);
            if (!std::isfinite(result)) return geomcalc::False;
            level = result;
            return geomcalc::True;
        }
    }
    Errors::StepRunner run("CalcLevelFromModel");
    int32_t a = 0, b = 0, c = 0;
    if (!run.step([&] {
            a = EdTri.at(T, 1);
            b = EdTri.at(T, 2);
            c = EdTri.at(T, 3);
        }))
        return geomcalc::False;
    if (a == b || b == c || a == c) {
        if (badVertex(a, X)) return geomcalc::False;
        bool ok = false;
        if (!run.step([&] {
                level = Z.at(a);
                ok = true;
            }))
            return geomcalc::False;
        return ok ? geomcalc::True : geomcalc::False;
    }
    if (badVertex(a, X) || badVertex(b, X) || badVertex(c, X)) return geomcalc::False;
    double result = NAN;
    if (!run.step([&] {
            result = SectionTris32::planeLevel(X.at(a), Y.at(a), Z.at(a), X.at(b), Y.at(b), Z.at(b), X.at(c), Y.at(c),
                                               Z.at(c), px, py);
        }))
        return geomcalc::False;
    if (!std::isfinite(result)) return geomcalc::False;
    level = result;
    return geomcalc::True;
}

void interpolateLevelAlongLine(double x1, double y1, double z1, double x2, double y2, double z2, double px,
                               double py, double& level) {
    const double d = MATHSLIB::calcPlanDistance(x1, y1, x2, y2);
    // Two ends at one plan position have no gradient between them.
    if (d == 0) {
        level = z1;
        return;
    }
    const double e = MATHSLIB::calcPlanDistance(x1, y1, px, py);
    level = z1 + e * ((z2 - z1) / d);
}

void findNeighbourSide(const kvr::PagedArray3<int32_t>& EdAdj, int32_t T, int32_t N, int16_t& side,
                       int16_t& notFound) {
    notFound = geomcalc::False;
    if (T == 0) return;
    side = 1;
    while (side < 3 && EdAdj.at(T, side) != N) ++side;
    notFound = geomcalc::truth(EdAdj.at(T, side) != N);
}

}  // namespace DTM_TRIANGLE
