#pragma once
// The converters of a drawing's curved entities into CAD entity records:
// arcs, circles, ellipses and splines. Arcs, ellipses and splines also become
// points along the curve, at the spacing the caller's range tables give for
// the curve's size (CadConversionInput: arcRange, ellipseRange,
// splineRange, arcOption, ellipseOption).
//
// Each converter says whether it keeps the entity and, when it does,
// advances its kind's count. A rejected record is never stored.
#include <cmath>

#include "CadEntityConversion.h"
#include "CalcArc.h"
#include "Mod_DWG.h"

namespace Lib_DWGImport {

// The most points one arc or ellipse is divided into; a finer spacing is
// widened to this count.
inline constexpr int32_t MaxCurvePoints = 100'000;

// "ARC": centre, start and end (the coordinate fix, unscaled), the radius
// scaled by the unit, its length and angles, clockwise when its normal
// points straight down; its points from ExplodeARC (scale 1). Rejected when
// the centre, start or end fails the level filter.
bool Add_Arc(Mod_DWG& record, const CadConversionInput& in);
// "CIRCLE": centre and radius, both scaled by the unit; no points.
// Rejected when the centre fails the level filter.
bool Add_Circle(Mod_DWG& record, const CadConversionInput& in);
// "ELLIPSE": centre, axes, radii, ratio and parameters (an end parameter of
// 0 becomes 2 pi). Ellipse option 1 gives its two ends as points; a greater
// one points along it, every step of the range table's interval for its
// size over its minor radius, a whole ellipse in an even number of steps
// from parameter 0 to 2 pi. Rejected for an ellipse option of 0 or less and
// when the centre, start or end fails the level filter.
bool Add_Ellipse(Mod_DWG& record, const CadConversionInput& in);
// "SPLINE": the smooth curve through its fit points (its control points
// when it has none) at the range table's step for the smaller side of their
// box; fewer than four points give no points (the record is kept). Rejected
// when a defining point fails the level filter.
bool Add_Spline(Mod_DWG& record, const CadConversionInput& in);

// The walk along the arc at the range table's spacing for its size (the
// record's sweep angle set on the way), for points other than its three.
ArcWalk arcWalkOf(Mod_DWG& record, const More_CAD_Routines::ArcRangeTable* arcRange);

// Mod_DWG::ExplodeARC's points, numbered on from `count` (left as the last
// one put), handed to `sink` in the order ExplodeARC writes them, with the
// room it would give its lists asked for first: sink.room(upper) says that
// points up to `upper` may be put from now on, sink.put(i, start, x, y, z)
// puts point i, labelled with the start label (the feature label and "/ST")
// or the plain one (the feature label).
template <class Sink>
void explodeArcPoints(Mod_DWG& r, int16_t arcOption, const More_CAD_Routines::ArcRangeTable* arcRange,
                      int32_t& count, Sink& sink, double unit) {
    const auto put = [&](bool start, double x, double y, double level) {
        ++count;
        sink.room(count);
        sink.put(count, start, x * unit, y * unit, level * unit);
    };
    if (arcOption == 1) {
        sink.room(count + 3);
        put(true, r.s_X(), r.s_Y(), r.r_Z0());
        put(false, r.p_X1, r.p_Y1, r.r_Z1());
        put(false, r.e_X(), r.e_Y(), r.r_Z2());
        return;
    }
    const ArcWalk walk = arcWalkOf(r, arcRange);
    const int32_t k = walk.count();
    sink.room(count + k + 1);
    const double level = r.r_Z1(), eX = r.e_X(), eY = r.e_Y();
    double lastX = 0, lastY = 0;
    walk.forEach([&](int32_t u, double x, double y) {
        put(u == 1, x, y, level);
        lastX = x, lastY = y;
    });
    // The end point at its own level; a last point of the run that lies on
    // it becomes the end point (keeping its label: the start label when the
    // run is that one point) rather than being followed by a copy.
    if (k >= 1 && std::abs(lastX - eX) <= 1E-6 && std::abs(lastY - eY) <= 1E-6) {
        --count;
        put(k == 1, eX, eY, r.r_Z2());
        return;
    }
    put(false, eX, eY, r.r_Z2());
}

// Registers the converters above by class name.
void registerCurvedConverters(CadConverterTable& table);

}  // namespace Lib_DWGImport
