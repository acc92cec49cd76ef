#pragma once
// A whole block insert standing for a point feature of a model's plan: the
// block named by the feature drawn at the feature's position, rotation and
// scales with the layer and colour of the insert's entity record; and the
// plan drawing's view of it (which definitions are blocks, the layer of
// each insert entity).
#include <cstdint>
#include <string>

#include "CadBlockAccess.h"
#include "DrawingSurface.h"
#include "Lib_CADLayers.h"
#include "PointFeaturesInPlan.h"
#include "PointFeatureVisibility.h"

namespace Lib_DWGImport {

// Draws block `blockName` of the table as one insert at (x, y), turned by
// rotationDegrees (times 0.017453292519943278) anticlockwise and scaled
// (0 as 1), on the picture or (surface null) the printer. The colour and
// layer come from the entity record under entityKey (a layer named
// "bylayer" or "byblock" in any case is none); without a record the block
// draws black on its entities' own layers. z, scaleZ and linetype are not
// read; fifth is handed on. An absent table or block draws nothing. Errors
// are reported as "Draw CAD Insert".
void Draw_CAD_Insert(kvr::ui::DrawingSurface* surface, const std::string& blockName, const std::string& entityKey,
                     double x, double y, double z, double rotationDegrees, double scaleX, double scaleY,
                     double scaleZ, const std::string& linetype, int32_t highlightColour, int32_t fifth,
                     bool showPoints, bool showLines, bool showInserts, bool showTexts, CadBlockTableView* blockTable,
                     const Lib_CADLayers::EntityTable* entityTable);

// The entity records' layer keys by entity key, for the plan's layer test of
// block features.
feature_Render::CadEntityLayers CadEntityLayersOf(const Lib_CADLayers::EntityTable& entities);

// The plan drawing's block inserts over a block table and an entity table
// (either may be absent): a definition whose CadBlockFlag is -1 is a block;
// an insert is drawn by Draw_CAD_Insert with every kind of entity shown, and
// measured by Return_CAD_Insert_MaxMix.
class PlanCadBlockInserts final : public feature_Render::CadBlockInserts {
public:
    PlanCadBlockInserts(CadBlockTableView* blocks, const Lib_CADLayers::EntityTable* entities)
        : blocks_(blocks), entities_(entities) {}
    bool isBlock(int32_t definition, const FeatFile::PointFeatureDef& def) const override;
    void drawInsert(kvr::ui::DrawingSurface* target, const feature_Render::CadInsertRequest& insert) override;
    // Return_CAD_Insert_MaxMix of the insert; false for a block the table
    // does not hold, or one holding kinds its extents do not measure
    // (nested blocks, circles, texts...), which may draw beyond them.
    bool insertExtents(const feature_Render::CadInsertRequest& insert, double& minX, double& maxX, double& minY,
                       double& maxY) const override;

private:
    CadBlockTableView* blocks_;
    const Lib_CADLayers::EntityTable* entities_;
};

}  // namespace Lib_DWGImport
