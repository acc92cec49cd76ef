// The entity conversion connected to the drawing reader: a drawing read
// whole gives the same entity records as its ENTITIES pairs handed to the
// conversion directly, text and binary alike, and the records take layer,
// colour and linetype from the reader's one shared state.
#include <gtest/gtest.h>

#include "DXFEntityConverter.h"
#include "DXF_Blocks.h"
#include "DxfEntityTestSupport.h"
#include "PlanDrawContext.h"
#include "TestSupport.h"

using namespace kvr::test;

namespace {

// Holds everything one read fills, in the three places ReadDXFFile writes to; the destructor calls
// DeleteBlockFiles, so whatever block files the read left are removed even when an assertion ends
// the test early.
struct ConvertedRead {
    DXF_Blocks blocks;
    DXFDrawingLists lists;
    kvr::dxf::DXFEntityLists records;
    ~ConvertedRead() { blocks.DeleteBlockFiles(); }
};

// The converter is built on read.records and passed to ReadDXFFile, so the reader's entity pairs
// land in records while its tables go to lists. The converter is a local, so it is used only
// within this one read.
void readConverted(ConvertedRead& read, const TempDir& dir, const std::string& bytes) {
    const std::string file = (dir / "drawing.dxf").string();
    writeBytes(file, bytes);
    kvr::dxf::DXFEntityOptions options;
    options.fileName = file;
    kvr::dxf::DXFEntityConverter converter(read.records, options);
    read.blocks.ReadDXFFile(file, read.lists, &converter, nullptr);
}

}  // namespace

TEST(DxfEntityConverter, AReadDrawingGivesTheRecordsOfItsEntitiesTextAndBinary) {
    const std::string text = readBytes(fixture("dxf/entities.dxf"));
    DxfPairs pairs;
    kvr::dxf::DxfPairReader r(text);
    while (r.next()) pairs.push_back({r.code(), std::string(r.raw())});
    // Set once before the direct conversion and both reads, so all three convert under the same
    // value.
    PlanDrawContext.twipsPerPixelY = 15;
    ConvertedDrawing direct;
    convertInto(direct, text);
    // A floor on the entity count, so that the record-by-record comparison below cannot pass with
    // a fixture that converts to almost nothing.
    ASSERT_GT(direct.count(), 100);
    for (bool binary : {false, true}) {
        SCOPED_TRACE(binary ? "binary" : "text");
        TempDir dir;
        ConvertedRead read;
        // The binary drawing is re-encoded from the very pairs taken from the text, so both reads
        // must give identical records.
        readConverted(read, dir, binary ? binaryDxf(pairs) : text);
        ASSERT_EQ(read.records.No_Entities, direct.count());
        // Entity lists are indexed from 1 to No_Entities.
        for (int i = 1; i <= direct.count(); ++i) {
            const auto& got = read.records.EntityList[size_t(i)];
            EXPECT_EQ(brief(got), brief(direct[i])) << i;
            EXPECT_EQ(got.Text(), direct[i].Text()) << i;
            EXPECT_EQ(got.Colour, direct[i].Colour) << i;
            EXPECT_EQ(got.LayerNo, direct[i].LayerNo) << i;
        }
        EXPECT_EQ(read.lists.Layers.count, direct.layers.count);
        EXPECT_EQ(read.records.No_Arcs, direct.lists.No_Arcs);
        EXPECT_EQ(read.records.No_Inserts, direct.lists.No_Inserts);
    }
}

TEST(DxfEntityConverter, RecordsTakeTheLayersAndColoursOfTheDrawingsTables) {
    // The answer is queued before the read so that the prompt is answered without stopping the
    // test.
    ui().queueAnswer(kvr::ui::vbOK);  // the drawing's custom-object warning
    TempDir dir;
    ConvertedRead read;
    readConverted(read, dir, readBytes(fixture("dxf/blocks_r12.dxf")));
    const Lib_Autocad::LayerTable& layers = read.lists.Layers;
    ASSERT_GE(read.records.No_Entities, 3);
    const auto& insert = read.records.EntityList[1];
    EXPECT_TRUE(insert.IsInsert);
    ASSERT_GT(insert.LayerNo, 0);
    EXPECT_EQ(layers.names[size_t(insert.LayerNo)], "Doors");
    EXPECT_EQ(insert.Colour, layers.colours[size_t(insert.LayerNo)]) << "the table's colour of the layer";
    EXPECT_NE(insert.Colour, 0);
    int survey = 0;
    // Entities with LayerNo 0 are skipped before their layer name is looked up, as the insert
    // above is required to have a layer above 0.
    for (int i = 1; i <= read.records.No_Entities; ++i) {
        const auto& e = read.records.EntityList[size_t(i)];
        if (e.LayerNo > 0 && layers.names[size_t(e.LayerNo)] == "Survey") ++survey;
    }
    EXPECT_EQ(survey, 2) << "the LINE's two ends on the layer the ENTITIES section added";
}
