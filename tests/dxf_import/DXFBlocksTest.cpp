// The drawing reader: a rich drawing of the release-12 layout and its twin
// with a block-record table, text and binary, give the tables, units,
// custom objects, block list and byte-exact block files; edge cases of the
// section machine and the block copy; bad drawings end in one message.
#include <gtest/gtest.h>

#include <filesystem>
#include <map>

#include "DXFEntities.h"
#include "DXFEntityConverter.h"
#include "DXFSectionMachine.h"
#include "DXF_Blocks.h"
#include "DxfPairReader.h"
#include "DxfTestFiles.h"
#include "Progometer.h"
#include "TestSupport.h"

using namespace kvr::test;
namespace fs = std::filesystem;

namespace {

// Colour values as the reader stores them in the layer and block colour lists; the expectations
// use these names instead of raw numbers.
constexpr int32_t Black = 0, Green = 0x00FF00, Cyan = 0xFFFF00, Yellow = 0x00FFFF;

// The text drawing as binary pairs (two-byte codes, values typed by code).
std::string binaryTwin(const std::string& text) {
    // Starting with the binary sentinel sends the reader down its binary path. Each pair is then a
    // 16-bit code and a value whose width depends on the code's range, so the twin carries the
    // same pairs as the text it came from.
    std::string out(kvr::dxf::BinarySentinel);
    // Copies the value's bytes in memory order, so the twin is written in the host's byte order.
    auto put = [&out](const auto& v) { out.append(reinterpret_cast<const char*>(&v), sizeof v); };
    kvr::dxf::DxfPairReader r(text);
    while (r.next()) {
        const int c = r.code();
        put(int16_t(c));
        // Ranges are tested in order: 10–59 take the width of number()'s result; 60–79, 270–289,
        // 370–389 and 1060–1070 are 16-bit; 90–99 are 32-bit; 290–299 are one byte. Any other code
        // is the raw text plus a zero byte. For example, code 62 with "256" becomes two code bytes
        // and then int16 256.
        if (c >= 10 && c <= 59) put(r.number());
        else if ((c >= 60 && c <= 79) || (c >= 270 && c <= 289) || (c >= 370 && c <= 389) || (c >= 1060 && c <= 1070))
            put(int16_t(r.integer()));
        else if (c >= 90 && c <= 99) put(int32_t(r.integer()));
        else if (c >= 290 && c <= 299) out += char(int8_t(r.integer()));
        else out.append(r.raw()).append(1, '\0');
    }
    // The returned twin holds the pairs in the text's order.
    return out;
}

// Ties the reader to its lists so the destructor deletes the block files after each case, even
// when an ASSERT leaves the case early.
struct Read {
    DXF_Blocks blocks;
    DXFDrawingLists lists;
    bool result = false;
    std::string file;
    ~Read() { blocks.DeleteBlockFiles(); }
};

// Reads `bytes` as drawing.dxf, with one linetype already in the lists.
void readDrawing(Read& read, const TempDir& dir, const std::string& bytes, kvr::dxf::DXFEntitySink* sink = nullptr,
               kvr::ui::KVR_Progometer* bar = nullptr) {
    // Every read in a TempDir uses the same file name, so a second read in the same dir overwrites
    // the drawing but keeps its own block folder.
    read.file = (dir / "drawing.dxf").string();
    writeBytes(read.file, bytes);
    // Slot 0 of each list is blank and slot 1 holds an existing linetype. The common expectations
    // show the drawing's four linetypes appended after it, which takes No_Linetypes from 1 to 5.
    read.lists.Linetype_Names = {"", "*OLD,kept"};
    read.lists.Linetype_Patterns = {"", "65,1"};
    read.lists.No_Linetypes = 1;
    // The path is padded with a blank on each side. Reads that succeed, and messages that contain
    // the unpadded path, show the reader accepts that padding.
    read.result = read.blocks.ReadDXFFile(" " + read.file + " ", read.lists, sink, bar);
}

std::vector<std::string> listed(const DXFDrawingLists& l) {
    // Slot 0 of BlockNames is unused. With No_Blocks 2 this returns entries 1 and 2.
    return {l.BlockNames.begin() + 1, l.BlockNames.begin() + 1 + l.No_Blocks};
}

std::map<std::string, std::string> filesIn(const std::string& folder) {
    std::map<std::string, std::string> out;
    // An empty folder means no block folder was ever made. Returning early avoids iterating a
    // directory named "", which would throw.
    if (folder.empty()) return out;
    // Maps each file name to its full bytes, so comparisons are byte-exact and take no notice of
    // directory order.
    for (const auto& e : fs::directory_iterator(folder)) out[e.path().filename().string()] = readBytes(e.path());
    return out;
}

std::map<std::string, std::string> expectedBlockFiles() {
    std::map<std::string, std::string> out;
    // The expected block files are fixtures; a name or byte that differs fails the comparison.
    for (const auto& e : fs::directory_iterator(fixture("dxf/blocks"))) out[e.path().filename().string()] = readBytes(e.path());
    return out;
}

// What both twins give, text or binary.
void expectCommonResults(const Read& r) {
    EXPECT_TRUE(r.result);
    const Lib_Autocad::LayerTable& l = r.lists.Layers;
    // Five layers are counted, while the vectors have six entries because slot 0 is blank.
    // "Survey" has colour 0 and is not in the table: the sink test shows it arriving as a new
    // layer named by an entity.
    ASSERT_EQ(l.count, 5);
    const std::vector<std::string> names{"", "0", "Walls", "Off Layer", "Doors", "Survey"};
    const std::vector<int16_t> flags{0, 0, 4, 1, 0, 0};
    const std::vector<std::string> linetypes{"", "CONTINUOUS", "CONTINUOUS", "CONTINUOUS", "GAS_LINE", "CONTINUOUS"};
    const std::vector<int32_t> colours{0, Black, Green, Black, Cyan, 0};
    EXPECT_EQ(l.names, names);
    EXPECT_EQ(l.flags, flags);
    EXPECT_EQ(l.linetypes, linetypes);
    EXPECT_EQ(l.colours, colours);

    // The preloaded "*OLD,kept" stays at slot 1 and the drawing's linetypes follow in the order
    // read.
    const std::vector<std::string> ltNames{"", "*OLD,kept", "*DASHED,Dashed __ __", "*GAS_LINE,Gas line ----GAS----",
                                           "*BATTING,Shapes", "*NOALIGN,No alignment"};
    const std::vector<std::string> ltPatterns{
        "", "65,1", "65,0.5,-0.25", "65,0.5,-0.2,[font.shx,S=0.1,R=0,X=-0.1,Y=-0.05,\"GAS\",-0.25",
        "65,0.001,[font.shx,S=0.1,R=45,X=0,Y=0", ",1"};
    EXPECT_EQ(r.lists.No_Linetypes, 5);
    EXPECT_EQ(r.lists.Linetype_Names, ltNames);
    EXPECT_EQ(r.lists.Linetype_Patterns, ltPatterns);

    EXPECT_EQ(r.blocks.No_Style, 2);
    EXPECT_EQ(r.blocks.Style_Used, (std::vector<std::string>{"", "STANDARD", "Notes"}));
    EXPECT_EQ(r.blocks.Style_FontName, (std::vector<std::string>{"", "txt", "arial.ttf"}));
    // This is the same factor the units test gets from $INSUNITS 6 read after $DIMALT 1.
    EXPECT_TRUE(r.blocks.UnitsHonoured);
    EXPECT_DOUBLE_EQ(r.blocks.UnitFactor, 0.001);

    // The one box is the custom-object warning, answered by the vbOK that each case queues. Its
    // text is compared verbatim.
    ASSERT_EQ(ui().shown().size(), 1u);
    EXPECT_EQ(ui().shown()[0].title, "Warning");
    EXPECT_EQ(ui().shown()[0].style, kvr::ui::vbOKOnly | kvr::ui::vbQuestion);
    EXPECT_EQ(ui().shown()[0].text,
              "This DXF file has the following custom objects present, with associated with the data\r\n"
              "It is advised that the custom obects are exploded and purged from the DXF file in Autocad\r\n\r\n"
              "AecArchBase  -  Product Desc: Walls\r\nPlain|App\r\n");

    // Five files are written for the listed blocks, because "Empty" gets none.
    EXPECT_EQ(filesIn(r.blocks.BlockFiles().folder()), expectedBlockFiles());
    EXPECT_EQ(r.blocks.BlockFiles().written().size(), 5u);
    // fileFor is case-sensitive. "Door" is read first and takes door.KLB, so the clashing "DOOR"
    // gets the suffix -2.
    EXPECT_EQ(fs::path(r.blocks.BlockFiles().fileFor("DOOR")).filename(), "door-2.KLB");
    EXPECT_EQ(fs::path(r.blocks.BlockFiles().fileFor("Door")).filename(), "door.KLB");
    EXPECT_EQ(r.blocks.BlockFiles().fileFor("Empty"), "");
}

void expectRelease12(const Read& r) {
    expectCommonResults(r);
    // In release 12, "$MODEL_SPACE" is listed like any block. Only names containing the exact-case
    // Model_Space or Paper_Space are passed over.
    EXPECT_EQ(listed(r.lists), (std::vector<std::string>{"$MODEL_SPACE", "Main_Door", "Door", "DOOR", "Frame", "Empty", "???"}));
    // There are eight entries: the blank slot 0 and one colour for each of the seven listed
    // blocks.
    EXPECT_EQ(r.lists.BlockColours, (std::vector<int32_t>{0, Cyan, Cyan, Green, Black, Yellow, Yellow, Yellow}));
    ASSERT_EQ(r.blocks.BlockCount, 7);
    // Without a block-record table, BlockList mirrors BlockNames slot for slot, and no block has
    // units.
    for (int32_t i = 0; i <= 7; ++i) {
        EXPECT_EQ(r.blocks.BlockList[size_t(i)].Name, r.lists.BlockNames[size_t(i)]);
        EXPECT_EQ(r.blocks.BlockList[size_t(i)].Units, 0);
    }
    EXPECT_EQ(fs::path(r.blocks.BlockFiles().fileOf(7)).filename(), "block.KLB");
}

void expectWithBlockRecords(const Read& r) {
    expectCommonResults(r);
    // When a block-record table is present, "$MODEL_SPACE" is absent from the listing.
    EXPECT_EQ(listed(r.lists), (std::vector<std::string>{"Main_Door", "Door", "DOOR", "Frame", "Empty", "???"}));
    EXPECT_EQ(r.lists.BlockColours, (std::vector<int32_t>{0, Cyan, Green, Black, Yellow, Yellow, Yellow}));
    std::vector<std::pair<std::string, int32_t>> table;
    // BlockList follows the record table, not the listing. It includes *Model_Space and
    // *Paper_Space with their record units, which is why BlockCount is 8 while six names are
    // listed.
    for (const DXFBlockEntry& e : r.blocks.BlockList) table.emplace_back(e.Name, e.Units);
    EXPECT_EQ(table, (std::vector<std::pair<std::string, int32_t>>{{"", 0},
                                                                  {"*Model_Space", 6},
                                                                  {"*Paper_Space", 6},
                                                                  {"Main_Door", 4},
                                                                  {"Door", 6},
                                                                  {"DOOR", 6},
                                                                  {"Frame", 1},
                                                                  {"Empty", 6},
                                                                  {"???", 6}}));
    EXPECT_EQ(r.blocks.BlockCount, 8);
}

}  // namespace

