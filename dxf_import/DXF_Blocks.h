#pragma once
// The drawing reader behind the symbol editor's block import and the
// linetype import: one pass over a DXF drawing, text or binary, that leaves
// the unit settings and the block table in the object, the layers, linetypes
// and listed blocks with their colours in the caller's lists, every block of
// the BLOCKS section in a block file of its own, and hands the pairs of the
// ENTITIES section to an entity sink. The OBJECTS section is passed over.
#include <cstdint>
#include <functional>
#include <utility>
#include <string>
#include <vector>

#include "DXFBlockConversion.h"
#include "DXFBlockFiles.h"
#include "DXFEntitySink.h"
#include "Lib_Autocad.h"
#include "Progometer.h"
#include "SymbolTables.h"
#include "clsDXFBlock.h"

namespace kvr::ui {
class DrawingSurface;
}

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

    // The layers of the last read, as its final stage left them.
    Lib_Autocad::LayerTable Layers;
    // One block object per entry of the block table (0 to BlockCount), made
    // by every read's final stage, each knowing its block's unit and size.
    std::vector<kvr::dxf::clsDXFBlock> DXFBlockObjects;

    // The curve settings of the block conversion; the import and the preview
    // set them before every conversion (arcs and ellipses as runs, 100 segments).
    kvr::dxf::BlockConversionSettings Conversion;

    // The unit factor and code of block `InsertName` (first entry of that
    // name, exactly or else ignoring case); 1 and 0 for a name not in the
    // table, a unit not known, or when block units are not honoured.
    void Return_BlockUnit(const std::string& InsertName, double& Block_Unit, int32_t& BlockUnit_InDXF);
    // Appends the coded points of block `InsertName` (see DXFBlockConversion)
    // at the insertion point with the scales and rotation (radians).
    void Convert_Block(double insX, double insY, double xScale, double yScale, double rotation,
                       Lib_Autocad::CodedPoints& points, const std::string& InsertName);
    // Block `InsertName` as a new symbol definition at the end of the tables,
    // named `newName` (empty: the block's name), its strokes centred on the
    // middle of the block's extent and starting at stroke `firstStroke`
    // (below 0: after the last definition's strokes). A block that gives no
    // point changes nothing. Errors go to the box titled "Import Block".
    void Import_Block(const std::string& InsertName, kvr::dxf::SymbolTables& tables, const std::string& newName,
                      int32_t firstStroke = -1);
    // What the preview of a block draws: a dot per point and the lines
    // between the points of each run.
    struct PreviewLine {
        double x1, y1, x2, y2;
    };
    struct Preview {
        std::vector<std::pair<double, double>> dots;
        std::vector<PreviewLine> lines;
        double minX = 0, maxX = 0, minY = 0, maxY = 0;  // the extent widened by 0.1
    };
    Preview PreviewOf(const std::string& InsertName);
    // Draws the preview of block `InsertName` on `picture` in `Colour`,
    // scaled to fit; a block without points clears the picture only.
    void Display_Block(const std::string& InsertName, kvr::ui::DrawingSurface& picture, uint32_t Colour,
                       const std::function<void()>& clear);

    // The block files of the last read.
    const kvr::dxf::DXFBlockFiles& BlockFiles() const { return files_; }
    // Deletes exactly the block files the last read wrote (an earlier
    // read's files are the business of whoever made that read).
    void DeleteBlockFiles() { files_.removeWritten(); }

private:
    void finalStage(DXFDrawingLists& lists);
    // The unit factor and code of block table entry `i` (none: 1 and 0).
    void unitOfEntry(int32_t i, double& Block_Unit, int32_t& BlockUnit_InDXF) const;
    kvr::dxf::BlockSource source();
    kvr::dxf::DXFBlockFiles files_;
};
