#pragma once
// A second triangulated model kept beside the model being worked on (the
// background model): its points with labels and point records, its
// triangles with flags and surfaces, its point and line feature items with
// the definitions they refer to, per-surface settings, point notes and the
// CAD data of its cache. Other code gives levels, triangles and nearest
// points from it, draws it in plan, and keeps a selection of its points.
//
// Point and triangle numbers count from 1 in the paged layout; a level of
// -999 means no level. Nothing in the program makes one on its own: whoever
// adds background models loads them and puts them in
// BackgroundModelServices::backgroundModelList(), where the coordinate-file
// reader finds them for missing levels.
//
// Order of use: set Name (the cache path and the file time come from it),
// Colour and the show flags; set the feature definitions and load the
// model; then query, draw and select; tearDown before the last reference goes.
#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "BackgroundCadData.h"
#include "BackgroundModelServices.h"
#include "BoundedArray.h"
#include "DirectXHelperRecords.h"
#include "DrawingSurface.h"
#include "FeatureDefs.h"
#include "FeatureItems.h"
#include "FlatTriangleModelArrays.h"
#include "PagedArray.h"
#include "PointNoteTable.h"
#include "Progometer.h"
#include "TriangleModelArrays.h"

namespace kvr::ui {
class SpreadGrid;
}
class KVRMultiPurposeBox;

// Per-surface settings, by surface number 0 to 255 (entry 0 holds nothing a
// load copies). Colours are 0x00BBGGRR.
struct BackgroundSurfaceSettings {
    static constexpr int Count = 256;
    std::vector<uint32_t> cutColours = std::vector<uint32_t>(Count, 0);
    std::vector<uint32_t> fillColours = std::vector<uint32_t>(Count, 0);
    std::vector<bool> use = std::vector<bool>(Count, false);
    std::vector<double> dips = std::vector<double>(Count, 0.0);
    std::vector<int16_t> hatches = std::vector<int16_t>(Count, 0);
    std::vector<std::string> names = std::vector<std::string>(Count);
    bool operator==(const BackgroundSurfaceSettings&) const = default;
};

// Everything a load takes and a copy-out gives back: points (records,
// X, Y, Z, labels, count) and triangles (vertices, neighbours, flags,
// surfaces, count) in the model bundle, the feature items and their counts,
// the surface settings with a value handed through (surfaceExtra), and the
// notes with their count and a value handed through (noteExtra).
struct BackgroundModelData {
    kvr::PagedArray<DirectXHelper::ModelPointRecord> records;
    kvr::TriangleModelArrays model;
    kvr::PagedArray<feature_Render::LineFeatureItem> lineItems;
    int32_t lineItemCount = 0;
    kvr::PagedArray<feature_Render::PointFeatureItem> pointItems;
    int32_t pointItemCount = 0;
    BackgroundSurfaceSettings surfaces;
    int16_t surfaceExtra = 0;
    DirectXHelper::PointNoteTable notes;
    int32_t noteCount = 0;
    int16_t noteExtra = 0;
};

// What getSummary gives: the model flat, its extents from the flat points,
// the surface settings, name and largest surface number.
struct BackgroundModelSummary {
    std::string name;
    kvr::FlatTriangleModelArrays model;
    double minX = 1e38, maxX = -1e38, minY = 1e38, maxY = -1e38;
    BackgroundSurfaceSettings surfaces;
    int16_t maxLayer = 0;
};

// The window a re-read of a changed file shows its progress on.
struct BackgroundModelWindow {
    kvr::ui::StatusLine& StatusBar;
    kvr::ui::KVR_Progometer& Progometer;
};

class KVRBackgroundModel final : public kvr::KVRBackgroundModelInterface {
public:
    KVRBackgroundModel();
    ~KVRBackgroundModel() override;
    KVRBackgroundModel(const KVRBackgroundModel&) = delete;
    KVRBackgroundModel& operator=(const KVRBackgroundModel&) = delete;

