#include "BackgroundCadBlocks.h"

#include "CadBlockInserts.h"
#include "DWG_Block_Module.h"
#include "RtError.h"

namespace kvr::background {

namespace {

// One block of the cache's table as the CAD drawing sees a block.
class CacheBlock final : public Lib_DWGImport::CadBlockDefinition {
public:
    CacheBlock(DWG_Block_Module& block, Lib_DWGImport::BlockTable* table) : block_(block), table_(table) {}
    std::string Entity_Name() const override { return block_.Entity_Name(); }
    int16_t Index() const override { return block_.Index; }
    void forEachEntity(const std::function<void(const Mod_DWG&)>& visit) const override {
        for (const auto& item : block_.Entities.items()) visit(item.second);
    }
    void ReturnMaxMin(double& minX, double& maxX, double& minY, double& maxY) const override {
        block_.ReturnMaxMin(table_, minX, maxX, minY, maxY, true);
    }
    void Redraw(Lib_DWGImport::InsertStack& transforms, int32_t& count, const Lib_DWGImport::BlockRedrawRequest& r) override {
        block_.Redraw(table_, Lib_CADLayers::CadLayerTable, r.target, transforms, count, r.colour, r.showPoints,
                      r.showLines, r.showInserts, r.showTexts, r.fifth, r.highlightColour, r.regardlessOfLayer,
                      r.layerName, nullptr, r.forcedColour);
    }

private:
    DWG_Block_Module& block_;
    Lib_DWGImport::BlockTable* table_;
};

// The inserts together with the view they read.
class CacheBlockInserts final : public feature_Render::CadBlockInserts {
public:
    CacheBlockInserts(Lib_DWGImport::BlockTable* blocks, const Lib_CADLayers::EntityTable* entities)
        : view_(blocks), inserts_(&view_, entities) {}
    bool isBlock(int32_t definition, const FeatFile::PointFeatureDef& def) const override {
        return inserts_.isBlock(definition, def);
    }
    void drawInsert(kvr::ui::DrawingSurface* target, const feature_Render::CadInsertRequest& insert) override {
        inserts_.drawInsert(target, insert);
    }

private:
    CacheBlockTableView view_;
    Lib_DWGImport::PlanCadBlockInserts inserts_;
};

}  // namespace

CacheBlockTableView::~CacheBlockTableView() = default;

Lib_DWGImport::CadBlockDefinition* CacheBlockTableView::blockByKey(const std::string& key) {
    if (!table_) return nullptr;
    DWG_Block_Module* block = table_->find(key);
    if (!block) return nullptr;
    auto& view = views_[key];
    if (!view) view = std::make_unique<CacheBlock>(*block, table_);
    return view.get();
}

void CacheBlockTableView::addBlock(const std::string&, Lib_DWGImport::CadBlockDefinition&) {
    kvr::rt::raise(kvr::rt::InvalidCall, "The blocks of a CAD cache cannot be added to");
}

void CacheBlockTableView::clear() {
    kvr::rt::raise(kvr::rt::InvalidCall, "The blocks of a CAD cache cannot be cleared");
}

std::unique_ptr<feature_Render::CadBlockInserts> cacheBlockInserts(Lib_DWGImport::BlockTable* blocks,
                                                                   const Lib_CADLayers::EntityTable* entities) {
    return std::make_unique<CacheBlockInserts>(blocks, entities);
}

}  // namespace kvr::background
