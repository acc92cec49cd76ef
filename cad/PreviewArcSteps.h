#pragma once
// An arc of an ellipse as the straight steps the painter's one-pixel pen
// draws it in. A path's arc is a few cubic curves (at most one a quarter
// turn); the painter's aliased one-pixel stroke cuts each curve in halves
// until it is flat enough and draws the halves as lines. Handing the
// painter those lines draws the same pixels without the curves being made
// and cut on each draw: this makes the same curves and the same halves,
// step for step in the same arithmetic.
#include <vector>

#include <QPointF>
#include <QRectF>

namespace Lib_DWGImport {

// The arc in `box` from `startAngle` through `sweep` degrees (anticlockwise
// on the picture, negative clockwise) as the path of QPainterPath's
// arcMoveTo then arcTo: its first point (the move) and each point a line
// of the stroke reaches, in `out`. False when the steps would not all come
// through QPainterPath::lineTo as they are (a step too short for it to
// keep: the caller draws that arc as a curve).
bool arcStrokeSteps(const QRectF& box, double startAngle, double sweep, std::vector<QPointF>& out);

// The points of the ellipse in `box` at `angle` and at `angle + length`
// degrees, as QPainterPath places an arc's ends (each on the quarter turn's
// cubic, not on the true ellipse); both 0, 0 for an empty box.
void ellipseArcEnds(const QRectF& box, double angle, double length, QPointF& start, QPointF& end);

}  // namespace Lib_DWGImport
