#pragma once
// Yes-or-no tests on plane points: the circumcircle and convexity tests that
// decide a diagonal swap in the triangulation, the turn between two bearings,
// and the point-in-polygon tests of the volume code. Results are 16-bit
// truth values, -1 true and 0 false.
#include <cstdint>

#include "BoundedArray.h"

namespace MATHLIB3 {

// P lies strictly inside the circle through points 1, 2 and 3, or the three
// points are exactly collinear (so the triangulation swaps such a diagonal).
// A point on the circle is not inside; there is no tolerance.
int16_t isInCircumcircle(double x1, double y1, double x2, double y2, double x3, double y3, double xp, double yp);
// The angles at B (from arm BA to arm BC) and at D (from arm DC to arm DA),
// measured anticlockwise, both exceed pi: for corners handed over
// anticlockwise, the quadrilateral ABCD is convex at B and D.
int16_t bothAnglesReflex(double xa, double ya, double xb, double yb, double xc, double yc, double xd, double yd);
// The shorter way from bearing a to bearing b turns clockwise (a half turn
// forwards counts as clockwise, a half turn backwards does not).
int16_t isClockwiseTurn(double a, double b);
// P inside the polygon by the crossing rule. The polygon is indexed
// (component, vertex): component 1 is x and 2 is y, vertices 1 to
// vertexCount, the closing edge implied. With useBox true a P outside the box
// (boundary excluded from "outside") is false at once. A vertex level with P
// counts as below it, so of the square (0,0)-(10,10) the corner (0,0) is
// inside and (10,10) is not. Fewer than 2 vertices give false.
int16_t isPointInPolygon(const kvr::BoundedArray2<double>& polygon, int32_t vertexCount, int16_t useBox, double minX,
                         double minY, double maxX, double maxY, double xp, double yp);
// As isPointInPolygon, and also true when P coincides exactly with a vertex.
int16_t isPointInPolygonInclusive(const kvr::BoundedArray2<double>& polygon, int32_t vertexCount, int16_t useBox,
                                  double minX, double minY, double maxX, double maxY, double xp, double yp);

}  // namespace MATHLIB3
