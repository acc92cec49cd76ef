#pragma once
// Searches over flat point arrays.
#include <cstdint>

#include "FlatArray.h"

namespace search {

// The number of the point nearest to (x, y) among points 1 to count, in
// result; true when a point was chosen. The search stops at the first point
// within 0.0005; among equally near points the lowest number wins; with
// needsLevel true a point whose level is -999 is never chosen. Count 0 gives
// false and result 0. Failures go to the error reporter ("Finding Nearest
// Point").
int16_t findNearestPoint(double x, double y, const kvr::FlatArray<double>& X, const kvr::FlatArray<double>& Y,
                         const kvr::FlatArray<double>& Z, int32_t count, int16_t needsLevel, int32_t& result);

// The foot of the perpendicular from (px, py) to the line through (x1, y1)
// and (x2, y2).
void footOfPerpendicular(double x1, double y1, double x2, double y2, double px, double py, double& footX,
                         double& footY);

}  // namespace search
