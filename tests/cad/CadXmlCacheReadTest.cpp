// Reading the CAD XML cache: a round trip of every entity kind, the readers'
// conversions, keys and lookups, and bad caches.
#include <gtest/gtest.h>

#include <filesystem>

#include "CadBlockAttributeFields.h"
#include "CadXmlCache.h"
#include "RtError.h"
#include "TestSupport.h"

namespace fs = std::filesystem;
using namespace Lib_DWGImport;
using kvr::test::readBytes;
using kvr::test::writeBytes;

namespace {

// Every record gets a layer, a colour and extents. The extent 500000.125 is exact in binary, so it
// can be compared with EXPECT_EQ after a round trip.
Mod_DWG entity(const std::string& kind, const std::string& handle, std::vector<std::array<double, 3>> v = {}) {
    Mod_DWG m;
    m.KeyType = kind;
    m.setHandle(handle);
    m.p_LayerName = "Walls";
    m.p_Colour = 3;
    m.p_Min_X = 1;
    m.p_Max_X = 2;
    m.p_Min_Y = -1;
    m.p_Max_Y = 500000.125;
    if (!v.empty()) {
        m.sizePointLists(int32_t(v.size()));
        for (const auto& p : v) m.appendPoint(p[0], p[1], p[2]);
    }
    return m;
}

// Tables holding every entity kind, with the cases a round trip has lost
// before: vertices at the origin, an insert with attributes placed away from
// its extents, texts with blanks and markers in them, a line width, negative
// colours, viewport and hatch counts.
struct Tables {
    BlockTable blocks;
    LinetypeTable linetypes;
    Lib_CADLayers::EntityTable data;
};
// The block counts are all different (1 to 12), so a reader that swaps two of them changes the
// bytes written.
Tables everyKind() {
    Tables t;
    t.linetypes.addFirst("DASHED", {});
    t.linetypes.find("DASHED")->Add_Linetype("Dashed", "Dashed __ __", "A,0.5,-0.25");
    Lib_CADLayers::CAD_Layer_Data d;
    // Entity data is keyed by kind followed by handle, so this record is found as "LINE1F".
    d.Add_Entity("1F", "LINE", "DASHED", "Walls", -1, 2, 0, 1, 2, 3, 4, true);
    t.data.addFirst("LINE1F", d);
    // Stored as "TREE1" but found later as "tree-1", because block lookups match names spelt
    // differently.
    DWG_Block_Module& b = t.blocks.add("TREE1");
    b.setEntity_Name("TREE1");
    b.setEntity_Unit(0.001);
    b.p_Count = 17;
    b.Count_Point = 1, b.Count_Circle = 2, b.Count_Text = 3, b.Count_line = 4, b.Count_PolyLine = 5, b.Count_Arc = 6,
    b.Count_Ellispse = 7, b.Count_Spline = 8, b.Count_Insertions = 9, b.Count_Face = 10, b.Count_VP = 11,
    b.Count_Hatch = 12;
    std::vector<Mod_DWG> all;
    Mod_DWG line = entity("LINE", "A1", {{0, 0, 0}, {10, 5, 0}});
    line.p_LineWidth = 35;
    line.p_Colour = -1;
    line.p_Linetype = "Dashed";
    all.push_back(line);
    all.push_back(entity("POLYLINE", "A2", {{0, 0, -999}, {0, 0, 0}, {500000.125, 6000000.25, 12.5}}));
    all.push_back(entity("SPLINE", "A3", {{1, 2, 3}, {4, 5, 6}}));
    Mod_DWG arc = entity("ARC", "A4", {{1, 0, 0}, {0, 1, 0}});
    arc.p_X1 = 0.5, arc.p_Y1 = -0.5, arc.p_Z1 = 1, arc.p_Radius = 1, arc.setP_startAngle(0), arc.setP_endAngle(1.5707963267949);
    arc.setS_X(1), arc.setS_Y(0), arc.setE_X(0), arc.setE_Y(1), arc.p_ClockWise = -1;
    all.push_back(arc);
    Mod_DWG ellipse = entity("ELLIPSE", "A5", {{2, 0, 0}, {0, 1, 0}});
    ellipse.setP_Ratio(0.5), ellipse.setPX_Major(2), ellipse.setPY_Minor(1), ellipse.setPX_MajorRadius(2), ellipse.setPX_MinorRadius(1);
    ellipse.setP_endAngle(6.28318530717959);
    all.push_back(ellipse);
    Mod_DWG circle = entity("CIRCLE", "A6");
    circle.p_X1 = 3, circle.p_Y1 = 4, circle.p_Z1 = 5, circle.p_Radius = 2.5;
    all.push_back(circle);
    Mod_DWG point = entity("POINT", "A7");
    point.p_X1 = 0, point.p_Y1 = 0, point.p_Z1 = 0;
    all.push_back(point);
    Mod_DWG text = entity("TEXT", "A8", {{1, 1, 0}, {2, 2, 0}, {0, 0, 0}});
    // The first and last texts are empty, and the middle one holds the X= Y= markers that point
    // elements use; the reader must keep it as text.
    text.setAll_Text({"", "TOP OF BANK", "level X=12 Y=3 Txt=4", ""});
    text.setP_Size(0.25), text.setP_Rotation(0.1);
    all.push_back(text);
    Mod_DWG insert = entity("INSERT", "A9");
    insert.setP_Block("Shrub"), insert.p_X1 = 100, insert.p_Y1 = 200, insert.p_Z1 = 3;
    insert.p_Min_X = 90, insert.p_Min_Y = 190;  // extents away from the insertion point
    insert.setP_Scale_X(2), insert.setP_Scale_Y(-2), insert.setP_Scale_Z(1), insert.setP_Rotation(0.75);
    using Attribute = std::remove_cvref_t<decltype(insert.attributes().items().front().second)>;
    Attribute a1, a2;
    CadBlockAttributeFields::set(a1, "LEVEL", "Spot Levels", 101, 202, 0, "12.345", 0.5, "Arial", 0, 255);
    CadBlockAttributeFields::set(a2, "NOTE", "0", 1, 2, 3, "a Size= b Text= c", 1, "", 1.5, -1);
    // Two attributes in a fixed order; the round-trip test reads the second back by position.
    insert.editAttributes().addFirst("1", a1);
    insert.editAttributes().addFirst("2", a2);
    all.push_back(insert);
    Mod_DWG plain = entity("INSERT", "A10");
    plain.setP_Block("Shrub");
    all.push_back(plain);
    // These kinds get no points, to check that an element without points still yields an entity.
    for (const char* k : {"MTEXT", "ATTRIB", "ATTDEF", "DIMENSION", "HATCH", "FACE", "VIEWPORT"})
        all.push_back(entity(k, std::string("B") + k));
    for (Mod_DWG& m : all) b.Entities.addFirst(m.Handle(), m);
    // Holds a circle so that the block named by the inserts exists in the table.
    DWG_Block_Module& shrub = t.blocks.add("SHRUB");
    shrub.setEntity_Name("SHRUB");
    Mod_DWG c = entity("CIRCLE", "C1");
    shrub.Entities.addFirst("C1", c);
    return t;
}

// A document the builder refuses fails the calling test through the expectation here, but its
// bytes are still returned.
std::string written(const Tables& t) {
    pugi::xml_document doc;
    EXPECT_TRUE(Build_CAD_Document(doc, &t.blocks, &t.linetypes, &t.data));
    return Cache_Document_Bytes(doc);
}

// Each reader is run separately and fills its optional; even a missing file leaves an empty table
// rather than none.
Tables readBack(const std::string& file) {
    std::optional<BlockTable> blocks;
    std::optional<LinetypeTable> linetypes;
    std::optional<Lib_CADLayers::EntityTable> data;
    Read_Blocks_From_XML(file, blocks);
    Read_Linetypes_From_XML(file, linetypes);
    Read_EntityData_From_XML(file, data);
    return {*blocks, *linetypes, *data};
}

}  // namespace

