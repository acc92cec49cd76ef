// The CAD XML cache: the document written byte for byte, the number forms,
// a round trip of every entity kind, the readers' conversions, keys and
// lookups, and bad caches.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "CadXmlCache.h"
#include "CadEntityData.h"
#include "FileSet.h"
#include "SaveFaults.h"
#include "TestSupport.h"

namespace fs = std::filesystem;
using namespace Lib_DWGImport;
using kvr::test::readBytes;
using kvr::test::writeBytes;

namespace {

// Checks the CAD XML cache writer byte for byte. The helpers build a one-record entity table and
// turn the tables into a document with Build_CAD_Document and Cache_Document_Bytes, and each test
// compares the whole string: declaration, kvr root, comment leads and containers. realText,
// integerText and strictReal are tested apart for the number forms the writer uses. The file tests
// call Write_CAD_Data_To_XML in a temporary folder to check appending, removal when there is no
// entity data, and a save under injected faults.
const std::string Decl = "<?xml version='1.0' encoding='UTF-8'?>";
// Each container opens with CRLF, two spaces and a comment whose title has no space before "-->",
// then CRLF again. Expected strings build it here so the whitespace matches exactly.
std::string lead(const char* title) { return std::string("\r\n  <!-- ") + title + "-->\r\n"; }

// Builds a layer record with a fixed linetype, layer and widths. Only the handle, kind, colour and
// bounds change, so the tests can drive the number forms through the bounds.
Lib_CADLayers::CAD_Layer_Data style(const std::string& handle, const std::string& kind, int32_t colour,
                                    double minX = 0, double minY = 0, double maxX = 0, double maxY = 0) {
    Lib_CADLayers::CAD_Layer_Data d;
    // The 2 and 1 come out as LineWidth="2" and Breakline="1" in OneStyleText. The trailing true
    // does not show in the written element.
    d.Add_Entity(handle, kind, "DASHED", "Walls", colour, 2, 1, minX, minY, maxX, maxY, true);
    return d;
}

// One entry, keyed by kind then handle. Its bounds 1E+20 and -1.5E-07 make the writer use its
// exponent form inside the DataEntity element.
Lib_CADLayers::EntityTable oneStyle() {
    Lib_CADLayers::EntityTable t;
    t.addFirst("LINE1F", style("1F", "LINE", -1, 350.125, 0.5, 1E+20, -1.5E-07));
    return t;
}

const std::string OneStyleText =
    "<EntityData Handle=\"1F\" KeyType=\"LINE\" Linetype=\"DASHED\" LayerName=\"Walls\" Colour=\"-1\" LineWidth=\"2\" "
    "Breakline=\"1\" MinX=\"350.125\" MinY=\"0.5\" MaxX=\"1E+20\" MaxY=\"-1.5E-07\"/>";

// Gives "<nothing>" when Build_CAD_Document reports no document. A test can then compare one
// string whether or not anything was built.
std::string build(const BlockTable* blocks, const LinetypeTable* linetypes, const Lib_CADLayers::EntityTable* data) {
    pugi::xml_document doc;
    if (!Build_CAD_Document(doc, blocks, linetypes, data)) return "<nothing>";
    return Cache_Document_Bytes(doc);
}

// Every entity gets layer Walls and colour 3, which is why Colour="3" appears unless a test
// overrides it.
Mod_DWG entity(const std::string& kind, const std::string& handle) {
    Mod_DWG m;
    m.KeyType = kind;
    m.setHandle(handle);
    m.p_LayerName = "Walls";
    m.p_Colour = 3;
    return m;
}

// Sizes the point lists to the vertex count before appending in order. Number_of_Points and the
// Point children in the output follow this.
void vertices(Mod_DWG& m, std::vector<std::array<double, 3>> v) {
    m.sizePointLists(int32_t(v.size()));
    for (const auto& p : v) m.appendPoint(p[0], p[1], p[2]);
}

}  // namespace

