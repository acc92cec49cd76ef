// The legend kinds made from data the caller holds: isopach colours,
// surfaces, volumes and centroids, the job's area and volume tables and the
// list of features found.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "DialogState.h"
#include "FeatureDefs.h"
#include "LegendTestSupport.h"
#include "RtNumber.h"

using namespace kvr::legends::test;

namespace {

// Joins each row's cell texts for rows 1 to rowCount, so a table holding only its header row gives
// one string and a table with no rows gives none.
std::vector<std::string> allRows(const KVRTable& t) {
    std::vector<std::string> rows;
    for (int r = 1; r <= t.rowCount(); ++r) rows.push_back(rowTexts(t, r));
    return rows;
}

// Column widths in column order; the side box's width is not among them and is checked on its own.
std::vector<double> widths(const KVRTable& t) {
    std::vector<double> out;
    for (int c = 1; c <= t.columnCount(); ++c) out.push_back(t.columnWidth(c));
    return out;
}

}  // namespace

TEST(LegendKinds, IsopachRampAndBands) {
    WorldPicture w;
    {
        KVRLegend legend;
        // The arguments run picture, top, left, width, height. With true, the four cut and fill
        // colours make a ramp and the band arrays are left empty.
        legend.createIsopachLegend(w.pic, 28, 2, 20, 8, 0x0000C0, 0x00C0C0, 0xC00000, 0xC000C0, true, {}, {}, {}, 0);
        const KVRTable& t = *legend.table();
        EXPECT_EQ(legend.LegendType(), 1);
        EXPECT_EQ(t.rowCount(), 4);
        EXPECT_DOUBLE_EQ(t.sideBoxWidth(), 2);
        EXPECT_EQ(widths(t), std::vector<double>{16});
        EXPECT_DOUBLE_EQ(legend.Width(), 20);
        EXPECT_EQ(allRows(t), (std::vector<std::string>{"Maximum Fill", "Minimum Fill", "Minimum Cut", "Maximum Cut"}));
        std::vector<int> positions;
        for (const auto& c : t.cellTexts()) positions.push_back(c.textPos);
        // One text position per label, alternating -1 and 1 down the four rows in the order the
        // cells were added.
        EXPECT_EQ(positions, (std::vector<int>{-1, 1, -1, 1}));
        EXPECT_EQ(t.StartCutCol(), 0x0000C0);
        EXPECT_EQ(t.endCutCol(), 0x00C0C0);
        EXPECT_EQ(t.StartFillCol(), 0xC00000);
        EXPECT_EQ(t.EndFillCol(), 0xC000C0);
        // The ramps are painted: colours other than the grid's and the back colour's.
        const QImage img = w.pic.image();
        // Counts white and black pixels; more than 50 pixels of other colours must remain, so
        // something besides grid and background was painted.
        EXPECT_LT(kvr::plan::test::countColour(img, 0xFFFFFF) + kvr::plan::test::countColour(img, 0),
                  img.width() * img.height() - 50);
        legend.removeMe(w.pic);
        EXPECT_TRUE(w.blank());
    }
    {
        KVRLegend legend;
        // Element 0 of each band array is skipped and the last argument is the last index, so
        // bands 1 and 2 make two rows. At three decimals -0.0004 prints as 0.000 and 1.2345 as
        // 1.235.
        legend.createIsopachLegend(w.pic, 28, 2, 20, 8, 0, 0, 0, 0, false, {0, -0.0004, 1.2345}, {0, 1.2345, 2},
                                   {0, 0x0000FF, 0x00FF00}, 2);
        const KVRTable& t = *legend.table();
        EXPECT_EQ(t.rowCount(), 3);
        EXPECT_EQ(t.sideBoxWidth(), 0);
        // With no side box, the three columns of 8, 8 and 4 share the whole width of 20.
        EXPECT_EQ(widths(t), (std::vector<double>{8, 8, 4}));
        EXPECT_EQ(allRows(t), (std::vector<std::string>{"Start|End|Colour", "0.000|1.235|<none>",
                                                         "1.235|2.000|<none>"}));
        // The Colour column holds no text. Each band's colour is a back colour of column 3
        // instead, with band 2 on row 3 and hatch 0.
        ASSERT_EQ(t.cellBackColours().size(), 2u);
        EXPECT_EQ(t.cellBackColours()[1].row, 3);
        EXPECT_EQ(t.cellBackColours()[1].column, 3);
        EXPECT_EQ(t.cellBackColours()[1].colour, 0x00FF00);
        EXPECT_EQ(t.cellBackColours()[1].hatch, 0);
        legend.removeMe(w.pic);
        // No bands: the header row alone.
        legend.createIsopachLegend(w.pic, 28, 2, 20, 8, 0, 0, 0, 0, false, {}, {}, {}, 0);
        EXPECT_EQ(legend.table()->rowCount(), 1);
        // Without bands, no cell gets a back colour.
        EXPECT_TRUE(legend.table()->cellBackColours().empty());
        legend.removeMe(w.pic);
        EXPECT_TRUE(w.blank());
    }
}