// Each case transforms one fixture and checks it against the expectations for its layout. The CR
// LF, LF and binary forms of one drawing must give identical results.
TEST(DxfDrawingReader, TheRichDrawingTextAndBinaryAndEveryLineEnd) {
    struct Case {
        std::string name;
        std::string fixtureName;
        std::function<std::string(const std::string&)> form;
        void (*expect)(const Read&);
    };
    // Drops every CR, which turns a CR LF fixture into its LF-only twin.
    auto lf = [](const std::string& s) {
        std::string out;
        for (char c : s)
            if (c != '\r') out += c;
        return out;
    };
    const std::vector<Case> cases{
        {"release 12, CR LF", "dxf/blocks_r12.dxf", [](const std::string& s) { return s; }, expectRelease12},
        {"release 12, LF", "dxf/blocks_r12.dxf", lf, expectRelease12},
        {"release 12, binary", "dxf/blocks_r12.dxf", binaryTwin, expectRelease12},
        {"block records, CR LF", "dxf/blocks_r2000.dxf", [](const std::string& s) { return s; }, expectWithBlockRecords},
        {"block records, binary", "dxf/blocks_r2000.dxf", binaryTwin, expectWithBlockRecords},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The recorder is cleared and one vbOK is queued for the custom-object warning that every
        // case raises.
        ui().reset();
        ui().queueAnswer(kvr::ui::vbOK);
        TempDir dir;
        Read r;
        // Each case reads in a fresh TempDir with a fresh Read, so block folders never carry over
        // between cases.
        readDrawing(r, dir, c.form(readBytes(fixture(c.fixtureName))));
        c.expect(r);
    }
}

