#pragma once
// One block of a DXF drawing read back from its block file into entity
// records: lines, polylines, circles, points, insertions, arcs, ellipses,
// splines and texts, every coordinate, radius and text height multiplied by
// the block's unit factor. A block file is DXF text pairs (any line end); a
// binary drawing's pairs are read as well.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "DXFEntityRecord.h"
#include "Lib_Autocad.h"

namespace kvr::dxf {

class clsDXFBlock {
public:
    // The number of entries the last completed read gave.
    int32_t Block_Size() const { return blockSize_; }
    // The name the block was imported under.
    std::string BlockName() const { return blockName_; }
    // Entries 1 to count() (entry 0 is never used).
    const DXFEntityStore& entries() const { return lists_.EntityList; }
    int32_t count() const { return lists_.No_Entities; }

    // The file to read in place of the data folder's file of the block's name
    // (a reader that keeps its block files elsewhere names each one).
    void setBlockFile(std::string path) { blockFile_ = std::move(path); }
    // The bytes of that file as they were just written, read by the next
    // ImportBlock in place of the file itself (the drawing reader keeps what
    // it wrote, so it need not map thousands of small files again). They
    // must stay valid until then; the file still names the block in messages.
    void setBlockBytes(std::string_view bytes) {
        blockBytes_ = bytes;
        bytesGiven_ = true;
    }

    // Reads the block file of `InsertName` into entries, starting afresh.
    // New layer names are appended to `layers`. A group 1070 before the first
    // entity sets `BlockUnit_InDXF` and `Block_Unit`. A missing file reads
    // nothing and leaves Block_Size as it was. A value that cannot be read
    // goes to the error box titled "Importing a DXF Block - Insert Block",
    // naming the file and line: Retry tries the pair again, any other answer
    // ends the read with the entries so far and Block_Size unchanged.
    void ImportBlock(const std::string& InsertName, Lib_Autocad::LayerTable& layers, int32_t& BlockUnit_InDXF,
                     double& Block_Unit);

private:
    DXFEntityLists lists_;
    int32_t blockSize_ = 0;
    std::string blockName_;
    std::string blockFile_;
    std::string_view blockBytes_;
    bool bytesGiven_ = false;
};

}  // namespace kvr::dxf
