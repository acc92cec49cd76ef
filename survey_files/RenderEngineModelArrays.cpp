#include "RenderEngineModelArrays.h"

#include <algorithm>
#include <cmath>
#include <initializer_list>

#include "DTM_TRIANGLE.h"
#include "RtError.h"
#include "SectionTris32.h"
#include "Triangle32.h"
#include "TrianglePlanGrid.h"

namespace RenderEngine {

namespace {

using kvr::FlatTriangleModelArrays;
using kvr::TriangleModelArrays;

void sizeFor(TriangleModelArrays& m) {
    const int32_t pointPage = kvr::pageOf(m.NumPts), triPage = kvr::pageOf(m.NumTri);
    m.X.redim(pointPage);
    m.Y.redim(pointPage);
    m.Z.redim(pointPage);
    m.EdTri.redim(triPage);
    m.EdAdj.redim(triPage);
    m.EdCon.redim(triPage);
    m.EdLayers.redim(triPage);
}

void sizeFor(FlatTriangleModelArrays& m) {
    m.X.redim(m.NumPts);
    m.Y.redim(m.NumPts);
    m.Z.redim(m.NumPts);
    m.EdTri.redim(m.NumTri);
    m.EdAdj.redim(m.NumTri);
    m.EdCon.redim(m.NumTri);
    m.EdLayers.redim(m.NumTri);
}

template <class Src, class Dst>
void copy(const Src& src, Dst& dst) {
    const int32_t numPts = std::max(src.NumPts, 0), numTri = std::max(src.NumTri, 0);
    // Reading the last element of each source array first makes a short
    // source fail before the destination is touched.
    for (const auto* a : {&src.X, &src.Y, &src.Z}) (void)a->at(numPts);
    for (const auto* a : {&src.EdTri, &src.EdAdj}) (void)a->at(numTri, 3);
    for (const auto* a : {&src.EdCon, &src.EdLayers}) (void)a->at(numTri);

    dst.NumPts = src.NumPts;
    dst.NumTri = src.NumTri;
    sizeFor(dst);
    // Element n of a one-value array is entry n of its storage in both layouts.
    std::copy_n(src.X.data() + 1, numPts, dst.X.data() + 1);
    std::copy_n(src.Y.data() + 1, numPts, dst.Y.data() + 1);
    std::copy_n(src.Z.data() + 1, numPts, dst.Z.data() + 1);
    std::copy_n(src.EdCon.data() + 1, numTri, dst.EdCon.data() + 1);
    std::copy_n(src.EdLayers.data() + 1, numTri, dst.EdLayers.data() + 1);
    for (int32_t t = 1; t <= numTri; ++t)
        for (int c = 1; c <= 3; ++c) {
            dst.EdTri(t, c) = src.EdTri(t, c);
            dst.EdAdj(t, c) = src.EdAdj(t, c);
        }
}

}  // namespace

void CopyModelArrays(const ModelArraysRef& source, const ModelArraysRef& destination, int16_t sourceIsPaged,
                     int16_t destinationIsPaged) {
    if ((sourceIsPaged != 0) != (source.index() == 0) || (destinationIsPaged != 0) != (destination.index() == 0))
        kvr::rt::raise(kvr::rt::TypeMismatch);
    std::visit([](const auto& src, const auto& dst) { copy(src.get(), dst.get()); }, source, destination);
}

namespace {

double levelAt(double x, double y, const kvr::PagedArray3<int32_t>& EdTri, const kvr::PagedArray3<int32_t>& EdAdj,
               const kvr::PagedArray<int16_t>& EdCon, int32_t NumTri, const kvr::PagedArray<double>& X,
               const kvr::PagedArray<double>& Y, const kvr::PagedArray<double>& Z, int32_t& tri,
               const kvr::TrianglePlanGrid* grid) {
    // The walk usually ends in the triangle it starts at or next to it: the
    // flag and the levels it will need are asked for while it reads the
    // corners (a hint only).
    if (tri >= 1 && tri < EdTri.capacity() && tri < EdCon.capacity()) {
        __builtin_prefetch(&EdCon[tri]);
        for (int k = 1; k <= 3; ++k) {
            const int32_t v = EdTri(tri, k);
            if (v >= 1 && v < Z.capacity()) __builtin_prefetch(&Z[v]);
        }
    }
    DTM_TRIANGLE::findTri2(x, y, X, Y, EdTri, EdAdj, NumTri, tri, grid);
    if (tri >= 1 && EdCon.at(tri) != 0) {
        double level = kvr::NoLevel;
        if (DTM_TRIANGLE::CalcLevelFromModel(tri, X, Y, Z, EdTri, x, y, level)) return level;
    }
    return kvr::NoLevel;
}

}  // namespace

double GetLevelAtPoint(double x, double y, const kvr::PagedArray3<int32_t>& EdTri,
                       const kvr::PagedArray3<int32_t>& EdAdj, const kvr::PagedArray<int16_t>& EdCon, int32_t NumTri,
                       const kvr::PagedArray<double>& X, const kvr::PagedArray<double>& Y,
                       const kvr::PagedArray<double>& Z, int32_t& tri) {
    return levelAt(x, y, EdTri, EdAdj, EdCon, NumTri, X, Y, Z, tri, nullptr);
}

double GetLevelAtPoint(double x, double y, const kvr::TriangleModelArrays& m, int32_t& tri) {
    return GetLevelAtPoint(x, y, m.EdTri, m.EdAdj, m.EdCon, m.NumTri, m.X, m.Y, m.Z, tri);
}

double GetLevelAtPoint(double x, double y, const kvr::PagedArray3<int32_t>& EdTri,
                       const kvr::PagedArray3<int32_t>& EdAdj, const kvr::PagedArray<int16_t>& EdCon, int32_t NumTri,
                       const kvr::PagedArray<double>& X, const kvr::PagedArray<double>& Y,
                       const kvr::PagedArray<double>& Z, int32_t& tri, const kvr::TrianglePlanGrid& grid) {
    return levelAt(x, y, EdTri, EdAdj, EdCon, NumTri, X, Y, Z, tri, &grid);
}

double GetLevelAtPoint(double x, double y, const kvr::TriangleModelArrays& m, int32_t& tri,
                       const kvr::TrianglePlanGrid& grid) {
    return GetLevelAtPoint(x, y, m.EdTri, m.EdAdj, m.EdCon, m.NumTri, m.X, m.Y, m.Z, tri, grid);
}

double GetLevelAtPoint32(double x, double y, const kvr::FlatArray3<int32_t>& EdTri,
                         const kvr::FlatArray3<int32_t>& EdAdj, const kvr::FlatArray<int16_t>& EdCon, int32_t NumTri,
                         const kvr::FlatArray<double>& X, const kvr::FlatArray<double>& Y,
                         const kvr::FlatArray<double>& Z, int32_t& tri) {
    int16_t edge = 0;
    Triangle32::walkToTriangle(x, y, X, Y, EdTri, EdAdj, EdCon, NumTri, tri, edge);
    if (tri >= 1 && EdCon.at(tri) != 0) {
        double level = kvr::NoLevel;
        if (SectionTris32::interpolateTriangleLevel(tri, X, Y, Z, EdTri, x, y, level) && std::isfinite(level))
            return level;
    }
    return kvr::NoLevel;
}

double GetLevelAtPoint32(double x, double y, const kvr::FlatTriangleModelArrays& m, int32_t& tri) {
    return GetLevelAtPoint32(x, y, m.EdTri, m.EdAdj, m.EdCon, m.NumTri, m.X, m.Y, m.Z, tri);
}

}  // namespace RenderEngine
