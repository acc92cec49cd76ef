#pragma once
// Transition spirals of imported road alignments, and angles in the units
// that exchange files use.
#include <cstdint>

namespace sectlin2 {

// Replaces the start of a transition by the spiral's origin (where its radius
// is infinite), from the two ends of the transition. Radii carry the turning
// sense in their sign (positive clockwise); 0 or more than 999999 in size is a
// straight. The spiral is a clothoid (radius x length = A^2); spiralParameter
// receives A^2. Equal radii at both ends change nothing. When the parameter
// exceeds 0.001 and the start radius is 0 or above 9999999.999, the start
// radius becomes 9999999.9989. The option flag is passed as false; it is not
// used.
void calcTransitionSpiral(double& startChainage, double& startE, double& startN, double& startBearing,
                          double& startRadius, double& spiralParameter, double endChainage, double endE, double endN,
                          double endBearing, double endRadius, int16_t option);

// An angle in radians from one of four units: 0 packed degrees, minutes and
// seconds (DDDMMSS.s), 2 grads, 3 degrees, any other radians.
double angleToRadians(double angle, int16_t unit);

}  // namespace sectlin2