namespace {

DxfPairs section(const std::string& name, const DxfPairs& body) {
    // Wraps body in SECTION/ENDSEC pairs, with group 2 naming the section.
    DxfPairs d{{0, "SECTION"}, {2, name}};
    d.insert(d.end(), body.begin(), body.end());
    d.push_back({0, "ENDSEC"});
    return d;
}

DxfPairs block(const std::string& name, const DxfPairs& body, const std::string& end = "ENDBLK") {
    // The block header always has layer "0", flags 0 and base point 0,0. The end marker is a
    // parameter so tests can write a blank-padded ENDBLK or an EOF instead.
    DxfPairs d{{0, "BLOCK"}, {8, "0"}, {2, name}, {70, "0"}, {10, "0"}, {20, "0"}};
    d.insert(d.end(), body.begin(), body.end());
    d.push_back({0, end});
    // The layer pair after the end marker is part of the block's closing record. It never appears
    // in a block file, as pointText shows.
    d.push_back({8, "0"});
    return d;
}

DxfPairs join(std::initializer_list<DxfPairs> parts) {
    DxfPairs out;
    for (const DxfPairs& p : parts) out.insert(out.end(), p.begin(), p.end());
    return out;
}

const DxfPairs point{{0, "POINT"}, {8, "0"}, {10, "5"}, {20, "5"}};

// Appends the EOF record and renders the pairs as CR LF text.
std::string drawing(const DxfPairs& d) { return textDxf(join({d, {{0, "EOF"}}})); }

}  // namespace

