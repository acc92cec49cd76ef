/*
 * Tests that ReadDosFeaturesFile turns a DOS features file into point and line definition tables,
 * with layer names taken from deffeats.ini in the program folder and extra values from a matching
 * attribute file. The file holds a count and its rows, then a second count and its break-line
 * rows. The fixture points kvr::ProgramFolder at a temporary folder and writes deffeats.ini before
 * each test, and read() passes the fixture's tables and counters by reference. The cases cover
 * sorting, growth of the layer list, attribute file names, a missing file, and errors whose answer
 * decides what is kept.
 */
#include <gtest/gtest.h>

#include "DosFeaturesFile.h"
#include "Interaction.h"
#include "ProgramSettings.h"
#include "TestSupport.h"

using namespace FeatFile;
using kvr::test::TempDir;
using kvr::test::writeBytes;

namespace {

// Five definition rows, then two break-line rows. Per the checks below, TP and HEDGE become
// points, while KERB and both break rows become lines. WALL and the first #CONTOUR row are not
// stored as definitions, yet the Walls layer still appears.
const std::string HandMadeDos =
    "5\r\n"
    "\"TP\",1,14,\".TELEPOLE\",-1\r\n"
    "KERB,2,12,-KERB\r\n"
    "#CONTOUR,2,6,SOLID,-1\r\n"
    "WALL,1,7,SOLID\r\n"
    "\"HEDGE\",1,2,\".HEDGE\",#TRUE#\r\n"
    "2\r\n"
    "\"BRK\",\"conleft\",-1\r\n"
    "#CONTOUR,,-1\r\n";

// Fields map in order. For KERB they give colour 65535, layer 2, annotation 1, text size 0.5, text
// offsets 0.1 and 0.2, sizes 1 and 2, and smoothing 3. For BRK the last three give sizes 7 and 8
// and smoothing 2.
const std::string HandMadeMor =
    "[POINTS]\r\nTP=0,5\r\nHEDGE=255,,3\r\n"
    "[LINES]\r\nKERB=65535,2,1,0.5,0.1,0.2,1,2,3\r\n"
    "[BRKLINES]\r\nBRK=0,0,0,7,8,2\r\n";

class DosFeaturesFileTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The reader looks for deffeats.ini under this folder.
        kvr::ProgramFolder = dir.str() + "/";
        // Codes map to layer names under [defaults]. Layers are numbered as they are first met, so
        // the first test sees Poles at 1 through Contours at 6.
        writeBytes(dir / "deffeats.ini", "[defaults]\r\nTP=Poles\r\nKERB=Kerbs\r\nWALL=Walls\r\nHEDGE=Vegetation\r\n"
                                         "BRK=Breaks\r\n#CONTOUR=Contours\r\n");
    }
    void read(const std::string& file) {
        ReadDosFeaturesFile(file, points, pointCount, lines, lineCount, layers, layerCount);
    }
    TempDir dir;
    PointFeatureDefTable points = PointFeatureDefTable(101);
    LineFeatureDefTable lines = LineFeatureDefTable(101);
    // The counts start at 7, not 0, so the missing-file test shows that the reader resets them.
    int pointCount = 7, lineCount = 7;
    // This list holds only layers 0 to 10, which TheLayerListGrowsFromItsFirstSize overflows.
    FeatureLayerList layers = FeatureLayerList(11);
    int layerCount = 0;
};

