#pragma once
// The section of a triangulated model along a design string, as a model's
// section takes it (the section line of a 3D view is one such string): the
// long section of the string through the model's arrays, its hits written to
// paged coordinate arrays from 1.
#include <cstdint>

#include "PagedArray.h"

namespace ModelStringSection {

// Fills hits 1 to numHits of secX, secY, secZ (grown by whole pages) along
// slot `stringnum`; a negative slot or one with fewer than two rows gives none.
// The model: points (survey coordinates), triangle vertices, neighbours and
// flags (non-zero: the triangle takes part in sections), and the counts.
void longSection(int stringnum, const kvr::PagedArray<double>& X, const kvr::PagedArray<double>& Y,
                 const kvr::PagedArray<double>& Z, const kvr::PagedArray3<int32_t>& triangleVertices,
                 const kvr::PagedArray3<int32_t>& triangleNeighbours, const kvr::PagedArray<int16_t>& triangleFlags,
                 int32_t pointCount, int32_t triangleCount, kvr::PagedArray<double>& secX,
                 kvr::PagedArray<double>& secY, kvr::PagedArray<double>& secZ, int32_t& numHits);

}  // namespace ModelStringSection
