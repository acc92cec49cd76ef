#pragma once
// The geometry of CAD entities read from a drawing: object coordinates into
// world coordinates by the arbitrary axis rule, and the world bounding boxes
// of each kind.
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

}  // namespace kvr::cad