    // --- Properties ---
    std::string Name() const override { return name_; }
    // Stores the name; when it names an existing file, its time becomes the
    // model's file time.
    void setName(const std::string& name);
    uint32_t Colour() const { return colour_; }
    void setColour(uint32_t colour) { colour_ = colour; }
    bool ShowPoints() const { return showPoints_; }
    void setShowPoints(bool v) { showPoints_ = v; }
    bool showLines() const { return showLines_; }
    void setshowLines(bool v) { showLines_ = v; }
    bool ShowTriangles() const { return showTriangles_; }
    void setShowTriangles(bool v) { showTriangles_ = v; }
    bool ShowSurface() const { return showSurface_; }
    void setShowSurface(bool v) { showSurface_ = v; }
    // Stored for callers; nothing here reads it.
    bool ShowSection() const { return showSection_; }
    void setShowSection(bool v) { showSection_ = v; }
    bool ShowPointFeatures() const { return showPointFeatures_; }
    void setShowPointFeatures(bool v) { showPointFeatures_ = v; }
    int32_t NumberOfTrriangles() const { return triangleCount_; }

    // --- Loading and copying out ---
    // Definitions 1 to n of the table (entry 0 of the table holds nothing).
    void setLineFeatureDefs(const FeatFile::LineFeatureDefTable& defs, int32_t n);
    void setPointFeatureDefs(const FeatFile::PointFeatureDefTable& defs, int32_t n);
    // Takes a whole model: the CAD tables anew from the cache beside Name
    // (Name less its last three characters, then "CAD", found without regard
    // to letter case; a name of three characters or fewer has none), the
    // points with their extents, the triangles (maxLayer never falls), the
    // feature items, the surfaces (only when there are triangles), the notes,
    // and the file time when Name names a file. The selection is emptied.
    void loadModel(const BackgroundModelData& data);
    // The model as loaded (or re-read), for a later loadModel; the surfaces
    // and surfaceExtra only when there are triangles (otherwise the
    // caller's stay), noteExtra 1 when it is 0.
    void copyModelOut(BackgroundModelData& out) const;
    // The file-change check (see below), then the points (X, Y, Z) and
    // triangles into the caller's paged arrays; with dimensionit they are
    // sized like the model's first, otherwise they must already be large
    // enough (subscript error 9). Labels are not handed out.
    void ExtractModel(kvr::TriangleModelArrays& out, bool dimensionit, BackgroundModelWindow& frm);
    // The same into flat arrays.
    void ExtractModel32(kvr::FlatTriangleModelArrays& out, bool dimensionit, BackgroundModelWindow& frm);
    BackgroundModelSummary getSummary(BackgroundModelWindow& frm);
    // The surface settings, entries 0 to 255 (empty ones before a load with
    // triangles); NumSurf is 255.
    BackgroundSurfaceSettings getSurfaceSettings(int16_t& NumSurf) const;
    // Surface names and dips; empty and 0 outside 0 to 255 or before a load
    // with triangles.
    std::string GetLayerName(int32_t surface) const;
    double GetLayerDip(int32_t surface) const;
    // Shows the surfaces 1 to 255 in the grid: colour, use, dip, name.
    void ShowSurfaceSettings(kvr::ui::SpreadGrid& grid) const;
    // Releases the points, triangles, line items and selection and sets
    // their counts to 0; surfaces, notes, definitions and CAD data stay.
    void tearDown();

    // --- CAD data (see BackgroundCadData) ---
    // Point the model's blocks, linetypes or entity data at another table;
    // the next DrawMe stands in with it.
    void Set_Cad_Blocks(kvr::background::CadBlocksRef pCAD_Blocks) { cad_.blocks = std::move(pCAD_Blocks); }
    void Set_Cad_Lines(kvr::background::CadLinetypesRef pCAD_Lines) { cad_.linetypes = std::move(pCAD_Lines); }
    void Set_Cad_Enitiies(kvr::background::CadEntitiesRef pCAD_Enitiies) { cad_.entities = std::move(pCAD_Enitiies); }
    void Get_Cad_Blocks(kvr::background::CadBlocksRef& pCAD_Blocks) const { pCAD_Blocks = cad_.blocks; }
    void Get_Cad_Lines(kvr::background::CadLinetypesRef& pCAD_Lines) const { pCAD_Lines = cad_.linetypes; }
    void Get_Cad_Enitiies(kvr::background::CadEntitiesRef& pCAD_Enitiies) const { pCAD_Enitiies = cad_.entities; }

