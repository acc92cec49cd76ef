#pragma once
// A small regular triangulation for the geometry tests: nx by ny square cells
// of the given spacing from (e0, n0). Point (i, j) is number 1 + i + (nx + 1) j.
// Cell c = i + nx j holds two anticlockwise triangles split along the
// diagonal from its lower-left to its upper-right corner: 2c + 1 below it,
// (i,j) (i+1,j) (i+1,j+1), and 2c + 2 above it, (i,j) (i+1,j+1) (i,j+1).
// Neighbour column k lies across the edge from vertex k to vertex k mod 3 + 1.
// Every flag is -1 and every surface 0. The arrays count from 1; entry 0 is
// unused. fillBundle copies it into the paged or the flat layout.
#include <array>
#include <cstdint>
#include <functional>
#include <vector>

#include "FlatArray.h"
#include "PagedArray.h"

namespace kvr::test {

struct GridTriangleModel {
    int nx = 0, ny = 0;
    std::vector<double> X{0}, Y{0}, Z{0};
    std::vector<std::array<int32_t, 3>> tri{{0, 0, 0}}, adj{{0, 0, 0}};
    std::vector<int16_t> con{0};

    int32_t numPts() const { return static_cast<int32_t>(X.size()) - 1; }
    int32_t numTri() const { return static_cast<int32_t>(tri.size()) - 1; }
    int32_t point(int i, int j) const { return 1 + i + (nx + 1) * j; }
    int32_t lower(int i, int j) const { return 2 * (i + nx * j) + 1; }
    int32_t upper(int i, int j) const { return 2 * (i + nx * j) + 2; }
};

inline GridTriangleModel gridTriangleModel(int nx, int ny, double spacing, double e0, double n0,
                                           const std::function<double(int, int)>& level) {
    GridTriangleModel g;
    g.nx = nx;
    g.ny = ny;
    for (int j = 0; j <= ny; ++j)
        for (int i = 0; i <= nx; ++i) {
            g.X.push_back(e0 + i * spacing);
            g.Y.push_back(n0 + j * spacing);
            g.Z.push_back(level(i, j));
        }
    for (int j = 0; j < ny; ++j)
        for (int i = 0; i < nx; ++i) {
            g.tri.push_back({g.point(i, j), g.point(i + 1, j), g.point(i + 1, j + 1)});
            g.adj.push_back({j > 0 ? g.upper(i, j - 1) : 0, i + 1 < nx ? g.upper(i + 1, j) : 0, g.upper(i, j)});
            g.tri.push_back({g.point(i, j), g.point(i + 1, j + 1), g.point(i, j + 1)});
            g.adj.push_back({g.lower(i, j), j + 1 < ny ? g.lower(i, j + 1) : 0, i > 0 ? g.lower(i - 1, j) : 0});
            g.con.push_back(-1);
            g.con.push_back(-1);
        }
    return g;
}

template <class T>
void sizeTo(PagedArray<T>& a, int32_t n) { a.redim(pageOf(n)); }
template <class T>
void sizeTo(PagedArray3<T>& a, int32_t n) { a.redim(pageOf(n)); }
template <class T>
void sizeTo(FlatArray<T>& a, int32_t n) { a.redim(n); }
template <class T>
void sizeTo(FlatArray3<T>& a, int32_t n) { a.redim(n); }

// Copies the model into a bundle with members X, Y, Z, NumPts, EdTri, EdAdj,
// EdCon, EdLayers and NumTri, in either layout.
template <class Bundle>
void fillBundle(const GridTriangleModel& g, Bundle& m) {
    m.NumPts = g.numPts();
    m.NumTri = g.numTri();
    sizeTo(m.X, m.NumPts);
    sizeTo(m.Y, m.NumPts);
    sizeTo(m.Z, m.NumPts);
    sizeTo(m.EdTri, m.NumTri);
    sizeTo(m.EdAdj, m.NumTri);
    sizeTo(m.EdCon, m.NumTri);
    sizeTo(m.EdLayers, m.NumTri);
    for (int32_t n = 1; n <= m.NumPts; ++n) {
        m.X.at(n) = g.X[n];
        m.Y.at(n) = g.Y[n];
        m.Z.at(n) = g.Z[n];
    }
    for (int32_t t = 1; t <= m.NumTri; ++t) {
        for (int c = 1; c <= 3; ++c) {
            m.EdTri.at(t, c) = g.tri[t][c - 1];
            m.EdAdj.at(t, c) = g.adj[t][c - 1];
        }
        m.EdCon.at(t) = g.con[t];
    }
}

// The two layouts, for suites that do not see the model bundles.
struct PagedModel {
    PagedArray<double> X, Y, Z;
    int32_t NumPts = 0;
    PagedArray3<int32_t> EdTri, EdAdj;
    PagedArray<int16_t> EdCon, EdLayers;
    int32_t NumTri = 0;
};
struct FlatModel {
    FlatArray<double> X, Y, Z;
    int32_t NumPts = 0;
    FlatArray3<int32_t> EdTri, EdAdj;
    FlatArray<int16_t> EdCon, EdLayers;
    int32_t NumTri = 0;
};

// The level at (x, y) on the plane through three points, by barycentric
// weights: the expected answer of the level queries.
inline double planeThrough(double x1, double y1, double z1, double x2, double y2, double z2, double x3, double y3,
                           double z3, double x, double y) {
    const double d = (y2 - y3) * (x1 - x3) + (x3 - x2) * (y1 - y3);
    const double a = ((y2 - y3) * (x - x3) + (x3 - x2) * (y - y3)) / d;
    const double b = ((y3 - y1) * (x - x3) + (x1 - x3) * (y - y3)) / d;
    return a * z1 + b * z2 + (1 - a - b) * z3;
}

}  // namespace kvr::test
