/*
 * Gives the CAD drawing tests block definitions and a block table that live in memory.
 * TestBlockTable::make creates and owns each TestBlock, points it back at the table, and files it
 * under the layer key of its name, so Return_Block calls inside Redraw can find nested blocks.
 * TestBlock::Redraw walks its entities in order and settles each one's colour and layer, skipping
 * entities on hidden layers. For an INSERT it pushes a transform onto the shared insert stack,
 * recurses into the inner block and pops the transform afterwards; every other entity goes to
 * Draw_CAD_Entity. The entity helper builds records whose point lists start at index 1.
 */
#pragma once
// Block definitions for the CAD drawing tests, as the CAD cache's block
// table will hand them over: entities in order, extents from their plan
// boxes, and a redraw that walks the entities, pushes nested inserts and
// draws the rest with Draw_CAD_Entity (the cache's own block drawing
// follows the same calls).
#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "CadBlockAccess.h"
#include "CadEntityDrawing.h"
#include "KeyedTable.h"
#include "Lib_CADLayers.h"
#include "Mod_DWG.h"

namespace cadtest {

class TestBlockTable;

class TestBlock final : public Lib_DWGImport::CadBlockDefinition {
public:
    TestBlock(std::string name, int16_t index = 0) : name_(std::move(name)), index_(index) {}
    std::string Entity_Name() const override { return name_; }
    int16_t Index() const override { return index_; }
    void forEachEntity(const std::function<void(const Mod_DWG&)>& visit) const override {
        for (const Mod_DWG& e : entities) visit(e);
    }
    // Only widens the bounds it is handed, so the caller seeds them, for example minX=1e20 and
    // maxX=-1e20. Both corners of each box feed both bounds, so a box stored reversed still
    // counts: a box with min 5 and max 2 gives minX=2 and maxX=5.
    void ReturnMaxMin(double& minX, double& maxX, double& minY, double& maxY) const override {
        for (const Mod_DWG& e : entities) {
            if (e.KeyType == "INSERT" || e.KeyType == "ATTDEF" || e.KeyType == "CIRCLE" || e.KeyType == "VIEWPORT")
                continue;
            // A box still at the ±1e20 sentinels has no extents and is left out.
            if (e.p_Min_X >= 1e20 || e.p_Max_X <= -1e20) continue;
            minX = std::min({minX, e.p_Min_X, e.p_Max_X});
            maxX = std::max({maxX, e.p_Min_X, e.p_Max_X});
            minY = std::min({minY, e.p_Min_Y, e.p_Max_Y});
            maxY = std::max({maxY, e.p_Min_Y, e.p_Max_Y});
        }
    }
    void Redraw(Lib_DWGImport::InsertStack& stack, int32_t& count, const Lib_DWGImport::BlockRedrawRequest& r) override;

