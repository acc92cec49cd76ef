#include "BackgroundCadData.h"

#include <utility>

#include "BackgroundCadBlocks.h"
#include "CadEntityData.h"

namespace kvr::background {

namespace {
// Created on first use, so setting the maker from another file's start-up code does not depend on
// the order in which files initialise; it stays empty until set.
CadBlockInsertsMaker& insertsMaker() {
    static CadBlockInsertsMaker maker;
    return maker;
}
}  // namespace

void setCadBlockInsertsMaker(CadBlockInsertsMaker maker) { insertsMaker() = std::move(maker); }

std::unique_ptr<feature_Render::CadBlockInserts> makeCadBlockInserts(Lib_DWGImport::BlockTable* blocks,
                                                                     const Lib_CADLayers::EntityTable* entities) {
    return insertsMaker() ? insertsMaker()(blocks, entities) : cacheBlockInserts(blocks, entities);
}

void BackgroundCadData::readCache(const std::string& cacheFile) {
    // Blocks, then linetypes, then entity data, the file parsed once.
    Lib_DWGImport::Read_CAD_Cache(cacheFile, *blocks, *linetypes, *entities);
}

CadTablesStandIn::CadTablesStandIn(const BackgroundCadData& data) : data_(data) {
    exchange();
    // The model's tables are the program's now.
    if (Lib_DWGImport::CadEntityTable)
        for (const auto& [key, record] : Lib_DWGImport::CadEntityTable->items()) layers_.emplace(key, record.LayerKey);
    inserts_ = makeCadBlockInserts(Lib_DWGImport::CadBlockTable ? &*Lib_DWGImport::CadBlockTable : nullptr,
                                   Lib_DWGImport::CadEntityTable ? &*Lib_DWGImport::CadEntityTable : nullptr);
}

CadTablesStandIn::~CadTablesStandIn() {
    // The inserts hold pointers into the program's table slots, and the second exchange refills
    // those slots with the program's own tables, so the inserts are dropped first.
    inserts_.reset();
    exchange();
}

void CadTablesStandIn::exchange() {
    // Each slot swaps contents with the model's table, so meanwhile the model's optional holds the
    // program's table; a null reference swaps with this object's empty optional instead.
    std::swap(data_.blocks ? *data_.blocks : noBlocks_, Lib_DWGImport::CadBlockTable);
    std::swap(data_.linetypes ? *data_.linetypes : noLinetypes_, Lib_DWGImport::CadLinetypeTable);
    std::swap(data_.entities ? *data_.entities : noEntities_, Lib_DWGImport::CadEntityTable);
}

}  // namespace kvr::background
