/*
 * Holds the program's entity table and fills it from converted entity records. Each record becomes
 * one CAD_Layer_Data filed under its KeyType followed by its handle, and the first entry of a key
 * is kept. While the table is unset, every add does nothing.
 */
#include "CadEntityData.h"

#include "GlobalState.h"

namespace Lib_DWGImport {

std::optional<Lib_CADLayers::EntityTable> CadEntityTable;
namespace {
// Registered during static initialisation, so a program state reset empties the table instead of
// keeping entries from an earlier model.
[[maybe_unused]] const bool registered = kvr::rt::registerStateReset([] { CadEntityTable.reset(); });

bool isOneOf(const std::string& kind, std::initializer_list<const char*> kinds) {
    for (const char* k : kinds)
        if (kind == k) return true;
    return false;
}
}  // namespace

// For example, an ARC whose handle text is 1F gets the key ARC1F; records of different kinds that
// share a handle get separate entries.
std::string entityKey(const Mod_DWG& entity) { return entity.KeyType + entity.Handle().str(); }

void Add_Entity_To_Dictionary(const Mod_DWG& entity, const std::vector<Lib_CADLayers::CadLayerRecord>&,
                              std::optional<Lib_CADLayers::EntityTable>& table) {
    if (!table) return;
    const std::string key = entityKey(entity);
    if (table->contains(key)) return;
    Lib_CADLayers::CAD_Layer_Data d;
    d.Handle = entity.Handle();
    d.KeyType = entity.KeyType;
    d.Colour = entity.p_Colour;
    d.layerName = entity.p_LayerName;
    d.LayerKey = Lib_CADLayers::GenerateLayerKey(entity.p_LayerName);
    d.LineType = entity.p_Linetype;
    d.LineWidth = entity.p_LineWidth;
    d.minX = entity.p_Min_X;
    d.minY = entity.p_Min_Y;
    d.maxX = entity.p_Max_X;
    d.maxY = entity.p_Max_Y;
    // Break is 1 for these six line and curve kinds and 0 for points, texts, inserts and every
    // other kind.
    d.Break = isOneOf(entity.KeyType, {"CIRCLE", "POLYLINE", "ELLIPSE", "SPLINE", "ARC", "LINE"}) ? 1 : 0;
    table->addFirst(key, std::move(d));
}

void Add_Entity_To_Dictionary_With_Style(const Mod_DWG& entity, int32_t colour, const std::string& linetype,
                                         std::optional<Lib_CADLayers::EntityTable>& table, const std::string&) {
    if (!table) return;
    // A held key keeps its entry (addFirst looks it up once).
    const std::string key = entityKey(entity);
    // Unlike Add_Entity_To_Dictionary, the colour and linetype come from the caller, and LayerKey
    // and the extents are not set here.
    Lib_CADLayers::CAD_Layer_Data d;
    d.Handle = entity.Handle();
    d.KeyType = entity.KeyType;
    d.Colour = colour;
    d.layerName = entity.p_LayerName;
    d.LineType = linetype;
    d.LineWidth = entity.p_LineWidth;
    d.Break = isOneOf(entity.KeyType, {"LINE", "POLYLINE", "ELLIPSE", "ARC", "SPLINE"}) ? 1 : 0;
    table->addFirst(key, std::move(d));
}

void addNotedStyles(const Lib_CADLayers::KeyedTable<Mod_DWG, kvr::cad::CadHandle, kvr::cad::CadHandleHash>& records, const std::vector<CadStyleNote>& notes,
                    std::optional<Lib_CADLayers::EntityTable>& table) {
    if (!table) return;
    table->reserve(table->size() + notes.size());
    const auto& items = records.items();
    // A note whose record index lies past the end of the records is skipped, even though the
    // reserve above made room for every note.
    for (const CadStyleNote& n : notes)
        if (n.record < items.size())
            Add_Entity_To_Dictionary_With_Style(items[n.record].second, n.colour, n.linetype, table);
}

}  // namespace Lib_DWGImport
