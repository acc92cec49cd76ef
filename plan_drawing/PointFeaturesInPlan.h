#pragma once
// The point features of a model drawn in plan: each item's symbol (a stroke
// symbol of the symbol table, a point marker, a circle or a CAD block
// insert) at its survey point, in its definition's colour, or a dot when it
// would be too small to see; and the circle markers of lines.
#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "DrawingSurface.h"
#include "FeatureDefs.h"
#include "FeatureItems.h"
#include "FeatureSymbols.h"
#include "Lib_CADLayers.h"
#include "PagedArray.h"
#include "PointFeatureVisibility.h"
#include "PointNoteTable.h"
#include "Progometer.h"

namespace feature_Render {

// One insert of a CAD block as the CAD drawing takes it: the block's name,
// the key of the insert's entity, its position, rotation (degrees,
// anticlockwise) and scales, and its line type.
struct CadInsertRequest {
    std::string block;
    std::string entityKey;
    double x = 0, y = 0, z = 0;
    double rotationDegrees = 0;
    double scaleX = 1, scaleY = 1, scaleZ = 1;
    std::string lineType = "Continuous";
};

// The CAD side of point features whose symbol is a CAD block: which
// definitions stand for a block, and drawing one insert (a block missing
// from the model's block table draws nothing). The CAD import provides it;
// without it no definition is a block.
class CadBlockInserts {
public:
    virtual ~CadBlockInserts() = default;
    virtual bool isBlock(int32_t definition, const FeatFile::PointFeatureDef& def) const = 0;
    virtual void drawInsert(kvr::ui::DrawingSurface* target, const CadInsertRequest& insert) = 0;
    // The plan extents of the insert (its block's extents with the base
    // point, scaled, turned and moved); false when they are not known, and
    // then the insert is drawn wherever it lies.
    virtual bool insertExtents(const CadInsertRequest&, double& minX, double& maxX, double& minY,
                               double& maxY) const {
        (void)minX, (void)maxX, (void)minY, (void)maxY;
        return false;
    }
};

// What a plan drawing of point features reads. Tables left null count as
// empty; items 1 to itemCount are drawn.
struct PointFeaturePlanSources {
    // Subtracted from positions before the view test and on the offset
    // drawing paths (stroke symbols, circles and dots on a picture).
    double offsetX = 0, offsetY = 0;
    const FeatFile::PointFeatureDefTable* pointDefs = nullptr;
    const FeatFile::LineFeatureDefTable* lineDefs = nullptr;
    // Written: a circle symbol's width of 0 becomes its height.
    kvr::PagedArray<PointFeatureItem>* items = nullptr;
    int64_t itemCount = 0;
    const kvr::PagedArray<double>* eastings = nullptr;
    const kvr::PagedArray<double>* northings = nullptr;
    // By layer number: non-zero hides the circle markers of that layer.
    const std::vector<int16_t>* hiddenLayers = nullptr;
    bool drawFeatures = true;
    bool annotate = false;  // no annotation is drawn, whatever it says
    double rotationCentreX = 0, rotationCentreY = 0;
    const DirectXHelper::PointNoteTable* notes = nullptr;
    int32_t noteCount = 0;
    int16_t noteColumnCount = 1;  // highest note column that may size a symbol
    kvr::ui::KVR_Progometer* progress = nullptr;
    CadBlockInserts* cadInserts = nullptr;
    const CadEntityLayers* entities = nullptr;
    const std::optional<Lib_CADLayers::LayerTable>* layers = nullptr;
    const FeatFile::FeatureSymbolTables* symbols = &FeatFile::FeatureSymbols;
    // Below this many device pixels across and down a symbol is a dot.
    float minimumSymbolPixels = 3;
};

// Draws items 1 to itemCount on the picture, or (target null) on the
// printer, unless drawFeatures is false. An item at a point in the view
// window (turned clockwise by PlanRotationAngle about the rotation centre)
// whose layer is on and whose definition is in use shows its symbol: a name
// found in the symbol table (with or without a leading ".", any letter case)
// is drawn from its strokes at the item's width and height (or a numeric
// point note of the definition's note column), turned by the item's rotation
// in the job's angle unit less the plan rotation; "POINT" or "POINTS" not in
// the table is a point marker; ".CIRCLE" a circle; a CAD block an insert,
// drawn when its plan extents (insertExtents, turned as the positions are)
// meet the view window, or wherever it lies when they are not known. Colours: the definition's, changed where it would
// vanish on the picture's background, grey when drawing grey, the override
// colour when one is on. A symbol smaller than minimumSymbolPixels both ways
// is a dot. Circle markers (-4) take the marker style and layer of entry 2.
// Items that point outside the tables, a name found nowhere, or values that
// are not finite numbers draw nothing. The progress indicator, when given,
// shows the whole percentage done and is ended; its cancel stops the drawing
// after the current item. Failures other than overflow and failed graphical
// operations are reported as "Drawing Points".
void drawPointFeatures(kvr::ui::DrawingSurface* target, PointFeaturePlanSources& sources);

}  // namespace feature_Render
