#pragma once
// The loader's triangulating path: a model whose folder holds no triangle
// file of its name gets a triangulated surface over its levelled points.
// Points without a level stay points of the model and take no part in it.
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "LargePages.h"
#include "Progometer.h"
#include "TriangleModelArrays.h"

namespace RenderEngine {

enum class TriangulationOutcome {
    Triangulated,  // the network is in the bundle
    TooFewPoints,  // fewer than three points with a level
    NoHull,        // the levelled points lie on one line or at one position
    Cancelled,     // the user stopped the run
};

struct TriangulationOptions {
    // From this many points on, the points are inserted in a spatial order
    // (random rounds, each along a Hilbert curve) rather than by number; the
    // result is a Delaunay network either way.
    int32_t spatialOrderFrom = 10000;
    // Called when a stage begins ("Calculating convex hull", "Calculating triangles").
    std::function<void(const std::string&)> onStage;
    // Called with the highest percentage of the network run so far, when it rises.
    std::function<void(int)> onPercent;
    // Asked after every inserted point; true ends the run.
    std::function<bool()> cancelled;
};

// Triangulates the levelled points of the bundle into its triangle arrays
// (EdTri, EdAdj, EdCon 0, EdLayers 0, NumTri). Anything but Triangulated
// leaves NumTri 0.
TriangulationOutcome triangulatePoints(kvr::TriangleModelArrays& model, const TriangulationOptions& options = {});

// The insertion order for a spatial run: `order` entries 1..NumPts, a
// permutation of the point numbers (entry 0 unused), and for each place in
// that order the place of the point just before it along the curve (0 for
// the first), the nearest start for its walk once that point is in the
// network. Deterministic for the same points.
struct SpatialOrder {
    std::vector<int32_t, kvr::files::LargePageAllocator<int32_t>> order;
    std::vector<int32_t, kvr::files::LargePageAllocator<int32_t>> curveBefore;
};
SpatialOrder spatialInsertionOrder(const kvr::TriangleModelArrays& model);

// What the loader does for a model without a triangle file: with fewer than
// three levelled points it shows "The selected file contains less than 3
// points with valid levels and could not be triangulated." and empties the
// file name; otherwise it shows "Calculating convex hull" and then
// "Calculating triangles" on the status line, drives the progress bar (start,
// the highest percentage, finish) and stops when its cancel flag is set, which
// empties the file name. A finished network takes flag -1 on every triangle
// and the highest surface number becomes 1. When the point reader did not
// complete, the file name is emptied and NumTri is 0.
void triangulateModel(kvr::TriangleModelArrays& model, int16_t& highestSurface, std::string& fileName,
                      bool pointsComplete, kvr::ui::StatusLine* statusBar, kvr::ui::KVR_Progometer* progressBar,
                      const TriangulationOptions& options = {});

// The same for the model loader's hook: true when the model got its surface;
// false (after telling the user) when the open is to be abandoned.
bool triangulateForLoader(kvr::TriangleModelArrays& model, int16_t& highestSurface, kvr::ui::StatusLine& status,
                          kvr::ui::KVR_Progometer& progress);


}  // namespace RenderEngine