TEST(DxfDrawingReader, UnitsCountOnlyAfterDimaltAndTablesMatchRecordsAsRead) {
    struct Case {
        std::string name;
        DxfPairs header;
        DxfPairs record;  // the block record's own groups after its name
        int32_t units;
        double factor;
    };
    // Writes a header variable with its value under group 70.
    auto var = [](const std::string& v, const std::string& value) { return DxfPairs{{9, v}, {70, value}}; };
    // Units count only when $DIMALT 1 comes before $INSUNITS. Reversed order or $DIMALT 0 leaves
    // units 0 and factor 1. A value the reader has no name for, such as 8, also gives 0 and 1.
    const std::vector<Case> cases{
        {"$DIMALT 0", join({var("$DIMALT", "0"), var("$INSUNITS", "6")}), {}, 0, 1.0},
        {"$DIMALT after $INSUNITS", join({var("$INSUNITS", "6"), var("$DIMALT", "1")}), {}, 0, 1.0},
        {"$DIMALT 1 before $INSUNITS 6", join({var("$DIMALT", "1"), var("$INSUNITS", "6")}), {}, 6, 0.001},
        {"a code without a name", join({var("$DIMALT", "1"), var("$INSUNITS", "8")}), {}, 0, 1.0},
        {"the record's last 1070, rounded", join({var("$DIMALT", "1"), var("$INSUNITS", "4")}),
         {{1001, "ACAD"}, {1070, "9"}, {1070, "2.5"}}, 2, 0.1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TempDir dir;
        Read r;
        // A table with one record, "B", to which each case adds its own groups.
        DxfPairs records{{0, "TABLE"}, {2, "BLOCK_RECORD"}, {0, "BLOCK_RECORD"}, {2, "B"}};
        records.insert(records.end(), c.record.begin(), c.record.end());
        records.push_back({0, "ENDTAB"});
        // A layer record with a trailing blank matches no table rule.
        const DxfPairs layers{{0, "TABLE"}, {2, "LAYER"}, {0, "LAYER "}, {2, "Hidden"}, {62, "3"}, {0, "ENDTAB"}};
        // The drawing has only HEADER and TABLES sections.
        readDrawing(r, dir, drawing(join({section("HEADER", c.header), section("TABLES", join({records, layers}))})));
        // Every case reads as false, yet the record's name, units and the factor are already set.
        // This shows the tables are taken in as they are read.
        EXPECT_FALSE(r.result);
        ASSERT_EQ(r.blocks.BlockCount, 1);
        EXPECT_EQ(r.blocks.BlockList[1].Name, "B");
        // In the last case, the header sets the factor from $INSUNITS 4 while the block's units
        // come from the record's last 1070. That value is 2.5, which becomes 2.
        EXPECT_EQ(r.blocks.BlockList[1].Units, c.units);
        EXPECT_DOUBLE_EQ(r.blocks.UnitFactor, c.factor);
        // The blank-padded "LAYER " record is ignored, so no layer is counted.
        EXPECT_EQ(r.lists.Layers.count, 0);
        EXPECT_TRUE(ui().shown().empty());
    }
}

TEST(DxfDrawingReader, BlockListingAndCopyEdgeCases) {
    struct Case {
        std::string name;
        DxfPairs blocks;
        std::vector<std::string> listed;
        std::map<std::string, std::string> files;
    };
    // A block file holds the block's entity lines through ENDBLK, in CR LF form, with no block
    // header.
    const std::string pointText = "0\r\nPOINT\r\n8\r\n0\r\n10\r\n5\r\n20\r\n5\r\n0\r\nENDBLK\r\n";
    const std::vector<Case> cases{
        {"names with a blank are cleaned, others kept",
         join({block("Main Door?", point), block("A$B?", point)}),
         {"Main_Door", "A$B?"},
         {{"main_door.KLB", pointText}, {"a$b.KLB", pointText}}},
        {"model and paper space anywhere in the name are passed over",
         join({block("*Model_Space", point), block("*Paper_Space0", point), block("My Paper_Space", point),
               block("$MODEL_SPACE", point)}),
         {"$MODEL_SPACE"},
         {{"$model_space.KLB", pointText}}},
        {"an empty block is listed without a file", block("Empty", {}), {"Empty"}, {}},
        {"an end-of-block line with a blank does not end the copy",
         join({block("A", point, "ENDBLK "), block("B", point)}),
         {"A"},
         {{"a.KLB", "0\r\nPOINT\r\n8\r\n0\r\n10\r\n5\r\n20\r\n5\r\n0\r\nENDBLK\r\n8\r\n0\r\n0\r\nBLOCK\r\n8\r\n0\r\n2\r\n"
                    "B\r\n70\r\n0\r\n10\r\n0\r\n20\r\n0\r\n0\r\nPOINT\r\n8\r\n0\r\n10\r\n5\r\n20\r\n5\r\n0\r\nENDBLK\r\n"}}},
        {"names that filter alike or to nothing get files of their own",
         join({block("Door", point), block("DOOR", point), block("door-2", point), block("???", point), block("***", point)}),
         {"Door", "DOOR", "door-2", "???", "***"},
         {{"door.KLB", pointText},
          {"door-2.KLB", pointText},
          {"door-2-2.KLB", pointText},
          {"block.KLB", pointText},
          {"block-2.KLB", pointText}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TempDir dir;
        Read r;
        readDrawing(r, dir, drawing(section("BLOCKS", c.blocks)));
        EXPECT_EQ(listed(r.lists), c.listed);
        EXPECT_EQ(filesIn(r.blocks.BlockFiles().folder()), c.files);
        // BlockCount equals the listed count here because none of these drawings has a record
        // table.
        EXPECT_EQ(r.blocks.BlockCount, int32_t(c.listed.size()));
        EXPECT_TRUE(ui().shown().empty());
    }
    // Traced: the blank becomes "_", and "$" and "?" are removed, giving "a_bc".
    EXPECT_EQ(kvr::dxf::cleanDxfName("a $b?c"), "a_bc");
}

TEST(DxfDrawingReader, BadDrawingsGiveOneMessageNamingFileAndLineAndNoHalfBlockFile) {
    const std::string pointText = "0\r\nPOINT\r\n8\r\n0\r\n10\r\n5\r\n20\r\n5\r\n0\r\nENDBLK\r\n";
    const DxfPairs layers = section("TABLES", {{0, "TABLE"}, {2, "LAYER"}, {0, "LAYER"}, {2, "Kept"}, {0, "ENDTAB"}});
    // Two small blocks after a one-layer table; the cut cases are taken from this text.
    const std::string twoBlocks = textDxf(join({layers, section("BLOCKS", join({block("A", point), block("B", point)}))}));
    // Counts the newlines, which gives the number of the last complete line in a cut text.
    auto lines = [](const std::string& s) { return int(std::count(s.begin(), s.end(), '\n')); };
    std::string badCode = drawing(join({layers, section("BLOCKS", block("A", point))}));
    // Replaces the "0" code before EOF with "x", so the code line is not a number. The message
    // names that line, one before the last.
    badCode.replace(badCode.rfind("0\r\nEOF"), 1, "x");
    const std::string binary = binaryTwin(readBytes(fixture("dxf/blocks_r12.dxf")));
    struct Case {
        std::string name, bytes;
        int answer;  // the answer queued (0: the box only informs)
        int line;    // the line the message names (0: none)
        std::vector<std::string> listed;
        std::map<std::string, std::string> files;
    };
    // The cut falls just before B's ENDBLK. B is already listed but must leave no file.
    const std::string cutInBlock = twoBlocks.substr(0, twoBlocks.rfind("0\r\nENDBLK"));
    // The cut falls inside the layer table before ENDTAB, so no block is listed.
    const std::string cutInTables = twoBlocks.substr(0, twoBlocks.find("0\r\nENDTAB"));
    // A's block ends at an EOF instead of ENDBLK. Its copy keeps the EOF pair, and the trailing
    // layer pair from block() is not counted.
    const std::string endsAtEof = textDxf(join({layers, {{0, "SECTION"}, {2, "BLOCKS"}}, block("A", point, "EOF")}));
    const std::vector<Case> cases{
        {"a block cut off", cutInBlock, kvr::ui::vbCancel, lines(cutInBlock), {"A", "B"}, {{"a.KLB", pointText}}},
        {"tables cut off", cutInTables, kvr::ui::vbCancel, lines(cutInTables), {}, {}},
        {"blocks without ENDSEC", textDxf(join({layers, {{0, "SECTION"}, {2, "BLOCKS"}}, block("A", point), {{0, "EOF"}}})),
         kvr::ui::vbCancel, 0, {"A"}, {{"a.KLB", pointText}}},
        // The pair after the end-of-file record is no part of the drawing.
        {"a block ending at EOF", endsAtEof, kvr::ui::vbCancel, lines(endsAtEof) - 2, {"A"},
         {{"a.KLB", "0\r\nPOINT\r\n8\r\n0\r\n10\r\n5\r\n20\r\n5\r\n0\r\nEOF\r\n"}}},
        {"a code line not a number", badCode, 0, lines(badCode) - 1, {"A"}, {{"a.KLB", pointText}}},
        {"a binary drawing cut in its entities", binary.substr(0, binary.find("ENTITIES") + 20), kvr::ui::vbCancel, 0,
         {"$MODEL_SPACE", "Main_Door", "Door", "DOOR", "Frame", "Empty", "???"},
         {{"main_door.KLB", readBytes(fixture("dxf/blocks/main_door.KLB"))},
          {"door.KLB", readBytes(fixture("dxf/blocks/door.KLB"))},
          {"door-2.KLB", readBytes(fixture("dxf/blocks/door-2.KLB"))},
          {"frame.KLB", readBytes(fixture("dxf/blocks/frame.KLB"))},
          {"block.KLB", readBytes(fixture("dxf/blocks/block.KLB"))}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ui().reset();
        // A zero answer queues nothing: that box only informs. The check at the end expects every
        // queued answer to be used up.
        if (c.answer) ui().queueAnswer(c.answer);
        TempDir dir;
        kvr::ui::KVR_Progometer bar;
        Read r;
        readDrawing(r, dir, c.bytes, nullptr, &bar);
        EXPECT_FALSE(r.result);
        // The progress bar is finished on every failure path too.
        EXPECT_TRUE(bar.finished());
        EXPECT_EQ(listed(r.lists), c.listed);
        EXPECT_EQ(filesIn(r.blocks.BlockFiles().folder()), c.files);
        ASSERT_EQ(ui().shown().size(), 1u);
        EXPECT_EQ(ui().shown()[0].title, "Error in Importing a DXF file - Read Blocks from File");
        // The message must name the unpadded path, and also the line when the case gives one.
        EXPECT_NE(ui().shown()[0].text.find(r.file), std::string::npos) << ui().shown()[0].text;
        if (c.line)
            EXPECT_NE(ui().shown()[0].text.find("line number " + std::to_string(c.line) + "."), std::string::npos)
                << ui().shown()[0].text;
        EXPECT_EQ(ui().pendingAnswers(), 0u);
    }
}

// A listing of an older kind (keyword lines, no group codes) is refused in
// one box that says it is no DXF drawing, not as a program error.
TEST(DxfDrawingReader, AFileThatIsNoDrawingIsRefusedAsSuch) {
    // No answer is queued, because a box refusing the file only informs.
    ui().reset();
    TempDir dir;
    Read r;
    readDrawing(r, dir, readBytes(fixture("dxf/not_a_drawing.dxf")));
    EXPECT_FALSE(r.result);
    // The refused file lists no blocks.
    EXPECT_EQ(r.lists.No_Blocks, 0);
    ASSERT_EQ(ui().shown().size(), 1u);
    const std::string& text = ui().shown()[0].text;
    EXPECT_NE(text.find("The file " + r.file + " is not a DXF drawing: it begins with \"EXTENTS,1\""), std::string::npos)
        << text;
    EXPECT_EQ(text.find("program error"), std::string::npos) << text;
    EXPECT_EQ(text.find("Type mismatch"), std::string::npos) << text;
}

TEST(DxfDrawingReader, ADataFolderThatCannotBeHadStopsAtTheFirstBlock) {
    TempDir dir;
    // A plain file where a folder is expected makes any data folder beneath it impossible to
    // create.
    writeBytes(dir / "plain", "not a folder");
    const std::string old = std::getenv("XDG_DATA_HOME") ? std::getenv("XDG_DATA_HOME") : "";
    // The variable is restored right after the read, so the failure cannot leak into later tests.
    setenv("XDG_DATA_HOME", (dir / "plain" / "data").c_str(), 1);
    ui().queueAnswer(kvr::ui::vbCancel);
    Read r;
    readDrawing(r, dir, drawing(section("BLOCKS", join({block("A", point), block("B", point)}))));
    setenv("XDG_DATA_HOME", old.c_str(), 1);
    EXPECT_FALSE(r.result);
    // The read stops at the first block. A is listed, but no folder or file exists, and the one
    // message names block A.
    EXPECT_EQ(listed(r.lists), std::vector<std::string>{"A"});
    EXPECT_TRUE(r.blocks.BlockFiles().written().empty());
    EXPECT_EQ(r.blocks.BlockFiles().folder(), "");
    ASSERT_EQ(ui().shown().size(), 1u);
    EXPECT_NE(ui().shown()[0].text.find("block A"), std::string::npos) << ui().shown()[0].text;
    EXPECT_NE(ui().shown()[0].text.find(r.file), std::string::npos);
}

TEST(DxfDrawingReader, EachReadHasAFolderOfItsOwnAndDeletesExactlyWhatItWrote) {
    TempDir dir;
    Read first, second;
    // Both reads share one TempDir and drawing name, but each must get a folder of its own.
    readDrawing(first, dir, drawing(section("BLOCKS", block("A", point))));
    const std::string firstFile = first.blocks.BlockFiles().fileFor("A");
    ASSERT_TRUE(fs::exists(firstFile));
    // The same name empty in a later read meets no file of the earlier one.
    readDrawing(second, dir, drawing(section("BLOCKS", join({block("A", {}), block("C", point), block("C", point)}))));
    // The second read's empty "A" has no file, even though the first read wrote a.KLB.
    EXPECT_EQ(second.blocks.BlockFiles().fileFor("A"), "");
    // With two blocks named "C", fileFor gives the later one (c-2.KLB). fileOf(2), the slot after
    // A, gives the first.
    EXPECT_EQ(fs::path(second.blocks.BlockFiles().fileFor("C")).filename(), "c-2.KLB") << "the later block of a name";
    EXPECT_EQ(fs::path(second.blocks.BlockFiles().fileOf(2)).filename(), "c.KLB");
    EXPECT_NE(second.blocks.BlockFiles().folder(), first.blocks.BlockFiles().folder());
    // Each block folder sits two levels below the parent of the data folder.
    EXPECT_EQ(fs::path(second.blocks.BlockFiles().folder()).parent_path().parent_path(),
              fs::path(Lib_Autocad::GetDataFolder()).parent_path());

    const std::string folder = first.blocks.BlockFiles().folder();
    // A file the reader did not write is placed in the first folder.
    writeBytes(folder + "foreign.KLB", "kept");
    // Deleting removes only the files this read wrote. The foreign file stays, so the folder does
    // too, and the other read's files are untouched.
    first.blocks.DeleteBlockFiles();
    EXPECT_FALSE(fs::exists(firstFile));
    EXPECT_TRUE(fs::exists(folder + "foreign.KLB"));
    EXPECT_TRUE(fs::exists(second.blocks.BlockFiles().fileFor("C")));
    fs::remove(folder + "foreign.KLB");

    const std::string secondFolder = second.blocks.BlockFiles().folder();
    // This folder holds only its own files, so deleting also removes the folder and empties the
    // written list.
    second.blocks.DeleteBlockFiles();
    EXPECT_FALSE(fs::exists(secondFolder));
    EXPECT_TRUE(second.blocks.BlockFiles().written().empty());
}

namespace {

// Records what the entity conversion is handed.
class RecordingSink : public kvr::dxf::DXFEntitySink {
public:
    // Records each pair as "code=trimmed value" together with the draw state at that pair: layer
    // name, layer index, colour and linetype.
    void pair(const kvr::dxf::DxfPairReader& p, const kvr::dxf::DXFDrawState& s) override {
        pairs.push_back(std::to_string(p.code()) + "=" + std::string(p.trimmed()));
        states.push_back(s.layerName + "|" + std::to_string(s.layerIndex) + "|" + std::to_string(s.colour) + "|" + s.lineType);
    }
    // Marks the end of the section, which comes after the ENDSEC pair itself.
    void endOfSection() override { pairs.push_back("end"); }
    std::vector<std::string> pairs, states;
};

}  // namespace

TEST(DxfDrawingReader, TheEntitiesSectionGoesToTheSinkWithTheSharedState) {
    // The sink gets each pair of the entities section, including the closing 0=ENDSEC, then "end".
    // States are recorded per pair only, hence one fewer than the pairs.
    const std::vector<std::string> expected{
        "0=INSERT", "8=Doors", "2=Main Door?", "10=5", "20=5", "0=LINE", "8=Survey", "62=256", "10=0", "20=0", "11=1",
        "21=1", "0=TEXT", "8=0", "6=BYLAYER", "1=Hello", "10=0", "20=0", "40=1", "0=ENDSEC", "end"};
    for (bool binary : {false, true}) {
        SCOPED_TRACE(binary ? "binary" : "text");
        ui().reset();
        ui().queueAnswer(kvr::ui::vbOK);
        TempDir dir;
        Read r;
        RecordingSink sink;
        const std::string text = readBytes(fixture("dxf/blocks_r12.dxf"));
        readDrawing(r, dir, binary ? binaryTwin(text) : text, &sink);
        EXPECT_EQ(sink.pairs, expected);
        ASSERT_EQ(sink.states.size(), expected.size() - 1);
        // At 8=Doors the state holds the Doors layer from the table: index 4, cyan, GAS_LINE.
        EXPECT_EQ(sink.states[1], "Doors|4|" + std::to_string(Cyan) + "|GAS_LINE");
        // Survey is not in the table, so it becomes layer 5 with colour 0. The linetype stays as
        // the previous state left it.
        EXPECT_EQ(sink.states[7], "Survey|5|0|GAS_LINE") << "the new layer's colour";
        // At 6=BYLAYER the linetype is the one for layer 0, CONTINUOUS.
        EXPECT_EQ(sink.states[14], "0|1|0|CONTINUOUS") << "BYLAYER takes the layer's linetype";
    }
}

TEST(DxfDrawingReader, ProgressCancelAndMissingFiles) {
    TempDir dir;
    kvr::ui::KVR_Progometer bar;
    // Asks to cancel once progress reaches half. The exact stop depends on how often the bar
    // reports, hence the range checks below.
    bar.onPercent = [&bar](int percent) {
        if (percent >= 50) bar.setCancel(true);
    };
    DxfPairs many;
    for (int i = 0; i < 200; ++i) {
        const DxfPairs b = block("B" + std::to_string(i), point);
        many.insert(many.end(), b.begin(), b.end());
    }
    Read r;
    readDrawing(r, dir, drawing(section("BLOCKS", many)), nullptr, &bar);
    EXPECT_TRUE(bar.finished());
    // A cancel is no failure: the read returns true and keeps every block read so far, each with
    // its file.
    EXPECT_TRUE(r.result) << "the blocks read before the cancel stay";
    EXPECT_GT(r.lists.No_Blocks, 50);
    EXPECT_LT(r.lists.No_Blocks, 200);
    EXPECT_EQ(r.blocks.BlockCount, r.lists.No_Blocks);
    EXPECT_EQ(int32_t(r.blocks.BlockFiles().written().size()), r.lists.No_Blocks);
    EXPECT_TRUE(ui().shown().empty());

    // A blank name and a missing file both fail before the progress bar starts and before any
    // message. BlockList keeps only its slot 0.
    for (const std::string name : {std::string("  "), (dir / "missing.dxf").string()}) {
        DXF_Blocks blocks;
        DXFDrawingLists lists;
        kvr::ui::KVR_Progometer unused;
        EXPECT_FALSE(blocks.ReadDXFFile(name, lists, nullptr, &unused));
        EXPECT_FALSE(unused.started());
        EXPECT_EQ(blocks.BlockCount, 0);
        EXPECT_EQ(blocks.BlockList.size(), 1u);
    }
    EXPECT_TRUE(ui().shown().empty());
}

// Drawings as other programs write them: a binary release-2000 drawing (two-
// byte 280 groups) reads as its text twin, bytes after the end-of-file record
// are no part of the drawing.
TEST(DxfDrawingReader, DrawingsAsOtherProgramsWriteThem) {
    std::vector<std::vector<std::string>> results;
    // The binary release-2000 fixture and its text twin must give the same lists. after_eof.dxf
    // checks that bytes after the EOF record are ignored.
    for (const std::string name : {"dxf/binary_r2000.dxf", "dxf/binary_r2000_text.dxf", "dxf/after_eof.dxf"}) {
        SCOPED_TRACE(name);
        ui().reset();
        TempDir dir;
        Read r;
        readDrawing(r, dir, readBytes(fixture(name)));
        EXPECT_TRUE(r.result);
        EXPECT_TRUE(ui().shown().empty()) << ui().shown()[0].text;
        // Concatenates blocks, layers, linetype names and patterns, so one comparison covers every
        // list.
        std::vector<std::string> got = listed(r.lists);
        got.insert(got.end(), r.lists.Layers.names.begin(), r.lists.Layers.names.end());
        got.insert(got.end(), r.lists.Linetype_Names.begin(), r.lists.Linetype_Names.end());
        got.insert(got.end(), r.lists.Linetype_Patterns.begin(), r.lists.Linetype_Patterns.end());
        results.push_back(got);
    }
    EXPECT_EQ(results[0], (std::vector<std::string>{"MARK", "", "0", "GROUND", "", "*OLD,kept", "*DASHED,Dashed __ __",
                                                    "", "65,1", "65,0.5,-0.25"}));
    EXPECT_EQ(results[1], results[0]);
    EXPECT_EQ(results[2], (std::vector<std::string>{"TICK", "", "0", "GROUND", "", "*OLD,kept", "", "65,1"}));
}

// Group 8 names a layer only in an entity: not in a header variable, a
// DIMSTYLE record, a MATERIAL or an XRECORD object. An entity that names
// no layer before any other did lies on layer "0".
TEST(DxfDrawingReader, OnlyEntitiesNameLayers) {
    TempDir dir;
    Read r;
    kvr::dxf::DXFEntityLists entities;
    kvr::dxf::DXFEntityConverter converter(entities);
    // The converter gets the entities as the sink, so entity layers can be checked.
    readDrawing(r, dir, readBytes(fixture("dxf/layers_outside_entities.dxf")), &converter);
    EXPECT_EQ(r.lists.Layers.names, (std::vector<std::string>{"", "0", "GROUND"}));
    ASSERT_EQ(entities.No_Entities, 4);
    // The first LINE names no layer before any other, and it lands on layer 0, slot 1.
    EXPECT_EQ(entities.EntityList[1].LayerNo, 1) << "the first LINE lies on layer 0";
    EXPECT_EQ(entities.EntityList[3].LayerNo, 2);
    EXPECT_TRUE(ui().shown().empty());
}

// Texts of a 2007 drawing (UTF-8) and of a 2000 drawing (Windows-1252) come in
// as the same program text, \U+XXXX escapes decoded and characters that
// Windows-1252 lacks as "?"; the block file holds Windows-1252.
TEST(DxfDrawingReader, TextsOfEveryReleaseComeInAsTheProgramsText) {
    // The UTF-8 and Windows-1252 fixtures must produce the same layers, texts and block bytes.
    for (const std::string name : {"dxf/texts_r2007.dxf", "dxf/texts_r2000.dxf"}) {
        SCOPED_TRACE(name);
        ui().reset();
        TempDir dir;
        Read r;
        kvr::dxf::DXFEntityLists entities;
        kvr::dxf::DXFEntityConverter converter(entities);
        readDrawing(r, dir, readBytes(fixture(name)), &converter);
        EXPECT_TRUE(r.result);
        EXPECT_EQ(r.lists.Layers.names, (std::vector<std::string>{"", "Straße", "0"}));
        std::vector<std::string> texts;
        // Entity slots start at 1, and only text entities are collected, in order.
        for (int i = 1; i <= entities.No_Entities; ++i)
            if (entities.EntityList[size_t(i)].IsText) texts.push_back(entities.EntityList[size_t(i)].Text());
        EXPECT_EQ(texts, (std::vector<std::string>{"Grün ü ?", "Maß \\\\U+00FC"}));
        EXPECT_EQ(entities.EntityList[1].LayerNo, 1);
        // fileOf(1) is the first block's file, read as raw bytes.
        const std::string block = readBytes(r.blocks.BlockFiles().fileOf(1));
        // The search uses raw Windows-1252 bytes between CR LF pairs, so the file must not be
        // UTF-8.
        EXPECT_NE(block.find("\r\nGr\xFCn\xE9\r\n"), std::string::npos) << block;
        EXPECT_TRUE(ui().shown().empty());
    }
}
