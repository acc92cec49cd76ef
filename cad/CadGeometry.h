#pragma once
// The geometry of CAD entities read from a drawing: object coordinates into
// world coordinates by the arbitrary axis rule, and the world bounding boxes
// of each kind.
#include <string_view>

#include "CadSource.h"

namespace kvr::cad {

// The point given in the object coordinates of extrusion `normal`, in world
// coordinates (unchanged for the normal (0, 0, 1)).
CadPoint ocsToWorldTilted(const CadPoint& p, const CadPoint& normal);
inline CadPoint ocsToWorld(const CadPoint& p, const CadPoint& normal) {
    return normal.x == 0 && normal.y == 0 && normal.z == 1 ? p : ocsToWorldTilted(p, normal);
}

// Turns the points of a finished entity that the drawing holds in object
// coordinates into world coordinates, and derives the measures of its kind
// (arc length and end points, ellipse axes and radii, polyline closing).
void placeInWorld(CadEntity& e);

// The world box of an entity whose points are placed, except the kinds that
// place blocks (inserts and dimensions: CadSource::finishBox).
CadBox ownBox(const CadEntity& e);

// The box of `inner` (in block coordinates) placed by an insert: the block's
// base point to the insertion point, scaled, rotated about the insertion
// point, in the insert's object coordinates.
CadBox placedBox(const CadBox& inner, const CadPoint& base, const CadEntity& insert);

// The entity types the readers tell apart, found by the type's length and
// first letter and then one comparison, rather than one comparison per type.
enum class CadEntityType { Other, Point, Circle, Arc, Ellipse, LwPolyline, Polyline, Solid, Trace, Text, AttDef, Attrib, MText,
                  Insert, MInsert, Dimension, Hatch, Line, Face, Spline, Viewport };

inline CadEntityType cadEntityType(std::string_view t) {
    auto is = [&t](std::string_view name, CadEntityType type) { return t == name ? type : CadEntityType::Other; };
    if (t.empty()) return CadEntityType::Other;
    switch (t.size()) {
    case 3: return is("ARC", CadEntityType::Arc);
    case 4: return t[0] == 'L' ? is("LINE", CadEntityType::Line) : is("TEXT", CadEntityType::Text);
    case 5:
        switch (t[0]) {
        case 'P': return is("POINT", CadEntityType::Point);
        case 'S': return is("SOLID", CadEntityType::Solid);
        case 'T': return is("TRACE", CadEntityType::Trace);
        case 'M': return is("MTEXT", CadEntityType::MText);
        case 'H': return is("HATCH", CadEntityType::Hatch);
        default: return CadEntityType::Other;
        }
    case 6:
        switch (t[0]) {
        case 'C': return is("CIRCLE", CadEntityType::Circle);
        case 'I': return is("INSERT", CadEntityType::Insert);
        case 'S': return is("SPLINE", CadEntityType::Spline);
        case '3': return is("3DFACE", CadEntityType::Face);
        case 'A': return t[3] == 'D' ? is("ATTDEF", CadEntityType::AttDef) : is("ATTRIB", CadEntityType::Attrib);
        default: return CadEntityType::Other;
        }
    case 7: return t[0] == 'E' ? is("ELLIPSE", CadEntityType::Ellipse) : is("MINSERT", CadEntityType::MInsert);
    case 8: return t[0] == 'P' ? is("POLYLINE", CadEntityType::Polyline) : is("VIEWPORT", CadEntityType::Viewport);
    case 9: return is("DIMENSION", CadEntityType::Dimension);
    case 10: return is("LWPOLYLINE", CadEntityType::LwPolyline);
    default: return CadEntityType::Other;
    }
}

// placeInWorld() and ownBox() of an entity whose type `t` is known
// (cadEntityType(e.type)).
void placeInWorld(CadEntity& e, CadEntityType t);
CadBox ownBox(const CadEntity& e, CadEntityType t);

}  // namespace kvr::cad
