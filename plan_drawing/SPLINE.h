#pragma once
// Smooth plan curves through a run of points: a parametric cubic spline in
// plan with relaxed ends, each segment's parameter running over its chord
// length; levels vary linearly along a segment and further values are
// carried from the segment's first point. Points are rows of columns: x, y,
// level, then further values.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "FeatureSymbols.h"

namespace SPLINE {

using Rows = std::vector<std::vector<double>>;

// The cubics of the segments: x(t) = ax + bx t + cx t^2 + dx t^3 for
// 0 <= t <= h, likewise y; index i is the segment from point i to i + 1.
struct Segments {
    std::vector<double> h, ax, bx, cx, dx, ay, by, cy, dy;
};

// Removes coincident points (less than 1e-7 apart in plan) from `points`:
// trailing ones, and inner ones, the later copy keeping its values; then
// solves for the tangents and returns the cubics. False, with no segments,
// when no two distinct points remain or the run holds values that are not
// finite numbers (the points are then as cleaned so far).
bool calculateSplines(Rows& points, Segments& segments);

// The curve's vertices into `output`, `columns` values each (2 to the
// points' width): every cleaned point in order, with generated points every
// `step` between them. A step of 0 becomes a tenth of the total chord length
// and is written back. A segment whose chord misses the box (corners x1, y1
// and x2, y2; four zeros for none) contributes only its first point. Fewer
// than four points give no output and leave the step. A run that collapses
// to one point gives that point. False, with no output, for a run that cannot
// be solved, a step that is negative or not finite, or more than
// MaxVertices vertices.
inline constexpr std::size_t MaxVertices = 2'000'000;
bool calcSplineCoords(Rows& points, double& step, double x1, double y1, double x2, double y2, std::size_t columns,
                      Rows& output);

}  // namespace SPLINE

namespace SPLINE {

// Measures strokes firstStroke to lastStroke of the stroke table (row 0 and
// rows past the table are not read) and fits them to width by height world
// units. The anchor (refX, refY, in the strokes' units) per axis: 1 the
// minimum, 2 the maximum, -1 the middle, any other value 0. A size of 0
// keeps the strokes' proportions; both 0, or strokes flat along an axis with
// one size 0, leave the scales unwritten. Aspect: 1 both scales from X, 2
// both from Y, 3 from Y when the strokes are at least as tall as wide and a
// height is given, else from X; any other value each axis its own. minX and
// maxX are the strokes' X extent (+1E+20 and -1E+20 for no strokes).
void getShapeExtents(const std::vector<FeatFile::SymbolStroke>& strokes, int32_t firstStroke, int32_t lastStroke,
                     int16_t anchorModeX, int16_t anchorModeY, float width, float height, int16_t aspectMode,
                     double& refX, double& refY, double& scaleX, double& scaleY, double& minX, double& maxX);

}  // namespace SPLINE
