#include "DisplayModelLoaders.h"

#include <utility>

#include "GlobalState.h"

namespace DisplayModelLoaders {

namespace {

struct Registry {
    SurfaceImporter dxf, landXml;
    PresentationReader presentation;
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

}  // namespace DisplayModelLoaders
