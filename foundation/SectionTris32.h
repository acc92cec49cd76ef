#pragma once
// The level of a plan position on a triangle's plane, over the flat layout.
#include <cstdint>

#include "FlatArray.h"

namespace SectionTris32 {

// The level at (x, y) on the plane through the triangle's three vertices;
// always true (-1). A triangle that repeats a vertex number gives the level
// of its vertex 1. Offsets along and across the base are taken as distances,
// without sign, so the level is exact inside the triangle; a zero base or
// height counts as 0.00001.
int16_t interpolateTriangleLevel(int32_t tri, const kvr::FlatArray<double>& X, const kvr::FlatArray<double>& Y,
                                 const kvr::FlatArray<double>& Z, const kvr::FlatArray3<int32_t>& EdTri, double x,
                                 double y, double& level);

// The same computation on three vertices given by their coordinates
// (shared with the level queries over the paged layout).
double planeLevel(double xa, double ya, double za, double xb, double yb, double zb, double xc, double yc, double zc,
                  double x, double y);

}  // namespace SectionTris32
