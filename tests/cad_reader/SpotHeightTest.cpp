// Spot heights from a read drawing (tests/fixtures/cad_reader/
// spot_heights.dxf: numeric and other texts on a shown and a hidden layer,
// block references with numeric and other attributes, a block holding a
// text and a nested block with another, a reference to a missing block):
// the rules as a table of options against the points they give; the two
// layer gates; the arrays afresh, appended and grown; the record members.
#include <gtest/gtest.h>

#include <tuple>

#include "CadEntityDrawing.h"
#include "CadSource.h"
#include "PreviewDWG.h"
#include "ReadBlockEntities.h"
#include "TestSupport.h"

namespace {

using namespace Lib_DWGImport;

// The fixture read with its blocks, every layer shown but "Hidden".
struct SpotDrawing {
    PreviewDWG reader;
    SpotDrawing() {
        CadPreviewLayerTable.reset();
        Lib_CADLayers::CadLayerTable.reset();
        const std::string path = kvr::test::fixture("cad_reader/spot_heights.dxf").string();
        kvr::cad::CadSource source = kvr::cad::CadSource::open(path);
        source.readAll();
        ReadBlockDefinitions(source, *reader.mod_dispBlockDWG, {});
        EXPECT_TRUE(reader.Open_Autocad_File(path));
        for (int32_t i = 1; i <= reader.Number_Of_Layers(); ++i)
            reader.setLayer_Visible(i, reader.Layer_Name(i) != "HIDDEN");
    }
    int32_t layerNo(const std::string& name) const {
        for (int32_t i = 1; i <= const_cast<PreviewDWG&>(reader).Number_Of_Layers(); ++i)
            if (const_cast<PreviewDWG&>(reader).Layer_Name(i) == name) return i;
        return 0;
    }
};

struct Options {
    bool checkLimits = true;
    double minVal = 0, maxVal = 999;
    std::string code = "SH";
    bool blockLimits = true;
    double minBlock = 0, maxBlock = 999;
    std::string blockCode;
};

using Point = std::tuple<std::string, double, double, double>;

std::vector<Point> pointsOf(const CadPointArrays& p) {
    std::vector<Point> out;
    for (int32_t i = 1; i <= p.count; ++i)
        out.emplace_back(p.labels[size_t(i)], p.X[size_t(i)], p.Y[size_t(i)], p.Z[size_t(i)]);
    return out;
}

std::vector<Point> spotHeights(SpotDrawing& d, Options o, CadPointArrays& points,
                               std::optional<BlockTable>& blocks, bool append = false) {
    d.reader.Import_SpotHeight(points, o.checkLimits, append, o.minVal, o.maxVal, o.code, o.blockLimits, o.minBlock,
                               o.maxBlock, o.blockCode, blocks);
    return pointsOf(points);
}

std::vector<Point> spotHeights(SpotDrawing& d, Options o) {
    CadPointArrays points;
    std::optional<BlockTable> blocks;
    return spotHeights(d, o, points, blocks);
}

const Point Text125{"SH", 10, 20.9, 12.5}, MText{"SH", 18, 28, 7.25};
const Point Tree2F{"CAD_TREE_2F/R270.000/S1.000", 100, 200, 45.2};
const Point TreeB2a{"CAD_TREE_B2/S2.000/W2.000", 50, 60, 10}, TreeB2b{"CAD_TREE_B2/S2.000/W2.000", 50, 60, 20};
// The texts of the block SPOTS and of the block INNER it places at (10, 0).
// Texts of height 1 hold their point 0.9 above where they were placed (the
// text converter's vertical justification); a multi-line text does not.
const Point InBlock{"SH", 1, 1.9, 5.5}, InNested{"SH", 12, 2.9, 6.5};

TEST(SpotHeights, OptionsAgainstThePointsTheyGive) {
    const Options base;
    Options noLimits = base;
    noLimits.checkLimits = false;
    Options narrow = base;
    narrow.minVal = 7.25, narrow.maxVal = 7.25, narrow.maxBlock = 15;
    Options reversed = base;
    reversed.minVal = 999, reversed.maxVal = 0, reversed.minBlock = 999, reversed.maxBlock = 0;
    Options blockCode = base;
    blockCode.blockCode = "BLK";
    Options noBlocks = base;
    noBlocks.blockLimits = false;
    const struct {
        const char* name;
        Options options;
        std::vector<Point> expected;
    } cases[] = {
        // 1000, -3.25 beyond the limits; GATE, 12.5m, 1,5, - and 1e400 are no numbers;
        // the hidden layer's 33.3 is not taken; OAK is no number.
        {"limits 0 to 999", base, {Text125, MText, Tree2F, TreeB2a, TreeB2b, InBlock, InNested}},
        // Without limits every numeric text counts, and still no other text.
        {"no limits",
         noLimits,
         {Text125, {"SH", 11, 21.9, 1000}, {"SH", 17, 27.9, -3.25}, MText, Tree2F, TreeB2a, TreeB2b, InBlock, InNested}},
        // Limits hold inclusive at both ends.
        {"narrow limits", narrow, {MText, TreeB2a}},
        {"reversed limits", reversed, {}},
        // A block code: points at the attributes themselves, none for the inserts.
        {"block code",
         blockCode,
         {Text125, MText, {"BLK", 101, 199, 45.2}, {"BLK", 51, 61, 10}, {"BLK", 52, 62, 20}, InBlock, InNested}},
        // Attributes not examined; texts inside blocks still taken.
        {"no block attributes", noBlocks, {Text125, MText, InBlock, InNested}},
    };
    for (const auto& c : cases) {
        SpotDrawing d;
        EXPECT_EQ(spotHeights(d, c.options), c.expected) << c.name;
    }
}

TEST(SpotHeights, AnEmptyCodeBecomesPlInTheCallersVariable) {
    SpotDrawing d;
    CadPointArrays points;
    std::optional<BlockTable> blocks;
    std::string code, blockCode;
    d.reader.Import_SpotHeight(points, true, false, 0, 999, code, false, 0, 999, blockCode, blocks);
    EXPECT_EQ(code, "PL");
    EXPECT_EQ(blockCode, "");
    ASSERT_EQ(points.count, 4);
    for (int32_t i = 1; i <= points.count; ++i) EXPECT_EQ(points.labels[size_t(i)], "PL");
}

TEST(SpotHeights, TheTwoLayerGatesStayApart) {
    // Off in the preview's layer table: nothing from that layer at all.
    {
        SpotDrawing d;
        d.reader.setLayer_Visible(d.layerNo("LEVELS"), false);
        EXPECT_EQ(spotHeights(d, {}), (std::vector<Point>{Tree2F, TreeB2a, TreeB2b, InBlock, InNested}));
    }
    // On in the preview's layer table but hidden in the reader's flags: the
    // insert points need the flag, attribute points with a code do not.
    {
        SpotDrawing d;
        LayerVisibleFlags[size_t(d.layerNo("BLOCKS"))] = false;
        EXPECT_EQ(spotHeights(d, {}), (std::vector<Point>{Text125, MText, InBlock, InNested}));
        Options coded;
        coded.blockCode = "BLK";
        EXPECT_EQ(spotHeights(d, coded).size(), 7u);
    }
}

TEST(SpotHeights, InsertPointsCollectTheirBlocks) {
    SpotDrawing d;
    CadPointArrays points;
    std::optional<BlockTable> blocks;
    spotHeights(d, {}, points, blocks);
    ASSERT_TRUE(blocks.has_value());
    ASSERT_EQ(blocks->size(), 1u);
    EXPECT_EQ(blocks->items()[0].first, "TREE");
    EXPECT_EQ(blocks->items()[0].second.Entities.size(), d.reader.mod_dispBlockDWG->find("TREE")->Entities.size());
    // With a block code no insert point is made, and no block collected.
    std::optional<BlockTable> none;
    Options coded;
    coded.blockCode = "BLK";
    spotHeights(d, coded, points, none);
    EXPECT_FALSE(none.has_value());
}

TEST(SpotHeights, AnInsertOfAMissingBlockGivesItsPointAndNoBlock) {
    SpotDrawing d;
    Mod_DWG insert = *d.reader.Collect->find("2F");
    insert.setP_Block("NOWHERE");
    insert.setHandle("2G");
    d.reader.Collect->addFirst("2G", std::move(insert));
    CadPointArrays points;
    std::optional<BlockTable> blocks;
    const std::vector<Point> got = spotHeights(d, {}, points, blocks);
    ASSERT_EQ(got.size(), 8u);
    EXPECT_EQ(got.back(), (Point{"CAD_NOWHERE_2G/R270.000/S1.000", 100, 200, 45.2}));
    ASSERT_TRUE(blocks.has_value());
    EXPECT_EQ(blocks->size(), 1u);  // TREE only
}

TEST(SpotHeights, ArraysStartAfreshAppendAndGrow) {
    SpotDrawing d;
    CadPointArrays points;
    std::optional<BlockTable> blocks;
    points.labels.assign(5000, "old");
    points.X.assign(5000, 1), points.Y.assign(5000, 1), points.Z.assign(5000, 1);
    points.count = 4999;
    const std::vector<Point> first = spotHeights(d, {}, points, blocks);
    ASSERT_EQ(first.size(), 7u);
    // Afresh: indexes 0 to 1000, slot 0 empty.
    EXPECT_EQ(points.labels.size(), 1001u);
    EXPECT_EQ(points.X.size(), 1001u);
    EXPECT_EQ(points.labels[0], "");
    EXPECT_EQ(points.labels[8], "");
    // Appended: the earlier points kept, the new ones numbered after them.
    const std::vector<Point> both = spotHeights(d, {}, points, blocks, true);
    ASSERT_EQ(both.size(), 14u);
    EXPECT_TRUE(std::equal(first.begin(), first.end(), both.begin()));
    EXPECT_TRUE(std::equal(first.begin(), first.end(), both.begin() + 7));
    // Full arrays: a text point grows all four to count + 1000, an insert point to count + 100.
    CadPointArrays full;
    full.labels.assign(3, ""), full.X.assign(3, 0), full.Y.assign(3, 0), full.Z.assign(3, 0);
    full.count = 2;
    Options textsOnly;
    textsOnly.blockLimits = false;
    spotHeights(d, textsOnly, full, blocks, true);
    EXPECT_EQ(full.count, 6);
    EXPECT_EQ(full.upperBound(), 1003);
    CadPointArrays tight;
    tight.labels.assign(3, ""), tight.X.assign(3, 0), tight.Y.assign(3, 0), tight.Z.assign(3, 0);
    tight.count = 2;
    SpotDrawing inserts;
    inserts.reader.setLayer_Visible(inserts.layerNo("LEVELS"), false);
    Options insertsOnly;
    insertsOnly.checkLimits = true;
    inserts.reader.mod_dispBlockDWG->find("SPOTS")->tearDown();
    spotHeights(inserts, insertsOnly, tight, blocks, true);
    EXPECT_EQ(tight.count, 5);
    EXPECT_EQ(tight.upperBound(), 103);
    for (const auto* v : {&tight.X, &tight.Y, &tight.Z}) EXPECT_EQ(v->size(), tight.labels.size());
}

TEST(SpotHeights, TheRecordMembers) {
    PreviewDWG fresh;
    EXPECT_FALSE(fresh.IsLoaded());
    EXPECT_EQ(fresh.DoesItExists("A0"), nullptr);
    const auto empty = fresh.Return_Layer_Records();
    ASSERT_EQ(empty.size(), 1u);
    EXPECT_EQ(empty[0].Name, "");

    SpotDrawing d;
    EXPECT_TRUE(d.reader.IsLoaded());
    ASSERT_NE(d.reader.DoesItExists("A0"), nullptr);
    EXPECT_EQ(d.reader.DoesItExists("A0"), d.reader.Collect->find("A0"));
    EXPECT_EQ(d.reader.DoesItExists("a0"), nullptr);  // handles compare exactly
    EXPECT_EQ(d.reader.DoesItExists(""), nullptr);
    std::vector<Lib_CADLayers::CadLayerRecord> copy = d.reader.Return_Layer_Records();
    ASSERT_EQ(int32_t(copy.size()), d.reader.Number_Of_Layers() + 1);
    EXPECT_EQ(copy[1].Name, d.reader.Layer_Name(1));
    copy[1].Name = "CHANGED";
    EXPECT_NE(d.reader.Layer_Name(1), "CHANGED");
    d.reader.tearDown();
    EXPECT_FALSE(d.reader.IsLoaded());
    EXPECT_EQ(d.reader.DoesItExists("A0"), nullptr);
    // After the end the converters take nothing and leave fresh arrays.
    CadPointArrays points;
    std::optional<BlockTable> blocks;
    EXPECT_TRUE(spotHeights(d, {}, points, blocks).empty());
    EXPECT_EQ(points.labels.size(), 1001u);
}

TEST(SpotHeights, TheSwitchesOfEveryRecordAreSet) {
    SpotDrawing d;
    d.reader.FeatureCADlabels = true;
    for (const auto& [k, r] : d.reader.Collect->items()) {
        const_cast<Mod_DWG&>(r).Import_levels_as_Minus_Nine_Nine_Nine = true;
        const_cast<Mod_DWG&>(r).ImportFeatureLabel = 0;
    }
    spotHeights(d, {});
    for (const auto& [k, r] : d.reader.Collect->items()) {
        EXPECT_FALSE(r.Import_levels_as_Minus_Nine_Nine_Nine) << k;
        EXPECT_EQ(r.ImportFeatureLabel, 1) << k;
    }
}

}  // namespace
