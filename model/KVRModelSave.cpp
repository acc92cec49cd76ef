// Saving a model: its coordinate, triangle and presentation files, written
// together so that a failure leaves the files on disk as they were.
#include <cerrno>
#include <filesystem>
#include <optional>

#include "Errors.h"
#include "AtomicWrite.h"
#include "FileSet.h"
#include "Interaction.h"
#include "KVRModel.h"
#include "LIB_API.h"
#include "LIB_STRG.h"
#include "ModelSaveServices.h"
#include "PathLayer.h"
#include "RtText.h"

namespace fs = std::filesystem;
using namespace ModelSaveServices;

namespace {

constexpr const char* SaveTitle = "Save Model";

// A file that may not be replaced (a folder or a read-only file of its
// name) is told apart from one that could not be written.
bool notReplaceable(int err) { return err == EISDIR || err == EROFS; }

// The user is told which file stopped the save, and that nothing changed.
void reportFailure(const std::string& file, const std::string& why, bool replacing = false) {
    std::string text = "The model was not saved: " + file + (replacing ? " could not be replaced" : " could not be written");
    text += why.empty() ? "." : ": " + why + ".";
    text += LIB_STRG::LineBreak + "The files on disk are as they were.";
    kvr::ui::msgBox(text, kvr::ui::vbExclamation, SaveTitle);
}

// A commit that failed and could not put every file back: where each file is.
void reportUndone(const kvr::io::FileSet::Result& r) {
    using State = kvr::io::FileSet::State;
    std::string text = "The model was not saved: " + r.failed.string() + " could not be replaced: " + r.reason() +
                       "." + LIB_STRG::LineBreak + "Not every file could be put back as it was:";
    for (const auto& f : r.files) {
        text += LIB_STRG::LineBreak + f.target.string() + ": ";
        switch (f.state) {
        case State::AsBefore: text += "as it was"; break;
        case State::New:
            text += "holds the new model";
            if (!f.backup.empty()) text += "; the old file is kept as " + f.backup.string();
            break;
        case State::Missing: text += "missing; the old file is kept as " + f.backup.string(); break;
        }
    }
    text += LIB_STRG::LineBreak + "The next opening of a file in this folder puts the old files back.";
    kvr::ui::msgBox(text, kvr::ui::vbExclamation, SaveTitle);
}

// Runs one writer; false (with the reason) when it failed or is missing.
template <class F>
bool runWriter(bool available, F&& write, std::string& why) {
    if (!available) {
        why = "no writer for this kind of file is available";
        return false;
    }
    try {
        if (write()) return true;
        why.clear();
    } catch (...) {
        why = Errors::pendingFromCurrentException().description;
    }
    return false;
}

bool endsWithNoCase(const std::string& text, std::string_view end) {
    return text.size() >= end.size() && kvr::rt::equalsNoCase(std::string_view(text).substr(text.size() - end.size()), end);
}

}  // namespace

