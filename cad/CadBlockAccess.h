#pragma once
// How the CAD drawing, the CAD feature codes and the conversion to survey
// points reach block definitions: a block by its name (filed under the
// layer key of the name), its entities, its extents and its own drawing,
// which walks its entities, checks their layers, pushes nested inserts and
// draws each entity with Draw_CAD_Entity. The block table of the CAD cache
// provides it.
#include <cstdint>
#include <functional>
#include <string>

#include "CadInsertTransforms.h"
#include "DrawingSurface.h"
#include "Mod_DWG.h"

namespace Lib_DWGImport {

// What a block draws with (the arguments of its redraw).
struct BlockRedrawRequest {
    kvr::ui::DrawingSurface* target = nullptr;  // none: the printer
    int32_t colour = 0;                         // 0 or more: drawn in it
    bool showPoints = true, showLines = true, showInserts = true, showTexts = true;
    int32_t fifth = 0;
    int32_t highlightColour = 0;
    bool regardlessOfLayer = false;
    std::string layerName;     // empty: each entity's own layer
    int32_t forcedColour = -1;  // other than -1: replaces the colour
};

class CadBlockDefinition {
public:
    virtual ~CadBlockDefinition() = default;
    virtual std::string Entity_Name() const = 0;
    // The point-feature definition that draws the block (0: none).
    virtual int16_t Index() const = 0;
    // The entities in their order.
    virtual void forEachEntity(const std::function<void(const Mod_DWG&)>& visit) const = 0;
    // Widens the four values (not reset) by the plan extents of the entities.
    virtual void ReturnMaxMin(double& minX, double& maxX, double& minY, double& maxY) const = 0;
    // Draws the block through the stack (count entries in use).
    virtual void Redraw(InsertStack& transforms, int32_t& count, const BlockRedrawRequest& request) = 0;
};

class CadBlockTableView {
public:
    virtual ~CadBlockTableView() = default;
    // The block filed under `key` exactly; null when there is none.
    virtual CadBlockDefinition* blockByKey(const std::string& key) = 0;
    virtual size_t count() const = 0;
    // Files `block` (a block of another table) under `key`; a held key keeps its block.
    virtual void addBlock(const std::string& key, CadBlockDefinition& block) = 0;
    virtual void clear() = 0;
};

// The block of a name: the block filed under the name's layer key; null for
// an absent table or a name it does not hold.
CadBlockDefinition* Return_Block(CadBlockTableView* table, const std::string& name);

}  // namespace Lib_DWGImport
