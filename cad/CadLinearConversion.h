#pragma once
// The converters of the straight-edged CAD entities into entity records:
// lines, polylines (3D, 2D and lightweight, their arc segments expanded into
// points), 3D faces, points and paper-space viewports; the hatch entry
// point, which keeps nothing; and the operations that add the points of a
// hatch boundary's arc, ellipse and spline edges to a loop.
//
// Each converter applies the shared steps of the record (handle, level
// filter, layer, colour, linetype, width, extents, coordinate fix, unit
// scale), says whether it keeps the entity and, when it does, advances its
// kind's count in `in.counts`. A converter handed an entity of another kind
// reports it under its title ("Add Polyline", "Add 3dFace") and rejects it.
#include <array>
#include <vector>

#include "CadEntityConversion.h"
#include "Mod_DWG.h"
#include "More_CAD_Routines.h"
#include "SPLINE.h"

namespace Lib_DWGImport {

// "LINE": start and end (scaled by the unit, levels too). Rejected, with
// nothing written, when either level fails the filter.
bool Add_Line(Mod_DWG& record, const CadConversionInput& in);
// "POLYLINE" from a 3D, 2D or lightweight polyline, or a 3D face: the
// vertices, the first repeated at the end when closed (a face counts as
// closed and drops a repeated fourth corner); the bulged segments of 2D and
// lightweight polylines become points along their arcs, at the levels of
// their vertices, each vertex once. Rejected when a vertex fails the level
// filter (the points so far stay in the record) or no vertex was stored.
bool Add_PolyLine(Mod_DWG& record, const CadConversionInput& in);
// "FACE": the corners of a 3D face, a corner equal to the one stored before
// it left out, no closing point.
bool Add_Face(Mod_DWG& record, const CadConversionInput& in);
// "POINT": the position in p_X1, p_Y1, p_Z1 (not scaled), NoPoints 1, line
// width 1, no linetype. Rejected, with nothing written, when its level
// fails the filter.
bool Add_Point(Mod_DWG& record, const CadConversionInput& in);
// "VIEWPORT": its outline as five points at level 0 and its extents, in
// white, linetype CONTINUOUS. Rejected when its mode value is 2.
bool Add_Viewport(Mod_DWG& record, const CadConversionInput& in);
// A hatch becomes no record: always rejected, the record and the counts
// left as they were.
bool Add_Hatch(Mod_DWG& record, const CadConversionInput& in);

// Registers the converters above by class name. 3D faces go to Add_Face
// when `threeDFaces` is true, else to Add_PolyLine.
void registerLinearConverters(CadConverterTable& table, bool threeDFaces = true);

// The arc edge of the record's circle (centre p_X1, p_Y1, radius p_Radius,
// angles p_startAngle to p_endAngle anticlockwise from +X): its start point
// is added at level p_Z1 and, with a bulge made from the radius and the
// chord (the arc's sagitta; negated when direction is 0), becomes the start
// of an arc segment; a segment of no bulge adds its end point instead. The
// end points are written to startPoint and endPoint.
void AddHatchArcEdge(const Mod_DWG& record, CAD_HatchLoopDetails& loop, std::array<double, 2>& startPoint,
                     std::array<double, 2>& endPoint, double direction);
// The elliptical edge of the record's ellipse (centre p_X1, p_Y1, major axis
// pX_Major, pY_Major, parameters p_startAngle to p_endAngle) with the axis
// ratio: points every step of the interval table for its size, a whole
// ellipse closed with its first point again. Sets the record's major and
// minor radii and minor axis; `full` tells whether the edge is a whole
// ellipse. A step that cannot be taken gives the edge's two ends.
void AddHatchEllipseEdge(Mod_DWG& record, CAD_HatchLoopDetails& loop, double axisRatio, bool& full,
                         const More_CAD_Routines::ArcRangeTable* intervals);
// The spline edge through the record's first p_NoTotalSplinePts control
// points: the smooth curve at the interval table's step for the smaller side
// of their box (taken with the origin), into `result` (x, y, level) and the loop.
void AddHatchSplineEdge(const Mod_DWG& record, CAD_HatchLoopDetails& loop,
                        const std::vector<kvr::cad::CadPoint>& controlPoints,
                        const More_CAD_Routines::ArcRangeTable* intervals, SPLINE::Rows& result);

}  // namespace Lib_DWGImport