// No trailing zeros, and -0 prints as "0". Exponents carry a sign and two digits. Fifteen
// significant digits are kept: 1/3 gives 0.333333333333333, and 500000.1 + 0.2 gives 500000.3,
// which hides the binary error. 123456789012345 stays fixed while 1E+15 switches to exponent form.
TEST(CadXmlCacheNumbers, IntegersAndRealsAreWrittenInTheirShortForms) {
    const std::vector<std::pair<double, std::string>> reals = {
        {0, "0"},          {-0.0, "0"},         {2, "2"},
        {0.5, "0.5"},      {350.125, "350.125"}, {-0.25, "-0.25"},
        {12.5, "12.5"},    {1E+20, "1E+20"},    {-1E+20, "-1E+20"},
        {1.5E-07, "1.5E-07"}, {0.00001, "0.00001"}, {123456789012345.0, "123456789012345"},
        {1E+15, "1E+15"},  {1.0 / 3, "0.333333333333333"}, {6000000.125, "6000000.125"},
        {500000.1 + 0.2, "500000.3"}, {2.5E+300, "2.5E+300"}, {-1.25E-100, "-1.25E-100"},
    };
    for (const auto& [v, text] : reals) {
        EXPECT_EQ(realText(v), text) << text;
        // Reading each text back with strictReal and writing it again gives the same text, so the
        // reader accepts every form the writer emits.
        EXPECT_EQ(realText(strictReal(realText(v))), text) << "reads back: " << text;
    }
    EXPECT_EQ(integerText(0), "0");
    // The lowest 32-bit integer, written without overflow.
    EXPECT_EQ(integerText(-2147483648LL), "-2147483648");
    EXPECT_EQ(integerText(65535), "65535");
}

TEST(CadXmlCacheWriter, OnlyEntityDataGivesTheDeclarationTheRootAndOneContainer) {
    const Lib_CADLayers::EntityTable data = oneStyle();
    EXPECT_EQ(build(nullptr, nullptr, &data), Decl + "<kvr><DataEntity>" + lead("DataEntity") + OneStyleText + "</DataEntity></kvr>");
    // No entity data: nothing, whatever else there is.
    const LinetypeTable noLinetypes;
    const Lib_CADLayers::EntityTable empty;
    // A linetype table without entity data still builds nothing.
    EXPECT_EQ(build(nullptr, &noLinetypes, nullptr), "<nothing>");
    EXPECT_EQ(build(nullptr, &noLinetypes, &empty), "<nothing>");
}

TEST(CadXmlCacheWriter, ContainersComeInTheirOrderAndAnEmptyLinetypeTableStillGivesItsContainer) {
    const Lib_CADLayers::EntityTable data = oneStyle();
    LinetypeTable linetypes;
    BlockTable blocks;
    DWG_Block_Module& empty = blocks.add("EMPTY");  // a new block: no name, unit 1, counts 0
    (void)empty;
    // The container order is linetypes, DataEntity, blocks. The empty linetype table still gets
    // its container holding only the lead. Attribute names must match exactly as listed.
    EXPECT_EQ(build(&blocks, &linetypes, &data),
              Decl + "<kvr><linetypes>" + lead("Linetypes") + "</linetypes><DataEntity>" + lead("DataEntity") +
                  OneStyleText + "</DataEntity><blocks>" + lead("Blocks") +
                  "<Block Name=\"\" Units=\"1\" Count=\"0\" CountPoint=\"0\" CountCircle=\"0\" CountText=\"0\" "
                  "Countline=\"0\" CountPolyLine=\"0\" CountArc=\"0\" CountEllispse=\"0\" CountSpline=\"0\" "
                  "CountInsertions=\"0\" CountFace=\"0\" CountVP=\"0\" CountHatch=\"0\"/></blocks></kvr>");

    // The description's "<" is escaped as &lt; while ">" is written as it stands.
    linetypes.addFirst("DASHED", {});
    linetypes.find("DASHED")->Add_Linetype("DASHED", "Dashed <__>", "A,0.5,-0.25");
    // The global layer list adds a layers container between linetypes and DataEntity, with Visible
    // written as True or False. No block table is passed here, so no blocks container follows.
    ActiveCadPreview = std::vector<Lib_CADLayers::CadLayerRecord>{{"Walls", 255, "DASHED", true}, {"Old", -1, "", false}};
    EXPECT_EQ(build(nullptr, &linetypes, &data),
              Decl + "<kvr><linetypes>" + lead("Linetypes") +
                  "<CadLineType Name=\"DASHED\" Description=\"Dashed &lt;__>\" Data=\"A,0.5,-0.25\"/></linetypes>"
                  "<layers>" + lead("Layers") +
                  "<Layer Name=\"Walls\" Visible=\"True\" LineType=\"DASHED\" Colour=\"255\"/>"
                  "<Layer Name=\"Old\" Visible=\"False\" LineType=\"\" Colour=\"-1\"/></layers>"
                  "<DataEntity>" + lead("DataEntity") + OneStyleText + "</DataEntity></kvr>");
}