TEST(CadXmlCacheRoundTrip, EveryEntityKindWritesReadsAndWritesTheSameBytes) {
    kvr::test::TempDir dir;
    const std::string file = (dir / "site.CAD").string();
    const Tables t = everyKind();
    const std::string first = written(t);
    writeBytes(file, first);
    const Tables back = readBack(file);
    // A second write of the tables read back must match the first byte for byte.
    EXPECT_EQ(written(back), first);
    // The three readers in one pass give the same tables.
    std::optional<BlockTable> blocks;
    std::optional<LinetypeTable> linetypes;
    std::optional<Lib_CADLayers::EntityTable> data;
    Read_CAD_Cache(file, blocks, linetypes, data);
    EXPECT_EQ(written({*blocks, *linetypes, *data}), first);
    EXPECT_TRUE(kvr::test::ui().shown().empty());

    // The block was stored as "TREE1"; a different spelling of the name still finds it.
    const DWG_Block_Module* b = Return_Block(&back.blocks, "tree-1");
    ASSERT_NE(b, nullptr);
    EXPECT_EQ(b->Count_VP, 11);
    EXPECT_EQ(b->Count_Hatch, 12);
    EXPECT_EQ(b->Entity_Unit(), 0.001);
    const Mod_DWG* line = b->Entities.find("A1");
    ASSERT_NE(line, nullptr);
    EXPECT_EQ(line->NoPoints, 2) << "a vertex at the origin stays";
    EXPECT_EQ(line->X_Data(1), 0);
    EXPECT_EQ(line->X_Data(2), 10);
    EXPECT_EQ(line->p_LineWidth, 35);
    EXPECT_EQ(line->p_Colour, -1);
    const Mod_DWG* poly = b->Entities.find("A2");
    EXPECT_EQ(poly->NoPoints, 3);
    EXPECT_EQ(poly->Z_Data(1), -999);
    EXPECT_EQ(poly->X_Data(3), 500000.125);
    EXPECT_EQ(poly->Y_Data(3), 6000000.25);
    const Mod_DWG* text = b->Entities.find("A8");
    EXPECT_EQ(text->NoPoints, 3);
    EXPECT_EQ(text->Text(1), "TOP OF BANK");
    EXPECT_EQ(text->Text(2), "level X=12 Y=3 Txt=4");
    EXPECT_EQ(text->Text(3), "");
    const Mod_DWG* insert = b->Entities.find("A9");
    EXPECT_EQ(insert->p_X1, 100) << "the insertion point, not the extents";
    EXPECT_EQ(insert->p_Y1, 200);
    EXPECT_EQ(insert->p_Z1, 3);
    EXPECT_EQ(insert->p_Scale_Y(), -2);
    ASSERT_EQ(insert->attributes().size(), 2u);
    const auto& a2 = insert->attributes().items()[1].second;
    EXPECT_EQ(CadBlockAttributeFields::text(a2), "a Size= b Text= c");
    EXPECT_EQ(CadBlockAttributeFields::layer(a2), "0");
    EXPECT_EQ(CadBlockAttributeFields::rotation(a2), 1.5);
    EXPECT_EQ(CadBlockAttributeFields::colour(a2), -1);
    EXPECT_EQ(b->Entities.find("A4")->p_ClockWise, -1);
    EXPECT_NE(b->Entities.find("BHATCH"), nullptr) << "an element without points keeps its entity";
    EXPECT_EQ(back.data.find("LINE1F")->Break, 0);
}

