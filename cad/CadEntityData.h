#pragma once
// The CAD entity data table: the style of each converted entity (layer,
// colour, linetype, width, break-line use, plan extents) under its kind
// followed directly by its handle ("LINE" and "1F3A" give LINE1F3A; keys
// compare exactly). The first record of a key stays.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "Lib_CADLayers.h"
#include "Mod_DWG.h"

namespace Lib_DWGImport {

// The program's entity data table; absent until a component sets it.
extern std::optional<Lib_CADLayers::EntityTable> CadEntityTable;

// KeyType followed by Handle.
std::string entityKey(const Mod_DWG& entity);

// The entity's own style: colour, layer (and its key), linetype, width and
// extents; Break 1 for CIRCLE, POLYLINE, ELLIPSE, SPLINE, ARC and LINE.
// Nothing for an absent table or a key it holds. `layers` is not read.
void Add_Entity_To_Dictionary(const Mod_DWG& entity, const std::vector<Lib_CADLayers::CadLayerRecord>& layers,
                              std::optional<Lib_CADLayers::EntityTable>& table);

// A style the caller gives (colour, linetype) with the entity's layer name
// and width; Break 1 for LINE, POLYLINE, ELLIPSE, ARC and SPLINE (not
// CIRCLE); no layer key and no extents. Nothing for an absent table or a
// key it holds. `extra` is not read.
void Add_Entity_To_Dictionary_With_Style(const Mod_DWG& entity, int32_t colour, const std::string& linetype,
                                         std::optional<Lib_CADLayers::EntityTable>& table,
                                         const std::string& extra = {});

// A style entry noted while a drawing is read and made only when the style
// table is asked for: the record's place in its table and the colour and
// linetype Add_Entity_To_Dictionary_With_Style is given (the rest comes
// from the record). A read then keeps 16 bytes an entity instead of an entry.
struct CadStyleNote {
    uint32_t record = 0;
    int32_t colour = 0;
    kvr::cad::CadText linetype;
};

// The entries of the notes, in their order, as Add_Entity_To_Dictionary_With_Style
// makes them from `records` (a note past the table's end is passed over).
void addNotedStyles(const Lib_CADLayers::KeyedTable<Mod_DWG, kvr::cad::CadHandle, kvr::cad::CadHandleHash>& records, const std::vector<CadStyleNote>& notes,
                    std::optional<Lib_CADLayers::EntityTable>& table);

}  // namespace Lib_DWGImport
