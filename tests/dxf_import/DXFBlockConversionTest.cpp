// Blocks into coded points and symbol strokes: the point builders, the block
// conversion of every entity kind with insertions composed and guarded
// against cycles, the import into the symbol tables and the preview.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <map>

#include "CommaDecimalLocale.h"
#include "DXFBlockConversion.h"
#include "DXF_Blocks.h"
#include "DxfTestFiles.h"
#include "Lib_AutocadPoints.h"
#include "TestSupport.h"

using namespace kvr::test;
using Lib_Autocad::CodedPoints;

namespace {

// The tolerance used for every coordinate that expectPoint compares.
constexpr double Tol = 1e-6;

// Block files written into a temporary folder, with units per block.
struct Blocks {
    // Owns the temporary folder, so the block files written into it last as long as the Blocks
    // object.
    TempDir dir;
    std::map<std::string, std::string> files;
    std::map<std::string, double> units;
    Lib_Autocad::LayerTable layers;
    kvr::dxf::BlockSource source;
    kvr::dxf::BlockConversionSettings settings;

    // Unknown names map to an empty path and to unit code 0 with factor 1. Walls gets the linetype
    // DASHED and Plain an empty one, for the line-code test.
    Blocks() {
        source.fileOf = [this](const std::string& n) { return files.count(n) ? files[n] : std::string(); };
        source.unitOf = [this](const std::string& n, int32_t& code, double& factor) {
            code = 0;
            factor = units.count(n) ? units[n] : 1.0;
        };
        source.layers = &layers;
        int32_t i = 0;
        Lib_Autocad::FindOrAddLayer("Walls", layers, i);
        layers.linetypes[size_t(i)] = "DASHED";
        Lib_Autocad::FindOrAddLayer("Plain", layers, i);
        layers.linetypes[size_t(i)] = "";
    }
    // Appends the ENDBLK record that ends the block, then writes the body to NAME.KLB in the
    // folder.
    void add(const std::string& name, const DxfPairs& body) {
        const std::string path = (dir / (name + ".KLB")).string();
        DxfPairs all = body;
        all.push_back({0, "ENDBLK"});
        writeBytes(path, textDxf(all));
        files[name] = path;
    }
    CodedPoints convert(const std::string& name) {
        CodedPoints p;
        // A new converter is built on each call, so nothing carries over from one conversion to
        // the next.
        kvr::dxf::DXFBlockConversion c(source, settings);
        c.convert(name, {}, p);
        return p;
    }
};

// The extra groups (layer 8, linetype 6) go after the entity type and before the coordinates:
// 10/20 for the start and 11/21 for the end.
DxfPairs line(double x1, double y1, double x2, double y2, DxfPairs extra = {}) {
    DxfPairs d{{0, "LINE"}};
    d.insert(d.end(), extra.begin(), extra.end());
    for (auto [c, v] : std::vector<std::pair<int, double>>{{10, x1}, {20, y1}, {11, x2}, {21, y2}})
        d.push_back({c, kvr::rt::CStr(v)});
    return d;
}

DxfPairs operator+(DxfPairs a, const DxfPairs& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

// Group 2 names the block; 10/20 place it, 41/42 scale it, and 50 turns it in degrees.
DxfPairs insert(const std::string& name, double x, double y, double sx = 1, double sy = 1, double degrees = 0) {
    return {{0, "INSERT"}, {2, name}, {10, kvr::rt::CStr(x)}, {20, kvr::rt::CStr(y)}, {41, kvr::rt::CStr(sx)},
            {42, kvr::rt::CStr(sy)}, {50, kvr::rt::CStr(degrees)}};
}

// Point lists are 1-based, so element 0 of codes is dropped.
std::vector<std::string> codes(const CodedPoints& p) { return {p.codes.begin() + 1, p.codes.end()}; }

void expectPoint(const CodedPoints& p, int i, double x, double y) {
    EXPECT_NEAR(p.X[size_t(i)], x, Tol) << "point " << i;
    EXPECT_NEAR(p.Y[size_t(i)], y, Tol) << "point " << i;
}

}  // namespace

TEST(CodedPointBuilders, RunCodesWidthsLinesAndCircles) {
    struct Case {
        int16_t justification;
        double width;
        std::string first;
    };
    // Justification 1 writes no width, 0 writes a positive width and 2 a negative one. A width of
    // zero or less writes none.
    for (const Case& c : std::vector<Case>{{1, 0.5, "BRK/ST"}, {0, 0.5, "BRK/ST/W0.50"}, {2, 0.5, "BRK/ST/W-0.50"},
                                           {0, 0, "BRK/ST"}, {2, -1, "BRK/ST"}}) {
        CodedPoints p;
        std::string code;  // empty becomes BRK
        // The arrays are read from index 1, so a count of 3 takes (1,1), (2,2) and (3,3). The last
        // of these, times the scale 2.0, is point 3 at (6,6).
        Lib_Autocad::AddPolylinePoints({0, 1, 2, 3}, {0, 1, 2, 3}, {0, 0, 0, 0}, 3, code, p, {0, 0, 1},
                                       c.justification, c.width, 2.0);
        EXPECT_EQ(codes(p), (std::vector<std::string>{c.first, "BRK", "BRK"}));
        expectPoint(p, 3, 6, 6);
    }
    CodedPoints lines;
    std::string code = "WALL";
    Lib_Autocad::AddLine(5, 5, 0, 0, 0, 0, code, lines, {0, 0, -1}, 1);  // ends on the origin: kept
    Lib_Autocad::AddLine(3, 3, 0, 3, 3, 0, code, lines, {0, 0, 1}, 1);   // no length: dropped
    ASSERT_EQ(lines.count, 2);
    EXPECT_EQ(codes(lines), (std::vector<std::string>{"WALL/ST", "WALL"}));
    expectPoint(lines, 1, 5, 5);
    expectPoint(lines, 2, 0, 0);

    CodedPoints turned;
    std::vector<double> vx{0, 1}, vy{0, 0}, flat{0, 0};
    // Vertex 1 is (1,0). Turned a quarter turn it becomes (0,1), and times the scale 3 it is
    // (0,3).
    Lib_Autocad::AddLWPline(1, vx, vy, 0, code, turned, flat, flat, flat, std::acos(-1.0) / 2, 0, 0, 3);
    expectPoint(turned, 1, 0, 3);

    CodedPoints circle;
    // 51 points draw 50 segments: point 1 is at angle 0 (12,10), point 26 is half way round
    // (8,10), and point 51 is back on point 1.
    Lib_Autocad::AddCircle(10, 10, 0, 2, circle, code, 1);
    ASSERT_EQ(circle.count, 51);
    expectPoint(circle, 1, 12, 10);
    expectPoint(circle, 26, 8, 10);
    expectPoint(circle, 51, 12, 10);
}

// The width in a multi-line's run code is written with a full stop whatever
// the locale (the program runs in the user's), in the form "0.00" with halves
// rounded away from zero.
TEST(CodedPointBuilders, WidthCodesKeepTheFullStopUnderADecimalCommaLocale) {
    // The comma locale holds only until the end of this test.
    CommaDecimalLocale comma;
    ASSERT_TRUE(comma.active());
    struct Case {
        int16_t justification;
        double width;
        std::string first;
    };
    // 0.125 rounds up to 0.13, and 1234.5 is written with no group separator.
    for (const Case& c : std::vector<Case>{{0, 0.5, "BRK/ST/W0.50"}, {2, 0.5, "BRK/ST/W-0.50"},
                                           {0, 0.125, "BRK/ST/W0.13"}, {0, 1234.5, "BRK/ST/W1234.50"}}) {
        CodedPoints p;
        std::string code;
        Lib_Autocad::AddPolylinePoints({0, 1, 2}, {0, 1, 2}, {0, 0, 0}, 2, code, p, {0, 0, 1}, c.justification,
                                       c.width, 1.0);
        EXPECT_EQ(codes(p), (std::vector<std::string>{c.first, "BRK"}));
    }
    Blocks b;
    // Group 40 is the scale 0.5, which becomes the width; 72 is the vertex count and 11/21 are the
    // vertices. Justification 0 gives a positive width.
    b.add("MLINE", {{0, "MLINE"}, {40, "0.5"}, {70, "0"}, {72, "2"}, {11, "0"}, {21, "0"}, {11, "4"}, {21, "0"}});
    EXPECT_EQ(codes(b.convert("MLINE")), (std::vector<std::string>{"BRK/ST/W0.50", "BRK"}));
}

TEST(BlockConversion, LineCodesFromGroupsAndLayers) {
    Blocks b;
    b.add("S", line(0, 0, 1, 0) + line(1, 1, 3, 1, {{8, "Walls"}}) + line(0, 1, 0, 2, {{6, "bylayer"}}) +
                   line(0, 2, 0, 3, {{6, "ByBlock"}}) + line(0, 3, 0, 4, {{6, "BYLAYER"}}) +
                   line(0, 4, 0, 5, {{8, "Plain"}, {6, "BYLAYER"}}));
    // Each line yields one code pair, as follows. No layer or linetype gives BRK, and layer Walls
    // gives its DASHED. Lower-case "bylayer" stays as written, and ByBlock gives BRK. Upper-case
    // BYLAYER with no layer gives DASHED, while on Plain, whose linetype is empty, BYLAYER is
    // kept.
    const CodedPoints p = b.convert("S");
    EXPECT_EQ(codes(p), (std::vector<std::string>{"BRK/ST", "BRK", "DASHED/ST", "DASHED", "bylayer/ST", "bylayer",
                                                  "BRK/ST", "BRK", "DASHED/ST", "DASHED", "BYLAYER/ST", "BYLAYER"}));
    // Each line gives two points, so points 3 and 4 belong to the Walls line.
    expectPoint(p, 3, 1, 1);
    expectPoint(p, 4, 3, 1);
}

TEST(BlockConversion, CurvesPolylinesAndMultiLines) {
    Blocks b;
    b.add("ARC", {{0, "ARC"}, {10, "0"}, {20, "0"}, {40, "1"}, {50, "0"}, {51, "90"}});
    b.add("SAME", {{0, "ARC"}, {10, "0"}, {20, "0"}, {40, "1"}, {50, "30"}, {51, "30"}});
    b.add("CIRCLE", {{0, "CIRCLE"}, {10, "10"}, {20, "10"}, {40, "2"}});
    b.add("ELLIPSE", {{0, "ELLIPSE"}, {10, "5"}, {20, "5"}, {11, "2"}, {21, "0"}, {40, "0.5"}, {41, "0"}, {42, "0"}});
    b.add("LW", {{0, "LWPOLYLINE"}, {90, "4"}, {70, "1"}, {10, "0"}, {20, "0"}, {10, "1"}, {20, "0"}, {10, "1"},
                 {20, "1"}, {10, "0"}, {20, "1"}, {10, "7"}, {20, "7"}});  // one vertex more than announced
    b.add("POLY", {{0, "POLYLINE"}, {70, "1"}, {0, "VERTEX"}, {10, "0"}, {20, "0"}, {70, "0"}, {0, "VERTEX"},
                   {10, "2"}, {20, "0"}, {70, "0"}, {0, "VERTEX"}, {10, "2"}, {20, "2"}, {70, "0"}, {0, "SEQEND"}});
    b.add("MLINE", {{0, "MLINE"}, {40, "0.5"}, {70, "0"}, {72, "2"}, {11, "0"}, {21, "0"}, {11, "4"}, {21, "0"}});
    b.add("MIRROR", {{0, "ARC"}, {10, "2"}, {20, "0"}, {40, "1"}, {50, "0"}, {51, "90"}, {210, "0"}, {220, "0"},
                     {230, "-1"}});
    b.add("TEXT", {{0, "TEXT"}, {10, "1"}, {20, "1"}, {1, "Hello"}});

    const CodedPoints arc = b.convert("ARC");
    // The quarter arc of radius 1 gives 26 points, from (1,0) at 0 degrees to (0,1) at 90.
    ASSERT_EQ(arc.count, 26);
    expectPoint(arc, 1, 1, 0);  // from the angle written in the file, no quarter turn
    expectPoint(arc, 26, 0, 1);
    EXPECT_EQ(b.convert("SAME").count, 0) << "equal angles draw nothing";
    const CodedPoints circle = b.convert("CIRCLE");
    ASSERT_EQ(circle.count, 51);
    expectPoint(circle, 1, 12, 10);
    // Centre (5,5), major axis (2,0) and ratio 0.5, with both parameters 0, give the whole
    // ellipse. Point 1 is at the centre, and point 2 is at the end of the major axis, (7,5).
    const CodedPoints ellipse = b.convert("ELLIPSE");
    ASSERT_GE(ellipse.count, 100);
    EXPECT_EQ(ellipse.codes[1], "");
    expectPoint(ellipse, 1, 5, 5);
    expectPoint(ellipse, 2, 7, 5);
    double top = -1e9;
    for (int i = 2; i <= ellipse.count; ++i) top = std::max(top, ellipse.Y[size_t(i)]);
    EXPECT_NEAR(top, 6, 1e-3) << "minor axis 2 x 0.5";
    const CodedPoints lw = b.convert("LW");
    // The closed flag plus the fifth vertex, read even though the count says 4, give five vertices
    // and a point back on (0,0): six in all.
    ASSERT_EQ(lw.count, 6);
    expectPoint(lw, 6, 0, 0);
    const CodedPoints poly = b.convert("POLY");
    ASSERT_EQ(poly.count, 4) << "closed by the header's flag, whatever the vertices say";
    expectPoint(poly, 4, 0, 0);
    const CodedPoints ml = b.convert("MLINE");
    EXPECT_EQ(codes(ml), (std::vector<std::string>{"BRK/ST/W0.50", "BRK"}));
    const CodedPoints mirrored = b.convert("MIRROR");
    ASSERT_EQ(mirrored.count, 26);
    // The extrusion (0,0,-1) places the centre (2,0) at (-2,0), so the arc runs from (-3,0) to
    // (-2,1).
    expectPoint(mirrored, 1, -3, 0);
    expectPoint(mirrored, 26, -2, 1);
    // Text, an unknown block and an empty name all give no points.
    EXPECT_EQ(b.convert("TEXT").count, 0);
    EXPECT_EQ(b.convert("NONE").count, 0);
    EXPECT_EQ(b.convert("").count, 0);
}

TEST(BlockConversion, EveryInsertIsExpandedWithScalesRotationsAndUnitsComposed) {
    Blocks b;
    b.add("LEAF", line(0, 0, 1, 0));
    b.add("TURNED", insert("LEAF", 10, 0, 2, 2, 90));
    b.add("DOOR", insert("LEAF", 0, 0) + insert("LEAF", 4, 0, -1, 1) + line(0, -1, 4, -1));
    b.add("TWICE", insert("TURNED", 0, 0, 1, 1, 90));
    // LEAF's end (1,0), scaled by 2 and turned 90 degrees, is (0,2); placed at (10,0) it is
    // (10,2). Its start lands on the insertion point.
    const CodedPoints turned = b.convert("TURNED");
    ASSERT_EQ(turned.count, 2);
    expectPoint(turned, 1, 10, 0);
    expectPoint(turned, 2, 10, 2);
    for (int round = 0; round < 2; ++round) {  // a second conversion expands them again
        const CodedPoints door = b.convert("DOOR");
        // The first leaf gives points 1 and 2. The leaf at x=4 with sx -1 gives (4,0) then (3,0),
        // and the last line gives points 5 and 6.
        ASSERT_EQ(door.count, 6);
        expectPoint(door, 2, 1, 0);
        expectPoint(door, 3, 4, 0);
        expectPoint(door, 4, 3, 0);  // the mirrored leaf
    }
    const CodedPoints twice = b.convert("TWICE");
    ASSERT_EQ(twice.count, 2);
    // TWICE turns TURNED's points another quarter turn: (10,0) goes to (0,10) and (10,2) goes to
    // (-2,10).
    expectPoint(twice, 1, 0, 10);
    expectPoint(twice, 2, -2, 10);

    // Units: the outer block in its unit before and after the nested one.
    b.units = {{"OUTER", 2.0}, {"INNER", 3.0}};
    b.add("INNER", line(0, 0, 1, 0));
    b.add("OUTER", line(0, 1, 1, 1) + insert("INNER", 1, 0) + line(0, 2, 1, 2));
    const CodedPoints units = b.convert("OUTER");
    ASSERT_EQ(units.count, 6);
    // The first outer line (0,1)-(1,1), times 2, ends at (2,2). The inner line times 3 is
    // (0,0)-(3,0); it is moved by the insertion point (1,0) times the outer 2, giving (2,0)-(5,0).
    // The last outer line ends at (1,2) times 2, which is (2,4).
    expectPoint(units, 2, 2, 2);
    expectPoint(units, 3, 2, 0);
    expectPoint(units, 4, 5, 0);
    expectPoint(units, 6, 2, 4);
}

TEST(BlockConversion, InsertCyclesStopWithOneMessage) {
    Blocks b;
    b.add("A", line(0, 0, 1, 0) + insert("B", 1, 0));
    b.add("B", line(0, 0, 0, 1) + insert("A", 0, 1));
    b.add("SELF", line(0, 0, 1, 1) + insert("SELF", 1, 1) + insert("SELF", 2, 2));
    for (const std::string& name : {"A", "SELF"}) {
        // The script is reset so each conversion's messages are counted alone; the OK queued next
        // answers its single message.
        ui().reset();
        ui().queueAnswer(kvr::ui::vbOK);
        const CodedPoints p = b.convert(name);
        // For A, A's line and B's line are drawn (4 points) and B's insert of A is stopped. SELF
        // draws its line once and both self-inserts are stopped. Each conversion still shows one
        // message.
        EXPECT_EQ(p.count, name == "A" ? 4 : 2);
        ASSERT_EQ(ui().shown().size(), 1u);
        EXPECT_EQ(ui().shown()[0].title, "Importing a DXF Block - Insert Block");
        EXPECT_NE(ui().shown()[0].text.find("inserts itself"), std::string::npos);
    }
}

namespace {

// A drawing of the given blocks, read; its block files are deleted at the end.
struct ReadDrawing {
    TempDir dir;
    // The reader writes one file per block, and the destructor deletes them.
    DXF_Blocks reader;
    DXFDrawingLists lists;
    bool result = false;
    explicit ReadDrawing(const std::vector<std::pair<std::string, DxfPairs>>& blocks) {
        DxfPairs d{{0, "SECTION"}, {2, "BLOCKS"}};
        for (const auto& [name, body] : blocks) {
            // Each block gets a header on layer 0 with flags 0 and base (0,0), followed by an
            // ENDBLK. The section ends with ENDSEC and EOF.
            d = d + DxfPairs{{0, "BLOCK"}, {8, "0"}, {2, name}, {70, "0"}, {10, "0"}, {20, "0"}} + body;
            d.push_back({0, "ENDBLK"});
        }
        d = d + DxfPairs{{0, "ENDSEC"}, {0, "EOF"}};
        const std::string file = (dir / "drawing.dxf").string();
        writeBytes(file, textDxf(d));
        result = reader.ReadDXFFile(file, lists, nullptr, nullptr);
    }
    ~ReadDrawing() { reader.DeleteBlockFiles(); }
};

DxfPairs lw(const std::vector<std::pair<double, double>>& v) {
    // Group 90 gives the exact vertex count, and no closed flag is written.
    DxfPairs d{{0, "LWPOLYLINE"}, {90, std::to_string(v.size())}};
    for (auto [x, y] : v) d = d + DxfPairs{{10, kvr::rt::CStr(x)}, {20, kvr::rt::CStr(y)}};
    return d;
}

}  // namespace

TEST(BlockImport, FinalStageGivesOneBlockObjectPerEntryWithItsSize) {
    ReadDrawing r({{"Main Door", line(0, 0, 1, 0) + line(1, 0, 1, 1)}, {"EMPTY", {}}});
    ASSERT_TRUE(r.result);
    ASSERT_EQ(r.reader.BlockCount, 2);
    // There are three objects for two blocks because the lists are 1-based and entry 0 is unused.
    ASSERT_EQ(r.reader.DXFBlockObjects.size(), 3u);
    // The space in "Main Door" becomes an underscore. Its size 4 is the four points of its two
    // lines.
    EXPECT_EQ(r.reader.BlockList[1].Name, "Main_Door");
    EXPECT_EQ(r.reader.BlockList[1].Size, r.reader.DXFBlockObjects[1].Block_Size());
    EXPECT_EQ(r.reader.BlockList[1].Size, 4);
    EXPECT_EQ(r.reader.BlockList[2].Size, 0);
    double factor = 0;
    int32_t code = -1;
    // While UnitsHonoured is false, a known name in another case and an unknown name both give
    // code 0 and factor 1.
    for (const std::string& name : {"main_door", "NOT THERE"}) {
        r.reader.Return_BlockUnit(name, factor, code);
        EXPECT_EQ(code, 0);
        EXPECT_EQ(factor, 1.0);
    }
    // Once units are honoured, the stored code 6 comes back. An unknown code such as 999 falls
    // back to 0 and factor 1.
    r.reader.UnitsHonoured = true;
    r.reader.BlockList[1].Units = 6;
    r.reader.Return_BlockUnit("MAIN_DOOR", factor, code);
    EXPECT_EQ(code, 6);
    r.reader.BlockList[1].Units = 999;
    r.reader.Return_BlockUnit("Main_Door", factor, code);
    EXPECT_EQ(code, 0) << "a unit not known counts as none";
    EXPECT_EQ(factor, 1.0);
}

TEST(BlockImport, StrokesAreCentredAndAppendedAfterTheLastDefinition) {
    ReadDrawing r({{"BOX", lw({{10, -4}, {30, -4}, {30, 6}})},
                   {"RUNS", lw({{0, 0}, {1, 0}, {2, 0}}) + lw({{0, 1}, {1, 1}, {2, 1}})},
                   {"DOT", {{0, "POINT"}, {10, "3"}, {20, "3"}}},
                   {"THEN", lw({{0, 0}, {2, 0}}) + DxfPairs{{0, "POINT"}, {10, "5"}, {20, "5"}}},
                   {"NOTHING", {{0, "TEXT"}, {10, "1"}, {20, "1"}, {1, "x"}}}});
    kvr::dxf::SymbolTables t;
    // One earlier feature, whose 3 strokes fill slots 0 to 2 with every coordinate 9.0, so BOX's
    // strokes must start at slot 3.
    t.FeatureList = {"OLD"};
    t.lastfeat = 1;
    t.FeatStart = {0, 0};
    t.featCount = {0, 3};
    t.Xstart.assign(3, 9.0);
    t.Ystart = t.Xend = t.Yend = t.Xstart;
    r.reader.Import_Block("BOX", t, "");
    ASSERT_EQ(t.lastfeat, 2);
    EXPECT_EQ(t.FeatStart[2], 3);
    ASSERT_EQ(t.featCount[2], 2);
    // BOX spans x 10 to 30 and y -4 to 6, so its centre is (20,1). The first stroke
    // (10,-4)-(30,-4) becomes (-10,-5)-(10,-5), and the second stroke ends at (30,6) minus (20,1),
    // which is (10,5).
    EXPECT_NEAR(t.Xstart[3], -10, Tol);
    EXPECT_NEAR(t.Ystart[3], -5, Tol);
    EXPECT_NEAR(t.Xend[4], 10, Tol);
    EXPECT_NEAR(t.Yend[4], 5, Tol);
    EXPECT_EQ(t.Xstart[0], 9.0) << "earlier strokes untouched";

    // The third argument names the feature TWO_RUNS. Each three-point run gives 2 strokes, stored
    // after BOX's slots 3 and 4.
    r.reader.Import_Block("RUNS", t, "TWO_RUNS");
    EXPECT_EQ(t.featCount[3], 4) << "no stroke between the runs";
    EXPECT_EQ(t.FeatStart[3], 5);
    r.reader.Import_Block("DOT", t, "");
    EXPECT_EQ(t.featCount[4], 0) << "one point: a definition without strokes";
    r.reader.Import_Block("THEN", t, "");
    EXPECT_EQ(t.featCount[5], 1) << "a single point is no stroke's end";
    // A copy of the tables, to show that the three imports below add nothing: a block with only
    // text, a name never read, and a block whose file is gone.
    const kvr::dxf::SymbolTables before = t;
    r.reader.Import_Block("NOTHING", t, "");
    r.reader.Import_Block("MISSING", t, "");
    std::filesystem::remove(r.reader.BlockFiles().fileFor("RUNS"));  // removed between reading and importing
    r.reader.Import_Block("RUNS", t, "");
    EXPECT_EQ(t.lastfeat, before.lastfeat);
    EXPECT_EQ(t.FeatureList, (std::vector<std::string>{"OLD", "BOX", "TWO_RUNS", "DOT", "THEN"}));

    kvr::dxf::SymbolTables empty;
    // With an empty table, the fourth argument gives the first stroke slot.
    r.reader.Import_Block("BOX", empty, "", 7);
    EXPECT_EQ(empty.lastfeat, 1);
    EXPECT_EQ(empty.FeatStart[1], 7) << "the first stroke slot handed in";
    EXPECT_NEAR(empty.Xstart[7], -10, Tol);
}

TEST(BlockImport, ADoorOfMirroredLeavesImportsWholeAfterAPreview) {
    const DxfPairs leaf = line(0, 0, 1, 0) + DxfPairs{{0, "ARC"}, {10, "0"}, {20, "0"}, {40, "1"}, {50, "0"},
                                                      {51, "90"}};
    ReadDrawing r({{"LEAF", leaf}, {"DOOR", insert("LEAF", 0, 0) + insert("LEAF", 2, 0, -1, 1)}});
    const DXF_Blocks::Preview pv = r.reader.PreviewOf("DOOR");
    // Each leaf has 2 line points and 26 arc points, so both leaves give 56 dots. The strokes are
    // 1 for the line and 25 for the arc per leaf, 52 in all. The drawn x extent 0 to 2 is shown
    // with 0.1 beyond each side.
    EXPECT_EQ(pv.dots.size(), 56u);
    EXPECT_EQ(pv.lines.size(), 52u);
    EXPECT_NEAR(pv.minX, -0.1, Tol);
    EXPECT_NEAR(pv.maxX, 2.1, Tol);
    kvr::dxf::SymbolTables t;
    r.reader.Import_Block("DOOR", t, "");
    ASSERT_EQ(t.lastfeat, 1);
    EXPECT_EQ(t.featCount[1], 52) << "every stroke of both leaves";
    EXPECT_EQ(t.FeatureList, (std::vector<std::string>{"DOOR"}));
}