// strictReal accepts only a whole number text, blanks around it allowed. leadingNumber takes the
// number at the front: it skips blanks inside ("1 2" → 12), stops at a comma or a bare E ("1,5"
// and "1E" → 1), and gives 0 for inf, hex and underflow.
TEST(CadXmlCacheRead, ConversionsTakeWhatTheyShould) {
    struct RealCase {
        const char* text;
        bool strictOk;
        double strict, leading;
    };
    const RealCase reals[] = {
        {"12.5", true, 12.5, 12.5},      {" -0.25 ", true, -0.25, -0.25}, {"1E+20", true, 1E+20, 1E+20},
        {"1.5e-07", true, 1.5E-07, 1.5E-07}, {"+3", true, 3, 3},          {".5", true, 0.5, 0.5},
        {"5.", true, 5, 5},              {"12abc", false, 0, 12},         {"abc", false, 0, 0},
        {"", false, 0, 0},               {"1,5", false, 0, 1},            {"1E", false, 0, 1},
        {"inf", false, 0, 0},            {"0x10", false, 0, 0},           {"1 2", false, 0, 12},
        {"1e-400", true, 0, 0},
    };
    for (const RealCase& c : reals) {
        if (c.strictOk) EXPECT_EQ(strictReal(c.text), c.strict) << c.text;
        else EXPECT_THROW(strictReal(c.text), kvr::rt::Error) << c.text;
        EXPECT_EQ(leadingNumber(c.text), c.leading) << c.text;
    }
    // An overflowing exponent throws in the strict reader and gives 0 in the leading one.
    EXPECT_THROW(strictReal("1e999"), kvr::rt::Error);
    EXPECT_EQ(leadingNumber("1e999"), 0);
    // Whole numbers: halves to the even neighbour, out of range an overflow.
    const std::pair<const char*, int32_t> ints[] = {{"2.5", 2}, {"3.5", 4}, {"-2.5", -2}, {"-3.5", -4}, {"7", 7}, {"1E+3", 1000}};
    for (const auto& [t, v] : ints) EXPECT_EQ(strictInt32(t), v) << t;
    EXPECT_EQ(strictInt16("32767"), 32767);
    try {
        strictInt16("32768");
        ADD_FAILURE();
    } catch (const kvr::rt::Error& e) {
        EXPECT_EQ(e.number(), kvr::rt::Overflow);
    }
    try {
        strictInt32("two");
        ADD_FAILURE();
    } catch (const kvr::rt::Error& e) {
        EXPECT_EQ(e.number(), kvr::rt::TypeMismatch);
    }
    // Any case of true, blanks included, or any non-zero number is true; zero is false; anything
    // else throws.
    for (const char* t : {"True", "TRUE", "true", " True ", "-1", "1", "2.5"}) EXPECT_TRUE(cacheBoolean(t)) << t;
    for (const char* t : {"False", "false", "0", "0.0"}) EXPECT_FALSE(cacheBoolean(t)) << t;
    for (const char* t : {"yes", "", "Tru"}) EXPECT_THROW(cacheBoolean(t), kvr::rt::Error) << t;
}

