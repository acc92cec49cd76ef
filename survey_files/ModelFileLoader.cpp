#include "ModelFileLoader.h"

#include <algorithm>
#include <cctype>

#include "BIGCNVRT.h"
#include "BIGPDFIN.h"
#include "CoordinateFileNames.h"
#include "CoordinateFileReader.h"
#include "Errors.h"
#include "Interaction.h"
#include "LIB_STRG.h"
#include "JobSettings.h"
#include "ModelFilePaths.h"
#include "ModelTriangulation.h"
#include "PathLayer.h"
#include "TriangleFile.h"

namespace RenderEngine {

namespace {

ModelTriangulator& replacement() {
    static ModelTriangulator t;
    return t;
}

bool triangulate(kvr::TriangleModelArrays& model, int16_t& highestSurface, kvr::ui::StatusLine& status,
                 kvr::ui::KVR_Progometer& progress) {
    if (replacement()) return replacement()(model, highestSurface, status, progress);
    return triangulateForLoader(model, highestSurface, status, progress);
}

std::string upper(std::string s) {
    for (auto& c : s) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return s;
}

// Base name and extension of a path, split at the last full stop of its last
// component (a full stop in a folder name does not count).
void splitExtension(const std::string& path, std::string& base, std::string& extension) {
    const size_t leaf = kvr::files::lastSeparator(path);
    const size_t dot = path.rfind('.');
    if (dot == std::string::npos || (leaf != std::string::npos && dot < leaf)) {
        base = path;
        extension.clear();
    } else {
        base = path.substr(0, dot);
        extension = path.substr(dot + 1);
    }
}

// The field-data file a name refers to: a name without a folder is looked for
// in the job's field-data folder, then in the current folder.
std::optional<std::string> findFieldDataFile(const std::string& name) {
    if (!kvr::files::hasFolder(name)) {
        if (auto inJob = kvr::files::findFile(kvr::files::addSeparator(kvr::JobFolder) +
                                              kvr::files::addSeparator(kvr::ObservationFolderName) + name))
            return inJob;
    }
    return kvr::files::findFile(name);
}

}  // namespace

void setModelTriangulator(ModelTriangulator t) { replacement() = std::move(t); }

void splitSurfaceFlags(kvr::PagedArray<int16_t>& EdCon, kvr::PagedArray<int16_t>& EdLayers, int32_t NumTri) {
    if (NumTri < 1) return;
    EdLayers.redim(kvr::pageOf(NumTri));
    for (int32_t t = 1; t <= NumTri; ++t) {
        const int16_t f = EdCon.at(t);
        if (f > 0) {
            EdLayers[t] = f;
            EdCon[t] = -1;
        } else {
            EdLayers[t] = 0;
        }
    }
}

bool ReadModelFile(bool readPoints, bool useTriangles, bool otherExtensionsAreCoordinates, std::string& fileName,
                   kvr::TriangleModelArrays& model, int16_t& highestSurface, bool readNotes,
                   kvr::PagedArray<DirectXHelper::ModelPointRecord>& records, DirectXHelper::PointNoteTable& notes,
                   int32_t& noteCount, int32_t& noteColumns, kvr::ui::StatusLine& status,
                   kvr::ui::KVR_Progometer& progress) {
    if (fileName.empty()) return false;

    std::string base, extension;
    splitExtension(kvr::path::toSlashes(fileName), base, extension);
    const std::string ext = upper(extension);
    const bool fieldData = ext == "PDF" || (ext != "GPF" && ext != "TRI" && !otherExtensionsAreCoordinates);
    // A triangle file opens the coordinate file of the same name.
    if (ext == "TRI") extension = "GPF";
    const std::string name = extension.empty() ? base : base + "." + extension;

    std::optional<std::string> found;
    if (fieldData) {
        found = findFieldDataFile(name);
    } else {
        found = kvr::files::findFile(BIGGPFIN::resolveCoordinateFileName(name));
    }
    if (!found) {
        kvr::ui::msgBox(std::string("Cannot read in Model.") + LineBreak + "The file " + upper(name) +
                            " does not exist.",
                        kvr::ui::vbOKOnly, kvr::ui::ProgramTitle);
        fileName.clear();
        return false;
    }
    const std::string path = *found;
    if (!readPoints) return true;

    // The triangle file beside the file that is read.
    std::string readBase, readExtension;
    splitExtension(path, readBase, readExtension);
    const auto triFound = kvr::files::findFile(readBase + ".TRI");
    const bool haveTriangles = useTriangles && triFound.has_value();
    const std::string triName = triFound.value_or(readBase + ".TRI");

    auto abandon = [&](const std::string& why) {
        if (!why.empty())
            kvr::ui::msgBox(std::string("Cannot read in Model.") + LineBreak + why, kvr::ui::vbOKOnly,
                            kvr::ui::ProgramTitle);
        model.NumPts = 0;
        model.NumTri = 0;
        noteCount = 0;
        status.setStyle(0);
        status.Refresh();
        fileName.clear();
        return false;
    };
    const std::string notRead = "The file " + path + " was not read in full, so it has not been opened.";

    Errors::StepRunner run("Reading Second Model");
    status.setStyle(1);
    progress.setContainerFlag(true);

    {
        if (!fieldData) {
            status.setSimpleText("Reading coordinate file");
            status.Refresh();
            bool succeeded = false, ceMark = false;
            if (!run.step([&] {
                    BIGGPFIN::ReadGPFFile(path, model.Labels, model.X, model.Y, model.Z, model.NumPts, readNotes, notes,
                                          noteCount, noteColumns, records, &progress, succeeded, ceMark);
                }))
                return abandon(notRead);
            if (!succeeded) return abandon(notRead);
        } else {
            status.setSimpleText("Reading observation file");
            status.Refresh();
            int32_t recordCount = 0;
            bool completed = true;
            // The observed values are needed only until they are reduced.
            kvr::PagedArray<DirectXHelper::FieldObservation> observations;
            auto result = BIGPDFIN::PdfReadResult::Failed;
            if (!run.step([&] {
                    result = BIGPDFIN::ReadPsionDataFile(path, records, observations, model.Labels, recordCount, notes,
                                                         noteCount, &progress, readNotes, completed, 0.0, noteColumns);
                }))
                return abandon(notRead);
            // A refused file has been explained by the reader already.
            if (result == BIGPDFIN::PdfReadResult::Refused) return abandon({});
            if (result != BIGPDFIN::PdfReadResult::Read || !completed) return abandon(notRead);
            if (!run.step([&] {
                    BIGCNVRT::ConvertObservations(records, observations, model.Labels, 1, recordCount, model.X,
                                                  model.Y, model.Z, model.NumPts);
                }))
                return abandon(notRead);
        }
    }

    if (haveTriangles) {
        model.NumTri = 0;
        status.setStyle(1);
        status.setSimpleText("Reading triangle file");
        status.Refresh();
        auto result = BIGGPFIN::TriangleReadResult::Failed;
        if (!run.step([&] {
                result = BIGGPFIN::ReadTriangleFile(triName, 0, model.EdTri, model.EdAdj, model.EdCon, model.NumTri,
                                                    true, highestSurface, &progress, model.NumPts);
            }))
            return abandon("The file " + triName + " was not read in full, so the model has not been opened.");
        if (result != BIGGPFIN::TriangleReadResult::Complete)
            return abandon("The file " + triName + " was not read in full, so the model has not been opened.");
        if (!run.step([&] { splitSurfaceFlags(model.EdCon, model.EdLayers, model.NumTri); }))
            return abandon(notRead);
    } else if (useTriangles) {
        if (!triangulate(model, highestSurface, status, progress)) return abandon({});
    }

    status.setStyle(0);
    status.Refresh();
    fileName = path;
    return true;
}

}  // namespace RenderEngine
