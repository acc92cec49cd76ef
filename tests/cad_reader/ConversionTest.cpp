// The drawing converted into coded points, placed texts, per-entity CAD data
// and layers: the kinds each switch takes (points, circles and faces
// always, attributes and viewports never) as a table; the labels of the
// points; appending; the progress text after every hundredth record; the
// layers of block entities.
#include <gtest/gtest.h>

#include <set>

#include "CadEntityDrawing.h"
#include "CadSource.h"
#include "PreviewDWG.h"
#include "Progometer.h"
#include "ReadBlockEntities.h"
#include "RtNumber.h"
#include "TestSupport.h"

namespace {

using namespace Lib_DWGImport;
using Switches = PreviewDWG::ConversionSwitches;

class Recorder final : public kvr::ui::StatusLine {
public:
    void setSimpleText(const std::string& t) override { texts.push_back(t); }
    std::vector<std::string> texts;
};

void resetTables() {
    CadPreviewLayerTable.reset();
    Lib_CADLayers::CadLayerTable.reset();
}

// A drawing read with its blocks and every layer shown.
void readInto(PreviewDWG& reader, const std::string& bytes, bool faces = false) {
    resetTables();
    BlockReadOptions options;
    options.threeDFaces = faces;
    {
        kvr::cad::CadSource blocks(bytes, "drawing.dxf");
        blocks.readAll();
        ReadBlockDefinitions(blocks, *reader.mod_dispBlockDWG, options);
    }
    kvr::cad::CadSource source(bytes, "drawing.dxf");
    ASSERT_TRUE(reader.ReadDrawing(source, false, options));
    for (int32_t i = 1; i <= reader.Number_Of_Layers(); ++i) reader.setLayer_Visible(i, true);
}

struct Converted {
    CadPointArrays points;
    std::vector<PRESENT::ModelTextRecord> texts;
    int32_t textCount = 0;
    std::optional<BlockTable> blocks;
    std::optional<Lib_CADLayers::EntityTable> entities;
    Recorder status;
    void run(PreviewDWG& reader, const Switches& sw) {
        reader.Convert_Autocad_Drawing(points, texts, textCount, blocks, entities, nullptr, sw, &status);
    }
    std::set<std::string> kinds() const {
        std::set<std::string> k;
        if (entities)
            for (const auto& [key, d] : entities->items()) k.insert(d.KeyType);
        return k;
    }
};

std::string richBytes() { return kvr::test::readBytes(kvr::test::fixture("cad_reader/rich_drawing.dxf")); }

// The rich drawing with faces, and records of the kinds its reader never
// makes added as copies of its own: MTEXT and ATTRIB of a text, DIMENSION
// of an insert, VIEWPORT of a point, HATCH of a line.
void everyKind(PreviewDWG& reader) {
    readInto(reader, richBytes(), true);
    const auto copyAs = [&](const std::string& from, const std::string& kind, const std::string& handle) {
        Mod_DWG r = *reader.Collect->find(from);
        r.KeyType = kind;
        r.setHandle(handle);
        reader.Collect->addFirst(handle, std::move(r));
    };
    copyAs("50", "MTEXT", "E1");
    copyAs("50", "ATTRIB", "E2");
    copyAs("53", "DIMENSION", "E3");
    copyAs("41", "VIEWPORT", "E4");
    copyAs("40", "HATCH", "E5");
}

TEST(DrawingConversion, EachSwitchTakesItsKinds) {
    const std::set<std::string> always = {"POINT", "CIRCLE", "FACE"};
    const auto with = [&](std::set<std::string> more) {
        more.insert(always.begin(), always.end());
        return more;
    };
    Switches off;
    off.lines = off.ellipses = off.splines = off.texts = off.inserts = false;
    off.arcs = 0;
    off.hatches = true;  // the hatch import adds nothing
    const struct {
        const char* name;
        std::function<void(Switches&)> set;
        std::set<std::string> kinds;
    } cases[] = {
        {"all off", [](Switches&) {}, always},
        {"lines", [](Switches& s) { s.lines = true; }, with({"LINE", "POLYLINE"})},
        {"arcs", [](Switches& s) { s.arcs = 1; }, with({"ARC"})},
        {"ellipses", [](Switches& s) { s.ellipses = true; }, with({"ELLIPSE"})},
        {"splines", [](Switches& s) { s.splines = true; }, with({"SPLINE"})},
        {"texts", [](Switches& s) { s.texts = true; }, with({"TEXT", "MTEXT", "ATTDEF"})},
        {"inserts", [](Switches& s) { s.inserts = true; }, with({"INSERT", "DIMENSION"})},
        {"all on",
         [](Switches& s) { s = Switches{}; },
         with({"LINE", "POLYLINE", "ARC", "ELLIPSE", "SPLINE", "TEXT", "MTEXT", "ATTDEF", "INSERT", "DIMENSION"})},
    };
    for (const auto& c : cases) {
        PreviewDWG reader;
        everyKind(reader);
        Switches sw = off;
        c.set(sw);
        Converted out;
        out.run(reader, sw);
        // Never ATTRIB, VIEWPORT or HATCH, whatever the switches.
        EXPECT_EQ(out.kinds(), c.kinds) << c.name;
    }
}

TEST(DrawingConversion, PointsTextsAndLabels) {
    PreviewDWG reader;
    readInto(reader, kvr::test::readBytes(kvr::test::fixture("cad_reader/spot_heights.dxf")));
    Converted out;
    out.run(reader, {});
    std::vector<std::string> labels;
    for (int32_t i = 1; i <= out.points.count; ++i) labels.push_back(out.points.labels[size_t(i)]);
    // The block references with their rotation and scales, then the line.
    const std::vector<std::string> expected = {"CAD_TREE_2F/ST/R270.000/S1.000", "CAD_TREE_B2/ST/S2.000/W2.000",
                                               "CAD_SPOTS_B0/ST/S1.000/W1.000", "CAD_LINE_B3/ST", "CAD_LINE_B3"};
    EXPECT_EQ(labels, expected);
    EXPECT_EQ(out.points.X[4], 0);
    EXPECT_EQ(out.points.Z[5], 2);
    // The texts of the shown layers, and every attribute's text.
    std::vector<std::string> texts;
    for (int32_t i = 1; i <= out.textCount; ++i) texts.push_back(out.texts[size_t(i)].text);
    for (const char* t : {"12.5", "GATE", "1e400", "7.25", "33.3", "45.2", "OAK", "10", "20"})
        EXPECT_NE(std::find(texts.begin(), texts.end(), t), texts.end()) << t;
    // The blocks the inserts place, nested ones too; the entities and layers.
    ASSERT_TRUE(out.blocks.has_value());
    std::set<std::string> blocks;
    for (const auto& [k, b] : out.blocks->items()) blocks.insert(k);
    EXPECT_EQ(blocks, (std::set<std::string>{"TREE", "SPOTS", "INNER"}));
    ASSERT_TRUE(out.entities.has_value());
    EXPECT_NE(out.entities->find("LINEB3"), nullptr);
    EXPECT_NE(out.entities->find("INSERT2F"), nullptr);
    EXPECT_NE(out.entities->find("TEXTA0"), nullptr);
    ASSERT_TRUE(Lib_CADLayers::CadLayerTable.has_value());
    for (const char* l : {"LEVELS", "BLOCKS", "HIDDEN"}) EXPECT_TRUE(Lib_CADLayers::CadLayerTable->contains(l)) << l;
}

TEST(DrawingConversion, AppendKeepsAndAFreshRunStartsAgain) {
    PreviewDWG reader;
    readInto(reader, richBytes());
    Converted out;
    out.run(reader, {});
    const int32_t points = out.points.count, texts = out.textCount;
    const size_t entities = out.entities->size();
    ASSERT_GT(points, 0);
    ASSERT_GT(texts, 0);
    Switches append;
    append.append = true;
    out.run(reader, append);
    EXPECT_EQ(out.points.count, 2 * points);
    EXPECT_EQ(out.textCount, 2 * texts);
    EXPECT_EQ(out.entities->size(), entities);  // the same entities, held once
    for (int32_t i = 1; i <= points; ++i) EXPECT_EQ(out.points.labels[size_t(i)], out.points.labels[size_t(i + points)]);
    out.run(reader, {});
    EXPECT_EQ(out.points.count, points);
    EXPECT_EQ(out.textCount, texts);
    // Appending with no entity table yet makes one.
    Converted fresh;
    fresh.run(reader, append);
    ASSERT_TRUE(fresh.entities.has_value());
    EXPECT_EQ(fresh.entities->size(), entities);
    EXPECT_EQ(fresh.points.count, points);
    EXPECT_EQ(out.texts.size() > 10u, true);
    EXPECT_EQ(out.points.labels[0], "");
}

// A drawing of n points on one layer.
std::string pointsOnLayer(int n, const std::string& layer) {
    std::string dxf = "0\nSECTION\n2\nENTITIES\n";
    for (int i = 0; i < n; ++i)
        dxf += "0\nPOINT\n5\n" + kvr::rt::CStr(1000 + i) + "\n8\n" + layer + "\n10\n" + kvr::rt::CStr(i) +
               "\n20\n1\n30\n2\n";
    return dxf + "0\nENDSEC\n0\nEOF\n";
}

TEST(DrawingConversion, ProgressAfterEveryHundredthRecordAndNotAfterTheLast) {
    PreviewDWG reader;
    readInto(reader, pointsOnLayer(250, "0"));
    ASSERT_EQ(reader.Collect->size(), 250u);
    Converted out;
    out.run(reader, {});
    EXPECT_EQ(out.points.count, 250);
    EXPECT_EQ(out.status.texts,
              (std::vector<std::string>{"processed 100 of 250 objects", "processed 200 of 250 objects"}));
    // With no sink the conversion runs the same.
    Converted silent;
    reader.Convert_Autocad_Drawing(silent.points, silent.texts, silent.textCount, silent.blocks, silent.entities,
                                   nullptr, {}, nullptr);
    EXPECT_EQ(silent.points.count, 250);
}

TEST(DrawingConversion, ALayerTakenFromTheTableWhileEventsRunIsPutBackByTheRecordsAfter) {
    PreviewDWG reader;
    readInto(reader, pointsOnLayer(150, "KERB"));
    // The progress report comes just before events run: the layer goes then.
    class Remover final : public kvr::ui::StatusLine {
    public:
        void setSimpleText(const std::string&) override {
            Lib_CADLayers::CadLayerTable->remove(Lib_CADLayers::GenerateLayerKey("KERB"));
        }
    } remover;
    Converted out;
    reader.Convert_Autocad_Drawing(out.points, out.texts, out.textCount, out.blocks, out.entities, nullptr, {},
                                   &remover);
    EXPECT_EQ(out.points.count, 150);
    ASSERT_TRUE(Lib_CADLayers::CadLayerTable);
    EXPECT_TRUE(Lib_CADLayers::CadLayerTable->contains(Lib_CADLayers::GenerateLayerKey("KERB")));
}

TEST(DrawingConversion, HiddenLayersAndTheLevelWindow) {
    PreviewDWG reader;
    readInto(reader, kvr::test::readBytes(kvr::test::fixture("cad_reader/spot_heights.dxf")));
    int32_t levels = 0;
    for (int32_t i = 1; i <= reader.Number_Of_Layers(); ++i)
        if (reader.Layer_Name(i) == "LEVELS") levels = i;
    reader.setLayer_Visible(levels, false);
    Converted hidden;
    hidden.run(reader, {});
    EXPECT_EQ(hidden.entities->find("LINEB3"), nullptr);
    Switches all;
    all.hiddenLayers = true;
    Converted taken;
    taken.run(reader, all);
    EXPECT_NE(taken.entities->find("LINEB3"), nullptr);
    // The line's levels 1 and 2 lie outside a window of 5 to 10.
    Switches window;
    window.lowestLevel = 5, window.highestLevel = 10;
    window.hiddenLayers = true;
    Converted outside;
    outside.run(reader, window);
    for (int32_t i = 1; i <= outside.points.count; ++i)
        EXPECT_EQ(outside.points.labels[size_t(i)].find("CAD_LINE_B3"), std::string::npos);
}

}  // namespace