    std::vector<Mod_DWG> entities;
    // Set by TestBlockTable::make; while it is null, Redraw skips every INSERT.
    TestBlockTable* table = nullptr;
    std::vector<std::string> layersSeen;  // the layer key each drawn entity was tested against

private:
    std::string name_;
    int16_t index_;
};

class TestBlockTable final : public Lib_DWGImport::CadBlockTableView {
public:
    // The table keeps only a raw pointer to the block, and owned_ keeps the block alive. Growing
    // owned_ moves the unique_ptrs, not the blocks, so the returned reference stays valid after
    // later calls to make.
    TestBlock& make(const std::string& name, int16_t index = 0) {
        owned_.push_back(std::make_unique<TestBlock>(name, index));
        owned_.back()->table = this;
        blocks_.addFirst(Lib_CADLayers::GenerateLayerKey(name), owned_.back().get());
        return *owned_.back();
    }
    // Returns null for a key that is not in the table.
    Lib_DWGImport::CadBlockDefinition* blockByKey(const std::string& key) override {
        auto* found = blocks_.find(key);
        return found ? *found : nullptr;
    }
    size_t count() const override { return blocks_.size(); }
    // Stores the block's address without taking ownership, so the caller must keep the block alive
    // as long as the table may use it.
    void addBlock(const std::string& key, Lib_DWGImport::CadBlockDefinition& block) override {
        blocks_.addFirst(key, &block);
    }
    // Empties the lookup only; blocks created by make stay alive in owned_.
    void clear() override { blocks_ = {}; }
    std::vector<std::string> keys() const {
        std::vector<std::string> k;
        for (const auto& item : blocks_.items()) k.push_back(item.first);
        return k;
    }

private:
    std::vector<std::unique_ptr<TestBlock>> owned_;
    Lib_CADLayers::KeyedTable<Lib_DWGImport::CadBlockDefinition*> blocks_;
};

inline void TestBlock::Redraw(Lib_DWGImport::InsertStack& stack, int32_t& count,
                              const Lib_DWGImport::BlockRedrawRequest& r) {
    // count is the depth of the insert stack. Once more than 64 inserts are stacked, the call
    // returns without drawing, which ends a block that inserts itself.
    if (count > 64) return;  // a block placing itself stops here
    for (const Mod_DWG& e : entities) {
        // A request colour of 0 or more overrides the entity's own colour; a negative request
        // colour leaves the entity's colour in place.
        int32_t colour = r.colour >= 0 ? r.colour : e.p_Colour;
        const std::string layer = r.layerName.empty() ? e.p_LayerKey.str() : Lib_CADLayers::GenerateLayerKey(r.layerName);
        layersSeen.push_back(layer);
        // The layer table is consulted only when the request respects layers and a table exists. A
        // hidden layer skips the entity, inserts included, and a colour that is still negative
        // takes the layer's colour.
        if (!r.regardlessOfLayer && Lib_CADLayers::CadLayerTable) {
            const Lib_CADLayers::KVR_Layers* l = Lib_CADLayers::CadLayerTable->find(layer);
            if (l && !l->Visible) continue;
            if (l && colour < 0) colour = l->Colour;
        }
        // Any forced colour other than -1 wins over the request, the entity and the layer.
        if (r.forcedColour != -1) colour = r.forcedColour;
        if (e.KeyType == "INSERT") {
            if (!r.showInserts || !table) continue;
            auto* inner = Lib_DWGImport::Return_Block(table, e.p_Block());
            if (!inner) continue;
            // Slot 0 is never used, and the stack grows by 50 when the next slot would fall past
            // its end. For example, at size 1 and count 0, count+1=1 is not below 1, so the stack
            // grows to 51.
            if (static_cast<size_t>(count + 1) >= stack.size()) stack.resize(stack.size() + 50);
            ++count;
            Lib_DWGImport::DWG_Block& t = stack[static_cast<size_t>(count)];
            t = {e.p_X1, e.p_Y1, e.p_Rotation(), e.p_Scale_X(), e.p_Scale_Y(), 0, false};
            Lib_DWGImport::BlockRedrawRequest nested = r;
            // Children inherit the insert's resolved colour, so a non-negative value here
            // overrides their own colours.
            nested.colour = colour;
            inner->Redraw(stack, count, nested);
            // Pops the transform so later sibling entities are drawn at the same depth as before.
            --count;
            continue;
        }
        Lib_DWGImport::Draw_CAD_Entity(e, r.target, stack, count, r.fifth, r.highlightColour, colour);
    }
}

// Entity records made by hand.
inline Mod_DWG entity(const std::string& kind, const std::string& handle, std::vector<double> xs = {},
                      std::vector<double> ys = {}, std::vector<double> zs = {}) {
    Mod_DWG e;
    e.KeyType = kind;
    e.setHandle(handle);
    if (!xs.empty()) {
        // NoPoints counts the real points only; the padding added below is not counted.
        e.NoPoints = static_cast<int32_t>(xs.size());
        if (zs.empty()) zs.assign(xs.size(), 0.0);
        // A leading zero makes the point lists 1-based: xs {5} becomes {0, 5} with NoPoints 1.
        xs.insert(xs.begin(), 0.0);
        ys.insert(ys.begin(), 0.0);
        zs.insert(zs.begin(), 0.0);
        e.setAll_X_Data(xs);
        e.setAll_Y_Data(ys);
        e.setAll_Z_Data(zs);
    }
    return e;
}

}  // namespace cadtest
