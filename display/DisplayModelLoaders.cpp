#include "DisplayModelLoaders.h"

#include <utility>

#include "GlobalState.h"
#include "PRESENT.h"

namespace DisplayModelLoaders {

namespace {

struct Registry {
    SurfaceImporter dxf, landXml;
    PresentationReader presentation = readWithPresentationReader;
};
Registry& registry() {
    static Registry r;
    return r;
}
[[maybe_unused]] const bool registered = kvr::rt::registerStateReset([] { registry() = Registry{}; });

}  // namespace

void setDxfImporter(SurfaceImporter importer) { registry().dxf = std::move(importer); }
void setLandXmlImporter(SurfaceImporter importer) { registry().landXml = std::move(importer); }
bool hasDxfImporter() { return bool(registry().dxf); }
bool hasLandXmlImporter() { return bool(registry().landXml); }
bool importDxf(const std::string& fileName, kvr::TriangleModelArrays& out, kvr::ui::KVR_Progometer* progress) {
    return registry().dxf && registry().dxf(fileName, out, progress);
}
bool importLandXml(const std::string& fileName, kvr::TriangleModelArrays& out) {
    return registry().landXml && registry().landXml(fileName, out, nullptr);
}

void setPresentationReader(PresentationReader reader) { registry().presentation = std::move(reader); }
void readPresentationFile(const std::string& presentationFile, PresentationSurfaces& surfaces) {
    if (registry().presentation) registry().presentation(presentationFile, surfaces);
}

void readWithPresentationReader(const std::string& presentationFile, PresentationSurfaces& surfaces) {
    PRESENT::PresentationData data;
    // The table starts from what the caller prepared.
    for (size_t s = 0; s < 256; ++s) {
        PRESENT::SurfaceSetting& v = data.surfaces[s];
        v.fillColour = surfaces.fillColour[s];
        v.cutColour = surfaces.cutColour[s];
        v.visible = surfaces.useFlag[s];
        v.dip = surfaces.dip[s];
        v.name = surfaces.name[s];
    }
    PRESENT::ReadPresentationFile(presentationFile, data);
    // The model opened becomes the current one: its CAD layers are the
    // program's current layer table.
    Lib_CADLayers::CadLayerTable = std::move(data.layers);
    for (size_t s = 0; s < 256; ++s) {
        const PRESENT::SurfaceSetting& v = data.surfaces[s];
        surfaces.fillColour[s] = v.fillColour;
        surfaces.cutColour[s] = v.cutColour;
        surfaces.useFlag[s] = v.visible;
        surfaces.dip[s] = v.dip;
        surfaces.name[s] = v.name;
        surfaces.texture[s] = data.textures[s];
    }
}

}  // namespace DisplayModelLoaders
