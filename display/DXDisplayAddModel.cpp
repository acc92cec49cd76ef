#include "DXDisplayAddModel.h"

#include <algorithm>
#include <filesystem>
#include <map>
#include <memory>

#include "DXDisplay.h"
#include "DirectXModChooseFile.h"
#include "DirectXHelperRecords.h"
#include "DisplayModelLoaders.h"
#include "Errors.h"
#include "GlobalState.h"
#include "Interaction.h"
#include "KVRModel.h"
#include "LIB_STRG.h"
#include "ModelFileLoader.h"
#include "ModelProgressWindow.h"
#include "PathLayer.h"
#include "RenderSettings.h"
#include "RtText.h"

namespace DXDisplayModels {

namespace {

// One model as read: the arrays, and the point records and notes as the
// loader packed them (none for the imports).
struct LoadedModel {
    kvr::TriangleModelArrays model;
    bool packed = false;
    kvr::PagedArray<DirectXHelper::ModelPointRecord> records;
    DirectXHelper::PointNoteTable notes;
    int32_t numNotes = 0;
    int16_t numNotesCols = 0;
};


std::map<const KVRModel*, DirectXMod::PointCloudSource>& pointClouds() {
    static std::map<const KVRModel*, DirectXMod::PointCloudSource> sources;
    return sources;
}
[[maybe_unused]] const bool registered = kvr::rt::registerStateReset([] { pointClouds().clear(); });

void tell(const std::string& text) {
    kvr::ui::msgBox(text, kvr::ui::vbOKOnly | kvr::ui::vbExclamation, "Open Model");
}

std::string extensionOf(const std::string& name) {
    const std::string trimmed = LIB_STRG::cutAtNullAndTrim(name);
    const size_t dot = trimmed.rfind('.');
    const size_t sep = trimmed.find_last_of("\\/");
    if (dot == std::string::npos || (sep != std::string::npos && dot < sep)) return {};
    return kvr::rt::UCase(trimmed.substr(dot + 1));
}

// Whether a file of this name is read as this kind.
bool takenAs(const std::string& kind, const std::string& name) {
    const std::string ext = extensionOf(name);
    if (kind == "point cloud" || kind == "landxml") return true;
    if (kind == "dxf") return ext == "DXF";
    if (kind == "rep") return ext == "REP";
    return ext == "GPF" || ext == "PDF";
}

std::string extensionToAsk(const std::string& kind) {
    if (kind == "dxf") return "dxf";
    if (kind == "rep") return "rep";
    if (kind == "landxml") return "xml";
    if (kind == "pdf") return "pdf";
    if (kind == "point cloud") return "";
    return "gpf";
}

// Flat points (and RAW triangles) into the model's paged arrays.
void fromFlat(const std::vector<double>& X, const std::vector<double>& Y, const std::vector<double>& Z,
              int32_t pointCount, kvr::TriangleModelArrays& m) {
    m.X.redim(pointCount / 100);
    m.Y.redim(pointCount / 100);
    m.Z.redim(pointCount / 100);
    m.Labels.redim(pointCount / 100);
    for (int32_t i = 1; i <= pointCount; ++i) {
        m.X[i] = X[size_t(i)];
        m.Y[i] = Y[size_t(i)];
        m.Z[i] = Z[size_t(i)];
    }
    m.NumPts = pointCount;
}

// Every triangle on surface 1 (the imports of DXF, LandXML and RAW files).
void allOnSurfaceOne(kvr::TriangleModelArrays& m) {
    m.EdLayers.redim(m.NumTri / 100);
    for (int32_t t = 1; t <= m.NumTri; ++t) m.EdLayers[t] = 1;
}

class Quiet : public kvr::ui::StatusLine {};

}  // namespace

void forgetModel(const KVRModel& model) { pointClouds().erase(&model); }

const DirectXMod::PointCloudSource* pointCloudSource(const KVRModel& model) {
    const auto found = pointClouds().find(&model);
    return found == pointClouds().end() ? nullptr : &found->second;
}

bool AddModel(DXDisplay& display, AddModelArgs& a) {
    const bool first = display.numModels() == 0;
    ModelProgressWindow* progress = a.progressForm;
    Quiet quietLine;
    kvr::ui::KVR_Progometer quietMeter;
    kvr::ui::StatusLine& steps = a.progressSteps ? *a.progressSteps : quietLine;
    kvr::ui::KVR_Progometer& meter = progress ? progress->prog() : quietMeter;
    auto unloadProgress = [&] {
        if (progress) progress->unload();
    };

    // The file: the one given, else the recent file, else the user's choice.
    std::string name = a.filetoOpen;
    if (name.empty()) {
        if (a.LastFileNum > 0 && a.LastFileNum <= 4) {
            a.import = "gpf";
            name = kvr::LastFiles[size_t(a.LastFileNum)];
        } else {
            name = DirectXMod::chooseModelFile(extensionToAsk(a.import));
        }
    }
    if (name == "<NONE>") name.clear();
    if (name.size() <= 4) {
        // Nothing chosen.
        display.RenderDisplay();
        return false;
    }
    a.filetoOpen = name;
    if (!takenAs(a.import, name)) {
        tell("The file " + name + " is not a file of the kind chosen, so it was not opened.");
        display.RenderDisplay();
        return false;
    }
    if (!kvr::path::resolveExisting(name) && a.import != "landxml") {
        tell("The file " + name + " was not found.");
        display.RenderDisplay();
        return false;
    }

    if (progress) {
        progress->attachToMainWindow();
        if (a.import == "dxf") progress->setCaption("Importing DXF.");
        else if (a.import != "rep" && a.import != "point cloud" && a.import != "landxml")
            progress->setCaption("Opening Model File");
        progress->showModeless();
    }

    LoadedModel loaded;
    kvr::TriangleModelArrays& m = loaded.model;
    DirectXMod::PointCloudSource cloud;
    const std::string& kind = a.import;
    bool read = false;
    Errors::StepRunner run = Errors::StepRunner::forFile(name, "Add Model");
    const bool ran = run.step([&] {
        if (kind == "dxf") {
            if (!DisplayModelLoaders::hasDxfImporter()) {
                tell("DXF files cannot be opened: the DXF import is not part of this program yet.");
                return;
            }
            read = DisplayModelLoaders::importDxf(name, m, &meter) && m.NumTri > 0;
            if (read) allOnSurfaceOne(m);
        } else if (kind == "landxml") {
            if (!DisplayModelLoaders::hasLandXmlImporter()) {
                tell("LandXML files cannot be opened: the LandXML import is not part of this program yet.");
                return;
            }
            read = DisplayModelLoaders::importLandXml(name, m) && m.NumTri > 0;
            if (read) allOnSurfaceOne(m);
        } else if (kind == "point cloud") {
            std::vector<double> X, Y, Z;
            int32_t count = 0;
            read = DirectXMod::importTextPoints(name, X, Y, Z, count, cloud);
            if (read) fromFlat(X, Y, Z, count, m);
        } else if (kind == "rep") {
            DirectXMod::RawTriangles raw;
            read = DirectXMod::importRawTriangles(name, raw) && raw.triangleCount > 0;
            if (!read) {
                tell("The file " + name + " holds no triangles: each line of a RAW triangle file gives the nine "
                     "numbers of one triangle's three corners.");
                return;
            }
            fromFlat(raw.X, raw.Y, raw.Z, raw.pointCount, m);
            m.NumTri = raw.triangleCount;
            m.EdTri.redim(m.NumTri / 100);
            m.EdAdj.redim(m.NumTri / 100);
            m.EdCon.redim(m.NumTri / 100);
            for (int32_t t = 1; t <= m.NumTri; ++t) {
                for (int k = 1; k <= 3; ++k) {
                    m.EdTri(t, k) = raw.corners[size_t(3 * (t - 1) + k - 1)];
                    m.EdAdj(t, k) = 0;
                }
                m.EdCon[t] = raw.flags[size_t(t)];
            }
            allOnSurfaceOne(m);
            if (raw.linesSkipped > 0)
                kvr::ui::msgBox(std::to_string(raw.linesSkipped) + " line(s) of " + name +
                                    " did not hold nine numbers and were passed over.",
                                kvr::ui::vbOKOnly | kvr::ui::vbInformation, "RAW Triangles");
        } else {
            int32_t noteCount = 0, noteColumns = 0;
            int16_t highestSurface = 0;
            std::string file = name;
            RenderEngine::ReadModelFile(true, true, true, file, m, highestSurface, true, loaded.records, loaded.notes,
                                        noteCount, noteColumns, steps, meter);
            // An empty name back means nothing was opened; the reader has said why.
            read = !file.empty();
            if (!read) return;
            loaded.packed = true;
            loaded.numNotes = noteCount;
            loaded.numNotesCols = static_cast<int16_t>(noteColumns);
        }
    });
    if (!ran || !read) {
        unloadProgress();
        return false;
    }

    // The presentation file beside the model: its name with "PRS" in place of
    // its last three characters; it starts from the program's surface defaults.
    DisplayModelLoaders::PresentationSurfaces surfaces;
    const auto& d = kvr::SurfaceDefaults;
    for (size_t s = 0; s < 256; ++s) {
        surfaces.fillColour[s] = d.fillColour[s];
        surfaces.cutColour[s] = d.cutColour[s];
        surfaces.useFlag[s] = d.useFlag[s];
        surfaces.dip[s] = d.dip[s];
        surfaces.name[s] = d.name[s];
    }
    DisplayModelLoaders::readPresentationFile(name.substr(0, name.size() - 3) + "PRS", surfaces);

    if (first) {
        std::vector<double> X(size_t(m.NumPts)), Y(size_t(m.NumPts)), Z(size_t(m.NumPts));
        for (int32_t i = 1; i <= m.NumPts; ++i) {
            X[size_t(i - 1)] = m.X[i];
            Y[size_t(i - 1)] = m.Y[i];
            Z[size_t(i - 1)] = m.Z[i];
        }
        display.setExtentsFromPoints(X, Y, Z);
    }

    ModelBuildArgs args;
    args.LayerCutColours = surfaces.cutColour;
    args.LayerFillColours = surfaces.fillColour;
    args.tex = surfaces.texture;
    args.layerNames = surfaces.name;
    args.layerdips = surfaces.dip;
    args.UseLayer = surfaces.useFlag;
    args.d3ddev = display.MyD3DDevice();
    const D3DVECTOR origin = display.modelOrigin();
    args.midCoord = SurveyVector{origin.x, origin.y, origin.z};
    // The loader's records and notes go to the build as they are; the
    // imports give none.
    args.packedRecords = loaded.packed;
    args.records = std::move(loaded.records);
    args.notes = std::move(loaded.notes);
    args.numNotes = loaded.numNotes;
    args.numNotesCols = loaded.numNotesCols;
    args.progressForm = progress;
    if (first) {
        args.shadingMode = a.shademode;
        args.maxcol = a.maxcol;
        args.mincol = a.mincol;
        args.maxcoord = a.maxcoord;
        args.mincoord = a.mincoord;
        args.maxSize = a.maxSize;
        args.minSize = a.minSize;
    }
    args.model = std::move(m);

    auto model = std::make_shared<KVRModel>();
    model->setModelname(name);
    unloadProgress();
    if (!model->BuildModel(std::move(args))) {
        display.RenderDisplay();
        return false;
    }
    if (kind == "point cloud") pointClouds()[model.get()] = cloud;
    display.addBuiltModel(model);
    return false;
}

}  // namespace DXDisplayModels

// The display's model list: removing a model closes the gap, so the models
// after it move down one number.
bool DXDisplay::removeModel(int modelNum) {
    if (modelNum >= 1 && modelNum <= numModels()) {
        if (auto& m = models_[size_t(modelNum) - 1]) {
            DXDisplayModels::forgetModel(*m);
            m->KillModel();
        }
        models_.erase(models_.begin() + (modelNum - 1));
    }
    RenderDisplay();
    return true;
}

void DXDisplay::ModelVisible(int index, bool value) {
    auto model = ModelDetails(index);
    if (!model) return;
    model->setShowModel(value);
    RenderDisplay();
}
