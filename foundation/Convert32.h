#pragma once
// Copies of the triangle arrays between the flat and the paged layout.
#include <cstdint>

#include "FlatArray.h"
#include "PagedArray.h"

namespace kvr {
// The triangle count that pageTriangleArrays sizes its output for; the
// importers set it just before they call it.
extern int32_t PagedTriangleCount;
}  // namespace kvr

namespace Convert32 {

// Re-dimensions the paged arrays (discarding their contents) to the page that
// PagedTriangleCount needs and copies elements 0 to NumTri into them; the
// surfaces only when copySurfaces is true. An element beyond the arrays
// raises subscript error 9, leaving what was copied so far.
void pageTriangleArrays(const kvr::FlatArray3<int32_t>& EdTri, const kvr::FlatArray3<int32_t>& EdAdj,
                        const kvr::FlatArray<int16_t>& EdCon, const kvr::FlatArray<int16_t>& EdLayers,
                        kvr::PagedArray3<int32_t>& pagedEdTri, kvr::PagedArray3<int32_t>& pagedEdAdj,
                        kvr::PagedArray<int16_t>& pagedEdCon, kvr::PagedArray<int16_t>& pagedEdLayers,
                        int32_t NumTri, int16_t copySurfaces);

// Re-dimensions the flat arrays to (0 to NumTri) and copies elements 0 to
// NumTri from the paged ones; the surfaces only when copySurfaces is true.
// A failure on the way ends the copy silently, leaving what was copied.
void flattenPagedArrays(const kvr::PagedArray3<int32_t>& pagedEdTri, const kvr::PagedArray3<int32_t>& pagedEdAdj,
                        const kvr::PagedArray<int16_t>& pagedEdCon, const kvr::PagedArray<int16_t>& pagedEdLayers,
                        kvr::FlatArray3<int32_t>& EdTri, kvr::FlatArray3<int32_t>& EdAdj,
                        kvr::FlatArray<int16_t>& EdCon, kvr::FlatArray<int16_t>& EdLayers, int32_t NumTri,
                        int16_t copySurfaces);

}  // namespace Convert32