std::string KVRModel::SaveModelFile(bool saveAs) {
    std::string n = modelname_;

    // A model not loaded from a coordinate file, or a save under a new name,
    // asks for the name first.
    const bool askedForName = saveAs || kvr::rt::UCase(kvr::rt::Right(n, 3)) != "GPF";
    if (askedForName) {
        if (!saveAsDialog()) {
            kvr::ui::msgBox("The model cannot be saved under a new name: no file dialog is available.",
                            kvr::ui::vbExclamation, SaveTitle);
            return {};
        }
        const std::optional<std::string> chosen = saveAsDialog()(n, "GPF(*.gpf)|*.GPF");
        if (!chosen) return {};
        n = *chosen;
        if (endsWithNoCase(n, ".gpf")) n.resize(n.size() - 4);
    }
    if (n.empty()) return {};

    std::string gpfName, triName, prsName;
    if (kvr::rt::UCase(kvr::rt::Right(n, 4)) == ".GPF") {
        const std::string stem = n.substr(0, n.size() - 3);
        gpfName = n;
        triName = stem + "TRI";
        prsName = stem + "PRS";
    } else {
        gpfName = n + ".GPF";
        triName = n + ".TRI";
        prsName = n + ".PRS";
    }

    // Where each file goes: an existing file of that name in another letter
    // case is the one replaced.
    const auto target = [](const std::string& name) -> std::optional<fs::path> {
        return kvr::path::resolveForWrite(name);
    };
    const auto gpf = target(gpfName), tri = target(triName), prs = target(prsName);
    for (const auto& [t, name] : {std::pair{gpf, gpfName}, std::pair{tri, triName}, std::pair{prs, prsName}}) {
        if (!t) {
            reportFailure(name, "its folder does not exist");
            return {};
        }
    }

    // The presentation file keeps what the existing one holds; a model saved
    // under a new name takes it from the presentation file it was loaded with.
    const auto existingFile = [](const std::string& name) -> std::string {
        const auto found = kvr::path::resolveExisting(name);
        std::error_code ec;
        return found && fs::is_regular_file(*found, ec) ? found->string() : std::string();
    };
    std::string existingPrs = existingFile(prs->string());
    if (existingPrs.empty() && askedForName && modelname_.size() >= 3)
        existingPrs = existingFile(modelname_.substr(0, modelname_.size() - 3) + "PRS");
    std::string featuresFile = "Not Found", featureDefinitions = "Not Found";
    if (!existingPrs.empty()) {
        featuresFile = LIB_API::getIniString("Features", "Features File", existingPrs, "Not Found", 1024);
        featureDefinitions = LIB_API::getIniString("Features", "Features Definitions", existingPrs, "Not Found", 1024);
    }

    PresentationSurfaces surfaces;
    for (int s = 1; s <= 255; ++s) {
        const SurfaceRecord& r = surfaces_[s];
        surfaces.cutColours[s] = r.cutColour;
        surfaces.fillColours[s] = r.givenFillColour;
        surfaces.visible[s] = r.visible ? -1 : 0;
        surfaces.names[s] = r.name;
        surfaces.dips[s] = r.dip;
        surfaces.textures[s] = textureNames_[s];
        if (r.used) surfaces.highestLayer = static_cast<int16_t>(s);
    }

    const ModelSaveData data{pointX_,           pointY_,          pointZ_,           pointCount_,
                             pointLabels_,      pointRecords_, pointNotes_, noteCount_,
                             noteColumnCount_,  triangleVertices_, triangleNeighbours_, triangleSurfaces_,
                             triangleFlags_,    triangleCount_};

    kvr::ui::HourglassCursor busy;
    kvr::io::FileSet files;
    // Each file is written in full under a hidden name beside the one it
    // replaces; a failure at any of them leaves every old file as it was.
    const auto writeOne = [&](const fs::path& target, bool available, auto&& write) {
        fs::path staged;
        if (const int err = files.stage(target, staged)) {
            reportFailure(target.string(), kvr::io::failureText(err), notReplaceable(err));
            return false;
        }
        std::string why;
        if (!runWriter(available, [&] { return write(staged.string()); }, why)) {
            reportFailure(target.string(), why);
            return false;
        }
        return true;
    };
    if (!writeOne(*gpf, static_cast<bool>(coordinateFileWriter()),
                  [&](const std::string& f) { return coordinateFileWriter()(f, data, gpf->string()); }))
        return {};
    if (!writeOne(*tri, static_cast<bool>(triangleFileWriter()),
                  [&](const std::string& f) { return triangleFileWriter()(f, data, tri->string()); }))
        return {};
    if (presentationFileWriter()) {
        if (!writeOne(*prs, true, [&](const std::string& f) {
                return presentationFileWriter()(existingPrs, f, surfaces, featuresFile, featureDefinitions);
            }))
            return {};
    } else if (!existingPrs.empty() && fs::path(existingPrs) != *prs) {
        // Without a presentation writer the model holds nothing newer than
        // the file it was loaded with: a model saved under a new name takes a
        // copy of it, and a file saved in place keeps its own.
        std::string bytes;
        int err = kvr::io::readWholeFile(existingPrs, bytes);
        if (!err) err = files.stageBytes(*prs, bytes);
        if (err) {
            reportFailure(prs->string(), kvr::io::failureText(err), notReplaceable(err));
            return {};
        }
    }

    // The CAD cache beside the presentation file: written, removed or kept as
    // the CAD subsystem plans it, and put in place with the other files.
    CadCachePlan cachePlan;
    if (cadCachePlanner()) cachePlan = cadCachePlanner()(modelname_);
    const std::string cacheName = prs->string().substr(0, prs->string().size() - 3) + "CAD";
    const auto cache = target(cacheName);
    if (!cache) {
        reportFailure(cacheName, "its folder does not exist");
        return {};
    }
    switch (cachePlan.action) {
    case CadCachePlan::Action::Write: {
        std::string bytes, why;
        if (!runWriter(static_cast<bool>(cachePlan.document), [&] { return cachePlan.document(bytes); }, why)) {
            reportFailure(cache->string(), why);
            return {};
        }
        if (const int err = files.stageBytes(*cache, bytes)) {
            reportFailure(cache->string(), kvr::io::failureText(err), notReplaceable(err));
            return {};
        }
        break;
    }
    case CadCachePlan::Action::Remove:
        if (!existingFile(cache->string()).empty()) {
            if (const int err = files.stageRemoval(*cache)) {
                reportFailure(cache->string(), kvr::io::failureText(err), true);
                return {};
            }
        }
        break;
    case CadCachePlan::Action::Keep:
        // A model saved under a new name takes a copy of the cache it was
        // loaded with; one saved in place keeps its own.
        if (askedForName && modelname_.size() >= 3) {
            const std::string loadedCache = existingFile(modelname_.substr(0, modelname_.size() - 3) + "CAD");
            if (!loadedCache.empty() && fs::path(loadedCache) != *cache) {
                std::string bytes;
                int err = kvr::io::readWholeFile(loadedCache, bytes);
                if (!err) err = files.stageBytes(*cache, bytes);
                if (err) {
                    reportFailure(cache->string(), kvr::io::failureText(err), notReplaceable(err));
                    return {};
                }
            }
        }
        break;
    }

    const kvr::io::FileSet::Result done = files.commit();
    if (!done.committed) {
        if (done.restored) reportFailure(done.failed.string(), done.reason(), true);
        else reportUndone(done);
        return {};
    }

    // Saved under a new name, the model now carries that name: later saves,
    // and the settings written to its presentation file, go to the new files.
    if (askedForName) modelname_ = gpf->string();
    if (cachePlan.saved) cachePlan.saved(gpf->string());
    return gpf->string();
}
