#pragma once
// The small hand-made background model of the tests (tests/fixtures/background):
// a square 0..10 by 0..10 of four triangles round its centre, triangles 1
// and 2 (south and east) on surface 1 with dip 0.5, triangles 3 and 4 (north
// and west) on surface 2 with dip 1.2; points 1 KERB (0,0,10), 2 KERB
// (10,0,12), 3 FENCE (10,10,14), 4 FENCE (0,10,12), 5 TREE (5,5,15) with the
// note "oak"; its CAD cache "ground.cad" (one linetype, two entity styles,
// one block). Read as whoever adds background models reads it: the model
// files through the model loader, surfaces and feature items as the
// presentation file and the feature build would give them.
#include <filesystem>
#include <memory>
#include <string>

#include "KVRBackgroundModel.h"
#include "GridTriangleModel.h"
#include "ModelFileLoader.h"
#include "TestSupport.h"

namespace kvr::test {

// Copies the fixture's files into `dir` (the cache under `cacheName`) and
// gives the model file's path.
inline std::string copyGround(const std::filesystem::path& dir, const std::string& cacheName = "ground.cad") {
    namespace fs = std::filesystem;
    const fs::path from = fixture("background");
    fs::copy_file(from / "ground.gpf", dir / "ground.gpf");
    fs::copy_file(from / "ground.tri", dir / "ground.tri");
    if (!cacheName.empty()) fs::copy_file(from / "ground.cad", dir / cacheName);
    return (dir / "ground.gpf").string();
}

// Surfaces 1 and 2 with their colours, names and dips.
inline void groundSurfaces(BackgroundModelData& d) {
    d.surfaces.fillColours[1] = 0x00FF00, d.surfaces.cutColours[1] = 0x008000;
    d.surfaces.fillColours[2] = 0xFF0000, d.surfaces.cutColours[2] = 0x800000;
    d.surfaces.use[1] = d.surfaces.use[2] = true;
    d.surfaces.names[1] = "Topsoil", d.surfaces.names[2] = "Rock";
    d.surfaces.dips[1] = 0.5, d.surfaces.dips[2] = 1.2;
    d.surfaces.hatches[1] = -1, d.surfaces.hatches[2] = 3;
    d.surfaceExtra = 7;
}

// Line items KERB 1-2 (definition 1) and FENCE 3-4 (definition 2), each
// starting at its first point; the point item of the TREE at point 5
// (point definition 1).
inline void groundFeatures(BackgroundModelData& d) {
    d.lineItems.redim(0);
    const int32_t points[4] = {1, 2, 3, 4};
    for (int i = 0; i < 4; ++i) {
        feature_Render::LineFeatureItem& it = d.lineItems[i + 1];
        it.DefIndex = i < 2 ? 1 : 2;
        it.PointNumber = points[i];
        it.StartFlag = i % 2 == 0;
    }
    d.lineItemCount = 4;
    d.pointItems.redim(0);
    d.pointItems[1].DefIndex = 1;
    d.pointItems[1].PointNumber = 5;
    d.pointItems[1].Suffix = "TREE_1A";  // its insert entity in the cache: INSERT1A
    d.pointItemCount = 1;
}

// The fixture model read from `gpf` (its notes with it), with surfaces and features.
inline BackgroundModelData readGround(const std::string& gpf) {
    BackgroundModelData d;
    std::string file = gpf;
    int16_t highest = 0;
    int32_t noteColumns = 0;
    kvr::ui::StatusLine status;
    kvr::ui::KVR_Progometer progress;
    RenderEngine::ReadModelFile(true, true, true, file, d.model, highest, true, d.records, d.notes, d.noteCount,
                                noteColumns, status, progress);
    groundSurfaces(d);
    groundFeatures(d);
    return d;
}

// A model of nx by ny cells of the spacing from (e0, n0), levels from
// `level`, all on surface 1, labels "P<n>".
inline BackgroundModelData gridData(int nx, int ny, double spacing, double e0, double n0,
                                    const std::function<double(int, int)>& level) {
    BackgroundModelData d;
    const GridTriangleModel g = gridTriangleModel(nx, ny, spacing, e0, n0, level);
    fillBundle(g, d.model);
    d.model.Labels.redim(kvr::pageOf(d.model.NumPts));
    d.records.redim(kvr::pageOf(d.model.NumPts));
    for (int32_t n = 1; n <= d.model.NumPts; ++n) {
        d.model.Labels[n] = "P" + std::to_string(n);
        d.records[n].PtNo = std::to_string(n);
    }
    for (int32_t t = 1; t <= d.model.NumTri; ++t) d.model.EdLayers[t] = 1;
    d.surfaces.use[1] = true;
    d.surfaces.fillColours[1] = 0x00FF00;
    return d;
}

// The host's window for a re-read.
struct HostWindow {
    kvr::ui::StatusLine status;
    kvr::ui::KVR_Progometer progress;
    BackgroundModelWindow frm{status, progress};
};

}  // namespace kvr::test
