#pragma once
// Operations on whole model bundles: the copy between the paged and the flat
// layout, and the level at a plan point over either layout.
#include <cstdint>
#include <functional>
#include <variant>

#include "FlatTriangleModelArrays.h"
#include "TriangleModelArrays.h"

namespace kvr {
class TrianglePlanGrid;
}

namespace RenderEngine {

// A bundle in either layout.
using ModelArraysRef =
    std::variant<std::reference_wrapper<kvr::TriangleModelArrays>, std::reference_wrapper<kvr::FlatTriangleModelArrays>>;

// Copies the points (x, y, z) and triangles (vertices, neighbours, flag,
// surface) of the source into the destination, in whichever layout each is
// kept: sourceIsPaged and destinationIsPaged (true -1) say which, and must
// match the bundles given (otherwise error 13, nothing changed). The
// destination's counts become the source's and its arrays are re-dimensioned
// once, discarding their contents (paged: whole pages for the counts; flat:
// 0 to the count). Labels are not copied. A source array shorter than its
// count raises subscript error 9.
void CopyModelArrays(const ModelArraysRef& source, const ModelArraysRef& destination, int16_t sourceIsPaged,
                     int16_t destinationIsPaged);

// The level at (x, y) of the triangle that holds it, found by walking from
// the triangle given in tri (0, or one above NumTri, starts at NumTri); the
// triangle found is left in tri (0 when none). -999 outside every triangle,
// in a triangle whose flag is 0, or when the level cannot be computed.
double GetLevelAtPoint(double x, double y, const kvr::PagedArray3<int32_t>& EdTri,
                       const kvr::PagedArray3<int32_t>& EdAdj, const kvr::PagedArray<int16_t>& EdCon, int32_t NumTri,
                       const kvr::PagedArray<double>& X, const kvr::PagedArray<double>& Y,
                       const kvr::PagedArray<double>& Z, int32_t& tri);
// The same over a bundle.
double GetLevelAtPoint(double x, double y, const kvr::TriangleModelArrays& model, int32_t& tri);
// The same walking over the network's plan grid (DTM_TRIANGLE::findTri2 with
// a grid): with no start given it starts near the point, and a point the walk
// cannot reach costs a look at the triangles near it, not at every triangle.
double GetLevelAtPoint(double x, double y, const kvr::PagedArray3<int32_t>& EdTri,
                       const kvr::PagedArray3<int32_t>& EdAdj, const kvr::PagedArray<int16_t>& EdCon, int32_t NumTri,
                       const kvr::PagedArray<double>& X, const kvr::PagedArray<double>& Y,
                       const kvr::PagedArray<double>& Z, int32_t& tri, const kvr::TrianglePlanGrid& grid);
double GetLevelAtPoint(double x, double y, const kvr::TriangleModelArrays& model, int32_t& tri,
                       const kvr::TrianglePlanGrid& grid);

// GetLevelAtPoint over the flat layout (the walk there also looks around a
// vertex for a triangle that takes part in level queries).
double GetLevelAtPoint32(double x, double y, const kvr::FlatArray3<int32_t>& EdTri,
                         const kvr::FlatArray3<int32_t>& EdAdj, const kvr::FlatArray<int16_t>& EdCon, int32_t NumTri,
                         const kvr::FlatArray<double>& X, const kvr::FlatArray<double>& Y,
                         const kvr::FlatArray<double>& Z, int32_t& tri);
double GetLevelAtPoint32(double x, double y, const kvr::FlatTriangleModelArrays& model, int32_t& tri);

}  // namespace RenderEngine
