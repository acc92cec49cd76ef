#include "ModelSaveServices.h"

#include "GlobalState.h"

namespace ModelSaveServices {

namespace {
FileWriter coordinateWriter;
FileWriter triangleWriter;
PresentationWriter presentationWriter;
SaveAsDialog dialog;
[[maybe_unused]] const bool registered = kvr::rt::registerStateReset([] {
    coordinateWriter = nullptr;
    triangleWriter = nullptr;
    presentationWriter = nullptr;
    dialog = nullptr;
});
}  // namespace

void setCoordinateFileWriter(FileWriter writer) { coordinateWriter = std::move(writer); }
void setTriangleFileWriter(FileWriter writer) { triangleWriter = std::move(writer); }
void setPresentationFileWriter(PresentationWriter writer) { presentationWriter = std::move(writer); }
void setSaveAsDialog(SaveAsDialog d) { dialog = std::move(d); }

const FileWriter& coordinateFileWriter() { return coordinateWriter; }
const FileWriter& triangleFileWriter() { return triangleWriter; }
const PresentationWriter& presentationFileWriter() { return presentationWriter; }
const SaveAsDialog& saveAsDialog() { return dialog; }

}  // namespace ModelSaveServices
