#pragma once
// The converter of a drawing's block references and dimensions into CAD
// entity records ("INSERT"): which block is placed, where, at what scale and
// rotation, over what extents, with which attribute values. The block's
// geometry stays with the block; drawing the reference transforms it.
#include <string>

#include "CadEntityConversion.h"
#include "Mod_DWG.h"

namespace Lib_DWGImport {

// The block name as a reference record keeps it: upper-cased, without "*",
// blanks, "_" and "$".
std::string insertBlockName(const std::string& name);

// "INSERT": the insertion point as the entity gives it, the cleaned block
// name, the scales and rotation, the unit factor (1 for 0), the entity's
// box (the insertion point for a reference to an empty block), and one
// DWG_Attributes per attribute reference under its tag and text joined (on
// a clash with the next free number after the table's count appended), its
// layer numbered in the reader's layer list, its typeface from the text
// styles and its insertion point through the coordinate fix.
bool Add_Insert(Mod_DWG& record, const CadConversionInput& in);

// Registers Add_Insert for block references, multiple block references
// and dimensions.
void registerInsertConverters(CadConverterTable& table);

}  // namespace Lib_DWGImport
