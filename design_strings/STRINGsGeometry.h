#pragma once
// Geometry of the horizontal alignment of a string in the table: the point,
// bearing and radius at a chainage on one element, the element holding a
// chainage, the point of a chainage and offset, the chainage and offset of a
// point against one element, and along/offset from a straight line.
//
// Records 1..n-1 of a slot are elements, record n the end of the string.
// Bearings are radians clockwise from north; offsets are positive to the
// right; a positive radius turns clockwise. Chainages and offsets are ground
// lengths: plan distances are ground lengths times the string scale factor.
#include <cstdint>

namespace STRINGs {

// The infinite radius of a result.
inline constexpr double InfiniteRadius = 1e38;

// Point, tangent bearing and signed radius at the chainage, from the
// element's formulas (extrapolated beyond its ends). ok false, outputs
// untouched, for a slot not in use or element 0.
void pointOnStringElement(double chainage, int32_t element, int slot, double& easting, double& northing,
                          double& bearing, double& radius, bool& ok);

// Chainage and offset of the point against the one element given. within is
// true when the chainage lies in the element (and a transition search
// converged); radius is written for a transition only.
void chainageOffsetFromString(int slot, double easting, double northing, int32_t element, double& chainage,
                              double& offset, double& radius, int32_t& elementOut, bool& within);

// The element holding the chainage; 0 outside the string.
int32_t elementAtChainage(double chainage, int slot);

// The point at the chainage and offset and the string's bearing there. ok
// false (outputs untouched) outside the string; with warn the user is told.
void coordsFromChainageOffset(double chainage, double offset, int slot, double& easting, double& northing, bool& ok,
                              bool warn, double& bearing);

// Distance along and offset of the point from the line from the start point
// on the bearing; 0 and 0 within 0.001 (plan) of the start.
void distanceAlongAndOffset(double startE, double startN, double bearing, double easting, double northing,
                            double& along, double& offset);

// The element of a point: the first element whose chainageOffsetFromString
// gives within; 0 when none does.
int32_t elementOfPoint(int slot, double easting, double northing, double& chainage, double& offset);

}  // namespace STRINGs