TEST_F(DosFeaturesFileTest, HandMadeFileWithItsAttributeFile) {
    writeBytes(dir / "FEATURES.DAT", HandMadeDos);
    writeBytes(dir / "FEATURES.MOR", HandMadeMor);
    read((dir / "FEATURES.DAT").string());
    ASSERT_EQ(pointCount, 2);
    ASSERT_EQ(lineCount, 3);
    EXPECT_EQ(layerCount, 6);
    EXPECT_EQ(std::vector<std::string>(layers.begin() + 1, layers.begin() + 7),
              (std::vector<std::string>{"Poles", "Kerbs", "Walls", "Vegetation", "Breaks", "Contours"}));

    const PointFeatureDef& tp = points[1];
    EXPECT_EQ(tp.Code.value(), "TP");
    EXPECT_EQ(tp.CodeReference.value(), ".TELEPOLE");
    EXPECT_EQ(tp.Pen, 1);
    EXPECT_EQ(tp.Colour, 0x00FFFF);  // standard colour 14; the attribute colour 0 is not applied
    EXPECT_TRUE(tp.Use);
    EXPECT_EQ(tp.LayerNo, 5);  // from the attribute file
    EXPECT_EQ(tp.HashCount, 0);

    const PointFeatureDef& hedge = points[2];
    EXPECT_EQ(hedge.Colour, 255);
    EXPECT_EQ(hedge.LayerNo, 0);  // an empty attribute field applies as 0
    EXPECT_EQ(hedge.DefAnnotation, 3);
    EXPECT_FALSE(hedge.Use);  // "#TRUE#" has no leading number

    const LineFeatureDef& kerb = lines[1];
    EXPECT_EQ(kerb.LineStyle.value(), "-KERB");
    EXPECT_EQ(kerb.Colour, 65535);
    EXPECT_EQ(kerb.LayerNo, 2);
    EXPECT_EQ(kerb.DefAnnotation, 1);
    EXPECT_FLOAT_EQ(kerb.TextSize, 0.5f);
    EXPECT_FLOAT_EQ(kerb.TextX, 0.1f);
    EXPECT_FLOAT_EQ(kerb.TextY, 0.2f);
    EXPECT_FLOAT_EQ(kerb.SizeX, 1.0f);
    EXPECT_FLOAT_EQ(kerb.SizeY, 2.0f);
    EXPECT_EQ(kerb.Smoothing, 3);
    EXPECT_EQ(kerb.Pen, 2);
    EXPECT_FALSE(kerb.Use);
    EXPECT_EQ(kerb.BreakKind, 0);

    const LineFeatureDef& brk = lines[2];
    EXPECT_EQ(brk.Code.value(), "BRK");
    EXPECT_EQ(brk.LineStyle.value(), "-SOLID");
    EXPECT_EQ(brk.BreakKind, 2);
    EXPECT_TRUE(brk.Use);
    EXPECT_EQ(brk.LayerNo, 0);
    EXPECT_FLOAT_EQ(brk.SizeX, 7.0f);
    EXPECT_FLOAT_EQ(brk.SizeY, 8.0f);
    EXPECT_EQ(brk.Smoothing, 2);

    EXPECT_EQ(lines[3].Code.value(), "#CONTOUR");  // skipped among definitions only
    EXPECT_EQ(lines[3].BreakKind, 1);
    // LayerNo indexes the layer list directly.
    EXPECT_EQ(layers[static_cast<size_t>(lines[3].LayerNo)], "Contours");
    EXPECT_TRUE(kvr::test::ui().shown().empty());
}

TEST_F(DosFeaturesFileTest, SortedWhenTheSwitchIsSet) {
    // Rows styled '.A' are points and '-L' a line. The break row A,CONRIGHT becomes line A with
    // BreakKind 3. When sorted, the points come out B then Z, and the lines A then M.
    writeBytes(dir / "f.dat", "3\r\nZ,1,1,.A\r\nB,1,1,.A\r\nM,1,1,-L\r\n1\r\nA,CONRIGHT\r\n");
    FeatureDefsSorted = true;
    read((dir / "f.dat").string());
    EXPECT_EQ(points[1].Code.value(), "B");
    EXPECT_EQ(points[2].Code.value(), "Z");
    EXPECT_EQ(lines[1].Code.value(), "A");
    EXPECT_EQ(lines[1].BreakKind, 3);
    EXPECT_EQ(lines[2].Code.value(), "M");
}