    // --- Plan drawing ---
    // Draws the model in plan on the picture (null: the printer) in Colour:
    // triangles and surfaces, points (also with forcePoints), the selection
    // marks (a picture only, with ShowPoints), point features and line
    // features (which draw nothing). The model's CAD tables stand in for
    // the program's, and the background point style takes Colour, for the
    // whole drawing; both, and the colour override, are put back on every
    // way out.
    void DrawMe(kvr::ui::DrawingSurface* piccntrl, double OffsetX, double OffsetY, double rotateX, double rotateY,
                double minX, double minY, double maxX, double maxY, bool forcePoints);

    // --- Queries (point and triangle numbers outside the model give 0) ---
    double GetX(int32_t idx) const;
    double GetY(int32_t idx) const;
    int16_t getTriangleLayer(int32_t triIdx) const;
    int16_t TriSurface(int32_t triangle) const { return getTriangleLayer(triangle); }
    int32_t GetTriangle(double x, double y) const;
    // The level at (x, y); with Dipit, less the dip of the surface of the
    // triangle found; -999 with no triangles or outside them.
    double CalcLevel(double x, double y, bool Dipit) override;
    // The nearest point in plan (the first of equally near, a search that
    // stops within 0.0005); 0 when there is none.
    int32_t findNearestPoint(double x, double y) const;
    // The signed offset (right positive) of (x, y) from the nearest
    // line-feature segment along which it falls; 1E+20 when none does.
    double DistanceFromNearestline(double x, double y) const;

    // --- Selection ---
    // Adds the points inside the lasso (component 1 X, 2 Y; vertices 1 to
    // numlasso) and marks them; the lasso outline is drawn once more, which
    // removes the one drawn while dragging.
    void SelectInLasso(kvr::ui::DrawingSurface* piccntrl, const kvr::BoundedArray2<double>& lasso, int32_t numlasso,
                       double minX, double maxX, double minY, double maxY, bool include);
    void selectAll(kvr::ui::DrawingSurface* piccntrl);
    // Toggles the point nearest to (x, y).
    void manualSelect(kvr::ui::DrawingSurface* piccntrl, double x, double y);
    void clearSelection(kvr::ui::DrawingSurface* piccntrl);
    // The selected points (entries 1 to the count); false, arrays untouched,
    // when none is selected.
    bool GetSelected(std::vector<double>& x, std::vector<double>& y, std::vector<double>& z,
                     std::vector<std::string>& PtNum, std::vector<std::string>& Labels) const;

    // --- Sections (KVRBackgroundModelSections.cpp) ---
    // A section through the model, replacing the last one (LongSecX, ...).
    // Without a box, along the line of the design string in slot stringnum:
    // unless justLines, the terrain section (SecX, SecY, SecZ 1 to numSecs)
    // and its dipped section (dipSecX, ... appended from numDipSecs + 1, each
    // point lowered by the dip of its stretch's surface, a point repeated
    // where the dip changes); or, when no terrain section ran and with
    // dolines, the crossings of the model's string lines with the string's
    // first element (lineX, ... 1 to numLineSecs). The long section is the
    // terrain section, else the crossings, else empty.
    // With a box: the survey points inside its corners in order of their
    // distance along it (equal distances keep the model's order); the line
    // and dip arguments are not touched.
    // Flat arrays keep entry 0 unused; the paged ones grow by whole pages.
    void sectionModel(int16_t stringnum, kvr::PagedArray<double>& SecX, kvr::PagedArray<double>& SecY,
                      kvr::PagedArray<double>& SecZ, int32_t& numSecs, std::vector<double>& lineX,
                      std::vector<double>& lineY, std::vector<double>& lineZ, std::vector<std::string>& lineSecLabels,
                      int32_t& numLineSecs, bool dolines, std::vector<double>& dipSecX, std::vector<double>& dipSecY,
                      std::vector<double>& dipSecZ, int32_t& numDipSecs, bool justLines,
                      KVRMultiPurposeBox* sectionBox);
    // Copies of the whole long-section arrays (they only grow, so slots past
    // NumLongSecPts hold points of earlier, longer sections), and the count.
    kvr::PagedArray<double> LongSecX() const { return longSectionX_; }
    kvr::PagedArray<double> LongSecY() const { return longSectionY_; }
    kvr::PagedArray<double> LongSecZ() const { return longSectionZ_; }
    int32_t NumLongSecPts() const { return numLongSecPts_; }

