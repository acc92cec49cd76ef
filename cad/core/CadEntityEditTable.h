#pragma once
// The entity settings the CAD Entity Editor works on: records of their own,
// copied from the CAD entity table under the upper-cased kind followed by
// the upper-cased handle, edited in place by the editor and written back to
// the entity table by whoever asked for the edit.
#include <optional>
#include <string>
#include <string_view>

#include "Lib_CADLayers.h"

namespace Lib_CADLayers {

// The table the editor edits; absent until a caller fills it. The editor
// changes its records but never adds, removes or replaces one.
extern std::optional<EntityTable> CadEntityEditTable;

// The editor's key of an entity: KeyType followed by Handle, both upper-cased.
std::string entityEditKey(std::string_view keyType, std::string_view handle);

// The CAD feature code of an entity: "CAD_" + kind + "_" + handle, upper-cased.
std::string cadFeatureCode(std::string_view keyType, std::string_view handle);

// The key of a grid row from its feature code: every "CAD_" removed, then
// every "_" (exact, letter case counting). CAD_LINE_2F gives LINE2F.
std::string rowKeyFromCode(std::string_view code);

// CadEntityEditTable made anew from `entities`, in their order: a copy of
// each record under its editor key; a later record whose editor key is held
// already is passed over. Absent when `entities` is.
void FillEntityEditTable(const std::optional<EntityTable>& entities);

// The edits written back: every record of `entities` whose editor key the
// edit table holds takes that record's layer (name and key), linetype,
// colour and break-line role. Nothing when either table is absent. Gives the
// number of records written.
size_t ApplyEntityEdits(std::optional<EntityTable>& entities);

}  // namespace Lib_CADLayers
