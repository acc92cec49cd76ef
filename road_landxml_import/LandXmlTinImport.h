#pragma once
// File > Import of a LandXML TIN: the surface importer the display's model
// loading calls for files of kind "landxml". It reads every surface of the
// file into the model arrays and, when no triangle results, tells the user
// why (file missing, too large or not XML, no surface, no faces, data that
// cannot make a sound model).
#include <string>

#include "Progometer.h"
#include "TriangleModelArrays.h"

namespace LandXmlTinImport {

// True when the file gave at least one triangle; otherwise the user has
// been told why and the arrays hold no triangle.
bool importSurface(const std::string& fileName, kvr::TriangleModelArrays& out, kvr::ui::KVR_Progometer* progress);

}  // namespace LandXmlTinImport
