#pragma once
// The converters of a drawing's curved entities into CAD entity records:
// arcs, circles, ellipses and splines. Arcs, ellipses and splines also become
// points along the curve, at the spacing the caller's range tables give for
// the curve's size (CadConversionInput: arcRange, ellipseRange,
// splineRange, arcOption, ellipseOption).
//
// Each converter says whether it keeps the entity and, when it does,
// advances its kind's count. A rejected record is never stored.
#include "CadEntityConversion.h"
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

// Where an arc's points go, one by one (see explodeArcPoints).
class ArcPointSink {
public:
    // Points up to `upper` may be put from now on.
    virtual void room(int32_t upper) = 0;
    // Point i, labelled with the start label (the feature label and "/ST")
    // or the plain one (the feature label).
    virtual void put(int32_t i, bool start, double x, double y, double z) = 0;

protected:
    ~ArcPointSink() = default;
};

// Mod_DWG::ExplodeARC's points, numbered on from `count` (left as the last
// one put), handed to `sink` in the order ExplodeARC writes them, with the
// room it would give its lists asked for first.
void explodeArcPoints(Mod_DWG& record, int16_t arcOption, const More_CAD_Routines::ArcRangeTable* arcRange,
                      int32_t& count, ArcPointSink& sink, double unit);

// Registers the converters above by class name.
void registerCurvedConverters(CadConverterTable& table);

}  // namespace Lib_DWGImport
