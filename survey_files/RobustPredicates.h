#pragma once
// Exact signs of the two plane tests the triangulation decides by: the turn of
// three points and the position of a point against the circle through three
// others. A floating-point evaluation answers when its error bound allows;
// otherwise the determinant is evaluated exactly with expansion arithmetic, so
// that large and cocircular inputs always get consistent answers.
namespace kvr::robust {

// +1 when a, b, c turn anticlockwise (X east, Y north), -1 clockwise, 0 collinear.
int orient2d(double ax, double ay, double bx, double by, double cx, double cy);

// +1 when d lies inside the circle through a, b, c taken anticlockwise, -1
// outside, 0 on it. For a clockwise a, b, c the sign is reversed.
int incircle(double ax, double ay, double bx, double by, double cx, double cy, double dx, double dy);

}  // namespace kvr::robust
