#pragma once
// The readers a display's model loading calls that belong to subsystems
// built above it, each registered at start-up by its own work: the DXF and
// LandXML surface imports and the presentation file reader. Program state resets clear them. A kind whose reader is not
// registered cannot be opened: the user is told so.
#include <array>
#include <cstdint>
#include <functional>
#include <string>

#include "Progometer.h"
#include "TriangleModelArrays.h"

class ModelProgressWindow;

namespace DisplayModelLoaders {

// A triangulated surface of a DXF or LandXML file; false or no triangles when
// it holds none (the importer has told the user why).
using SurfaceImporter = std::function<bool(const std::string& fileName, kvr::TriangleModelArrays& out,
                                           kvr::ui::KVR_Progometer* progress)>;
void setDxfImporter(SurfaceImporter importer);
void setLandXmlImporter(SurfaceImporter importer);
bool hasDxfImporter();
bool hasLandXmlImporter();
bool importDxf(const std::string& fileName, kvr::TriangleModelArrays& out, kvr::ui::KVR_Progometer* progress);
bool importLandXml(const std::string& fileName, kvr::TriangleModelArrays& out);

// The surface settings a presentation file gives a model, by surface number
// 0 to 255, starting from the program's surface defaults; and the texture
// file of each surface.
struct PresentationSurfaces {
    std::array<int32_t, 256> fillColour{};
    std::array<int32_t, 256> cutColour{};
    std::array<int16_t, 256> useFlag{};
    std::array<double, 256> dip{};
    std::array<std::string, 256> name;
    std::array<std::string, 256> texture;
};
// Reads the presentation file (a missing file leaves the settings as they
// are). The presentation file's own reader unless another is set; setting
// none reads nothing.
using PresentationReader = std::function<void(const std::string& presentationFile, PresentationSurfaces& surfaces)>;
void setPresentationReader(PresentationReader reader);
void readPresentationFile(const std::string& presentationFile, PresentationSurfaces& surfaces);
// The presentation file's own reader: the surfaces' colours, visibility,
// dips, names and textures; the CAD values stay program-wide.
void readWithPresentationReader(const std::string& presentationFile, PresentationSurfaces& surfaces);

}  // namespace DisplayModelLoaders
