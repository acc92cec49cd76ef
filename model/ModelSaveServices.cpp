#include "ModelSaveServices.h"

#include "CoordinateFileWriter.h"
#include "GlobalState.h"
#include "TriangleFile.h"

namespace ModelSaveServices {

namespace {
FileWriter coordinateWriter = writeCoordinateFile;
FileWriter triangleWriter = writeTriangleFile;
PresentationWriter presentationWriter;
SaveAsDialog dialog;
[[maybe_unused]] const bool registered = kvr::rt::registerStateReset([] {
    coordinateWriter = writeCoordinateFile;
    triangleWriter = writeTriangleFile;
    presentationWriter = nullptr;
    dialog = nullptr;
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
        if (i >= 1 && i < model.records.capacity()) names[i] = model.records[i].PtNo;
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
