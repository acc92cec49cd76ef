#pragma once
// The section of a triangulated model along a design string made of straight
// elements, as a model's section takes it (the section line of a 3D view is
// one such string): for every element the crossings of its line with the
// triangle sides in order along it, with the start point of the first
// element and the end point of the last where they lie on a flagged
// triangle. Arcs and transitions are not followed here: such an element adds
// no crossings (the long-section driver walks them).
#include <cstdint>

#include "PagedArray.h"

namespace StraightStringSection {

// Fills hits 1 to numHits of secX, secY, secZ (grown by whole pages) along
// slot `stringnum`; a negative slot or one with fewer than two rows gives none.
// The model: points (survey coordinates), triangle vertices, neighbours and
// flags (non-zero: the triangle takes part in sections), and the counts.
void longSection(int stringnum, const kvr::PagedArray<double>& X, const kvr::PagedArray<double>& Y,
                 const kvr::PagedArray<double>& Z, const kvr::PagedArray3<int32_t>& triangleVertices,
                 const kvr::PagedArray3<int32_t>& triangleNeighbours, const kvr::PagedArray<int16_t>& triangleFlags,
                 int32_t pointCount, int32_t triangleCount, kvr::PagedArray<double>& secX,
                 kvr::PagedArray<double>& secY, kvr::PagedArray<double>& secZ, int32_t& numHits);

}  // namespace StraightStringSection
