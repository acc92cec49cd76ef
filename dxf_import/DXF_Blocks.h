#pragma once
// The drawing reader behind the symbol editor's block import and the
// linetype import: one pass over a DXF drawing, text or binary, that leaves
// the unit settings and the block table in the object, the layers, linetypes
// and listed blocks with their colours in the caller's lists, every block of
// the BLOCKS section in a block file of its own, and hands the pairs of the
// ENTITIES section to an entity sink. The OBJECTS section is passed over.
#include <cstdint>
#include <string>
#include <vector>

#include "DXFBlockFiles.h"
#include "DXFEntitySink.h"
#include "Lib_Autocad.h"
#include "Progometer.h"

// One block of the block table.
struct DXFBlockEntry {
    std::string Name;   // cleaned as block names are
    int32_t Units = 0;  // drawing-units code
    int32_t Size = 0;   // entity records the block gives (filled when the block is read back)
};

// What a read gives the caller. Lists hold entries 1 to their count; entry 0
// is unused. The block names, block colours and layer lists are reset by a
// read; the linetype lists and their count are counted on from what they hold.
struct DXFDrawingLists {
    std::vector<std::string> BlockNames{""};
    std::vector<int32_t> BlockColours{0};  // RGB
    int32_t No_Blocks = 0;
    Lib_Autocad::LayerTable Layers;  // names, flags (1 switched off), linetypes, RGB colours
    std::vector<std::string> Linetype_Names{""};     // "*", name, ",", description
    std::vector<std::string> Linetype_Patterns{""};  // alignment, then the elements
    int32_t No_Linetypes = 0;
};

class DXF_Blocks {
public:
    // Reads the drawing `DXFFile` (blanks around the name ignored). An empty
    // name or a missing file reads nothing and shows nothing. Errors are
    // reported under "Importing a DXF file - Read Blocks from File" naming the
    // file and line; leaving there returns false with everything as far as it
    // got and no half-written block file. `entities` receives the ENTITIES
    // section (nullptr: passed over); `progress` is started, shown the whole
    // percentage, asked after every pair whether to cancel and finished.
    // True when blocks were listed.
    bool ReadDXFFile(const std::string& DXFFile, DXFDrawingLists& lists, kvr::dxf::DXFEntitySink* entities,
                     kvr::ui::KVR_Progometer* progress);

    // Segments per full turn for splitting arcs and ellipses (400 when a read
    // finds them below 1).
    int32_t ArcSegments = 0;
    int32_t EllipseSegments = 0;
    // Factor of the last unit code looked up, and the last block's unit code.
    double UnitFactor = 1.0;
    int32_t UnitCode = 0;
    // The block table, entries 0 to BlockCount (entry 0 unnamed).
    int32_t BlockCount = 0;
    std::vector<DXFBlockEntry> BlockList{DXFBlockEntry{}};
    // True once $DIMALT was read other than 0: unit codes count only then.
    bool UnitsHonoured = false;
    // The text styles of the STYLE table, entries 1 to No_Style.
    std::vector<std::string> Style_Used{""};
    std::vector<std::string> Style_FontName{""};
    int32_t No_Style = 0;

    // The block files of the last read.
    const kvr::dxf::DXFBlockFiles& BlockFiles() const { return files_; }
    // Deletes exactly the block files the last read wrote (an earlier
    // read's files are the business of whoever made that read).
    void DeleteBlockFiles() { files_.removeWritten(); }

private:
    kvr::dxf::DXFBlockFiles files_;
};
