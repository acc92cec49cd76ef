#pragma once
// Small helpers of the plan drawings that lower subsystems share.
#include <cstdint>

#include "PagedArray.h"

namespace Dummys {

// True when point n of a paged level array has a level: its value is not
// within 0.0001 of -999. A value that is not a finite number is no level
// either. A point number beyond the array raises subscript error 9.
bool isLevelKnown(const kvr::PagedArray<double>& Z, int32_t n);

}  // namespace Dummys
