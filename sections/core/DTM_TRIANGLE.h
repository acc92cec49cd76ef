#pragma once
// Point questions over one triangulated model in the paged layout: which
// triangle holds a plan point, the level of a triangle's plane at a point,
// the level along a line between two levelled points, and which side of a
// triangle faces a given neighbour.
//
// Side s of a triangle runs from its vertex s to its vertex s mod 3 + 1; a
// neighbour entry of 0 means the side lies on the model boundary. The usual
// pairing for a level at a point is findTri2, then CalcLevelFromModel when the
// triangle found is above 0 and its flag is non-zero; otherwise -999.
#include <cstdint>

#include "PagedArray.h"

namespace kvr {
class TrianglePlanGrid;
}

namespace DTM_TRIANGLE {

// The triangle that holds (px, py), walking from triangle to triangle from
// T (0 or above the count: from the last triangle), left in T; 0 when none
// holds it. A negative T gives 0 without searching; so do a count below 1 and
// an x or y that is not a finite number. Neighbour entries below 0 or above
// the count count as 0. A walk that cannot go on (it meets a side on the
// boundary, or a neighbour link that does not lead back, before the point; a
// triangle with a vertex number below 1 or beyond the last page of X; more
// steps than there are triangles, neighbours that lead in a circle) gives way
// to a search that does not use the neighbours: from the last triangle down,
// the first triangle that holds the point inside or on its boundary (within
// 0.0001), skipping defective ones; 0 when none does. So a point in any part
// of a model of several parts, or behind a faulty link, is found. Failures go
// to the error reporter ("findTri2"); on leaving, T keeps the value it had.
void findTri2(double px, double py, const kvr::PagedArray<double>& X, const kvr::PagedArray<double>& Y,
              const kvr::PagedArray3<int32_t>& EdTri, const kvr::PagedArray3<int32_t>& EdAdj, int32_t NumTri,
              int32_t& T);

// The same over a plan grid of the network (ignored when made for another
// count of triangles): a walk with no start given (T 0 or above the count)
// starts at the triangle the grid names near the point, and none holds a
// point near no triangle's box; the search that follows a walk that cannot go
// on asks only the triangles the grid names near the point. The answer is
// the same triangle wherever the point lies within one triangle.
void findTri2(double px, double py, const kvr::PagedArray<double>& X, const kvr::PagedArray<double>& Y,
              const kvr::PagedArray3<int32_t>& EdTri, const kvr::PagedArray3<int32_t>& EdAdj, int32_t NumTri,
              int32_t& T, const kvr::TrianglePlanGrid* grid);

// The level at (px, py) on the plane through triangle T's vertices, using
// unsigned distances along and across the side opposite the first vertex
// (exact inside the triangle and on it). True with the level written; false
// (level untouched) when a vertex number is below 1 or beyond the last page of
// X, when px or py is not finite, or when the level comes out not finite. A
// triangle that repeats a vertex number gives the level of its first vertex.
// Failures go to the error reporter ("CalcLevelFromModel"), leaving gives false.
int16_t CalcLevelFromModel(int32_t T, const kvr::PagedArray<double>& X, const kvr::PagedArray<double>& Y,
                           const kvr::PagedArray<double>& Z, const kvr::PagedArray3<int32_t>& EdTri, double px,
                           double py, double& level);

// The level at the plan distance of (px, py) from the first point, along the
// gradient from the first levelled point to the second (the distance is
// unsigned). Two ends at one plan position give the first end's level.
void interpolateLevelAlongLine(double x1, double y1, double z1, double x2, double y2, double z2, double px,
                               double py, double& level);

// The side (1 to 3) of T whose neighbour is N: the first that holds N, or 3
// when none does, with notFound then true (-1). notFound starts false; T = 0
// returns at once, leaving side as it was.
void findNeighbourSide(const kvr::PagedArray3<int32_t>& EdAdj, int32_t T, int32_t N, int16_t& side,
                       int16_t& notFound);

}  // namespace DTM_TRIANGLE
