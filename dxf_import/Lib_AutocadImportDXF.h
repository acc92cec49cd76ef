#pragma once
// Import from DXF for the symbol editor: the drawing is read, its blocks are
// offered in a chooser that previews each one, and every ticked block
// becomes a new symbol definition at the end of the editor's tables, asked
// for another name when its own is taken. Afterwards exactly the block files
// this read wrote are deleted.
#include <string>
#include <vector>

#include "DXF_Blocks.h"
#include "Progometer.h"
#include "SymbolTables.h"

namespace Lib_Autocad {

// Shows the blocks `names` of the drawing just read by `reader` (its
// previews come from the reader) and returns whether OK was pressed, with
// the ticked state of every name.
class BlockChooser {
public:
    virtual ~BlockChooser() = default;
    virtual bool choose(DXF_Blocks& reader, const std::string& dxfFile, const std::vector<std::string>& names,
                        std::vector<bool>& ticked) = 0;
};

// Whether a block of this name is offered: not model or paper space, POINT
// or CIRCLE (in any case).
bool BlockOffered(const std::string& name);

// Reads `fileName`, lets `chooser` pick blocks and imports them into
// `tables`. A drawing without blocks says so and changes nothing. Returns
// the number of definitions added. With `firstStroke` 0 or more the first
// added definition's strokes start at that element and each further one's
// right after the previous one's (a caller whose last definition is not the
// one whose strokes end last hands over its first free element); below 0
// they follow the last definition's strokes.
int ImportDXF_ShowBlocks(const std::string& fileName, kvr::dxf::SymbolTables& tables,
                         kvr::ui::KVR_Progometer* progress, BlockChooser& chooser, int32_t firstStroke = -1);

}  // namespace Lib_Autocad