TEST(CadXmlCacheWriter, EntityElementsCarryTheirAttributesInOrderAndEveryVertex) {
    BlockTable blocks;
    DWG_Block_Module& b = blocks.add("B");
    b.setEntity_Name("B");
    // The block's counts are written as set: Count is 4 although five entities are added, so they
    // are not recounted.
    b.p_Count = 4;
    b.Count_line = 1;
    Mod_DWG line = entity("LINE", "10");
    // A colour of -1 is written as "ByLayer".
    line.p_Colour = -1;
    line.p_LineWidth = 7;
    vertices(line, {{0, 0, 0}, {10, 5, 0}});
    Mod_DWG arc = entity("ARC", "11");
    arc.p_Radius = 2;
    arc.p_X1 = 1;
    // An arc adds the centre (from p_X1), the angles and the end points after the common
    // attributes.
    arc.setP_startAngle(0.5);
    Mod_DWG text = entity("TEXT", "12");
    vertices(text, {{0, 0, 0}});
    // The second text string is joined to the vertex as "Txt=3 X=4 Txt=5".
    text.setAll_Text({"", "3 X=4 Txt=5"});
    Mod_DWG insert = entity("INSERT", "13");
    insert.p_X1 = 5;
    insert.p_Y1 = 6;
    insert.p_Min_X = 1;
    insert.p_Min_Y = 2;
    // An insert writes one Point from p_X1 and p_Y1, and its MinX and MinY from the p_Min fields.
    insert.setP_Block("Tree-1");
    // An entity with no kind is left out of the output.
    Mod_DWG noKind = entity("", "14");
    // The entities come out in the order they were added, with the kindless one dropped.
    for (Mod_DWG* m : {&line, &arc, &noKind, &text, &insert}) b.Entities.addFirst(m->Handle(), *m);
    const Lib_CADLayers::EntityTable data = oneStyle();
    const std::string common = "MinX=\"0\" MinY=\"0\" MaxX=\"0\" MaxY=\"0\" Clockwise=\"False\" ";
    EXPECT_EQ(build(&blocks, nullptr, &data),
              Decl + "<kvr><DataEntity>" + lead("DataEntity") + OneStyleText + "</DataEntity><blocks>" + lead("Blocks") +
                  "<Block Name=\"B\" Units=\"1\" Count=\"4\" CountPoint=\"0\" CountCircle=\"0\" CountText=\"0\" "
                  "Countline=\"1\" CountPolyLine=\"0\" CountArc=\"0\" CountEllispse=\"0\" CountSpline=\"0\" "
                  "CountInsertions=\"0\" CountFace=\"0\" CountVP=\"0\" CountHatch=\"0\">"
                  "<LINE Handle=\"10\" Layer=\"Walls\" Units=\"1\" Colour=\"ByLayer\" " + common +
                  "Block_Name=\"\" Rotation=\"0\" ScaleX=\"0\" ScaleY=\"0\" ScaleZ=\"0\" Radius=\"0\" Linetype=\"\" "
                  "Number_of_Points=\"2\" FileName=\"\" Linewidth=\"7\"><Point>X=0 Y=0 Z=0</Point>"
                  "<Point>X=10 Y=5 Z=0</Point></LINE>"
                  "<ARC Handle=\"11\" Layer=\"Walls\" Units=\"1\" Colour=\"3\" " + common +
                  "Block_Name=\"\" Rotation=\"0\" ScaleX=\"0\" ScaleY=\"0\" ScaleZ=\"0\" Radius=\"2\" Linetype=\"\" "
                  "Number_of_Points=\"0\" FileName=\"\" Linewidth=\"0\" CenterX=\"1\" CenterY=\"0\" CenterZ=\"0\" "
                  "StartAngle=\"0.5\" EndAngle=\"0\" StartPtX=\"0\" StartPtY=\"0\" StartPtZ=\"0\" EndPtX=\"0\" "
                  "EndPtY=\"0\" EndPtZ=\"0\"/>"
                  "<TEXT Handle=\"12\" Layer=\"Walls\" Units=\"1\" Colour=\"3\" " + common +
                  "Block_Name=\"\" Rotation=\"0\" ScaleX=\"0\" ScaleY=\"0\" ScaleZ=\"0\" Radius=\"0\" Linetype=\"\" "
                  "Number_of_Points=\"1\" FileName=\"\" Linewidth=\"0\"><Point>X=0 Y=0 Z=0 Txt=3 X=4 Txt=5</Point></TEXT>"
                  "<INSERT Handle=\"13\" Layer=\"Walls\" Units=\"1\" Colour=\"3\" MinX=\"1\" MinY=\"2\" MaxX=\"0\" "
                  "MaxY=\"0\" Clockwise=\"False\" Block_Name=\"Tree-1\" Rotation=\"0\" ScaleX=\"0\" ScaleY=\"0\" "
                  "ScaleZ=\"0\" Radius=\"0\" Linetype=\"\" Number_of_Points=\"0\" FileName=\"\" Linewidth=\"0\">"
                  "<Point>X=5 Y=6 Z=0</Point></INSERT></Block></blocks></kvr>");
}

