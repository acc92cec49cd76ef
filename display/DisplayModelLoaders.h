#pragma once
// The readers a display's model loading calls that belong to subsystems
// built above it or beside it, each registered at start-up by its own work:
// the model file reader (coordinate and field-data files with their
// triangles), the DXF and LandXML surface imports and the presentation file
// reader. Program state resets clear them. A kind whose reader is not
// registered cannot be opened: the user is told so.
#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "Progometer.h"
#include "TriangleModelArrays.h"

class ModelProgressWindow;

namespace DisplayModelLoaders {

// One model as read: the arrays, the fields of each point's record (elements
// 1 to the point count; empty when the reader keeps none) and the notes.
struct LoadedModel {
    kvr::TriangleModelArrays model;
    std::vector<std::string> PtNo;
    std::vector<double> horizontal, vertical, Slope;
    std::vector<float> Target;
    std::vector<double> Dat;
    std::vector<int32_t> flag;
    std::vector<std::string> noteLabels;
    std::vector<int32_t> notePtindex, noteNextptr;
    int32_t numNotes = 0;
    int16_t numNotesCols = 0;
};

// Reads a coordinate (.GPF) or field-data (.PDF) model file and the triangle
// file beside it; false when nothing was read (the reader has told the user).
using ModelFileReader = std::function<bool(const std::string& fileName, LoadedModel& out,
                                           kvr::ui::StatusLine& status, kvr::ui::KVR_Progometer& progress)>;
void setModelFileReader(ModelFileReader reader);
bool hasModelFileReader();
bool readModelFile(const std::string& fileName, LoadedModel& out, kvr::ui::StatusLine& status,
                   kvr::ui::KVR_Progometer& progress);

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
// Reads the presentation file (a missing file leaves the settings as they are).
using PresentationReader = std::function<void(const std::string& presentationFile, PresentationSurfaces& surfaces)>;
void setPresentationReader(PresentationReader reader);
void readPresentationFile(const std::string& presentationFile, PresentationSurfaces& surfaces);

}  // namespace DisplayModelLoaders
