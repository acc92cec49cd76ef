// Reading and writing a model's presentation file.
#include <gtest/gtest.h>

#include <filesystem>

#include "Interaction.h"
#include "Lib_CADLayers.h"
#include "PresentCadFiles.h"
#include "PRESENT.h"
#include "PresentationLine.h"
#include "ProgramSettings.h"
#include "RenderSettings.h"
#include "TestSupport.h"

namespace fs = std::filesystem;
using namespace PRESENT;

namespace {

// Joins n copies of s; n of zero or less gives an empty string. The zoom case uses it to build
// nine identical "B,1,2,3,4" lines after "A".
std::string repeated(const std::string& s, int n) {
    std::string out;
    for (int i = 0; i < n; ++i) out += s;
    return out;
}

// The outcome of one text read: the data it filled and what ReadPresentationText returned.
struct Read {
    PresentationData data;
    bool result = false;
};
Read readText(const std::string& text) {
    Read r;
    r.result = ReadPresentationText(text, "test.prs", r.data);
    return r;
}

// Everything one read leaves: the data and the program-wide CAD values.
struct State {
    PresentationData data;
    // Copies of CadLineFile, CadPointFile and CadBackgroundFile taken just after the read, so a
    // later read that sets them again can be compared with this one.
    std::string line, point, background;
    std::optional<Lib_CADLayers::LayerTable> layers;
    // The defaulted comparison checks every member, so two states match only when the data, the
    // three file names and the layer table all do.
    bool operator==(const State&) const = default;
};
// The read is checked with EXPECT, not ASSERT, so a failed read still returns a state to compare.
// The globals must be copied here, before any later read or assignment replaces them.
State readFile(const fs::path& file) {
    State s;
    EXPECT_TRUE(ReadPresentationFile(file.string(), s.data));
    s.line = CadLineFile;
    s.point = CadPointFile;
    s.background = CadBackgroundFile;
    s.layers = s.data.layers;
    return s;
}

// splitLine trims blanks outside quotes and keeps empty fields. A doubled quote inside a quoted
// field gives one quote, and an unclosed quote is plain text split at its commas. A NUL byte ends
// the line, and an empty line gives no fields.
TEST(PresentationLine, SplitsAtCommasKeepingEmptyFieldsAndQuotedTexts) {
    const struct {
        std::string line;
        std::vector<std::string> fields;
    } cases[] = {
        {"", {}},
        {"  a , b ,,c ", {"a", "b", "", "c"}},
        {"a,", {"a", ""}},
        {"\"x, y\",2", {"x, y", "2"}},
        {"\" padded \" ,3", {" padded ", "3"}},
        {"\"say \"\"hi\"\"\",1", {"say \"hi\"", "1"}},
        {"\"open, quote", {"\"open", "quote"}},
        {std::string("one\0two,three", 13), {"one"}},
    };
    // One vector serves every case. Only the first n entries are compared, so whatever it holds
    // past them is not checked.
    std::vector<std::string> fields;
    for (const auto& c : cases) {
        const size_t n = splitLine(c.line, fields);
        EXPECT_EQ(std::vector<std::string>(fields.begin(), fields.begin() + long(n)), c.fields) << c.line;
    }
}

TEST(PresentationLine, EveryTextReadsBackAsWritten) {
    std::vector<std::string> fields;
    // Each text, once passed through textField, must come back as one field followed by "end". "a,
    // b" must not split at its comma, and a leading quote must not swallow ",end".
    for (const std::string text : {"plain", "a, b", "\"leading quote", "\"both\", then more", " spaced ", "", "x\"y"}) {
        const std::string line = textField(text) + ",end";
        ASSERT_EQ(splitLine(line, fields), 2u) << line;
        EXPECT_EQ(fields[0], text) << line;
        EXPECT_EQ(fields[1], "end") << line;
    }
}

// The rich fixture touches every section. It also sets the program-wide CAD file names and the
// layer table, and reading it shows no report.
TEST(PresentationRead, TheRichFileFillsEverySection) {
    const State s = readFile(kvr::test::fixture("presentation/rich.prs"));
    const PresentationData& d = s.data;
    // annotations[0] holds the contour annotation rows and annotations[1] holds the isopachyte
    // rows.
    ASSERT_EQ(d.annotations[0].size(), 2u);
    EXPECT_EQ(d.annotations[0][0], (AnnotationRecord{{1.5, 2.25, 3, 4}, 0.5f, 7, -2}));
    ASSERT_EQ(d.annotations[1].size(), 1u);
    EXPECT_EQ(d.annotations[1][0].code2, 4);
    EXPECT_TRUE(d.contourIntervalPresent);
    EXPECT_EQ(d.contourInterval, (std::array<double, 4>{0.5, 1, 2, 5}));

    ASSERT_EQ(d.freeTexts.size(), 2u);
    EXPECT_EQ(d.freeTexts[0].text, "Hello,World");
    EXPECT_EQ(d.freeTexts[0].colour, 255);
    EXPECT_EQ(d.freeTexts[0].layer, 256);
    EXPECT_DOUBLE_EQ(d.freeTexts[0].X, 500100.1234);
    EXPECT_FLOAT_EQ(d.freeTexts[0].rotation, 0.78539819f);
    EXPECT_EQ(d.freeTexts[1].text, "\"Quoted\" start");
    EXPECT_EQ(d.freeTexts[1].layer, 0);

    EXPECT_EQ(d.surfaces[1], (SurfaceSetting{4235360, 255, -1, 0.25, "Ground", 3, 0}));
    EXPECT_EQ(d.surfaces[2], (SurfaceSetting{6249050, 255, 0, 0, "Carriageway, north", 0, -1}));
    EXPECT_EQ(d.textures[1], "grass.bmp");

    ASSERT_EQ(d.columnTexts.size(), 2u);
    EXPECT_EQ(d.columnTexts[0], (ColumnTextSetting{true, false, "Arial", 0.5f, 65280, 0.25f, -0.25f, 1.5, 257, 2.5f,
                                                   "extra", "Level column"}));
    EXPECT_EQ(d.columnTexts[1].layer, 256);
    // Layer numbers index layerNames. The free text's layer 256 names "Kerbs", and maxLayer is the
    // highest index read, 258.
    EXPECT_EQ(d.layerNames[256], "Kerbs");
    EXPECT_EQ(d.layerNames[257], "Levels");
    EXPECT_EQ(d.layerNames[258], "Walls");
    EXPECT_EQ(d.maxLayer, 258);

    EXPECT_EQ(d.featuresFile, "job.fea");
    EXPECT_EQ(d.featureDefinitionsFile, "/data/Symbols.dat");
    EXPECT_EQ(d.featuresOtherLines, std::vector<std::string>{"Template=plain"});
    EXPECT_EQ(d.background.size(), 2u);
    EXPECT_EQ(d.background[1], (std::array<double, 4>{-5.5, 6.25, 7, 8}));
    ASSERT_EQ(d.zoom.size(), 2u);
    EXPECT_EQ(d.zoom[1].name, "North, yard");

    // The comma inside the line file's name survives the read.
    EXPECT_EQ(s.line, "/cad/lines, main.lin");
    EXPECT_EQ(s.point, "/cad/points.pnt");
    EXPECT_EQ(s.background, "/cad/base.dxf");
    ASSERT_TRUE(s.layers);
    ASSERT_EQ(s.layers->items().size(), 2u);
    // The table is keyed by the generated key "KERBS", and the layer's Index 256 matches
    // layerNames[256].
    EXPECT_EQ(s.layers->items()[0].first, "KERBS");
    EXPECT_EQ(s.layers->items()[0].second,
              (Lib_CADLayers::KVR_Layers{"Kerbs", "CONTINUOUS", 255, true, false, true, 0.35, "Kerb lines", 256}));

    EXPECT_EQ(d.oleLines, std::optional(std::vector<std::string>{"ole entry 1, with commas"}));
    EXPECT_EQ(d.rasterLines, std::optional(std::vector<std::string>{"raster=/img/site.tif,1,2"}));
    EXPECT_EQ(d.textCulling, (TextCullingSettings{true, 2.5, 0.25}));
    ASSERT_TRUE(d.dimensions);
    ASSERT_EQ(d.dimensions->size(), 1u);
    const DimensionRecord dim = d.dimensions->front().record();
    EXPECT_EQ(dim.start, (std::array<double, 3>{500000, 6000000, 10}));
    EXPECT_EQ(dim.offset, 2.5);
    EXPECT_TRUE(dim.showHD && dim.showGrade && dim.showHtDiff && !dim.showSD && !dim.showBrg);
    EXPECT_EQ(dim.prefix, "Width");
    EXPECT_EQ(dim.font, "Arial Narrow");

    // Sections the reader does not know are carried with their header and lines in order.
    ASSERT_EQ(d.carried.size(), 2u);
    EXPECT_EQ(d.carried[0], (CarriedSection{"[Shading]", {"mode=2"}}));
    EXPECT_EQ(d.carried[1], (CarriedSection{"[grid]", {"size=10", "show=True"}}));
    EXPECT_TRUE(kvr::test::ui().shown().empty());
}

// Each case reads its text alone and checks what it left. No case may show a report.
TEST(PresentationRead, LinesOfEachSectionAsTheyStand) {
    const struct {
        const char* name;
        std::string text;
        std::function<void(const PresentationData&)> check;
    } cases[] = {
        {"headers in any case, with spaces around", "  [SURFACES]  \n 4,1,2,0,0.5,Top\n",
         [](const PresentationData& d) { EXPECT_EQ(d.surfaces[4], (SurfaceSetting{1, 2, 0, 0.5, "Top", -1, 0})); }},
        {"four fields keep dip and name", "[Surfaces]\n 5,1,2,-1\n",
         [](const PresentationData& d) {
             EXPECT_EQ(d.surfaces[5], (SurfaceSetting{1, 2, -1, 0, "", -1, -1}));
         }},
        {"a space inside the brackets is another section", "[Surfaces]\n[ Surfaces]\n 6,1\n",
         [](const PresentationData& d) {
             // " 6,1" falls under the unknown "[ Surfaces]" header, so surface 6 keeps its start.
             EXPECT_EQ(d.surfaces[6], SurfaceSetting{});
             // Kept word for word, its leading blank included.
             EXPECT_EQ(d.carried.back().lines, std::vector<std::string>{" 6,1"});
         }},
        {"a non-numeric surface number is ignored", "[Surfaces]\nx,1,2\n",
         [](const PresentationData& d) { EXPECT_EQ(d.surfaces, startingSurfaces()); }},
        {"a commented header", ";[Surfaces]\n 7,1\n",
         [](const PresentationData& d) { EXPECT_EQ(d.surfaces[7], SurfaceSetting{}); }},
        {"six-field annotation ignored; isopachyte row alone",
         "[Contour Annotation]\n1,2,3,4,5,6\n[Isopachyte Annotation]\n1,2,3,4,5,6,7\n",
         [](const PresentationData& d) {
             // A six-field contour row is dropped, while the seven-field isopachyte row is taken.
             EXPECT_TRUE(d.annotations[0].empty());
             EXPECT_EQ(d.annotations[1].size(), 1u);
         }},
        {"free text colours and joined texts",
         "[Free Text]\n0,0,0,1,0,,,Hello,World,255\n0,0,0,1,0,,,Hello,World\n0,0,0,1,0,,,Hello,77\n",
         [](const PresentationData& d) {
             // The last field becomes the colour only when it is a number. Any fields between the
             // seventh and the colour are joined back with commas. "Hello,World" has no number at
             // the end, so both words form the text and the colour stays 0. With its field empty,
             // the font is "Courier New".
             ASSERT_EQ(d.freeTexts.size(), 3u);
             EXPECT_EQ(d.freeTexts[0].text, "Hello,World");
             EXPECT_EQ(d.freeTexts[0].colour, 255);
             EXPECT_EQ(d.freeTexts[1].text, "Hello,World");
             EXPECT_EQ(d.freeTexts[1].colour, 0);
             EXPECT_EQ(d.freeTexts[2].text, "Hello");
             EXPECT_EQ(d.freeTexts[2].colour, 77);
             EXPECT_EQ(d.freeTexts[0].font, "Courier New");
         }},
        {"free text numeric layers and too few fields",
         "[Free Text]\n0,0,0,1,0,Walls,f,a\n0,0,0,1,0,256,f,b\n0,0,0,1,0,300,f,c\n0,0,0,1,0,wALLS,f,d\n0,0,0,1,0,x,f\n",
         [](const PresentationData& d) {
             // A layer name matches in any case, so "Walls" and "wALLS" both give 256. That name
             // is added once, bringing the names to 257. "300" lies past the names and gives 0.
             // The seven-field line "x,f" is dropped, leaving four texts.
             ASSERT_EQ(d.freeTexts.size(), 4u);
             EXPECT_EQ(d.freeTexts[0].layer, 256);
             EXPECT_EQ(d.freeTexts[1].layer, 256);
             EXPECT_EQ(d.freeTexts[2].layer, 0);
             EXPECT_EQ(d.freeTexts[3].layer, 256);
             EXPECT_EQ(d.layerNames.size(), 257u);
         }},
        {"eleventh zoom line ignored, a bare name keeps zero values",
         "[zoom]\nA\n" + repeated("B,1,2,3,4\n", 9) + "C,9\n",
         [](const PresentationData& d) {
             // Only ten windows are read, so "C,9" is the eleventh and is ignored. A bare "A"
             // keeps zero bounds.
             ASSERT_EQ(d.zoom.size(), 10u);
             EXPECT_EQ(d.zoom[0], (ZoomWindow{"A", {}}));
             EXPECT_EQ(d.zoom[9].name, "B");
         }},
        {"raster point colours dropped", "[Raster Data]\na=1\nPOINTCOLOR=3\n",
         [](const PresentationData& d) { EXPECT_EQ(d.rasterLines, std::optional(std::vector<std::string>{"a=1"})); }},
        {"a twelve-field dimension makes the list only", "[Dimensions]\n1,2,3,4,5,6,7,1,1,1,1,1\n",
         [](const PresentationData& d) {
             // The twelve-field line is not taken, but the header alone sets the optional list.
             ASSERT_TRUE(d.dimensions);
             EXPECT_TRUE(d.dimensions->empty());
         }},
        {"lines of features, max layer and before any header change nothing",
         "stray,line\n[Features]\nFeatures File=a\n[max layer]\nmax layer= 9\n",
         [](const PresentationData& d) {
             // "max layer= 9" does not change maxLayer, and the stray line before the first header
             // is not carried.
             EXPECT_EQ(d.maxLayer, 0);
             EXPECT_EQ(d.featuresFile, "a");
             EXPECT_TRUE(d.carried.empty());
         }},
        {"a grid section after the layers is its own section", "[Layers]\n[grid]\nsize=5\n",
         [](const PresentationData& d) {
             // "[grid]" ends the layers section. With no LAYER line read, the table stays unset.
             EXPECT_EQ(d.carried, (std::vector<CarriedSection>{CarriedSection{"[grid]", {"size=5"}}}));
             EXPECT_FALSE(d.layers);
         }},
        {"the column-text header starts the list again",
         "[Column Text]\nTrue\n[Column Text]\nFalse,2\n",
         [](const PresentationData& d) {
             // The second header empties the list, so only "False,2" remains, with 2 read as its
             // height.
             ASSERT_EQ(d.columnTexts.size(), 1u);
             EXPECT_EQ(d.columnTexts[0].height, 2.0f);
         }},
        {"the empty file of a first save", ";Presentation File - FORMAT V1.0\r\n\r\n",
         [](const PresentationData& d) { EXPECT_EQ(d, PresentationData{}); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const Read r = readText(c.text);
        EXPECT_TRUE(r.result);
        c.check(r.data);
        EXPECT_TRUE(kvr::test::ui().shown().empty());
    }
}

TEST(PresentationRead, ABadLineIsReportedWithFileAndLineAndTheReadGoesOnOrStops) {
    const std::string text = "[Surfaces]\n 1,5\n 300,1\n 2,6\n 3,1,2,-1,0,n,x\n 4,7\n";
    {
        // Two Ignore answers let the read go past both bad lines.
        for (int i = 0; i < 2; ++i) kvr::test::ui().queueAnswer(kvr::ui::vbIgnore);
        const Read r = readText(text);
        EXPECT_TRUE(r.result);
        EXPECT_EQ(r.data.surfaces[1].fillColour, 5);
        EXPECT_EQ(r.data.surfaces[2].fillColour, 6);
        // Only the failing seventh field is missing.
        SurfaceSetting third = startingSurfaces()[3];
        third.fillColour = 1;
        third.cutColour = 2;
        third.visible = -1;
        third.dip = 0;
        third.name = "n";
        third.extraFlag = -1;
        EXPECT_EQ(r.data.surfaces[3], third);
        EXPECT_EQ(r.data.surfaces[4].fillColour, 7);
        const auto& shown = kvr::test::ui().shown();
        ASSERT_EQ(shown.size(), 2u);
        EXPECT_EQ(shown[0].title, "Error in Reading Presentation File");
        EXPECT_NE(shown[0].text.find("line 3 of test.prs"), std::string::npos) << shown[0].text;
        EXPECT_NE(shown[1].text.find("line 5 of test.prs"), std::string::npos) << shown[1].text;
    }
    kvr::test::ui().reset();
    {
        kvr::test::ui().queueAnswer(kvr::ui::vbAbort);
        const Read r = readText(text);
        EXPECT_FALSE(r.result);
        EXPECT_EQ(r.data.surfaces[1].fillColour, 5);
        EXPECT_EQ(r.data.surfaces[2], startingSurfaces()[2]);
    }
}

TEST(PresentationRead, BadInputOfEverySectionNeverCrashes) {
    // Column-text flags that are not flags, numbers beyond their fields,
    // short layer lines (one report for each missing field): each report is
    // answered by going on.
    const std::string text =
        "[Column Text]\nmaybe,1\n[Free Text]\n0,0,0,1e300,0,,f,t\n[Layers]\nLAYER=A,B\n"
        "[Surface Textures]\n999,x.bmp\n[Contour Annotation]\n1,2,3,4,5,99999,1\n";
    // The ten reports are one for the column-text flag and one for the free-text height. Then come
    // six for "LAYER=A,B", which lacks fields 3 to 8. The last two are for texture 999 and for the
    // annotation's 99999.
    for (int i = 0; i < 10; ++i) kvr::test::ui().queueAnswer(kvr::ui::vbIgnore);
    const Read r = readText(text);
    EXPECT_TRUE(r.result);
    // Each entry is kept without the value that failed.
    ASSERT_EQ(r.data.columnTexts.size(), 1u);
    // The height still comes from the second field of "maybe,1", even though the flag before it
    // failed.
    EXPECT_EQ(r.data.columnTexts[0].height, 1.0f);
    ASSERT_EQ(r.data.freeTexts.size(), 1u);
    EXPECT_EQ(r.data.freeTexts[0].height, 0.0f);
    ASSERT_EQ(r.data.annotations[0].size(), 1u);
    // code2 takes the seventh field, 1, although the field before it failed.
    EXPECT_EQ(r.data.annotations[0][0].code2, 1);
    const auto& shown = kvr::test::ui().shown();
    ASSERT_EQ(shown.size(), 10u);
    for (size_t i = 2; i < 8; ++i) EXPECT_EQ(shown[i].title, "Error in Add_Layer_From_Presentation_File");
    ASSERT_TRUE(r.data.layers);
    // The short line still makes layer "A", with the line type it did have.
    EXPECT_EQ(r.data.layers->find("A")->LineType, "B");
}

TEST(PresentationRead, AMissingFileReadsNothing) {
    kvr::test::TempDir dir;
    PresentationData d;
    // A missing file reads as false and leaves the data as constructed, with no layer table.
    EXPECT_FALSE(ReadPresentationFile((dir.path() / "none.prs").string(), d));
    EXPECT_FALSE(d.layers);
    EXPECT_EQ(d, PresentationData{});
}

TEST(PresentationRead, ReadingStartsFromTheSurfaceDefaults) {
    // The defaults are set before any PresentationData is built, because a new one takes its
    // starting surfaces from them.
    kvr::SurfaceDefaults.fillColour[9] = 0x123456;
    kvr::SurfaceDefaults.name[9] = "Topsoil";
    const Read r = readText("[Surfaces]\n 9,,,,,\n");
    // An empty field overrides the default with 0 rather than leaving it.
    EXPECT_EQ(r.data.surfaces[9].fillColour, 0);  // an empty field reads as 0
    EXPECT_EQ(PresentationData{}.surfaces[9].fillColour, 0x123456);
    EXPECT_EQ(PresentationData{}.surfaces[9].name, "Topsoil");
    EXPECT_EQ(PresentationData{}.surfaces[0], SurfaceSetting{});
}

TEST(PresentationWrite, TheEmptyFileOfAFirstSave) {
    // Empty data with default arguments writes one surface line and 256 empty texture lines. It
    // writes max layer as 255 and empty CAD file names, and reading it back gives empty data
    // again.
    const std::string text = PresentationText(PresentationData{}, SaveArguments{});
    std::string expected = ";Presentation File - FORMAT V1.0\r\n\r\n[Surfaces]\r\n 0,0,0,0,0,,0,0\r\n[Surface Textures]\r\n";
    // One line per texture slot from 0 to 255, each with an empty name.
    for (int s = 0; s <= 255; ++s) expected += std::to_string(s) + ",\r\n";
    expected +=
        "[Column Text]\r\n; show, height, rotation, X offs, Y offs, follow, font, colour, layer, name\r\n"
        "[Features]\r\nFeatures File=\r\n[max layer]\r\nmax layer= 255\r\n\r\n\r\n[CAD Data Files]\r\nLine File=\r\n"
        "Point File=\r\n\r\n[CAD Background]\r\nDXF=\r\n";
    EXPECT_EQ(text, expected);
    const Read back = readText(text);
    EXPECT_EQ(back.data, PresentationData{});
}

TEST(PresentationWrite, ReadSaveReadGivesTheSameState) {
    kvr::test::TempDir dir;
    const State first = readFile(kvr::test::fixture("presentation/rich.prs"));
    SaveArguments args;
    // args.maxLayer is 2, and the saved file must read back into the same state as the fixture.
    args.maxLayer = 2;
    ASSERT_EQ(SavePresentationFile((dir.path() / "saved.prs").string(), first.data, args), 0);
    // Changing the globals between reads means the second read must set them from the saved file.
    CadLineFile = CadPointFile = CadBackgroundFile = "changed";
    const State second = readFile(dir.path() / "saved.prs");
    EXPECT_EQ(second, first);
    // Saving the second read gives the same bytes again.
    EXPECT_EQ(PresentationText(second.data, args), kvr::test::readBytes(dir.path() / "saved.prs"));
    // The first entry in the folder is the saved file itself.
    EXPECT_EQ(fs::directory_iterator(dir.path())->path().filename(), "saved.prs");
}

TEST(PresentationWrite, TextsWithCommasQuotesAndSpacesReadBackTheSame) {
    const std::string odd[] = {"a, b", "\"quoted\" first", " padded ", "tail\"", "x,\"y\",z"};
    // Each odd text goes into every kind of text field, and also into the line file's name.
    for (const std::string& t : odd) {
        SCOPED_TRACE(t);
        CadLineFile = "/cad/" + t + ".lin";
        PresentationData d;
        d.surfaces[3].name = t;
        d.layerNames.push_back(t);
        ModelTextRecord text;
        text.text = t;
        text.font = t;
        text.layer = 256;
        d.freeTexts.push_back(text);
        ColumnTextSetting column;
        column.font = column.name = column.extraText = t;
        column.layer = 256;
        d.columnTexts.push_back(column);
        d.zoom.push_back(ZoomWindow{t, {1, 2, 3, 4}});
        d.dimensions.emplace();
        d.dimensions->push_back(Dimension::fromRecord(DimensionRecord{{}, {1, 0, 0}, 1, false, false, false, false, false,
                                                                       t, 0, 0, 0, 0, 0, t}));
        // Default data holds 256 names, so the pushed name takes index 256. The free text and the
        // column text point at it.
        d.maxLayer = 256;
        SaveArguments args;
        args.maxLayer = 3;
        const std::string written = PresentationText(d, args);
        // Clearing the line file name makes the check below depend on the read setting it.
        CadLineFile.clear();
        const Read back = readText(written);
        EXPECT_EQ(back.data, d) << written;
        EXPECT_EQ(CadLineFile, "/cad/" + t + ".lin");
        EXPECT_TRUE(kvr::test::ui().shown().empty());
    }
}

TEST(PresentationWrite, ASurfaceIsLeftOutOnlyWhenItReadsBackTheSame) {
    // Surface 1's defaults are changed before d is built, so d starts from them.
    kvr::SurfaceDefaults.fillColour[1] = 0x00FF00;
    kvr::SurfaceDefaults.cutColour[1] = 255;
    kvr::SurfaceDefaults.useFlag[1] = -1;
    PresentationData d;
    // Surface 1 set to the plain blue: unlike its defaults, so written.
    d.surfaces[1] = SurfaceSetting{16711680, 255, -1, 0, "", 0, 0};
    // Surface 2 as it starts, but with an extra value: written.
    d.surfaces[2].extraValue = 4;
    SaveArguments args;
    args.maxLayer = 4;
    const std::string text = PresentationText(d, args);
    // Surfaces 1 and 2 differ from their starts and are written. Surface 3 is unchanged and is
    // left out.
    EXPECT_NE(text.find(" 1,16711680,255,-1,0,,0,0\r\n"), std::string::npos);
    EXPECT_NE(text.find(" 2,0,0,0,0,,4,0\r\n"), std::string::npos);
    EXPECT_EQ(text.find(" 3,"), std::string::npos);
    EXPECT_EQ(readText(text).data.surfaces, d.surfaces);
}

TEST(PresentationWrite, FeatureDefinitionsAndTextCullingAreWrittenOnlyWhenSet) {
    // The definitions path in the second case is this folder's featdata.dat in other letter case.
    kvr::ProgramFolder = "/opt/kvr/";
    const struct {
        std::string definitions;
        TextCullingSettings culling;
        bool definitionsLine, cullingSection;
    } cases[] = {
        {"", {true, 1, 2}, false, true},
        {"/OPT/KVR/featdata.dat", {true, -999, 2}, false, false},
        {"/job/mine.dat", {false, 1, -999}, true, false},
    };
    for (const auto& c : cases) {
        PresentationData d;
        d.featureDefinitionsFile = c.definitions;
        d.textCulling = c.culling;
        const std::string text = PresentationText(d, SaveArguments{});
        EXPECT_EQ(text.find("Features Definitions=") != std::string::npos, c.definitionsLine) << c.definitions;
        EXPECT_EQ(text.find("[Text Culling]") != std::string::npos, c.cullingSection) << c.definitions;
    }
}

TEST(PresentationWrite, DimensionsTakeTheirStyleDefaults) {
    PresentationData d;
    d.dimensions.emplace();
    d.dimensions->push_back(Dimension::fromRecord(DimensionRecord{{1, 2, 3}, {4, 5, 6}, -1.5, true, false, false, true,
                                                                 false, "L=", 0, 0, -1, 255, 5, ""}));
    // An engaged but empty list writes no "[OLE Data]" header.
    d.oleLines.emplace();  // an empty list writes nothing
    const std::string text = PresentationText(d, SaveArguments{});
    // The flags are written as 1 and 0, and the record's empty font comes out as Arial.
    EXPECT_NE(text.find("[Dimensions]\r\n1,2,3,4,5,6,-1.5,1,0,0,1,0,L=,0,0.2,0.2,255,0,Arial\r\n"), std::string::npos)
        << text;
    EXPECT_EQ(text.find("[OLE Data]"), std::string::npos);
}

}  // namespace
