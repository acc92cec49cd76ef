#pragma once
// What one presentation file (.PRS) holds in memory while it is read or
// written: the surface settings of the model, the texts and annotations it
// carries, zoom and background entries, the feature file names, and what this
// program does not manage itself but writes back unchanged (OLE and raster
// lines, text culling, and every section it does not know).
#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "Dimension.h"
#include "Lib_CADLayers.h"

namespace PRESENT {

// A contour or isopachyte annotation: values the program keeps and writes back.
struct AnnotationRecord {
    std::array<double, 4> values{};
    float value5 = 0;
    int16_t code1 = 0, code2 = 0;
    bool operator==(const AnnotationRecord&) const = default;
};

// A free text placed on the model.
struct ModelTextRecord {
    std::string text;
    double X = 0, Y = 0, Z = 0;
    float height = 0, rotation = 0;
    int32_t layer = 0;  // index into the layer names
    std::string font;
    int32_t colour = 0;  // 0x00BBGGRR
    bool operator==(const ModelTextRecord&) const = default;
};

// One surface number's settings.
struct SurfaceSetting {
    int32_t fillColour = 0;  // 0x00BBGGRR
    int32_t cutColour = 0;
    int16_t visible = 0;  // -1 shown, 0 hidden
    double dip = 0;
    std::string name;
    int16_t extraValue = 0;  // seventh field of its line
    int16_t extraFlag = 0;   // eighth field of its line
    bool operator==(const SurfaceSetting&) const = default;
};

struct ColumnTextSetting {
    bool show = false;
    bool follow = false;
    std::string font;
    float height = 0;
    int32_t colour = 0;
    float xOffset = 0, yOffset = 0;
    double rotation = 0;
    int32_t layer = 0;  // index into the layer names
    float extraValue = 0;
    std::string extraText;
    std::string name;
    bool operator==(const ColumnTextSetting&) const = default;
};

struct ZoomWindow {
    std::string name;
    std::array<double, 4> values{};
    bool operator==(const ZoomWindow&) const = default;
};

// A distance of -999 means "not set"; the section is written only when both are set.
struct TextCullingSettings {
    bool enable = false;
    double minDistance = -999;
    double vectorDifference = -999;
    bool operator==(const TextCullingSettings&) const = default;
};

// A section this program does not read (the model's own "grid" settings,
// sections of other programs): its header line and its lines, kept verbatim
// (their leading blanks included).
struct CarriedSection {
    std::string header;
    std::vector<std::string> lines;
    // The header of the section this program reads that came before it in
    // the file, in lower case ("" when none did): it is written back there.
    std::string after;
    // The same section whatever place it had: the place is layout.
    bool operator==(const CarriedSection& o) const { return header == o.header && lines == o.lines; }
};

struct PresentationData {
    PresentationData();

    // Row 0 contour annotations, row 1 isopachyte annotations.
    std::array<std::vector<AnnotationRecord>, 2> annotations;
    std::array<double, 4> contourInterval{};
    bool contourIntervalPresent = false;
    std::vector<ModelTextRecord> freeTexts;
    std::array<SurfaceSetting, 256> surfaces;
    // Layer names by layer number: 256 empty entries to start with, grown
    // as new names are met.
    std::vector<std::string> layerNames;
    // Highest surface and layer number in use (raised when a new layer name
    // is appended; never read from the file).
    int32_t maxLayer = 0;
    // "[Layers]": the CAD layers of this file's model, none without the
    // section. Each model's file keeps its own, so a save writes only the
    // layers of the model saved.
    std::optional<Lib_CADLayers::LayerTable> layers;
    // "[Layers]" lines the reader reported and did not take, as they stood:
    // a save writes them back in their places.
    std::vector<Lib_CADLayers::KeptLayerLine> keptLayerLines;
    std::vector<ColumnTextSetting> columnTexts;
    // "[Features]": the two file names, and its other lines, kept verbatim.
    std::string featuresFile, featureDefinitionsFile;
    std::vector<std::string> featuresOtherLines;
    std::vector<std::array<double, 4>> background;
    std::vector<ZoomWindow> zoom;  // at most ten
    std::optional<std::vector<std::string>> oleLines, rasterLines;
    TextCullingSettings textCulling;
    std::optional<std::vector<Dimension>> dimensions;
    std::vector<CarriedSection> carried;
    // The texture file name of each surface.
    std::array<std::string, 256> textures;

    bool operator==(const PresentationData&) const = default;
};

// The surface table a read starts from: surfaces 1 to 255 from the
// program's surface defaults, surface 0 zero and empty.
std::array<SurfaceSetting, 256> startingSurfaces();

}  // namespace PRESENT
