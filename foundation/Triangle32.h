#pragma once
// Finding the triangle that holds a plan position in a model kept in the
// flat layout, by walking across neighbouring triangles.
#include <cstdint>

#include "FlatArray.h"

namespace Triangle32 {

// The triangle that holds (x, y). tri is where the walk starts (0, a negative
// number or one above NumTri start at NumTri) and receives the triangle found,
// or 0 when the position lies outside the model (or NumTri is 0, or x or y is
// not a finite number). edge receives the edge (1 to 3) whose line the
// position lies on, 0 when none was met.
//
// A position on an edge of a triangle whose flag (EdCon) is not -1 is looked
// for around the vertex it lies on, in a triangle that takes part in level
// queries. A walk that takes more steps than there are triangles (corrupt
// neighbours) gives way to a scan from the last triangle down. Neighbour
// numbers outside 1 to NumTri count as no neighbour.
void walkToTriangle(double x, double y, const kvr::FlatArray<double>& X, const kvr::FlatArray<double>& Y,
                    const kvr::FlatArray3<int32_t>& EdTri, const kvr::FlatArray3<int32_t>& EdAdj,
                    const kvr::FlatArray<int16_t>& EdCon, int32_t NumTri, int32_t& tri, int16_t& edge);

}  // namespace Triangle32