TEST(LegendKinds, SurfacesAndCentroids) {
    WorldPicture w;
    KVRLegend surfaces;
    // The last argument is the last index of zero-based arrays, so 1 covers Ground and Rock, each
    // taking the colour, hatch and depth at its own index.
    surfaces.createSurfacesLegend(w.pic, 28, 2, 10, 6, {"Ground", "Rock"}, {}, {0x0000FF, 0x00FF00}, {-1, 3},
                                  {0.25, -1.0006}, 1);
    const KVRTable& s = *surfaces.table();
    EXPECT_EQ(s.rowCount(), 3);
    EXPECT_EQ(widths(s), (std::vector<double>{2, 3, 5}));
    // Depths print at three decimals, so -1.0006 becomes -1.001. The Colour column stays textless
    // because each layer's colour is a cell back colour.
    EXPECT_EQ(allRows(s), (std::vector<std::string>{"Colour|Depth|Layer Name", "<none>|0.250|Ground",
                                                     "<none>|-1.001|Rock"}));
    ASSERT_EQ(s.cellBackColours().size(), 2u);
    EXPECT_EQ(s.cellBackColours()[1].colour, 0x00FF00);
    EXPECT_EQ(s.cellBackColours()[1].hatch, 3);
    EXPECT_EQ(s.cellBackColours()[0].hatch, -1);
    EXPECT_EQ(surfaces.legendLayerNames(), (std::vector<std::string>{"Ground", "Rock"}));
    KVRLegend one;
    // A last index of 0 gives one layer row under the header.
    one.createSurfacesLegend(w.pic, 28, 2, 10, 6, {"Only"}, {}, {0}, {0}, {0}, 0);
    EXPECT_EQ(one.table()->rowCount(), 2);
    // An array shorter than the layers asked for is an error to the caller.
    KVRLegend shortArrays;
    EXPECT_EQ(kvr::test::errorNumberOf(
                  [&] { shortArrays.createSurfacesLegend(w.pic, 28, 2, 10, 6, {"A"}, {}, {0}, {0}, {0}, 1); }),
              9);

    surfaces.removeMe(w.pic);
    one.removeMe(w.pic);
    EXPECT_TRUE(w.blank());

    KVRLegend centroids;
    // Index 0 of the name and number arrays is skipped and 2 is the last index. The Total row
    // shows the two last arguments as its X and Y, and its volume is 12.5 + -2.25 = 10.25.
    centroids.CreateCentroidLegend(w.pic, 28, 2, 20, 6, {"", "Cut", "Fill"}, 2, {0, 12.5, -2.25}, {0, 1000.125, 3},
                                   {0, 5000, 4}, 600.5, 7000);
    const KVRTable& c = *centroids.table();
    EXPECT_EQ(widths(c), (std::vector<double>{5, 5, 5, 5}));
    EXPECT_EQ(allRows(c), (std::vector<std::string>{"Surface|Volume|Centroid X|Centroid Y", "Cut|12.5|1000.125|5000",
                                                     "Fill|-2.25|3|4", "Total|10.25|600.5|7000"}));
    // Centroid numbers follow the global NumberFormat. Before this line they print as given (12.5,
    // 1000.125); after it they print with two decimals, for every later legend.
    kvr::NumberFormat = "0.00";
    KVRLegend none;
    // With no surfaces there is only the header and the Total row: volume 0 and the given centroid
    // 1, 2.
    none.CreateCentroidLegend(w.pic, 28, 2, 20, 6, {}, 0, {}, {}, {}, 1, 2);
    EXPECT_EQ(allRows(*none.table()),
              (std::vector<std::string>{"Surface|Volume|Centroid X|Centroid Y", "Total|0.00|1.00|2.00"}));
    EXPECT_TRUE(w.blank());  // centroid legends are drawn by DrawMe only
}

