/*
 * Answers the text converters' table calls from the reader's layer list, held by value, and from
 * the layer and entity tables, held by reference so additions reach the caller's optionals.
 */
#include "CadTextTables.h"

#include "CadEntityData.h"
#include "RtError.h"

namespace Lib_DWGImport {

DwgCadTables::DwgCadTables(std::vector<Lib_CADLayers::CadLayerRecord> layers,
                           std::optional<Lib_CADLayers::LayerTable>& layerTable,
                           std::optional<Lib_CADLayers::EntityTable>& entityTable)
    : layers_(std::move(layers)), layerTable_(layerTable), entityTable_(entityTable) {}

const Lib_CADLayers::CadLayerRecord& DwgCadTables::layer(int32_t layerNo) const {
    // Layer numbers index the list directly, so entry 0 and any number at or past its size raise
    // SubscriptOutOfRange; with {unused, A, B}, only 1 and 2 pass.
    if (layerNo < 1 || size_t(layerNo) >= layers_.size()) kvr::rt::raise(kvr::rt::SubscriptOutOfRange);
    return layers_[size_t(layerNo)];
}

bool DwgCadTables::layerVisible(int32_t layerNo) const { return layer(layerNo).Visible; }

void DwgCadTables::addLayerToTable(int32_t layerNo) {
    const Lib_CADLayers::CadLayerRecord& l = layer(layerNo);
    // A layer whose generated key the table already holds is not added a second time.
    if (layerTable_ && layerTable_->contains(Lib_CADLayers::GenerateLayerKey(l.Name))) return;
    Lib_CADLayers::AddLayersToLayersList(layerTable_, l);
}

void DwgCadTables::addEntityToTable(const Lib_Autocad::CadTextEntity& entity) {
    if (const auto* text = dynamic_cast<const ModDwgTextEntity*>(&entity))
        Add_Entity_To_Dictionary(text->record(), layers_, entityTable_);
}

}  // namespace Lib_DWGImport
