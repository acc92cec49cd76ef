#pragma once
// The arc through three points of an imported road alignment.
#include <cstdint>

namespace INTRI {

// The arc through the three points, travelled from point 1 through point 2.
// The radius is signed: positive when the arc turns clockwise from point 1 to
// point 2, negative anticlockwise. The tangent bearing is the direction of
// travel at point 2 (bearing from the centre to point 2 plus or minus pi/2,
// not brought back into 0 to 2 pi). Collinear points give the radius 1e20 and
// the bearing from point 1 to point 2, leaving the centre untouched.
void calcArcThroughPoints(double x1, double y1, double x2, double y2, double x3, double y3, double& radius,
                          double& centreX, double& centreY, double& tangentBearing);

}  // namespace INTRI
