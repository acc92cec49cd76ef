#pragma once
// A CAD block definition: its name (a layer key), unit, entity records (under
// their handles, in the order read) and per-kind counts. It reads itself from
// a drawing through the block entity reader, measures its plan extents, draws
// and prints itself with its nested blocks, collects spot heights from the
// numbers in its texts and attributes, and writes its "Block" element of the
// CAD XML cache.
//
// Nested blocks are found in the block table handed in, by the layer key of
// the name a block reference carries. A block that refers to itself, directly
// or through other blocks, is drawn, printed and searched once: the reference
// that would enter it again is skipped and the user told once per call; so is
// nesting deeper than MaxNestingDepth.
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include <pugixml.hpp>

#include "CadBlockDrawingSeam.h"
#include "CadEntityCounts.h"
#include "DWG_Block.h"
#include "KeyedTable.h"
#include "Lib_CADLayers.h"
#include "Mod_DWG.h"

namespace kvr::cad {
struct CadBlockDefinition;
}
namespace kvr::plan {
class PictureBox;
}

class DWG_Block_Module;

namespace Lib_DWGImport {
// Block definitions under the layer key of their names.
using BlockTable = Lib_CADLayers::KeyedTable<DWG_Block_Module>;
// An entity's attributes, as the entity record keeps them.
using AttributeTable = Mod_DWG::AttributeTable;

// Reads the entities of one block definition of a drawing into `entities`
// (under their handles, each beginning with `handlePrefix`), advancing the
// per-kind counts; returns how many it took. The CAD drawing reader
// registers it, with its reader context bound in.
using BlockEntityReader = std::function<int32_t(const kvr::cad::CadBlockDefinition& block,
                                                Lib_CADLayers::KeyedTable<Mod_DWG, kvr::cad::CadHandle, kvr::cad::CadHandleHash>& entities,
                                                CadEntityCounts& counts, const std::string& handlePrefix)>;

// The insert transform of a block-reference record: insertion point,
// rotation, X and Y scale and mirroring from the record.
DWG_Block ReturnInsertTransform(const Mod_DWG& record);

// The drawing reader's visibility flag of each layer number (0 to count);
// block printing prints only entities whose layer is shown here.
extern std::vector<bool> LayerVisibleFlags;
}  // namespace Lib_DWGImport

class DWG_Block_Module : public CadEntityCounts {
public:
    // Deeper nesting of block references is neither drawn, printed nor searched.
    static constexpr int32_t MaxNestingDepth = 200;

    int32_t p_Count = 0;
    int16_t Index = 0;
    Lib_CADLayers::KeyedTable<Mod_DWG, kvr::cad::CadHandle, kvr::cad::CadHandleHash> Entities;

    int32_t Entity_Count() const { return p_Count; }
    const std::string& Entity_Name() const { return name_; }
    void setEntity_Name(std::string name) { name_ = std::move(name); }
    double Entity_Unit() const { return unit_; }
    void setEntity_Unit(double unit) { unit_ = unit; }
    // False after tearDown: the block then has no entity table.
    bool hasEntityTable() const { return hasEntities_; }

    // Reads the block definition through `reader` (reported under
    // "ImportBlock"; no reader is a reported failure).
    void ImportBlock(const kvr::cad::CadBlockDefinition& block, const Lib_DWGImport::BlockEntityReader& reader);

    // Widens the box by the extents of the entities other than INSERT,
    // ATTDEF, CIRCLE and VIEWPORT; the table and the flag are not read.
    void ReturnMaxMin(const Lib_DWGImport::BlockTable* mod_dispBlockDWG, double& minX, double& maxX, double& minY,
                      double& maxY, bool IncludeBlocks) const;
    // Sets the box to the extents of the entities other than INSERT (from
    // 1E+38 and -1E+38, so a block with none gives minX > maxX).
    void ReturnMaxMinWithNoLayers(const Lib_DWGImport::BlockTable* mod_dispBlockDWG, double& minX, double& maxX,
                                  double& minY, double& maxY) const;