    // --- State read by tests and callers ---
    int32_t pointCount() const { return pointCount_; }
    int32_t lineFeatureItemCount() const { return lineItemCount_; }
    int32_t pointFeatureItemCount() const { return pointItemCount_; }
    int32_t noteCount() const { return noteCount_; }
    int16_t maxLayer() const { return maxLayer_; }
    double minX() const { return minX_; }
    double minY() const { return minY_; }
    double maxX() const { return maxX_; }
    double maxY() const { return maxY_; }
    int32_t numSelectedPts() const { return numSelected_; }
    // Upper bound of the selection list (its capacity as the list counts it).
    int32_t selectionUpperBound() const { return selectionUpper_; }
    int32_t selectedPoint(int32_t k) const;
    bool hasSurfaces() const { return surfaces_.has_value(); }
    // The file time taken at load (whole seconds), if any.
    std::optional<int64_t> fileTime() const { return fileDate_; }
    const DirectXHelper::PointNoteTable& notes() const { return notes_; }

private:
    void checkFileChanged(BackgroundModelWindow& frm);
    void reRead(BackgroundModelWindow& frm);
    void recomputeExtents();
    // -1 added, k already at position k, 0 outside the points.
    int32_t addToSelection(int32_t n);
    // Adds n when it is not selected yet; true when added.
    bool addIfNew(int32_t n);
    void appendSelected(int32_t n);
    void resetSelection(int32_t upperBound);
    void drawSelectedPoint(kvr::ui::DrawingSurface* piccntrl, int32_t k, bool erase);
    void boxSection(KVRMultiPurposeBox& box, kvr::PagedArray<double>& SecX, kvr::PagedArray<double>& SecY,
                    kvr::PagedArray<double>& SecZ, int32_t& numSecs);
    void dippedSection(const kvr::PagedArray<double>& SecX, const kvr::PagedArray<double>& SecY,
                       const kvr::PagedArray<double>& SecZ, int32_t numSecs, std::vector<double>& dipSecX,
                       std::vector<double>& dipSecY, std::vector<double>& dipSecZ, int32_t& numDipSecs) const;
    void stringLineSection(int16_t stringnum, std::vector<double>& lineX, std::vector<double>& lineY,
                           std::vector<double>& lineZ, std::vector<std::string>& lineSecLabels,
                           int32_t& numLineSecs) const;
    void keepLongSection(const double* x, const double* y, const double* z, int32_t n);

    double minX_ = 1e38, minY_ = 1e38, maxX_ = -1e38, maxY_ = -1e38;
    std::optional<int64_t> fileDate_;
    FeatFile::LineFeatureDefTable lineDefs_;
    FeatFile::PointFeatureDefTable pointDefs_;
    int32_t lineDefCount_ = 0, pointDefCount_ = 0;
    kvr::PagedArray<DirectXHelper::ModelPointRecord> records_;
    kvr::TriangleModelArrays m_;  // points and triangles
    int32_t& pointCount_ = m_.NumPts;
    int32_t& triangleCount_ = m_.NumTri;
    kvr::PagedArray<feature_Render::LineFeatureItem> lineItems_;
    int32_t lineItemCount_ = 0;
    kvr::PagedArray<feature_Render::PointFeatureItem> pointItems_;
    int32_t pointItemCount_ = 0;
    std::optional<BackgroundSurfaceSettings> surfaces_;
    int16_t surfaceExtra_ = 0;
    int16_t maxLayer_ = 0;
    DirectXHelper::PointNoteTable notes_;
    int32_t noteCount_ = 0;
    int16_t noteExtra_ = 0;
    uint32_t colour_ = 0;
    bool showLines_ = false, showPoints_ = false, showPointFeatures_ = false, showTriangles_ = false,
         showSurface_ = false, showSection_ = false;
    std::string name_;
    // Selection: entries 1 to numSelected_ of selected_ in order of
    // selection; selectionUpper_ the list's upper bound as callers see it;
    // isSelected_ one flag per point number, so membership needs no search.
    std::vector<int32_t> selected_;
    int32_t numSelected_ = 0;
    int32_t selectionUpper_ = 0;
    std::vector<uint8_t> isSelected_;
    kvr::background::BackgroundCadData cad_;
    // The points of the last section, 1 to numLongSecPts_.
    kvr::PagedArray<double> longSectionX_, longSectionY_, longSectionZ_;
    int32_t numLongSecPts_ = 0;
};