// "Dash-Dot" and "DASHDOT" share the key DASHDOT and the first one is kept; the nameless linetype
// is dropped. The two LINE/1 records clash and the first is kept, with 2.5 rounded to 2 and 3.5 to
// 4. The record without a handle is not kept, and an all-zero box marks no extents.
TEST(CadXmlCacheRead, KeysLookupsAndTheFirstOfAKey) {
    kvr::test::TempDir dir;
    const std::string file = (dir / "k.CAD").string();
    writeBytes(file,
               "<?xml version='1.0' encoding='UTF-8'?><kvr>"
               "<linetypes><CadLineType Name=\"Dash-Dot\" Description=\"first\" Data=\"A,1,-1\"/>"
               "<CadLineType Name=\"DASHDOT\" Description=\"second\" Data=\"A,2,-2\"/>"
               "<CadLineType Name=\"\" Description=\"nameless\" Data=\"A\"/></linetypes>"
               "<DataEntity><EntityData Handle=\"1\" KeyType=\"LINE\" Colour=\"2.5\" LineWidth=\"3.5\"/>"
               "<EntityData Handle=\"1\" KeyType=\"LINE\" Colour=\"9\"/>"
               "<EntityData Handle=\"1\" KeyType=\"ARC\" MinX=\"0\" MinY=\"0\" MaxX=\"0\" MaxY=\"0\"/>"
               "<EntityData KeyType=\"ARC\" Colour=\"9\"/></DataEntity>"
               "<blocks><Block Name=\"Tree-1\" Units=\"1\"><LINE Handle=\"X\"><Point>X=1 Y=2 Z=3</Point></LINE>"
               "<LINE Handle=\"X\"><Point>X=4 Y=5 Z=6</Point></LINE><LINE><Point>X=7 Y=8 Z=9</Point></LINE></Block>"
               "<Block Name=\"TREE1\" Units=\"2\"/><Block Name=\"shrub\" Units=\"1\"/><Block Name=\"\" Units=\"1\"/>"
               "</blocks></kvr>");
    const Tables t = readBack(file);
    ASSERT_EQ(t.linetypes.size(), 1u);
    EXPECT_EQ(t.linetypes.items()[0].first, "DASHDOT");
    EXPECT_EQ(t.linetypes.items()[0].second.Desciption(), "first");
    EXPECT_EQ(Return_Linetype("dash dot", const_cast<LinetypeTable*>(&t.linetypes))->Desciption(), "first");

    ASSERT_EQ(t.data.size(), 2u);
    const Lib_CADLayers::CAD_Layer_Data& line = *t.data.find("LINE1");
    EXPECT_EQ(line.Colour, 2);
    EXPECT_EQ(line.LineWidth, 4);
    EXPECT_EQ(line.Break, 1) << "no Breakline gives 1";
    EXPECT_FALSE(t.data.find("ARC1")->HasExtents);

    // "Tree-1" and "TREE1" clash and the first is kept, with its name upper-cased; the nameless
    // block is dropped. Within a block only the first entity of a handle is kept. An empty block
    // gets a DUMMY entity on layer BYLAYER.
    ASSERT_EQ(t.blocks.size(), 2u);
    for (const char* name : {"Tree-1", "TREE1", "tree 1", "T.R.E.E.1"})
        EXPECT_EQ(Return_Block(&t.blocks, name)->Entity_Unit(), 1) << name;
    const DWG_Block_Module& tree = *Return_Block(&t.blocks, "TREE1");
    EXPECT_EQ(tree.Entity_Name(), "TREE-1");
    ASSERT_EQ(tree.Entities.size(), 1u) << "the first of a handle; none without one";
    EXPECT_EQ(tree.Entities.find("X")->X_Data(1), 1);
    const DWG_Block_Module& shrub = *Return_Block(&t.blocks, "Shrub");
    EXPECT_EQ(shrub.Entity_Name(), "SHRUB");
    ASSERT_EQ(shrub.Entities.size(), 1u);
    EXPECT_EQ(shrub.Entities.find("DUMMY")->KeyType, "DUMMY");
    EXPECT_EQ(shrub.Entities.find("DUMMY")->p_LayerName, "BYLAYER");

    BlockTable empty;
    EXPECT_EQ(Return_Block(&empty, "x"), nullptr);
    EXPECT_EQ(Return_Block(static_cast<BlockTable*>(nullptr), "x"), nullptr);
    // Entity data lookup matches the key exactly, so "line1" finds nothing.
    EXPECT_EQ(Return_Enitiies_From_CAD("LINE1", const_cast<Lib_CADLayers::EntityTable*>(&t.data))->Colour, 2);
    EXPECT_EQ(Return_Enitiies_From_CAD("line1", const_cast<Lib_CADLayers::EntityTable*>(&t.data)), nullptr);
    EXPECT_TRUE(kvr::test::ui().shown().empty());
}