TEST(LegendKinds, FeatureListsShowPointsStandardShapesAndLines) {
    WorldPicture w;
    // Feature definitions are global vectors indexed by feature number; only point entry 5 and
    // line entry 2 are filled.
    FeatFile::PointFeatureDefs.assign(6, FeatFile::PointFeatureDef{});
    FeatFile::PointFeatureDefs[5].Code = "PT5";
    FeatFile::PointFeatureDefs[5].LayerNo = 2;
    FeatFile::LineFeatureDefs.assign(3, FeatFile::LineFeatureDef{});
    FeatFile::LineFeatureDefs[2].Code = "  LN2";
    FeatFile::LineFeatureDefs[2].LayerNo = 1;
    // Standard shape -1 shows layer L3 (element 0) and -2 shows L1 (element 1), while -4, -5 and
    // -6 show L0.
    FeatFile::StandardSymbolLayerNos = {3, 1, 0};
    const std::vector<std::string> layers = {"L0", "L1", "L2", "L3"};
    struct Case {
        std::vector<int16_t> points, lines;
        int16_t typeOption;
        int kind;
        std::vector<std::string> rows;
    };
    // Point codes come back padded with spaces to 32 characters, while the line code "  LN2" comes
    // back without its leading blanks.
    const std::string pt5 = "PT5" + std::string(29, ' ');
    const std::vector<Case> cases = {
        {{0, 5, -3, -1}, {0}, 1, 12, {"Feature|Code|Layer", "<none>|" + pt5 + "|L2", "<none>|REC|L3"}},
        {{0, -2, -4, -5, -6, 0, -7}, {0, 2, 0}, 0, 4,
         {"Feature|Code|Layer", "<none>|SQR|L1", "<none>|CIRCLE|L0", "<none>|REL REC|L0", "<none>|REL SQR|L0",
          "<none>|LN2|L1", "<none>|<none>|<none>"}},
    };
    for (const Case& c : cases) {
        KVRLegend legend;
        // Counts are passed as last indices, one less than the array sizes, since element 0 is
        // skipped. Point entries 0, -3 and -7 add no row, but a line entry of 0 adds a row with no
        // text. Type option 1 gives kind 12 and 0 gives kind 4.
        legend.createFeatureList(w.pic, 28, 2, 20, 10, layers, c.points, int16_t(c.points.size() - 1), c.lines,
                                 int16_t(c.lines.size() - 1), 9, c.typeOption);
        const KVRTable& t = *legend.table();
        EXPECT_EQ(legend.LegendType(), c.kind);
        EXPECT_EQ(legend.Feature_DisplayOption(), 9);
        EXPECT_EQ(legend.Feature_TypeOption(), c.typeOption);
        EXPECT_EQ(widths(t), (std::vector<double>{8, 3, 9}));
        EXPECT_EQ(allRows(t), c.rows);
        legend.removeMe(w.pic);
    }
    // The symbols: point features as kind 1, line features as kind 2, row by row.
    KVRLegend legend;
    legend.createFeatureList(w.pic, 28, 2, 20, 10, layers, {0, 5, -3, -1}, 3, {0, 2, 0}, 2, 0, 0);
    std::vector<std::string> symbols;
    // Each symbol is written as row:kind:index. -1 keeps its negative index, and line entry 0 gets
    // a symbol on row 5 although its row has no text.
    for (const auto& f : legend.table()->cellFeatures())
        symbols.push_back(kvr::rt::CStr(f.row) + ":" + kvr::rt::CStr(f.kind) + ":" + kvr::rt::CStr(f.index));
    EXPECT_EQ(symbols, (std::vector<std::string>{"2:1:5", "3:1:-1", "4:2:2", "5:2:0"}));
    legend.removeMe(w.pic);
    EXPECT_TRUE(w.blank());
    // A layer number with no name is an error to the caller.
    FeatFile::PointFeatureDefs[5].LayerNo = 9;
    KVRLegend bad;
    EXPECT_EQ(kvr::test::errorNumberOf(
                  [&] { bad.createFeatureList(w.pic, 28, 2, 20, 10, layers, {0, 5}, 1, {0}, 0, 0, 0); }),
              9);
}

