#include "DXDisplayAddModel.h"

#include <algorithm>
#include <filesystem>
#include <map>
#include <memory>
#include <span>

#include "DXDisplay.h"
#include "DirectXModChooseFile.h"
#include "DirectXHelperRecords.h"
#include "D3DStepRunner.h"
#include "Direct3DDevice8.h"
#include "DirectXMod.h"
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
#include "RtError.h"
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
    // Binary drawings are also written with the extension ".dxfb".
    if (kind == "dxf") return ext == "DXF" || ext == "DXFB";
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

// The RAW triangles into the model's paged arrays: corners of their own,
// no neighbours, every triangle shown on surface 1.
void fromRaw(const DirectXMod::RawTriangles& raw, kvr::TriangleModelArrays& m) {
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
}

// The kinds the Import menu reads (their messages are titled "File Import").
bool isImport(const std::string& kind) {
    return kind == "dxf" || kind == "rep" || kind == "point cloud" || kind == "landxml";
}

std::string delimiterName(const std::string& delimiter) {
    if (delimiter == " ") return "spaces";
    if (delimiter == "\t") return "tabs";
    return "commas";
}

// Why a point file gave no point.
std::string noPointsText(const std::string& name, const DirectXMod::PointCloudSource& source,
                         const DirectXMod::TextPointTally& tally) {
    const std::string columns = std::to_string(source.eastCol) + ", " + std::to_string(source.northCol) + " and " +
                                std::to_string(source.levelCol);
    if (tally.columnBelowZero)
        return "No point was read from " + name + ": the columns are numbered from 0, so the columns " + columns +
               " do not all name a column of a line.";
    if (tally.lines == 0) return "No point was read from " + name + ": the file holds no lines.";
    const int need = std::max({source.eastCol, source.northCol, source.levelCol}) + 1;
    std::string text = "No point was read from " + name + ": a point needs a number in each of the columns " +
                       columns + ", the fields separated by " + delimiterName(source.delimiter) + ".";
    if (tally.linesTooShort > 0)
        text += " " + std::to_string(tally.linesTooShort) + " line(s) have fewer than " + std::to_string(need) +
                " columns.";
    if (tally.linesNotNumbers > 0)
        text += " " + std::to_string(tally.linesNotNumbers) + " line(s) hold something other than a number there.";
    return text;
}

// Why a RAW triangle file gave no triangle.
std::string noTrianglesText(const std::string& name, const DirectXMod::RawTriangles& raw) {
    std::string text = "The file " + name +
                       " holds no triangles: each line of a RAW triangle file gives the nine numbers of one "
                       "triangle's three corners.";
    if (raw.linesSkipped > 0)
        text += " " + std::to_string(raw.linesSkipped) + " line(s) did not hold nine numbers.";
    return text;
}

// A display whose device is gone has nothing to build a model on.
void needDevice(const DXDisplay& display) {
    if (!display.MyD3DDevice() || !display.MyD3DX8())
        kvr::rt::raise(kvr::rt::InvalidCall, "The display has no device to build the model on.");
}

// The first model's points fix the display's extents and origin, read where
// the loader put them (points 1 to NumPts, one after the other).
void setExtents(DXDisplay& display, const kvr::TriangleModelArrays& m) {
    const auto held = [&](const kvr::PagedArray<double>& a) {
        const int64_t n = std::max<int64_t>(0, std::min<int64_t>(m.NumPts, a.capacity() - 1));
        return std::span<const double>(a.data() + 1, size_t(n));
    };
    display.setExtentsFromPoints(held(m.X), held(m.Y), held(m.Z));
}

// The recent files as they were when made; put back at the end unless kept.
class RecentFilesKept {
public:
    RecentFilesKept() : before_(kvr::LastFiles) {}
    ~RecentFilesKept() {
        if (!kept_) kvr::LastFiles = before_;
    }
    RecentFilesKept(const RecentFilesKept&) = delete;
    RecentFilesKept& operator=(const RecentFilesKept&) = delete;
    void keep() { kept_ = true; }

private:
    decltype(kvr::LastFiles) before_;
    bool kept_ = false;
};

class Quiet : public kvr::ui::StatusLine {};

}  // namespace

void forgetModel(const KVRModel& model) { pointClouds().erase(&model); }

const DirectXMod::PointCloudSource* pointCloudSource(const KVRModel& model) {
    const auto found = pointClouds().find(&model);
    return found == pointClouds().end() ? nullptr : &found->second;
}