TEST(CadXmlCacheRead, AMissingCacheGivesEmptyTablesWithoutAWord) {
    kvr::test::TempDir dir;
    std::optional<BlockTable> blocks{BlockTable{}};
    blocks->add("OLD");
    const Tables t = readBack((dir / "none.CAD").string());
    EXPECT_TRUE(t.blocks.empty());
    EXPECT_TRUE(t.linetypes.empty());
    EXPECT_TRUE(t.data.empty());
    // An optional that already holds a table is emptied, not left with its old blocks.
    Read_Blocks_From_XML((dir / "none.CAD").string(), blocks);
    ASSERT_TRUE(blocks);
    EXPECT_TRUE(blocks->empty());
    EXPECT_TRUE(kvr::test::ui().shown().empty());
}

// Bad caches: each is reported as the reader's failure, naming the file
// (and the offset where the document goes wrong), and the reader keeps what
// it could read; none hangs or crashes.
TEST(CadXmlCacheRead, BadCachesAreReportedAndReadAsFarAsTheyGo) {
    kvr::test::TempDir dir;
    struct Case {
        const char* name;
        std::string text;
        int reports;           // boxes the block reader shows (answered Ignore)
        size_t blocks;         // blocks read
        const char* mentions;  // in the first report
    };
    // 10000 levels of foreign elements come before the blocks; the reader still finds DEEP and
    // shows nothing.
    std::string deep = "<?xml version='1.0'?><kvr>";
    for (int i = 0; i < 10000; ++i) deep += "<a>";
    for (int i = 0; i < 10000; ++i) deep += "</a>";
    deep += "<blocks><Block Name=\"DEEP\" Units=\"1\"/></blocks></kvr>";
    // A block reported for having too few attributes, or a bad unit, is still kept once Ignore is
    // answered ("one attribute" reads both A and B). A misspelt attribute is passed over silently,
    // and lower-case element names are not recognised as blocks.
    const Case cases[] = {
        {"malformed", "<kvr><blocks><Block Name=\"A\" Units=\"1\"></blocks></kvr>", 1, 0, "at offset "},
        {"one attribute", "<kvr><Block Name=\"A\"/><Block Name=\"B\" Units=\"1\"/></kvr>", 1, 2, "fewer than two"},
        {"unit not a number", "<kvr><Block Name=\"A\" Units=\"one\"/></kvr>", 1, 1, "\"one\" is not a number"},
        {"misspelt count", "<kvr><Block Name=\"A\" Units=\"1\" Cuont=\"x\"/></kvr>", 0, 1, ""},
        {"count not a number", "<kvr><Block Name=\"A\" Units=\"1\" Count=\"many\"/></kvr>", 1, 1, "many"},
        {"strict attribute", "<kvr><Block Name=\"A\" Units=\"1\"><LINE Handle=\"1\" MinX=\"wide\"><Point>X=1 Y=2 Z=3</Point></LINE></Block></kvr>",
         1, 1, "wide"},
        {"short point", "<kvr><Block Name=\"A\" Units=\"1\"><LINE Handle=\"1\"><Point>X=1 Y=2</Point></LINE></Block></kvr>", 1, 1,
         "is not a point"},
        {"text in a block", "<kvr><Block Name=\"A\" Units=\"1\">words<LINE Handle=\"1\"/></Block></kvr>", 1, 1, "not an entity"},
        {"lower-case elements", "<kvr><blocks><block Name=\"A\" Units=\"1\"/></blocks></kvr>", 0, 0, ""},
        {"another program's", "<?xml version=\"1.0\"?><project><Block>no attributes</Block></project>", 1, 0, "fewer than two"},
        {"deeply nested", deep, 0, 1, ""},
    };
    for (const Case& c : cases) {
        const std::string file = (dir / (std::string(c.name) + ".CAD")).string();
        writeBytes(file, c.text);
        kvr::test::ui().reset();
        // One Ignore answer is queued for each report the case expects.
        for (int i = 0; i < c.reports; ++i) kvr::test::ui().queueAnswer(kvr::ui::vbIgnore);
        std::optional<BlockTable> blocks;
        Read_Blocks_From_XML(file, blocks);
        ASSERT_TRUE(blocks) << c.name;
        EXPECT_EQ(blocks->size(), c.blocks) << c.name;
        const auto& shown = kvr::test::ui().shown();
        ASSERT_EQ(shown.size(), size_t(c.reports)) << c.name;
        if (c.reports) {
            EXPECT_NE(shown[0].text.find(c.mentions), std::string::npos) << c.name << ": " << shown[0].text;
            EXPECT_NE(shown[0].text.find(file), std::string::npos) << c.name << ": " << shown[0].text;
        }
    }
    // Lower-case element names are not the cache's: a "line" is kept as it is
    // named, with its common attributes only.
    const std::string file = (dir / "lower.CAD").string();
    // CenterX is not read for a lower-case element, but its point is.
    writeBytes(file, "<kvr><Block Name=\"A\" Units=\"1\"><line Handle=\"1\" CenterX=\"4\"><Point>X=1 Y=2 Z=3</Point></line></Block></kvr>");
    kvr::test::ui().reset();
    std::optional<BlockTable> blocks;
    Read_Blocks_From_XML(file, blocks);
    const Mod_DWG& line = *blocks->find("A")->Entities.find("1");
    EXPECT_EQ(line.KeyType, "line");
    EXPECT_EQ(line.NoPoints, 1);
}

