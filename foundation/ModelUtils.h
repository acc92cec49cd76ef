#pragma once
// Searches over paged point arrays, and the hook the background model calls
// after reading a model's CAD data files.
#include <cstdint>

#include "PagedArray.h"

namespace ModelUtils {

// search::findNearestPoint over paged arrays.
int16_t findNearestModelPoint(double x, double y, const kvr::PagedArray<double>& X, const kvr::PagedArray<double>& Y,
                              const kvr::PagedArray<double>& Z, int32_t count, int16_t needsLevel, int32_t& result);

// Receives the CAD data arrays of a background model once read; nothing uses
// them here, so it does nothing.
template <class... Values>
void handleCadDataLoaded(Values&...) {}

}  // namespace ModelUtils
