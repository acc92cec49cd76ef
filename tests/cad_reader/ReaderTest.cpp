// The drawing reader on a rich hand-made drawing (tests/fixtures/cad_reader/
// rich_drawing.dxf) and its binary twin: the records in drawing order with
// their counts, layers by first use, colours, style entries, block
// definitions read before the drawing, the proxy warning, paper layouts; a
// second open starting afresh; DWG drawings refused; missing, truncated and
// oversized files.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <set>

#include "CadEntityDrawing.h"
#include "CadSource.h"
#include "CadTestDrawings.h"
#include "CadXmlCache.h"
#include "DxfTestFiles.h"
#include "PlanDrawContext.h"
#include "PreviewDWG.h"
#include "PrinterObject.h"
#include "ReadBlockEntities.h"
#include "TestSupport.h"

namespace {

using namespace Lib_DWGImport;
namespace fs = std::filesystem;

std::string richText() { return kvr::test::readBytes(kvr::test::fixture("cad_reader/rich_drawing.dxf")); }
// The same group pairs re-encoded as binary DXF, so both forms carry one content and must read
// alike.
std::string richBinary() { return kvr::test::binaryDxf(kvr::test::pairsOf(richText())); }

// A reader with the drawing's blocks, opened.
struct Opened {
    PreviewDWG reader;
    bool result = false;
    // Block definitions are read in a separate pass over the file into the reader's block table
    // before the open, so the inserts find their blocks.
    Opened(const std::string& path, bool paper = false) {
        kvr::cad::CadSource source = kvr::cad::CadSource::open(path);
        source.readAll();
        ReadBlockDefinitions(source, *reader.mod_dispBlockDWG, {});
        result = reader.Open_Autocad_File(path, paper);
    }
};

// Each key is the record's kind and handle joined by a space, in the table's order, so comparing
// lists checks both kinds and order.
std::vector<std::string> keysOf(const PreviewDWG& r) {
    std::vector<std::string> keys;
    for (const auto& [k, m] : r.Collect->items()) keys.push_back(m.KeyType + " " + k);
    return keys;
}

// The 18 model-space records in drawing order, as kind and handle.
const std::vector<std::string> RichModelRecords = {
    "LINE 40",     "POINT 41",    "CIRCLE 42",   "ARC 43",      "ELLIPSE 44", "POLYLINE 45",
    "POLYLINE 46", "POLYLINE 4B", "POLYLINE 4F", "TEXT 50",     "TEXT 51",    "ATTDEF 52",
    "INSERT 53",   "INSERT 56",   "SPLINE 59",   "LINE 5C",     "INSERT 5F",  "LINE 60"};

// Shared by the text and binary reads; path is the file that each record must name.
void expectRichModel(const PreviewDWG& r, const std::string& path) {
    EXPECT_EQ(keysOf(r), RichModelRecords);
    EXPECT_EQ(r.EntityCount(), 18);
    const CadEntityCounts& c = r.counts();
    // Worked counts: the three lines are 40, 5C and 60; the four polylines 45, 46, 4B and 4F; the
    // three texts 50, 51 and the attribute definition 52; the three inserts 53, 56 and 5F.
    EXPECT_EQ(c.Count_line, 3);
    EXPECT_EQ(c.Count_Point, 1);
    EXPECT_EQ(c.Count_Circle, 1);
    EXPECT_EQ(c.Count_Arc, 1);
    EXPECT_EQ(c.Count_Ellispse, 1);
    EXPECT_EQ(c.Count_PolyLine, 4);
    EXPECT_EQ(c.Count_Text, 3);
    EXPECT_EQ(c.Count_Insertions, 3);
    EXPECT_EQ(c.Count_Spline, 1);
    // No hatches, faces or viewports in model space; the viewport 61 appears only in a paper read.
    EXPECT_EQ(c.Count_Hatch + c.Count_Face + c.Count_VP, 0);
    // Layers by first use; "$Temp" is none; the wipeout's layer counts; the
    // block definitions' layers follow.
    const bool blocks = r.mod_dispBlockDWG && !r.mod_dispBlockDWG->empty();
    // The block table adds TRUNKS, the layer of a block's entity, as layer 6 after the drawing's
    // own five.
    ASSERT_EQ(r.Number_Of_Layers(), blocks ? 6 : 5);
    const std::vector<std::string> layers = {"WALLS", "KERBS", "0", "LABELS", "HIDDEN STUFF", "TRUNKS"};
    for (int32_t i = 1; i <= r.Number_Of_Layers(); ++i) {
        EXPECT_EQ(r.Layer_Name(i), layers[size_t(i - 1)]);
        EXPECT_EQ(r.Layer_Linetype(i), "CONTINUOUS");
        EXPECT_EQ(r.Layer_Colour(i), 0);
        EXPECT_FALSE(r.Layer_Visible(i));
    }
    // A number past the count reads as no name, not an error.
    EXPECT_EQ(r.Layer_Name(7), "");
    // Block entity 3031 refers to TRUNKS by its number, 6.
    if (blocks) EXPECT_EQ(r.mod_dispBlockDWG->find("TREE")->Entities.find("3031")->p_LayerNo, 6);
    const RecordTable& records = *r.Collect;
    // Colours are kept per record as read, including the -1 of 40 and 60 and the full value of 42.
    EXPECT_EQ(records.find("40")->p_Colour, -1);
    EXPECT_EQ(records.find("41")->p_Colour, 0);
    EXPECT_EQ(records.find("42")->p_Colour, 0x302010);
    EXPECT_EQ(records.find("43")->p_Colour, 0x0000FF);
    EXPECT_EQ(records.find("60")->p_Colour, -1);
    // 5C carries layer number 0, outside the layer list that counts from 1.
    EXPECT_EQ(records.find("5C")->p_LayerNo, 0);
    EXPECT_EQ(records.find("40")->FileName(), path);
    EXPECT_EQ(records.find("53")->attributes().size(), 1u);
    // Style entries of the top-level linear, curved, insert and viewport records.
    std::vector<std::string> styleKeys;
    // Style keys are kind and handle with no space; the point, the two texts and the attribute
    // definition have none, so 18 records give 14 entries.
    for (const auto& [k, d] : r.EntityLayerData()->items()) styleKeys.push_back(k);
    EXPECT_EQ(styleKeys, (std::vector<std::string>{"LINE40", "CIRCLE42", "ARC43", "ELLIPSE44", "POLYLINE45",
                                                   "POLYLINE46", "POLYLINE4B", "POLYLINE4F", "INSERT53", "INSERT56",
                                                   "SPLINE59", "LINE5C", "INSERT5F", "LINE60"}));
    EXPECT_EQ(r.EntityLayerData()->find("LINE60")->LineType, "DASHED");
    // Each entry holds its record's own linetype and break setting.
    EXPECT_EQ(r.EntityLayerData()->find("LINE40")->Break, 1);
}

TEST(CadReader, ARichDrawingReadsInDrawingOrderWithItsCountsLayersColoursAndStyles) {
    kvr::test::TempDir dir;
    const std::string path = (dir / "rich.dxf").string();
    kvr::test::writeBytes(path, richText());
    Opened o(path);
    EXPECT_TRUE(o.result);
    EXPECT_EQ(o.reader.Name(), path);
    expectRichModel(o.reader, path);
    // Blocks read first, nested before the blocks that place them; the one
    // placing itself keeps its line only.
    const BlockTable& blocks = *o.reader.mod_dispBlockDWG;
    ASSERT_NE(blocks.find("TREE"), nullptr);
    // TREE holds three entities, LOOP its single line, D1 one line and EMPTY none; the paper-space
    // block is not kept as a block.
    EXPECT_EQ(blocks.find("TREE")->Entity_Count(), 3);
    EXPECT_EQ(blocks.find("LOOP")->Entity_Count(), 1);
    EXPECT_EQ(blocks.find("D1")->Entity_Count(), 1);
    EXPECT_EQ(blocks.find("EMPTY")->Entity_Count(), 0);
    EXPECT_EQ(blocks.find("PAPERSPACE0"), nullptr);
    EXPECT_TRUE(blocks.find("TREE")->Entities.contains("3031"));
    // The proxy warning, once, exactly; the read went on.
    int proxies = 0;
    // ui().shown() records every message box raised during the test, with its title, text and
    // style.
    for (const auto& s : kvr::test::ui().shown())
        if (s.title == "Proxy Graphics") {
            ++proxies;
            EXPECT_EQ(s.text,
                      "The file contains Proxy graphics which may cause the file to not import properly.  Proxy "
                      "Graphics sometimes have extended data attached that we can not read.  \r\nYou will need to "
                      "attempt to explode the objects in AutoCAD to remove the Proxy Grpahics");
            EXPECT_EQ(s.style, kvr::ui::vbExclamation);
        }
    EXPECT_EQ(proxies, 1);
    // A model read stores no layouts.
    EXPECT_FALSE(o.reader.Stored_Layouts.has_value());
    // The layers of the drawing on show, for the cache.
    ASSERT_TRUE(ActiveCadPreview.has_value());
    // Six entries, one per layer of the reader.
    EXPECT_EQ(ActiveCadPreview->size(), 6u);
    // Opening started no print job, and set the printer metrics.
    EXPECT_FALSE(kvr::ui::Printer().documentOpen());
    // Opening set a positive scale of twips per pixel in the shared draw context.
    EXPECT_GT(PlanDrawContext.twipsPerPixelX, 0);
}

// After a read, a layer of the drawing stays in the model's CAD layer table
// only when a style entry's layer has its key; a layer the drawing does not
// list stays whatever.
TEST(CadReader, TheDrawingsLayersWithoutAStyledRecordLeaveTheCadLayerTable) {
    kvr::test::TempDir dir;
    const std::string path = (dir / "rich.dxf").string();
    kvr::test::writeBytes(path, richText());
    // The CAD layer table is shared state: it is emptied before and after, so no other test sees
    // these seven layers.
    Lib_CADLayers::CadLayerTable.reset();
    const std::vector<std::string> names = {"WALLS", "KERBS", "0", "LABELS", "HIDDEN STUFF", "TRUNKS", "ELSEWHERE"};
    // ELSEWHERE is not in the drawing, so it must stay.
    for (const std::string& n : names) Lib_CADLayers::AddLayersToLayersList(Lib_CADLayers::CadLayerTable, {n, 0, "", true});
    Opened o(path);
    ASSERT_TRUE(o.result);
    std::set<std::string> styled;
    // Layers are compared by generated key, so spellings that share a key count as one.
    for (const auto& [k, d] : o.reader.EntityLayerData()->items()) styled.insert(Lib_CADLayers::GenerateLayerKey(d.layerName));
    int removed = 0;
    for (const std::string& n : names) {
        const std::string key = Lib_CADLayers::GenerateLayerKey(n);
        bool listed = false;
        for (int32_t i = 1; i <= o.reader.Number_Of_Layers(); ++i) listed |= Lib_CADLayers::GenerateLayerKey(o.reader.Layer_Name(i)) == key;
        // A listed layer stays only if a styled record has its key; an unlisted one always stays.
        const bool stays = !listed || styled.count(key) != 0;
        EXPECT_EQ(Lib_CADLayers::CadLayerTable->contains(key), stays) << n;
        removed += !stays;
    }
    // At least one listed layer holds only texts and points, which have no style entry, so it
    // goes.
    EXPECT_GT(removed, 0) << "the drawing has a layer of texts and points only";
    Lib_CADLayers::CadLayerTable.reset();
}

TEST(CadReader, ItsBinaryTwinReadsIntoTheSameRecordsLayersCountsAndLayouts) {
    kvr::test::TempDir dir;
    const std::string text = (dir / "rich.dxf").string(), binary = (dir / "rich_binary.dxf").string();
    kvr::test::writeBytes(text, richText());
    kvr::test::writeBytes(binary, richBinary());
    Opened b(binary);
    EXPECT_TRUE(b.result);
    expectRichModel(b.reader, binary);
    // Model and paper reads of both files must match record for record: order, points and colour.
    for (bool paper : {false, true}) {
        Opened t(text, paper), bb(binary, paper);
        EXPECT_EQ(keysOf(t.reader), keysOf(bb.reader));
        for (const auto& [k, m] : t.reader.Collect->items()) {
            const Mod_DWG* other = bb.reader.Collect->find(k);
            ASSERT_NE(other, nullptr);
            EXPECT_EQ(m.All_X_Data(), other->All_X_Data()) << k;
            EXPECT_EQ(m.All_Y_Data(), other->All_Y_Data()) << k;
            EXPECT_EQ(m.p_Colour, other->p_Colour) << k;
        }
        EXPECT_EQ(t.reader.Number_Of_Layers(), bb.reader.Number_Of_Layers());
        EXPECT_EQ(t.reader.Stored_Layouts.has_value(), bb.reader.Stored_Layouts.has_value());
        // Only a paper read stores layouts, so their sizes are compared there.
        if (paper) EXPECT_EQ(t.reader.Stored_Layouts->size(), bb.reader.Stored_Layouts->size());
    }
}

TEST(CadReader, APaperSpaceReadStoresTheLayoutsWithOneActive) {
    kvr::test::TempDir dir;
    const std::string path = (dir / "rich.dxf").string();
    kvr::test::writeBytes(path, richText());
    // Reading paper space keeps only its records, a viewport and a line, in place of the model
    // records.
    Opened o(path, true);
    EXPECT_TRUE(o.result);
    EXPECT_TRUE(o.reader.Show_PaperSpace);
    EXPECT_EQ(keysOf(o.reader), (std::vector<std::string>{"VIEWPORT 61", "LINE 62"}));
    ASSERT_TRUE(o.reader.Stored_Layouts.has_value());
    ASSERT_EQ(o.reader.Stored_Layouts->size(), 2u);
    int active = 0;
    for (const auto& [name, layout] : o.reader.Stored_Layouts->items()) {
        EXPECT_NE(name, "Model");
        active += layout.isActive() ? 1 : 0;
    }
    EXPECT_EQ(active, 1);
    EXPECT_TRUE(o.reader.Stored_Layouts->find("Layout1")->isActive());
    EXPECT_TRUE(o.reader.Stored_ViewPorts.has_value());
}

TEST(CadReader, ASecondOpenStartsFromEmptyTables) {
    kvr::test::TempDir dir;
    const std::string rich = (dir / "rich.dxf").string(), every = (dir / "every.dxf").string();
    kvr::test::writeBytes(rich, richText());
    kvr::test::writeBytes(every, kvr::test::everyKindText());
    PreviewDWG reader;
    // Two opens on one reader: nothing of the first file may remain in names, records, counts or
    // layers.
    ASSERT_TRUE(reader.Open_Autocad_File(rich));
    ASSERT_TRUE(reader.Open_Autocad_File(every));
    EXPECT_EQ(reader.Name(), every);
    for (const auto& [k, m] : reader.Collect->items()) EXPECT_EQ(m.FileName(), every) << k;
    EXPECT_EQ(reader.EntityCount(), int32_t(reader.Collect->size()));
    // The second file's first layer has a name with a comma and a space, read whole.
    EXPECT_EQ(reader.Layer_Name(1), "KERB, NORTH");
    for (int32_t i = 1; i <= reader.Number_Of_Layers(); ++i) EXPECT_NE(reader.Layer_Name(i), "WALLS");
}

TEST(CadReader, TheOptionsChooseWhatIsRead) {
    kvr::test::TempDir dir;
    const std::string path = (dir / "rich.dxf").string();
    kvr::test::writeBytes(path, richText());
    PreviewDWG reader;
    // Options by position: this call drops arcs, ellipses, texts, attribute definitions and
    // inserts, and reads 4F as a face, setting threeDFacesCAD; unlike Opened, no block table is
    // filled first.
    ASSERT_TRUE(reader.Open_Autocad_File(path, false, 0, 0, true, nullptr, nullptr, nullptr, false, -1e38, 1e38, true));
    for (const auto& [k, m] : reader.Collect->items()) {
        EXPECT_NE(m.KeyType, "ARC");
        EXPECT_NE(m.KeyType, "ELLIPSE");
        EXPECT_NE(m.KeyType, "TEXT");
        EXPECT_NE(m.KeyType, "ATTDEF");
        EXPECT_NE(m.KeyType, "INSERT");  // no blocks were given
    }
    EXPECT_EQ(reader.Collect->find("4F")->KeyType, "FACE");
    EXPECT_TRUE(reader.threeDFacesCAD);
}

TEST(CadReader, DwgDrawingsAreRefusedWithAMessageNamingTheFile) {
    kvr::test::TempDir dir;
    // Both names hold the same bytes, so the refusal goes by content, not by extension.
    for (const std::string name : {"plan.dwg", "plan_renamed.dxf"}) {
        kvr::test::ui().reset();
        const std::string path = (dir / name).string();
        // The length 13 keeps the embedded NUL bytes; 200 filler bytes follow the header.
        kvr::test::writeBytes(path, std::string("AC1032\0\0\0\0\0\x01\x02", 13) + std::string(200, '\x07'));
        PreviewDWG reader;
        EXPECT_FALSE(reader.Open_Autocad_File(path));
        ASSERT_EQ(kvr::test::ui().shown().size(), 1u) << name;
        const auto& shown = kvr::test::ui().shown()[0];
        EXPECT_EQ(shown.title, "Open DWG / DWF");
        // The text is exactly the shared DWG message, which names the file and points to DXF.
        EXPECT_EQ(shown.text, kvr::cad::CadSource::dwgMessage(path));
        EXPECT_NE(shown.text.find(path), std::string::npos);
        EXPECT_NE(shown.text.find("DXF"), std::string::npos);
    }
}

TEST(CadReader, AMissingFileGivesFalseWithoutABox) {
    kvr::test::TempDir dir;
    const std::string rich = (dir / "rich.dxf").string();
    kvr::test::writeBytes(rich, richText());
    PreviewDWG reader;
    // A paper read comes first, so the missing file's effect on the stored layouts can be seen.
    ASSERT_TRUE(reader.Open_Autocad_File(rich, true));
    kvr::test::ui().reset();
    EXPECT_FALSE(reader.Open_Autocad_File((dir / "none.dxf").string()));
    EXPECT_TRUE(kvr::test::ui().shown().empty());
    // The miss keeps the earlier file's name and its two paper records, but the stored layouts are
    // dropped.
    EXPECT_EQ(reader.Name(), rich);
    EXPECT_EQ(reader.Collect->size(), 2u);
    EXPECT_FALSE(reader.Stored_Layouts.has_value());
}

TEST(CadReader, BadFilesAreToldWithTheFileAndNothingHalfReadIsKept) {
    kvr::test::TempDir dir;
    const std::string text = richText();
    // Cut inside the entities: told with the file and line; stopping keeps nothing.
    const std::string cut = text.substr(0, text.find("SPLINE"));
    for (const auto& [name, bytes] : {std::pair<std::string, std::string>{"cut.dxf", cut},
                                      {"cut_binary.dxf", kvr::test::binaryDxf(kvr::test::pairsOf(cut))}}) {
        kvr::test::ui().reset();
        const std::string path = (dir / name).string();
        kvr::test::writeBytes(path, bytes);
        // Abort is queued as the answer to the error box, which ends the read.
        kvr::test::ui().queueAnswer(kvr::ui::vbAbort);
        PreviewDWG reader;
        EXPECT_FALSE(reader.Open_Autocad_File(path)) << name;
        ASSERT_FALSE(kvr::test::ui().shown().empty()) << name;
        EXPECT_NE(kvr::test::ui().shown()[0].text.find(path), std::string::npos) << kvr::test::ui().shown()[0].text;
        EXPECT_TRUE(reader.Collect->empty()) << name;
        EXPECT_EQ(reader.EntityCount(), 0);
    }
    // A file of 2 GB is refused before it is read.
    kvr::test::ui().reset();
    const fs::path big = dir / "big.dxf";
    { std::ofstream(big) << "0\nSECTION\n"; }
    // 2 << 30 is 2,147,483,648 bytes.
    fs::resize_file(big, uintmax_t(2) << 30);
    PreviewDWG reader;
    EXPECT_FALSE(reader.Open_Autocad_File(big.string()));
    ASSERT_EQ(kvr::test::ui().shown().size(), 1u);
    EXPECT_NE(kvr::test::ui().shown()[0].text.find(big.string()), std::string::npos);
}

TEST(CadReader, LayerPropertiesFollowThePartsEdgeCases) {
    kvr::test::TempDir dir;
    const std::string path = (dir / "rich.dxf").string();
    kvr::test::writeBytes(path, richText());
    PreviewDWG reader;
    ASSERT_TRUE(reader.Open_Autocad_File(path));
    reader.setLayer_Visible(9, true);  // beyond the count: nothing
    EXPECT_FALSE(reader.Layer_Visible(9));
    // A number below 1 raises run-time error 9, which errorNumberOf catches.
    EXPECT_EQ(kvr::test::errorNumberOf([&] { (void)reader.Layer_Name(-1); }), 9);
    // One write reaches four places: the reader's flag, LayerVisibleFlags at index 2, the preview
    // layer table by name, and ActiveCadPreview at index 1, which counts from 0.
    reader.setLayer_Visible(2, true);
    EXPECT_TRUE(reader.Layer_Visible(2));
    EXPECT_TRUE(LayerVisibleFlags.at(2));
    ASSERT_TRUE(CadPreviewLayerTable.has_value());
    EXPECT_TRUE(CadPreviewLayerTable->find("KERBS")->Visible);
    EXPECT_TRUE((*ActiveCadPreview)[1].Visible);
    // tearDown empties the reader and the shared preview layers.
    reader.tearDown();
    EXPECT_FALSE(reader.Collect.has_value());
    EXPECT_FALSE(reader.mod_dispBlockDWG.has_value());
    EXPECT_FALSE(ActiveCadPreview.has_value());
}

TEST(CadReader, RecordDetailsGiveThePointsOfTheirKind) {
    kvr::test::TempDir dir;
    const std::string path = (dir / "rich.dxf").string();
    kvr::test::writeBytes(path, richText());
    Opened o(path);
    int32_t count, colour, sel;
    std::vector<double> x, y, z;
    std::string key, layer, linetype;
    const RecordTable& c = *o.reader.Collect;
    // Linear kinds return -1, with points in arrays counted from 1: the circle comes as 51 points,
    // the 51st equal to the 1st, closing it.
    EXPECT_EQ(o.reader.Return_Mod_Details_By_Entity(c.find("42"), count, x, y, z, key, layer, linetype, colour, sel), -1);
    EXPECT_EQ(count, 51);
    EXPECT_NEAR(x[51], x[1], 1e-9);
    EXPECT_NEAR(y[51], y[1], 1e-9);
    EXPECT_EQ(layer, "KERBS");
    EXPECT_EQ(sel, -1);
    EXPECT_EQ(o.reader.Return_Mod_Details_By_Entity(c.find("40"), count, x, y, z, key, layer, linetype, colour, sel), -1);
    EXPECT_EQ(count, 2);
    EXPECT_EQ(x[2], 100);
    // An insert returns 0 and gives its single placing point with key INSERT; texts and a null
    // record also return 0.
    EXPECT_EQ(o.reader.Return_Mod_Details_By_Entity(c.find("53"), count, x, y, z, key, layer, linetype, colour, sel), 0);
    EXPECT_EQ(count, 1);
    EXPECT_EQ(x[1], 100);
    EXPECT_EQ(key, "INSERT");
    EXPECT_EQ(o.reader.Return_Mod_Details_By_Entity(c.find("50"), count, x, y, z, key, layer, linetype, colour, sel), 0);
    EXPECT_EQ(o.reader.Return_Mod_Details_By_Entity(nullptr, count, x, y, z, key, layer, linetype, colour, sel), 0);
}

}  // namespace
