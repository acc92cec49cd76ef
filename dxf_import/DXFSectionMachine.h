#pragma once
// One read of a DXF drawing by the drawing reader: the section machine that
// every pair passes through, the HEADER's unit variables, the CLASSES
// section's custom objects, the LAYER, LTYPE, STYLE and BLOCK_RECORD tables,
// the copy of every listed block into its block file, and the hand-over of
// the ENTITIES section to the entity sink.
#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "DXFBlockFiles.h"
#include "DXFEntityConverter.h"
#include "DXFEntitySink.h"
#include "DXF_Blocks.h"
#include "DxfPairReader.h"

namespace kvr::dxf {

class DXFSectionMachine {
public:
    DXFSectionMachine(DXF_Blocks& owner, DXFDrawingLists& lists, DXFBlockFiles& files, DxfPairReader& reader,
                      DXFEntitySink* sink, std::string fileName);

    // Takes the reader's current pair.
    void pair();
    // Whether the pairs now go to the entity conversion (in the ENTITIES
    // section, the sink being the conversion).
    bool convertingEntities() const { return entities_ && section_ == Section::Entities; }
    // While convertingEntities(): reads pairs and takes each as pair() does
    // until one leaves the section, ends the drawing or finds it cut off
    // (true), or the reader has none left (false).
    bool entityPairs();
    // The drawing has no more pairs: raises when it ended before its
    // end-of-file record or inside a section that must end on ENDSEC
    // (unless the read already stopped at a cut-off).
    void endOfFile();
    // Waits for the block files; raises a file that failed, naming the
    // block and its line.
    void finishBlockFiles();
    // Tells the machine that an error already said the drawing is cut off.
    void cutOffReported() { cutOff_ = true; }

    // The custom-object classes found, each listed once.
    const std::vector<std::string>& customObjects() const { return customObjects_; }
    const DXFDrawState& state() const { return state_; }
    // The end-of-file record has been read: nothing after it belongs to the drawing.
    bool atEnd() const { return eofSeen_; }

private:
    void record(std::string_view raw, std::string_view trimmed);
    void endRecord(const std::string& value);
    void block(std::string_view raw);
    bool copyTextBlock(std::string_view first, std::string& out, std::string& last);
    bool copyBinaryBlock(std::string_view first, std::string& out, std::string& last);
    void layerEntry(std::string_view name);
    void onLayer(const std::string& name);
    std::string text(std::string_view value) const;
    void layerColour(int16_t n);
    void customObject(int32_t flags);
    void unitsCode();
    int16_t integer16() const;
    // Sections and table records are compared once, when they change.
    enum class Section { None, Header, Classes, Tables, Blocks, Entities, Objects, Other };
    enum class Table { None, Layer, Linetype, Style, BlockRecord };
    void setSection(std::string_view name);
    bool in(Section s) const { return section_ == s; }
    bool tableRecord(Table t) const { return section_ == Section::Tables && table_ == t; }
    int64_t lastLine() const;
    [[noreturn]] void failAt(int32_t number, const std::string& what, int64_t line) const;

    DXF_Blocks& owner_;
    DXFDrawingLists& lists_;
    DXFBlockFiles& files_;
    DxfPairReader& r_;
    DXFEntitySink* sink_;
    DXFEntityConverter* converter_;  // the sink when it is the entity conversion, called directly
    DXFEntities* entities_ = nullptr;  // that conversion's own
    std::string fileName_;
    // Hands the pair in hand to the sink.
    void toSink() {
        if (converter_) converter_->DXFEntityConverter::pair(r_, state_);
        else sink_->pair(r_, state_);
    }

    DXFDrawState state_;
    bool inSection_ = false;
    std::string sectionName_;  // a section's name is only ever set inside a section
    Section section_ = Section::None;
    std::string record_;
    Table table_ = Table::None;
    std::string blockName_;
    int32_t drawingUnits_ = 0;
    bool layerIgnored_ = false;
    std::string className_, classApplication_;
    // The layer names entities gave last, as they stood and as decoded,
    // with the layer each was found at.
    struct LayerSeen {
        std::string raw, text;
        bool utf8 = false;
        int32_t index = -1;
    };
    std::array<LayerSeen, 8> layersSeen_;
    size_t nextLayerSeen_ = 0;
    size_t lastLayerSeen_ = 0;  // the one found or made last
    void entityLayer(std::string_view raw);
    std::vector<std::string> customObjects_;
    bool eofSeen_ = false;
    bool cutOff_ = false;
    int64_t linesCopied_ = 0;  // text lines taken by block copies after the last pair
};

}  // namespace kvr::dxf
