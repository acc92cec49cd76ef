/*
 * Links the CAD Entity Editor's table to the entity table. FillEntityEditTable copies each record
 * into CadEntityEditTable under its upper-cased kind and handle. The editor then changes those
 * copies, and ApplyEntityEdits copies layer, linetype, colour and break role back to the entity
 * records with the same key.
 */
#include "CadEntityEditTable.h"

#include "GlobalState.h"
#include "RtText.h"

namespace Lib_CADLayers {

std::optional<EntityTable> CadEntityEditTable;

namespace {
// Registers the emptying of the edit table among the runtime's state resets; the flag exists only
// so the call runs at static initialisation.
[[maybe_unused]] const bool registered = kvr::rt::registerStateReset([] { CadEntityEditTable.reset(); });

void removeAll(std::string& text, std::string_view what) {
    // The search resumes at the erase point, so a match starting exactly where the removed one did
    // is also removed.
    for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at)) text.erase(at, what.size());
}
}  // namespace

std::string entityEditKey(std::string_view keyType, std::string_view handle) {
    return kvr::rt::UCase(keyType) + kvr::rt::UCase(handle);
}

std::string cadFeatureCode(std::string_view keyType, std::string_view handle) {
    return kvr::rt::UCase("CAD_" + std::string(keyType) + "_" + std::string(handle));
}

std::string rowKeyFromCode(std::string_view code) {
    std::string key(code);
    removeAll(key, "CAD_");
    removeAll(key, "_");
    return key;
}

void FillEntityEditTable(const std::optional<EntityTable>& entities) {
    // Cleared first so that an absent input leaves no earlier table behind.
    CadEntityEditTable.reset();
    if (!entities) return;
    CadEntityEditTable.emplace();
    CadEntityEditTable->reserve(entities->size());
    for (const auto& [key, record] : entities->items())
        CadEntityEditTable->addFirst(entityEditKey(record.KeyType, record.Handle), record);
}

size_t ApplyEntityEdits(std::optional<EntityTable>& entities) {
    if (!entities || !CadEntityEditTable) return 0;
    size_t written = 0;
    for (const auto& [key, record] : entities->items()) {
        const CAD_Layer_Data* edited = CadEntityEditTable->find(entityEditKey(record.KeyType, record.Handle));
        if (!edited) continue;
        CAD_Layer_Data* target = entities->find(key);
        target->layerName = edited->layerName;
        // The layer key is made again from the edited name, so key and name stay in step.
        target->LayerKey = GenerateLayerKey(edited->layerName);
        target->LineType = edited->LineType;
        target->Colour = edited->Colour;
        target->Break = edited->Break;
        ++written;
    }
    return written;
}

}  // namespace Lib_CADLayers