bool AddModel(DXDisplay& display, AddModelArgs& a) {
    a.outcome = AddModelOutcome::unreported;
    const bool first = display.numModels() == 0;
    const int before = display.numModels();
    ModelProgressWindow* progress = a.progressForm;
    Quiet quietLine;
    kvr::ui::KVR_Progometer quietMeter;
    kvr::ui::StatusLine& steps = a.progressSteps ? *a.progressSteps : quietLine;
    kvr::ui::KVR_Progometer& meter = progress ? progress->prog() : quietMeter;
    // The recent files as they were: a file chosen below that does not then
    // become a model leaves them so.
    RecentFilesKept recent;
    const std::string title = isImport(a.import) ? "File Import" : "Open Model";
    auto leave = [&](AddModelOutcome outcome) {
        if (progress) progress->unload();
        a.outcome = outcome;
        return false;
    };
    auto refuse = [&](const std::string& text) {
        kvr::ui::msgBox(text, kvr::ui::vbOKOnly | kvr::ui::vbExclamation, title);
        return leave(AddModelOutcome::reported);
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
        a.outcome = AddModelOutcome::nothingChosen;
        return false;
    }
    a.filetoOpen = name;
    const std::string& kind = a.import;
    if (!takenAs(kind, name)) {
        display.RenderDisplay();
        return refuse("The file " + name + " is not a file of the kind chosen, so it was not opened.");
    }
    if (!kvr::path::resolveExisting(name)) {
        display.RenderDisplay();
        return refuse("The file " + name + " was not found.");
    }
    if (kind == "dxf" && !DisplayModelLoaders::hasDxfImporter())
        return refuse("DXF files cannot be opened: the DXF import is not part of this program yet.");
    if (kind == "landxml" && !DisplayModelLoaders::hasLandXmlImporter())
        return refuse("LandXML files cannot be opened: the LandXML import is not part of this program yet.");

    if (progress) {
        progress->attachToMainWindow();
        if (kind == "dxf") progress->setCaption("Importing DXF.");
        else if (!isImport(kind)) progress->setCaption("Opening Model File");
        progress->showModeless();
    }

    LoadedModel loaded;
    kvr::TriangleModelArrays& m = loaded.model;
    DirectXMod::PointCloudSource cloud;
    DirectXMod::TextPointTally tally;
    DirectXMod::RawTriangles raw;
    bool read = false;
    Errors::StepRunner run = Errors::StepRunner::forFile(name, "Add Model");
    const bool ran = run.step([&] {
        if (kind == "dxf") {
            read = DisplayModelLoaders::importDxf(name, m, &meter) && m.NumTri > 0;
            if (read) allOnSurfaceOne(m);
        } else if (kind == "landxml") {
            read = DisplayModelLoaders::importLandXml(name, m) && m.NumTri > 0;
            if (read) allOnSurfaceOne(m);
        } else if (kind == "point cloud") {
            std::vector<double> X, Y, Z;
            int32_t count = 0;
            read = DirectXMod::importTextPoints(name, X, Y, Z, count, cloud, &tally);
            if (read) fromFlat(X, Y, Z, count, m);
        } else if (kind == "rep") {
            read = DirectXMod::importRawTriangles(name, raw) && raw.triangleCount > 0;
            if (read) fromRaw(raw, m);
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
    // A failing read has been reported by the step runner; the DXF, LandXML
    // and model file readers say themselves why they read nothing.
    if (!ran || run.anyFailure()) return leave(AddModelOutcome::reported);
    if (!read) {
        if (kind == "point cloud") {
            if (tally.cancelled) return leave(AddModelOutcome::nothingChosen);
            return refuse(noPointsText(name, cloud, tally));
        }
        if (kind == "rep") return refuse(noTrianglesText(name, raw));
        return leave(AddModelOutcome::reported);
    }
    if (kind == "rep" && raw.linesSkipped > 0)
        kvr::ui::msgBox(std::to_string(raw.linesSkipped) + " line(s) of " + name +
                            " did not hold nine numbers and were passed over.",
                        kvr::ui::vbOKOnly | kvr::ui::vbInformation, "RAW Triangles");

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

    // The geometry: a failing step is a device error of the display, reported
    // under the title of the first or of a later model. Only the first model
    // offers the fatal leave, which closes the display.
    DirectXMod::DisplayInHand hand(&display);
    DirectXHelper::D3DStepRunner geometry(first ? "Initialising Geometry" : "Add New Model", first);
    if (!geometry.step([&] { needDevice(display); })) return leave(AddModelOutcome::reported);
    if (first) {
        // The primitive limit per draw call from the device, then the frame
        // the first model fixes for the display.
        if (!geometry.step([&] { DirectXMod::readDeviceLimits(display.MyD3DDevice()->GetDeviceCaps()); }))
            return leave(AddModelOutcome::reported);
        if (!geometry.step([&] { setExtents(display, m); })) return leave(AddModelOutcome::reported);
    }

    ModelBuildArgs args;
    args.LayerCutColours = surfaces.cutColour;
    args.LayerFillColours = surfaces.fillColour;
    args.tex = surfaces.texture;
    args.layerNames = surfaces.name;
    args.layerdips = surfaces.dip;
    args.UseLayer = surfaces.useFlag;
    args.d3ddev = display.MyD3DDevice();
    args.d3dx = display.MyD3DX8();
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
    if (progress) progress->unload();
    // The build reports its own failures (and takes the arrays over, so it
    // is not a step to run again).
    if (!model->BuildModel(std::move(args))) {
        display.RenderDisplay();
        return leave(AddModelOutcome::reported);
    }
    if (kind == "point cloud") pointClouds()[model.get()] = cloud;
    const bool added = geometry.step([&] {
        if (display.numModels() == before) display.addBuiltModel(model);
    });
    if (!added || display.numModels() == before) {
        forgetModel(*model);
        return leave(AddModelOutcome::reported);
    }
    recent.keep();
    a.outcome = AddModelOutcome::added;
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
