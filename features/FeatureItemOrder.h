#pragma once
// Putting the items of a build in the order the 3D model makes its objects
// from: point items sorted by definition and grouped, line items grouped so
// that the vertices of one line follow each other. All three are stable.
#include <cstdint>

#include "FeatureItems.h"

namespace feature_Render {

// Stable counting sort of items low..high (swapped when low > high) by
// DefIndex. Nothing moves when every item has the same DefIndex. Errors go to
// the caller.
void SortFeatureItems(kvr::PagedArray<PointFeatureItem>& items, int32_t low, int32_t high);

// Groups items 1..count by the key "DefIndex (or LineDefIndex when DefIndex is
// not above 0)|StringNo|Suffix" (letter case ignored): groups in the order of
// their first member, members in their order. Errors are reported under
// "Grouping point features".
void GroupPointFeatures(kvr::PagedArray<PointFeatureItem>& items, int32_t count);

// The same for line items, keyed "DefIndex|StringNo|Suffix"; errors under
// "Grouping line features".
void GroupLineFeatures(kvr::PagedArray<LineFeatureItem>& items, int32_t count);

}  // namespace feature_Render
