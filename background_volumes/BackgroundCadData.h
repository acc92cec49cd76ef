#pragma once
// The CAD data of one background model: the block definitions, linetypes and
// entity data read from the CAD cache beside its model file, each held by a
// reference that the model's setters may point at another table; and what
// the plan drawing takes of them while they stand in for the program's CAD
// tables.
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "CadXmlCache.h"
#include "Lib_CADLayers.h"
#include "PointFeatureVisibility.h"
#include "PointFeaturesInPlan.h"

namespace kvr::background {

using CadBlocksRef = std::shared_ptr<std::optional<Lib_DWGImport::BlockTable>>;
using CadLinetypesRef = std::shared_ptr<std::optional<Lib_DWGImport::LinetypeTable>>;
using CadEntitiesRef = std::shared_ptr<std::optional<Lib_CADLayers::EntityTable>>;

// Makes the block inserts through which the point features of a plan draw
// the blocks of these tables: the CAD drawing's inserts over the cache's
// blocks (cacheBlockInserts) unless another maker is set (null: that one).
using CadBlockInsertsMaker = std::function<std::unique_ptr<feature_Render::CadBlockInserts>(
    Lib_DWGImport::BlockTable* blocks, const Lib_CADLayers::EntityTable* entities)>;
void setCadBlockInsertsMaker(CadBlockInsertsMaker maker);
std::unique_ptr<feature_Render::CadBlockInserts> makeCadBlockInserts(Lib_DWGImport::BlockTable* blocks,
                                                                     const Lib_CADLayers::EntityTable* entities);

struct BackgroundCadData {
    // Three new, empty tables.
    CadLinetypesRef linetypes = std::make_shared<std::optional<Lib_DWGImport::LinetypeTable>>();
    CadBlocksRef blocks = std::make_shared<std::optional<Lib_DWGImport::BlockTable>>();
    CadEntitiesRef entities = std::make_shared<std::optional<Lib_CADLayers::EntityTable>>();

    // Reads the cache into the tables: blocks, then linetypes, then entity
    // data (a missing or unreadable file gives empty tables).
    void readCache(const std::string& cacheFile);
};

// Puts a model's tables in place of the program's CadBlockTable,
// CadLinetypeTable and CadEntityTable for its lifetime (a null reference
// stands in as no table) and the program's back when it ends, however it
// ends. Meanwhile it gives the plan drawing the entity layers and block
// inserts of the model's tables.
class CadTablesStandIn {
public:
    explicit CadTablesStandIn(const BackgroundCadData& data);
    ~CadTablesStandIn();
    CadTablesStandIn(const CadTablesStandIn&) = delete;
    CadTablesStandIn& operator=(const CadTablesStandIn&) = delete;

    const feature_Render::CadEntityLayers* entityLayers() const { return &layers_; }
    feature_Render::CadBlockInserts* blockInserts() const { return inserts_.get(); }

private:
    void exchange();
    BackgroundCadData data_;
    std::optional<Lib_DWGImport::BlockTable> noBlocks_;
    std::optional<Lib_DWGImport::LinetypeTable> noLinetypes_;
    std::optional<Lib_CADLayers::EntityTable> noEntities_;
    feature_Render::CadEntityLayers layers_;
    std::unique_ptr<feature_Render::CadBlockInserts> inserts_;
};

}  // namespace kvr::background
