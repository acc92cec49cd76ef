#pragma once
// Every converter of the CAD entity model in one table: lines, polylines,
// faces, points, viewports and hatches; arcs, circles, ellipses and
// splines; texts and attribute definitions; block references and
// dimensions.
#include "CadCurveConversion.h"
#include "CadInsertConversion.h"
#include "CadLinearConversion.h"
#include "CadTextConversion.h"

namespace Lib_DWGImport {

inline void registerCadConverters(CadConverterTable& table, bool threeDFaces = true) {
    registerLinearConverters(table, threeDFaces);
    registerCurvedConverters(table);
    registerTextConverters(table);
    registerInsertConverters(table);
}

}  // namespace Lib_DWGImport
