#pragma once
// The block definitions of a background model's CAD cache as the CAD
// drawing reaches blocks: a view of the cache's block table by layer key,
// each block drawing itself (with its nested blocks) through the registered
// CAD entity drawing; and the block inserts of point features over it.
#include <memory>
#include <string>
#include <unordered_map>

#include "CadBlockAccess.h"
#include "CadXmlCache.h"
#include "PointFeaturesInPlan.h"

namespace kvr::background {

class CacheBlockTableView final : public Lib_DWGImport::CadBlockTableView {
public:
    // The table must outlive the view (null: a table with no blocks).
    explicit CacheBlockTableView(Lib_DWGImport::BlockTable* table) : table_(table) {}
    ~CacheBlockTableView() override;

    Lib_DWGImport::CadBlockDefinition* blockByKey(const std::string& key) override;
    size_t count() const override { return table_ ? table_->size() : 0; }
    // The cache's blocks are read from the cache only: both raise invalid
    // call (5) and leave the table as it was.
    void addBlock(const std::string& key, Lib_DWGImport::CadBlockDefinition& block) override;
    void clear() override;

private:
    Lib_DWGImport::BlockTable* table_;
    std::unordered_map<std::string, std::unique_ptr<Lib_DWGImport::CadBlockDefinition>> views_;
};

// The point features' block inserts over a block table and an entity table
// (either may be null), drawn by the CAD drawing's Draw_CAD_Insert.
std::unique_ptr<feature_Render::CadBlockInserts> cacheBlockInserts(Lib_DWGImport::BlockTable* blocks,
                                                                   const Lib_CADLayers::EntityTable* entities);

}  // namespace kvr::background
