#pragma once
// The cut of one model along a design string: the points where the string's
// line crosses the model's triangle sides, with their levels, in order along
// the string. The sections subsystem, which lies above the model, registers
// the cut at start-up; until then (and after a program state reset) a model
// has no cut and every section of it is empty.
#include <cstdint>
#include <functional>

#include "PagedArray.h"

namespace ModelLongSection {

// Fills hits 1 to numHits of secX, secY, secZ (created by the caller with
// page 0; grown by whole pages) along the string in slot `stringnum`, over
// the model's points (survey coordinates), triangle vertices, neighbours,
// flags (non-zero: the triangle takes part in sections) and counts.
using Cutter = std::function<void(
    int stringnum, const kvr::PagedArray<double>& X, const kvr::PagedArray<double>& Y,
    const kvr::PagedArray<double>& Z, const kvr::PagedArray3<int32_t>& triangleVertices,
    const kvr::PagedArray3<int32_t>& triangleNeighbours, const kvr::PagedArray<int16_t>& triangleFlags,
    int32_t pointCount, int32_t triangleCount, kvr::PagedArray<double>& secX, kvr::PagedArray<double>& secY,
    kvr::PagedArray<double>& secZ, int32_t& numHits)>;

void setCutter(Cutter cutter);
const Cutter& cutter();

}  // namespace ModelLongSection