// The last argument true writes a fresh file. false reparses the old one and appends a second set
// of containers inside the same root.
TEST(CadXmlCacheWriter, KeepingTheOldFileAppendsASecondSetOfContainers) {
    kvr::test::TempDir dir;
    const std::string file = (dir / "site.CAD").string();
    const Lib_CADLayers::EntityTable data = oneStyle();
    Write_CAD_Data_To_XML(file, nullptr, nullptr, &data, true);
    const std::string once = Decl + "<kvr><DataEntity>" + lead("DataEntity") + OneStyleText + "</DataEntity></kvr>";
    EXPECT_EQ(readBytes(file), once);
    // Reparsing drops the whitespace-only text nodes, so the old lead loses its CRLFs and indent
    // while the new lead keeps them.
    Write_CAD_Data_To_XML(file, nullptr, nullptr, &data, false);
    // The old content stays, less its whitespace-only texts.
    EXPECT_EQ(readBytes(file), Decl + "<kvr><DataEntity><!-- DataEntity-->" + OneStyleText + "</DataEntity><DataEntity>" +
                                   lead("DataEntity") + OneStyleText + "</DataEntity></kvr>");
    // No entity data: the cache goes, and none is written.
    Write_CAD_Data_To_XML(file, nullptr, nullptr, nullptr, true);
    EXPECT_FALSE(fs::exists(file));
    const Lib_CADLayers::EntityTable empty;
    Write_CAD_Data_To_XML(file, nullptr, nullptr, &empty, true);
    EXPECT_FALSE(fs::exists(file));
    // None of these writes shows a message.
    EXPECT_TRUE(kvr::test::ui().shown().empty());
}

namespace {
class CadCacheFaults : public ::testing::Test {};
}  // namespace

// The cache written on its own, under a fault at every file call: the old
// cache or the new one, never a part of one.
TEST_F(CadCacheFaults, TheCacheIsOldOrNew) {
    kvr::test::TempDir dir;
    const Lib_CADLayers::EntityTable data = oneStyle();
    // The folder, the file to watch, a flag, a setup that leaves an old cache, and an action whose
    // result reports success.
    kvr::test::checkSaveUnderFaults({dir.path(), {"site.CAD"}, true,
                                     [&] { writeBytes(dir / "site.CAD", "old cache"); },
                                     [&] {
                                         kvr::test::ui().reset();
                                         // Any question the writer asks is answered Cancel, up to
                                         // four times, so a fault never waits for input.
                                         for (int i = 0; i < 4; ++i) kvr::test::ui().queueAnswer(kvr::ui::vbCancel);
                                         Write_CAD_Data_To_XML((dir / "site.CAD").string(), nullptr, nullptr, &data, true);
                                         const bool reported = !kvr::test::ui().shown().empty();
                                         kvr::test::ui().reset();
                                         // The save counts as done only when no message was shown.
                                         return !reported;
                                     }});
}
