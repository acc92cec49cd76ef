/*
 * Wraps a block-table view and the CAD drawing's plan inserts over it in one object, so the
 * inserts returned by cacheBlockInserts own the view they read. Every call on the object goes
 * straight on to those inserts.
 */
#include "BackgroundCadBlocks.h"

#include "CadBlockInserts.h"
#include "CadBlockTableView.h"

namespace kvr::background {

namespace {

// The inserts together with the view they read.
class CacheBlockInserts final : public feature_Render::CadBlockInserts {
public:
    // view_ is built from blocks before inserts_ takes its address, because members start in the
    // order they are declared; view_ must stay declared before inserts_.
    CacheBlockInserts(Lib_DWGImport::BlockTable* blocks, const Lib_CADLayers::EntityTable* entities)
        : view_(blocks), inserts_(&view_, entities) {}
    bool isBlock(int32_t definition, const FeatFile::PointFeatureDef& def) const override {
        return inserts_.isBlock(definition, def);
    }
    void drawInsert(kvr::ui::DrawingSurface* target, const feature_Render::CadInsertRequest& insert) override {
        inserts_.drawInsert(target, insert);
    }
    bool insertExtents(const feature_Render::CadInsertRequest& insert, double& minX, double& maxX, double& minY,
                       double& maxY) const override {
        return inserts_.insertExtents(insert, minX, maxX, minY, maxY);
    }

private:
    Lib_DWGImport::BlockTableView view_;
    Lib_DWGImport::PlanCadBlockInserts inserts_;
};

}  // namespace

std::unique_ptr<feature_Render::CadBlockInserts> cacheBlockInserts(Lib_DWGImport::BlockTable* blocks,
                                                                   const Lib_CADLayers::EntityTable* entities) {
    return std::make_unique<CacheBlockInserts>(blocks, entities);
}

}  // namespace kvr::background
