#pragma once
// Chaining the vertices of one line so that a vertex coded with a link is
// followed by the vertex standing on the point it leads to. Vertices are
// compared by PointNumber (the point a vertex stands on) and Link (the point
// it leads to; 0 for none).
#include <cstdint>

#include "FeatureItems.h"

namespace feature_Render {

// Moves the vertices of a..b without a link behind those with one, each part
// keeping its order (nothing moves unless both parts exist); `unlinked`
// receives the number without a link.
void PartitionLinkedVertices(kvr::PagedArray<LineFeatureItem>& items, int32_t a, int32_t b, int32_t& unlinked);

// Reorders a..b (swapped when b < a): linked vertices first, each followed by
// the nearest later vertex standing on its link, cut into runs that follow
// each other, the runs reversed and joined where a run's first vertex leads
// to the previous run's last point; the unlinked vertices end the range.
void ChainLineVertices(kvr::PagedArray<LineFeatureItem>& items, int32_t a, int32_t b);

}  // namespace feature_Render