TEST(LegendKinds, AreaAndVolumeTablesFromTheJobsLegendSettings) {
    WorldPicture w;
    LegendFolders folders;
    // The title line "Cut and Fill Volumes,\tsecond" shows only the part before its comma. Area
    // B's fourth field has no column among the three to show in.
    folders.jobFile("Legends.ini",
                    "[Volume]\r\nCut and Fill Volumes,\tsecond\r\nItem,Cut,Fill\r\nArea A,10.5,3\r\n"
                    "Area B,1,2,extra\r\n[Area]\r\nSite Area\r\n[Empty]\r\n");
    struct Case {
        bool isVolume, addHeader, recalc;
        int kind;
        double top, height;
        std::vector<std::string> rows;
    };
    // 4 volume lines with Recalc: h = 10 / 5.
    const std::vector<Case> cases = {
        {true, true, true, 10, 28, 2, {"Cut and Fill Volumes"}},
        {true, false, true, 6, 26, 8, {"Item|Cut|Fill", "Area A|10.5|3", "Area B|1|2"}},
        {true, true, false, 10, 28, 10, {"Cut and Fill Volumes"}},
        {true, false, false, 6, 28, 10, {"Item|Cut|Fill", "Area A|10.5|3", "Area B|1|2"}},
        {false, true, false, 11, 28, 10, {"Site Area"}},
        {false, false, true, 7, 23, 5, {}},  // one line: no column names, no rows
    };
    // With Recalc the line share is h = height / (lines + 1). Four volume lines give 10 / 5 = 2:
    // the title alone keeps top 28 and height 2, while the table moves down by h and loses h (top
    // 26, height 8). The one area line gives h = 5, so top 23 and height 5.
    for (const Case& c : cases) {
        // Kinds repeat across cases, so the Recalc flag is added to tell them apart.
        SCOPED_TRACE(testing::Message() << c.kind << (c.recalc ? " recalc" : ""));
        KVRLegend legend;
        // addHeader chooses the title line alone (kinds 10 and 11) or the column names and rows
        // (kinds 6 and 7); isVolume chooses between the two sections.
        legend.create_AreaVolumeLegend(w.pic, 28, 2, 18, 10, c.isVolume, c.addHeader, c.recalc);
        const KVRTable& t = *legend.table();
        EXPECT_EQ(legend.LegendType(), c.kind);
        EXPECT_DOUBLE_EQ(legend.Top(), c.top);
        EXPECT_DOUBLE_EQ(legend.Height(), c.height);
        EXPECT_EQ(allRows(t), c.rows);
        if (c.kind == 6) EXPECT_EQ(widths(t), (std::vector<double>{6, 6, 6}));
        // The table's height of 10 × 4 / 5 = 8 is shared by its three rows.
        if (c.kind == 6 && c.recalc) EXPECT_DOUBLE_EQ(t.rowHeight(), (10.0 * 4 / 5) / 3);
        legend.removeMe(w.pic);
        EXPECT_TRUE(w.blank());
    }
    // A missing section, or a missing file, returns at once and changes nothing.
    KVRLegend legend;
    folders.jobFile("Legends.ini", "[Volume]\r\n; only a comment\r\n[Area]\r\n");
    // A section holding only a comment line takes the missing-section path, and so does the empty
    // [Area] section.
    legend.create_AreaVolumeLegend(w.pic, 28, 2, 18, 10, true, true, true);
    legend.create_AreaVolumeLegend(w.pic, 28, 2, 18, 10, false, false, false);
    std::filesystem::remove(folders.job / "Legends.ini");
    legend.create_AreaVolumeLegend(w.pic, 28, 2, 18, 10, true, false, true);
    EXPECT_EQ(legend.table(), nullptr);
    EXPECT_FALSE(legend.isDrawn());
    EXPECT_TRUE(w.blank());
    // A title without a trailing comma is shown whole; the lines come back as
    // the section holds them, equals sign included.
    folders.jobFile("Legends.ini", "[Area]\r\nTitle, with comma inside\r\nName=Value,B\r\nx=1,2\r\n");
    legend.create_AreaVolumeLegend(w.pic, 28, 2, 18, 10, false, true, false);
    EXPECT_EQ(allRows(*legend.table()), std::vector<std::string>{"Title, with comma inside"});
    legend.create_AreaVolumeLegend(w.pic, 28, 2, 18, 10, false, false, false);
    // Without the header, the title line stays out and the two other lines split at their commas.
    EXPECT_EQ(allRows(*legend.table()), (std::vector<std::string>{"Name=Value|B", "x=1|2"}));
}
