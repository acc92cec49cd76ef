#pragma once
// The CAD XML cache kept beside a model: the model's linetypes, the layers of
// the active CAD drawing preview, one "EntityData" element per CAD entity
// style and the block definitions with their entity elements, in one XML file
// named after the presentation file with "CAD" for its last three characters.
//
// Writing builds the whole document in memory first and saves it to a file
// the caller names (a staged file of the model save's FileSet), so the cache
// on disk is replaced together with the model's other files or not at all.
// Reading fills fresh keyed tables; a missing or unreadable file leaves them
// empty without a message.
//
// Numbers: integers in decimal digits; reals in at most 15 significant digits
// with "." and no trailing zeros, in exponent form (1E+20, 1.5E-07) outside
// 1E-05 to 1E+15; Booleans "True" and "False".
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <pugixml.hpp>

#include "DWG_Block_Module.h"
#include "DWG_Linetypes.h"
#include "Lib_CADLayers.h"
#include "Mod_DWG.h"

namespace Lib_DWGImport {

// The program's block definitions and linetypes (both under the layer key of
// their names); absent until a component sets them.
extern std::optional<BlockTable> CadBlockTable;
extern std::optional<LinetypeTable> CadLinetypeTable;
// The layers of the CAD drawing preview on show (layers 1 to n as elements 0
// to n - 1), written as the cache's "layers"; none until a preview sets it.
extern std::optional<std::vector<Lib_CADLayers::CadLayerRecord>> ActiveCadPreview;
// The model whose CAD data the program's CAD tables hold (its coordinate
// file, as the model is named); empty when they hold none of a model. Whoever
// fills the tables for a model sets it; a model's save writes the tables to
// its cache only when they are that model's.
extern std::string CadTablesModel;

// The cache path of a presentation file: its last three characters replaced
// by "CAD".
std::string cacheFileName(const std::string& presentationFile);

// Number texts of the cache.
std::string integerText(int64_t value);
std::string realText(double value);

// The cache document of these tables: the declaration and the root "kvr"
// (or, with `existing`, that document's content with the new containers
// appended to its root), then "linetypes" when a linetype table is given,
// "layers" when a preview is on show, "DataEntity" and, with a block table,
// "blocks". Nothing (false) when the entity data table is absent or empty.
// Failures of single items are reported under their titles and the item
// skipped; a failure that stops the whole document is reported under "Write
// Blocks to XML" and gives false.
bool Build_CAD_Document(pugi::xml_document& doc, const BlockTable* blocks, const LinetypeTable* linetypes,
                        const Lib_CADLayers::EntityTable* entityData, const pugi::xml_document* existing = nullptr);
// Saves a built document to `fileName` as the cache is stored (raw, UTF-8).
// False when the file could not be written whole.
bool Save_CAD_Document(const pugi::xml_document& doc, const std::string& fileName);

// The whole saved text of a built document.
std::string Cache_Document_Bytes(const pugi::xml_document& doc);

// Builds the document and saves it to `fileName`; with `deleteFirst` false
// an existing file there is loaded and the new containers appended after its
// own. The file is written to a hidden name beside it and put in place
// whole, so a failure leaves the old file. With no entity data nothing is
// written and, with `deleteFirst`, an existing file is removed.
void Write_CAD_Data_To_XML(const std::string& fileName, const BlockTable* blocks, const LinetypeTable* linetypes,
                           const Lib_CADLayers::EntityTable* entityData, bool deleteFirst);

// What a model's save does with its cache: Write when the program's CAD
// tables are the model's (CadTablesModel names it) and hold entity data,
// Remove when they are the model's and hold none (its CAD data was removed),
// Keep (the cache on disk stays as it is) when they are not the model's.
enum class CacheSave { Keep, Write, Remove };
CacheSave cacheSaveFor(const std::string& modelName);
// The cache text of the program's tables; false when there is nothing to
// write or the document could not be built (reported).
bool cacheDocument(std::string& bytes);
// After a save: the tables belong to the model under its saved name.
void cacheSaved(const std::string& savedModelName);

// Appends a "Layer" element per layer of ActiveCadPreview.
void WriteLayerstoXML(pugi::xml_node container);
// Appends the "EntityData" element of one entity style.
void Write_EntityData_To_XML(const Lib_CADLayers::CAD_Layer_Data& entity, pugi::xml_node container);
// Appends the element of one entity of a block (named by its kind; none for
// an empty kind), with every vertex and, for INSERT, its attributes and
// insertion point.
void Write_CAD_Element_To_XML(pugi::xml_node parent, const Mod_DWG& entity);

// Readers: each replaces `table` with a new table holding what the file
// gives (an empty one for a missing or unreadable file).
void Read_Blocks_From_XML(const std::string& fileName, std::optional<BlockTable>& table);
void Read_Linetypes_From_XML(const std::string& fileName, std::optional<LinetypeTable>& table);
void Read_EntityData_From_XML(const std::string& fileName, std::optional<Lib_CADLayers::EntityTable>& table);
// The three readers in one pass over the file, as a model's cache is read
// (blocks, then linetypes, then entity styles): the same tables, the file
// parsed once.
void Read_CAD_Cache(const std::string& fileName, std::optional<BlockTable>& blocks,
                    std::optional<LinetypeTable>& linetypes, std::optional<Lib_CADLayers::EntityTable>& entityData);
// The block of one "Block" element, or none (no name, or a failure left).
std::optional<DWG_Block_Module> Load_Block_From_XML(pugi::xml_node blockElement, std::optional<BlockTable>& table,
                                                    const std::string& fileName = {});

// Lookups: the block or linetype under the layer key of `name`, the entity
// style under `key` exactly; none for an empty or absent table.
DWG_Block_Module* Return_Block(BlockTable* table, const std::string& name);
const DWG_Block_Module* Return_Block(const BlockTable* table, const std::string& name);
DWG_Linetypes* Return_Linetype(const std::string& name, LinetypeTable* table);
Lib_CADLayers::CAD_Layer_Data* Return_Enitiies_From_CAD(const std::string& key, Lib_CADLayers::EntityTable* table);

// Conversions of the readers. Strict forms raise type mismatch (13) for a
// text that is not wholly a number and overflow (6) out of range.
double strictReal(std::string_view text);
int16_t strictInt16(std::string_view text);
int32_t strictInt32(std::string_view text);
bool cacheBoolean(std::string_view text);
double leadingNumber(std::string_view text);

}  // namespace Lib_DWGImport