TEST(CadXmlCacheRead, AFileTooLargeToBeACacheIsRefusedWithoutReadingIt) {
    kvr::test::TempDir dir;
    const fs::path file = dir / "huge.CAD";
    writeBytes(file, "<kvr>");
    // The file is 2<<30 = 2147483648 bytes. It is refused on its size alone, the report gives that
    // count, and the block table is left empty.
    fs::resize_file(file, uintmax_t(2) << 30);  // 2 GB, sparse
    kvr::test::ui().queueAnswer(kvr::ui::vbIgnore);
    std::optional<BlockTable> blocks;
    Read_Blocks_From_XML(file.string(), blocks);
    EXPECT_TRUE(blocks->empty());
    ASSERT_EQ(kvr::test::ui().shown().size(), 1u);
    EXPECT_NE(kvr::test::ui().shown()[0].text.find("2147483648 bytes"), std::string::npos) << kvr::test::ui().shown()[0].text;
}

// The sample job's cache, as the sample script writes it, is what the
// writer writes for the tables read from it.
TEST(CadXmlCacheRoundTrip, TheSampleJobsCacheReadsBackAndWritesTheSameBytes) {
    // The sample cache holds 16 entity records and 2 blocks, and rewriting what was read from it
    // must reproduce its bytes exactly.
    const std::string file = (kvr::test::samplesFolder() / "job" / "Coord" / "site.CAD").string();
    const std::string bytes = readBytes(file);
    ASSERT_FALSE(bytes.empty());
    std::optional<BlockTable> blocks;
    std::optional<LinetypeTable> linetypes;
    std::optional<Lib_CADLayers::EntityTable> data;
    Read_CAD_Cache(file, blocks, linetypes, data);
    EXPECT_EQ(data->size(), 16u);
    EXPECT_EQ(blocks->size(), 2u);
    ASSERT_NE(Return_Block(&*blocks, "KerbPair"), nullptr);
    EXPECT_EQ(Return_Block(&*blocks, "KerbPair")->Entities.find("P2")->p_Rotation(), 1.5707963267949);
    EXPECT_EQ(written({*blocks, *linetypes, *data}), bytes);
    EXPECT_TRUE(kvr::test::ui().shown().empty());
}