TEST_F(DosFeaturesFileTest, TheLayerListGrowsFromItsFirstSize) {
    // The program folder is moved to a subfolder, so only the eleven-code deffeats.ini written
    // below is read (C1 to C11 map to L1 to L11).
    kvr::ProgramFolder = (dir / "none").string() + "/";
    std::string text = "11\r\n";
    std::string deffeats = "[defaults]\r\n";
    for (int i = 1; i <= 11; ++i) {
        text += "C" + std::to_string(i) + ",1,1,.S\r\n";
        deffeats += "C" + std::to_string(i) + "=L" + std::to_string(i) + "\r\n";
    }
    std::filesystem::create_directories(dir / "none");
    writeBytes(dir / "none" / "deffeats.ini", deffeats);
    // The trailing "0" announces no break rows.
    writeBytes(dir / "f.dat", text + "0\r\n");
    read((dir / "f.dat").string());
    EXPECT_EQ(pointCount, 11);
    EXPECT_EQ(layerCount, 11);
    // Eleven layers need entries 0 to 11, one more than the first size of 11; after growth the
    // list has 21 entries.
    EXPECT_EQ(layers.size(), 21u);  // entries 0 to 20
    EXPECT_EQ(layers[11], "L11");
}

TEST_F(DosFeaturesFileTest, AttributeFileNames) {
    // Everything from the last dot in the whole path is dropped, even a dot in a folder name, and
    // ".MOR" is appended. A path with no dot only gains the suffix.
    EXPECT_EQ(dosAttributeFile("C:\\JOB.1\\FEATURES"), "C:\\JOB.MOR");
    EXPECT_EQ(dosAttributeFile("/job/Coord/FEATURES.DAT"), "/job/Coord/FEATURES.MOR");
    EXPECT_EQ(dosAttributeFile("/job/Coord/FEATURES"), "/job/Coord/FEATURES.MOR");
}

TEST_F(DosFeaturesFileTest, MissingFileReadsNothingAndChangesNoLayer) {
    // With no file there is no message, and all three counts end at zero.
    read((dir / "none.dat").string());
    EXPECT_EQ(pointCount, 0);
    EXPECT_EQ(lineCount, 0);
    EXPECT_EQ(layerCount, 0);
    EXPECT_TRUE(kvr::test::ui().shown().empty());
}

TEST_F(DosFeaturesFileTest, BadInputIsReportedNamingTheFileAndKeepsWhatWasRead) {
    struct Case {
        const char* name;
        const char* text;
        int answer;
        int points, lines;
        const char* where;
    };
    const Case cases[] = {
        {"colour index out of range, leave", "3\r\nA,1,1,.S\r\nB,1,16,.S\r\nC,1,1,.S\r\n0\r\n", kvr::ui::vbAbort, 1, 0,
         "line 3"},
        {"colour index out of range, go on", "3\r\nA,1,1,.S\r\nB,1,16,.S\r\nC,1,1,.S\r\n0\r\n", kvr::ui::vbIgnore, 2, 0,
         "line 3"},
        {"fewer lines than announced", "1\r\nA,1,1,.S\r\n3\r\nX,\r\n", kvr::ui::vbAbort, 1, 1, "line 5"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case clears earlier messages and queues the one answer that the message box
        // returns.
        kvr::test::ui().reset();
        kvr::test::ui().queueAnswer(c.answer);
        writeBytes(dir / "bad.dat", c.text);
        read((dir / "bad.dat").string());
        ASSERT_EQ(kvr::test::ui().shown().size(), 1u);
        EXPECT_EQ(kvr::test::ui().shown()[0].title, "Error in Reading DOS Features");
        // The message names the file in quotes, followed by ", line N".
        EXPECT_NE(kvr::test::ui().shown()[0].text.find((dir / "bad.dat").string() + "\", " + c.where),
                  std::string::npos)
            << kvr::test::ui().shown()[0].text;
        EXPECT_EQ(pointCount, c.points);
        EXPECT_EQ(lineCount, c.lines);
    }
}

}  // namespace
