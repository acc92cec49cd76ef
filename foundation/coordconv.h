#pragma once
// Paged to flat coordinates (the former coordconv library).
#include <cstdint>

#include "FlatArray.h"
#include "PagedArray.h"

namespace coordconv {

// Copies element n of the paged X, Y and Z into element n of the flat
// arrays, for n = 0 to count. The caller sizes the flat arrays (0 to count);
// an array too small for the count raises subscript error 9 before anything
// is copied.
void CONVERTCOORDSTO32BIT(const kvr::PagedArray<double>& pagedX, const kvr::PagedArray<double>& pagedY,
                          const kvr::PagedArray<double>& pagedZ, kvr::FlatArray<double>& flatX,
                          kvr::FlatArray<double>& flatY, kvr::FlatArray<double>& flatZ, int32_t count);

}  // namespace coordconv
