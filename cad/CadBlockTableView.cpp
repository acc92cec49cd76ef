/*
 * Adapts a CAD cache's block table to the CadBlockTableView interface. On each lookup it asks the
 * source function for the current table, finds the block by key, and re-binds a wrapper kept per
 * key. A caller therefore always gets the same wrapper object for a key, while its target follows
 * the table. The wrapper forwards the name, entities, extents and redraw calls to the DWG block,
 * passing the table along so nested blocks can resolve.
 */
#include "CadBlockTableView.h"

#include "CadFeatureCodes.h"
#include "DWG_Block_Module.h"
#include "RtError.h"

namespace Lib_DWGImport {

// One block of the table as the CAD drawing sees a block; re-pointed at its
// block on every lookup, so a table read again never leaves it dangling.
class BlockTableView::Block final : public CadBlockDefinition {
public:
    void bind(DWG_Block_Module& block, BlockTable* table) {
        block_ = &block;
        table_ = table;
    }
    std::string Entity_Name() const override { return block_->Entity_Name(); }
    int16_t Index() const override { return block_->Index; }
    void forEachEntity(const std::function<void(const Mod_DWG&)>& visit) const override {
        for (const auto& item : block_->Entities.items()) visit(item.second);
    }
    void ReturnMaxMin(double& minX, double& maxX, double& minY, double& maxY) const override {
        block_->ReturnMaxMin(table_, minX, maxX, minY, maxY, true);
    }
    void Redraw(InsertStack& transforms, int32_t& count, const BlockRedrawRequest& r) override {
        block_->Redraw(table_, Lib_CADLayers::CadLayerTable, r.target, transforms, count, r.colour, r.showPoints,
                       r.showLines, r.showInserts, r.showTexts, r.fifth, r.highlightColour, r.regardlessOfLayer,
                       r.layerName, nullptr, r.forcedColour);
    }

private:
    DWG_Block_Module* block_ = nullptr;
    BlockTable* table_ = nullptr;
};

// The table pointer is captured by value; a null table makes every lookup return null and count
// return 0.
BlockTableView::BlockTableView(BlockTable* table) : source_([table] { return table; }) {}

BlockTableView::BlockTableView(std::function<BlockTable*()> source) : source_(std::move(source)) {}

BlockTableView::~BlockTableView() = default;

CadBlockDefinition* BlockTableView::blockByKey(const std::string& key) {
    BlockTable* table = source_ ? source_() : nullptr;
    if (!table) return nullptr;
    DWG_Block_Module* block = table->find(key);
    if (!block) return nullptr;
    // operator[] creates an empty slot the first time a key is looked up. The wrapper is then
    // reused and re-bound to the block found now, so it never keeps pointing into a table read
    // earlier.
    auto& view = views_[key];
    if (!view) view = std::make_unique<Block>();
    view->bind(*block, table);
    return view.get();
}

size_t BlockTableView::count() const {
    const BlockTable* table = source_ ? source_() : nullptr;
    return table ? table->size() : 0;
}

void BlockTableView::addBlock(const std::string&, CadBlockDefinition&) {
    kvr::rt::raise(kvr::rt::InvalidCall, "The blocks of a CAD cache cannot be added to");
}

void BlockTableView::clear() { kvr::rt::raise(kvr::rt::InvalidCall, "The blocks of a CAD cache cannot be cleared"); }

void registerProgramCadTables() {
    // The view is static, so the pointer handed out lives for the whole program. Its lambda reads
    // CadBlockTable at each lookup, so it follows a table that is reset or read again.
    static BlockTableView program([]() -> BlockTable* { return CadBlockTable ? &*CadBlockTable : nullptr; });
    // Returns null while CadBlockTable is empty, so the feature codes see no block table at all
    // rather than a view with nothing in it.
    setProgramCadTables([]() -> CadBlockTableView* { return CadBlockTable ? &program : nullptr; },
                        []() -> LinetypeTable* { return CadLinetypeTable ? &*CadLinetypeTable : nullptr; });
}

}  // namespace Lib_DWGImport
