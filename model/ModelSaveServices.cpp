#include "ModelSaveServices.h"

#include "CoordinateFileWriter.h"
#include "GlobalState.h"
#include "PRESENT.h"
#include "RtError.h"
#include "TriangleFile.h"

namespace ModelSaveServices {

namespace {
FileWriter coordinateWriter = writeCoordinateFile;
FileWriter triangleWriter = writeTriangleFile;
PresentationWriter presentationWriter = writePresentationFile;
SaveAsDialog dialog;
CadCachePlanner cachePlanner;
[[maybe_unused]] const bool registered = kvr::rt::registerStateReset([] {
    coordinateWriter = writeCoordinateFile;
    triangleWriter = writeTriangleFile;
    presentationWriter = writePresentationFile;
    dialog = nullptr;
    cachePlanner = nullptr;
});
}  // namespace

void setCoordinateFileWriter(FileWriter writer) {
    coordinateWriter = writer ? std::move(writer) : FileWriter(writeCoordinateFile);
}
void setTriangleFileWriter(FileWriter writer) {
    triangleWriter = writer ? std::move(writer) : FileWriter(writeTriangleFile);
}
void setPresentationFileWriter(PresentationWriter writer) { presentationWriter = std::move(writer); }
void setSaveAsDialog(SaveAsDialog d) { dialog = std::move(d); }
void setCadCachePlanner(CadCachePlanner planner) { cachePlanner = std::move(planner); }
const CadCachePlanner& cadCachePlanner() { return cachePlanner; }

const FileWriter& coordinateFileWriter() { return coordinateWriter; }
const FileWriter& triangleFileWriter() { return triangleWriter; }
const PresentationWriter& presentationFileWriter() { return presentationWriter; }
const SaveAsDialog& saveAsDialog() { return dialog; }

bool writeCoordinateFile(const std::string& fileName, const ModelSaveData& model, const std::string& shownName) {
    const int32_t n = model.pointCount;
    // Point i's name, and the key its notes are found by (its own number).
    kvr::PagedArray<std::string> names(kvr::pageOf(n));
    kvr::PagedArray<int32_t> keys(kvr::pageOf(n));
    for (int32_t i = 0; i <= n; ++i) {
        keys[i] = i;
        if (i >= 1 && i < model.records.capacity()) names[i] = model.records[i].PtNo.str();
    }
    bool succeeded = false;
    DTM_BIGGPF::WriteGPFFile(fileName, names, model.labels, model.X, model.Y, model.Z, keys, n, false, model.notes,
                             model.noteCount, nullptr, succeeded, model.noteColumnCount, shownName);
    return succeeded;
}

bool writeTriangleFile(const std::string& fileName, const ModelSaveData& model, const std::string&) {
    bool succeeded = false;
    DTM_BIGGPF::WriteTriangleFile(fileName, model.X, model.Y, model.Z, model.pointCount, model.triangleVertices,
                                  model.triangleNeighbours, model.triangleSurfaces, model.triangleFlags,
                                  model.triangleCount, nullptr, succeeded);
    return succeeded;
}

}  // namespace ModelSaveServices

namespace ModelSaveServices {

bool writePresentationFile(const std::string& existingFile, const std::string& fileName,
                           const PresentationSurfaces& surfaces, const std::string& featuresFile,
                           const std::string& featureDefinitionsFile) {
    PRESENT::PresentationData data;
    if (!existingFile.empty()) PRESENT::ReadPresentationFile(existingFile, data);
    // Surface 0 is no surface of the model: it keeps what the file held.
    for (size_t s = 1; s < 256; ++s) {
        PRESENT::SurfaceSetting& v = data.surfaces[s];
        v.fillColour = surfaces.fillColours[s];
        v.cutColour = surfaces.cutColours[s];
        v.visible = surfaces.visible[s];
        v.dip = surfaces.dips[s];
        v.name = surfaces.names[s];
    }
    data.textures = surfaces.textures;
    const auto named = [](const std::string& f) { return f == "Not Found" ? std::string() : f; };
    data.featuresFile = named(featuresFile);
    data.featureDefinitionsFile = named(featureDefinitionsFile);
    PRESENT::SaveArguments args;
    args.maxLayer = surfaces.highestLayer;
    // The file is written under a hidden name first: its lines are kept from
    // the file that was read.
    args.keepLinesOf = existingFile;
    if (const int err = PRESENT::SavePresentationFile(fileName, data, args)) kvr::rt::raiseFromErrno(err);
    return true;
}

}  // namespace ModelSaveServices
