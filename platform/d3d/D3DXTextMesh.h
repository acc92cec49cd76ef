#pragma once
// The geometry of 3D text: the outlines of the text's glyphs in a font, one
// em high, in the plane z = 0 (front, facing −z), extruded to z = extrusion
// (back, facing +z) with upright side walls.
#include <string>

#include <QFont>

#include "D3DXShapes.h"

MeshGeometry textGeometry(const QFont& font, const std::string& text, float extrusion);