    // Draws the block's entities on `Picture` through the registered CAD
    // entity drawing, recursing into nested blocks (reported under "Redraw").
    void Redraw(Lib_DWGImport::BlockTable* mod_dispBlockDWG, const std::optional<Lib_CADLayers::LayerTable>& layerTable,
                kvr::ui::DrawingSurface* Picture, InsertTransformStack& BlockData, int32_t& BlockDatacount,
                int32_t QBCol, bool Draw_Points, bool Draw_Lines, bool Draw_Features, bool Draw_Text, int32_t fifth,
                int32_t markerColour, bool allLayersOn, const std::string& layerName,
                const Lib_DWGImport::AttributeTable* Attribs, int32_t singleColour);

    // Clears the picture, scales it to the block (from a box holding the base
    // point unless ShowHidden) with a margin of 0.1 and draws the block with
    // every entity of its own and the nested ones whose layers are visible in
    // CadLayerTable (reported under "DrawBlock").
    void Draw_Block(Lib_DWGImport::BlockTable* mod_dispBlockDWG, kvr::plan::PictureBox& Picture, int32_t QBCol,
                    bool ShowHidden, bool Draw_Points, bool Draw_Lines, bool Draw_Features, bool Draw_Text);

    // Prints the block at the depth of the stack: entities on layers the
    // reader shows (LayerVisibleFlags), nested blocks found through
    // Return_Block (reported under "Redraw").
    void PrintBlock(Lib_DWGImport::BlockTable* mod_dispBlockDWG, InsertTransformStack& BlockData,
                    int32_t& BlockDatacount, double& rotX, double& roty, double& Rotation, int32_t QBCol,
                    bool p_Show_Blocks, bool p_Show_Text, bool p_Show_Lines, bool p_Show_Points,
                    const Lib_DWGImport::AttributeTable* Attribs, int32_t singleColour);

    // Appends the block's spot heights (numeric texts, and numeric attributes
    // of its block references on layers on in CadImportLayerTable), placed
    // through the insert transforms of the references that lead to them
    // (reported under "Import Spot Hight from Block"). Lists are 1-based.
    void Import_SpotHeight(Lib_DWGImport::BlockTable* mod_dispBlockDWG, std::vector<std::string>& Labels32,
                           std::vector<double>& X32, std::vector<double>& Y32, std::vector<double>& z32,
                           int32_t& numPts, bool CheckLimits, double MinVal, double MaxVal, std::string& SpotHeightCode,
                           bool BlockLimits, double MinBlock, double MaxBlock, std::string& BlockCode);

    // Appends the block's "Block" element, with its entities, to `parent`
    // (reported under "WriteBlock").
    void WriteBlock(pugi::xml_node parent) const;

    // Empties and drops the entity table.
    void tearDown();

private:
    struct Walk;
    void redrawWalk(Walk& walk, Lib_DWGImport::BlockTable* table, const std::optional<Lib_CADLayers::LayerTable>& layers,
                    kvr::ui::DrawingSurface* picture, InsertTransformStack& stack, int32_t& depth, int32_t qbCol,
                    bool points, bool lines, bool features, bool texts, int32_t fifth, int32_t markerColour,
                    bool allLayersOn, const std::string& layerName, const Lib_DWGImport::AttributeTable* attribs,
                    int32_t singleColour);
    void printWalk(Walk& walk, Lib_DWGImport::BlockTable* table, InsertTransformStack& stack, int32_t& depth,
                   double& rotX, double& rotY, double& rotation, int32_t qbCol, bool blocks, bool texts, bool lines,
                   bool points, const Lib_DWGImport::AttributeTable* attribs, int32_t singleColour);
    void spotWalk(Walk& walk, Lib_DWGImport::BlockTable* table, InsertTransformStack& stack, int32_t depth,
                  std::vector<std::string>& labels, std::vector<double>& x, std::vector<double>& y,
                  std::vector<double>& z, int32_t& count, bool checkLimits, double minVal, double maxVal,
                  std::string& spotCode, bool blockLimits, double minBlock, double maxBlock, std::string& blockCode);
    void extents(double& minX, double& maxX, double& minY, double& maxY, bool allButInserts) const;

    std::string name_;
    double unit_ = 1.0;
    bool hasEntities_ = true;
};
