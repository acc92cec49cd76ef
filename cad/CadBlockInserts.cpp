/*
 * Draws a single block insert by putting its placement into entry 1 of a transform stack and
 * having the named block redraw through it. The colour and layer come from the insert's entity
 * record. PlanCadBlockInserts adapts feature-render insert requests to that drawing and to extent
 * queries, using its own block and entity tables. CadEntityLayersOf maps entity keys to their
 * layer keys.
 */
#include "CadBlockInserts.h"

#include "CadFeatureCodes.h"
#include "CadInsertTransforms.h"
#include "Errors.h"

namespace Lib_DWGImport {

void Draw_CAD_Insert(kvr::ui::DrawingSurface* surface, const std::string& blockName, const std::string& entityKey,
                     double x, double y, double, double rotationDegrees, double scaleX, double scaleY, double,
                     const std::string&, int32_t highlightColour, int32_t fifth, bool showPoints, bool showLines,
                     bool showInserts, bool showTexts, CadBlockTableView* blockTable,
                     const Lib_CADLayers::EntityTable* entityTable) {
    // Each step runs through the runner under this title; a failed block lookup, or no block
    // found, ends the drawing.
    Errors::StepRunner run("Draw CAD Insert");
    CadBlockDefinition* block = nullptr;
    if (!run.step([&] { block = Return_Block(blockTable, blockName); }) || !block) return;
    // Six entries with only entry 1 filled; Redraw may push nested inserts above it.
    InsertStack stack(6);
    int32_t count = 1;
    DWG_Block& t = stack[1];
    t.Angle = rotationDegrees * CadDegreesToRadians;
    t.ipx = x;
    t.ipy = y;
    // A zero scale is read as 1, so the block is not flattened to nothing.
    t.Scale_X = scaleX == 0 ? 1 : scaleX;
    t.Scale_Y = scaleY == 0 ? 1 : scaleY;
    t.Clockwise = false;
    BlockRedrawRequest request;
    request.target = surface;
    request.colour = 0;
    // Without an entity table or a record for the key, the colour stays 0 and each entity keeps
    // its own layer.
    if (entityTable)
        if (const Lib_CADLayers::CAD_Layer_Data* record = entityTable->find(entityKey)) {
            request.layerName = record->layerName;
            request.colour = record->Colour;
            std::string lower = request.layerName;
            // ASCII lower-casing lets "ByLayer" and "BYBLOCK" match; those names clear the layer
            // so each entity uses its own.
            for (char& c : lower)
                if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
            if (lower == "bylayer" || lower == "byblock") request.layerName.clear();
        }
    request.showPoints = showPoints;
    request.showLines = showLines;
    request.showInserts = showInserts;
    request.showTexts = showTexts;
    request.fifth = fifth;
    request.highlightColour = highlightColour;
    request.regardlessOfLayer = false;
    request.forcedColour = -1;
    run.step([&] { block->Redraw(stack, count, request); });
}

feature_Render::CadEntityLayers CadEntityLayersOf(const Lib_CADLayers::EntityTable& entities) {
    feature_Render::CadEntityLayers layers;
    layers.reserve(entities.size());
    // Each entity key maps to the layer key stored in its record.
    for (const auto& [key, record] : entities.items()) layers.emplace(key, record.LayerKey);
    return layers;
}

bool PlanCadBlockInserts::isBlock(int32_t, const FeatFile::PointFeatureDef& def) const {
    // A point feature counts as a block only when its CadBlockFlag is -1.
    return def.CadBlockFlag == -1;
}

void PlanCadBlockInserts::drawInsert(kvr::ui::DrawingSurface* target, const feature_Render::CadInsertRequest& insert) {
    // Highlight colour -1, fifth 0 and all four show flags on; z, scaleZ and the line type are
    // passed through but Draw_CAD_Insert does not read them.
    Draw_CAD_Insert(target, insert.block, insert.entityKey, insert.x, insert.y, insert.z, insert.rotationDegrees,
                    insert.scaleX, insert.scaleY, insert.scaleZ, insert.lineType, -1, 0, true, true, true, true,
                    blocks_, entities_);
}

bool PlanCadBlockInserts::insertExtents(const feature_Render::CadInsertRequest& insert, double& minX, double& maxX,
                                        double& minY, double& maxY) const {
    CadBlockDefinition* block = Return_Block(blocks_, insert.block);
    if (!block) return false;
    // The block's extents leave out nested blocks, circles, attribute
    // definitions and viewports, and a text's reach beyond its point: such
    // a block may draw outside them, so its extents are not known.
    bool measured = true;
    // Every entity is checked, and one kind outside the list, such as a TEXT among LINEs, makes
    // the extents unknown.
    block->forEachEntity([&](const Mod_DWG& e) {
        static const char* const kinds[] = {"POINT", "LINE", "POLYLINE", "FACE", "ARC", "SPLINE", "ELLIPSE", "HATCH"};
        bool known = false;
        for (const char* k : kinds) known = known || e.KeyType == k;
        measured = measured && known;
    });
    if (!measured) return false;
    // The extents come from the block name, the insert point, rotation and plan scales against the
    // block table.
    Return_CAD_Insert_MaxMix(insert.block, insert.x, insert.y, insert.rotationDegrees, insert.scaleX, insert.scaleY,
                             minX, maxX, minY, maxY, blocks_);
    return true;
}

}  // namespace Lib_DWGImport
