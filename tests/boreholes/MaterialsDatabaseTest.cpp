// The materials database: values as read and written, categories with their
// default colours, the hierarchy and its default list, and the printout.
#include <gtest/gtest.h>

#include <functional>

#include "BoreholeGrid.h"
#include "MaterialsDatabase.h"
#include "boreholes3D.h"
#include "Module1.h"
#include "ProgramSettings.h"
#include "TestSupport.h"

using namespace MaterialsDatabase;
using kvr::test::readBytes;
using kvr::test::writeBytes;

namespace {
// Each test points the program folder at a fresh temporary directory.
struct Database : ::testing::Test {
    kvr::test::TempDir dir;
    void SetUp() override { kvr::ProgramFolder = dir.str() + "/"; }
};
}  // namespace

TEST_F(Database, MaterialValuesReadAndWriteBack) {
    // The section name, the use names and a missing colour are all read leniently. "Peat=;" gives
    // flags 0 and colour 0.
    writeBytes(dir / "DUVODOVE.INI", "[other]\r\na=1\r\n[MATERIALS]\r\nClay=Deposition; 255\r\nSand=excavation\r\n"
                                     "Rock=Excavation,Deposition; 8421504\r\nPeat=;\r\n");
    const auto list = readMaterials();
    EXPECT_EQ(list, (std::vector<Material>{{"Clay", Fill, 255}, {"Sand", Excavation, 0},
                                           {"Rock", Excavation | Fill, 8421504}, {"Peat", 0, 0}}));
    // A space comes before a non-negative colour but not before a minus sign. Flags 0 leave the
    // uses empty.
    EXPECT_EQ(materialValue(Excavation | Fill, 255), "Excavation,Deposition; 255");
    EXPECT_EQ(materialValue(Fill, -1), "Deposition;-1");
    EXPECT_EQ(materialValue(0, 0), "; 0");
    ASSERT_TRUE(writeMaterials(list));
    EXPECT_EQ(readMaterials(), (std::vector<Material>{{"Clay", Fill, 255}, {"Sand", Excavation, 0},
                                                      {"Rock", Excavation | Fill, 8421504}, {"Peat", 0, 0}}));
    // Writing materials leaves other sections in place.
    EXPECT_NE(readBytes(dir / "DUVODOVE.INI").find("[other]\r\na=1\r\n"), std::string::npos);
    ASSERT_TRUE(writeMaterials({}));
    // Writing an empty list removes the materials section, and the next write adds a lower-case
    // "[materials]" section.
    EXPECT_EQ(readBytes(dir / "DUVODOVE.INI").find("aterials]"), std::string::npos);
    ASSERT_TRUE(writeMaterials({{"Chalk", Excavation, 1}}));
    EXPECT_NE(readBytes(dir / "DUVODOVE.INI").find("[materials]\r\nChalk=Excavation; 1\r\n"), std::string::npos);
}

TEST_F(Database, CategoriesTakeTheirTypesAndColours) {
    const struct {
        const char* value;
        int16_t flags;
        int32_t normal, highlight;
    } cases[] = {
        {"Excavation, Disposal;  136,  255", 9, 136, 255},
        {"Compaction", 4, 34816, 65280},
        {"Disposal", 8, 136, 255},
        {"Compaction; 12", 4, 34816, 65280},
        {"deposition, imported FILL; 0, 16777215", 18, 0, 16777215},
        {"Excavation;,5", 1, 136, 255},
    };
    for (const auto& c : cases) {
        const Category cat = categoryOf("x", c.value);
        EXPECT_EQ(cat.flags, c.flags) << c.value;
        EXPECT_EQ(cat.normal, c.normal) << c.value;
        EXPECT_EQ(cat.highlight, c.highlight) << c.value;
    }
    // Flags 9 are written with the uses and two colours in the same spacing as they are read.
    EXPECT_EQ(categoryValue({"x", 9, 136, 255}), "Excavation, Disposal;  136,  255");
    writeBytes(dir / "DUVODOVE.INI", "[Materials]\r\nClay=; 1\r\n");
    ASSERT_TRUE(writeCategories({{"Strip", 9, 136, 255}, {"Fill", 2, 1, 2}}));
    EXPECT_EQ(readCategories(), (std::vector<Category>{{"Strip", 9, 136, 255}, {"Fill", 2, 1, 2}}));
    // Writing categories leaves the materials section in place.
    EXPECT_EQ(readMaterials().size(), 1u);
}

TEST_F(Database, TheHierarchyHasADefaultAndKeepsEachNameOnce) {
    // With no stored hierarchy, reading gives the default list of 15.
    EXPECT_EQ(readHierarchy(), defaultHierarchy());
    EXPECT_EQ(defaultHierarchy().size(), 15u);
    EXPECT_EQ(defaultHierarchy().front(), "Filter Material");
    // "sand" repeats "Sand" whatever the case, so it is dropped.
    ASSERT_TRUE(writeHierarchy({"Sand", "Clay", "sand"}));
    EXPECT_EQ(readHierarchy(), (std::vector<std::string>{"Sand", "Clay"}));
    // The hierarchy is stored in kvr.ini, with each name as a key that has an empty value.
    EXPECT_NE(readBytes(dir / "kvr.ini").find("[material hierarchy]\r\nSand=\r\nClay=\r\n"), std::string::npos);
    ASSERT_TRUE(writeHierarchy({}));
    EXPECT_EQ(readHierarchy(), defaultHierarchy());
}

TEST_F(Database, AFailedWriteIsReportedAndLeaves) {
    // The folder does not exist, so the write fails. Cancel answers the single message, whose
    // title names the Materials Database.
    kvr::ProgramFolder = (dir / "missing").string() + "/";
    kvr::test::ui().queueAnswer(kvr::ui::vbCancel);
    EXPECT_FALSE(writeMaterials({{"Clay", 0, 0}}));
    ASSERT_EQ(kvr::test::ui().shown().size(), 1u);
    EXPECT_NE(kvr::test::ui().shown()[0].title.find("Materials Database"), std::string::npos);
}

// A colour too large for any number: each reader gives the database's own
// report with the line of the entry and reads on, the colour as 0 (black)
// or, for a category, its default colours; nothing escapes as a bare error.
TEST_F(Database, AColourBeyondAnyNumberIsReportedWithItsLine) {
    writeBytes(dir / "DUVODOVE.INI", "[Materials]\r\nClay=Deposition; 255\r\nSand=Excavation; 1E999\r\n"
                                     "[categories.3d]\r\nCut=Excavation; 1E999, 5\r\nFill=Deposition; 1, 2\r\n");
    const std::string file = kvr::ProgramFolder + "DUVODOVE.INI";
    struct Case {
        const char* reader;
        std::function<void()> read;
        const char* title;
        const char* line;
    };
    std::vector<Material> materials;
    std::vector<Category> categories;
    std::vector<boreholes::GridMaterial> offered;
    int32_t colour = -1;
    const Case cases[] = {
        {"materials editor", [&] { materials = readMaterials(); }, "Error in Materials Database", "line 3: Sand"},
        {"categories editor", [&] { categories = readCategories(); }, "Error in Category Database", "line 5: Cut"},
        {"borehole editor", [&] { offered = boreholes::excavationMaterials(file); }, "Error in Materials Database",
         "line 3: Sand"},
    };
    for (const Case& c : cases) {
        // Each reader starts with an empty message log and one OK queued for its report.
        kvr::test::ui().reset();
        kvr::test::ui().queueAnswer(kvr::ui::vbOK);
        ASSERT_NO_THROW(c.read()) << c.reader;
        const auto& shown = kvr::test::ui().shown();
        ASSERT_EQ(shown.size(), 1u) << c.reader;
        EXPECT_EQ(shown[0].title, c.title) << c.reader;
        EXPECT_NE(shown[0].text.find("Not in the correct format: the colour 1E999"), std::string::npos) << shown[0].text;
        EXPECT_NE(shown[0].text.find(c.line), std::string::npos) << shown[0].text;
    }
    EXPECT_EQ(materials, (std::vector<Material>{{"Clay", Fill, 255}, {"Sand", Excavation, 0}}));
    ASSERT_EQ(categories.size(), 2u);
    // Cut keeps its Excavation defaults 136 and 255. Fill's highlight of 2 is still read.
    EXPECT_EQ(categories[0].normal, 136);
    EXPECT_EQ(categories[0].highlight, 255);
    EXPECT_EQ(categories[1].highlight, 2);
    ASSERT_EQ(offered.size(), 1u);
    // Sand is the only excavation material, and it is offered with colour 0.
    EXPECT_EQ(offered[0].colour, 0);
    // The 3D boreholes note it among the load's problems and draw it black.
    kvr::test::ui().reset();
    ASSERT_NO_THROW(colour = boreholes3D::materialColour("Sand"));
    EXPECT_EQ(colour, 0);
    EXPECT_TRUE(kvr::test::ui().shown().empty());
    ASSERT_FALSE(boreholes3D::lastLoadProblems().empty());
    EXPECT_NE(boreholes3D::lastLoadProblems().back().find("line 3: Sand"), std::string::npos);
}

TEST(MaterialPrintout, EveryUseIsPrintedWithRealTabs) {
    // The first line holds the operator, the date and the heading. Each item follows with its name
    // and a "Used For" line of tab-separated uses.
    const auto lines = Module1::matCatPrintLines(Module1::CategoriesKind, {"Strip", "Fill", "Compact"}, {9, 2, 4},
                                                 "Ann", "01/02/2026");
    EXPECT_EQ(lines, (std::vector<std::string>{
                         "Operator: Ann\r\nDate: 01/02/2026\r\n\r\nCategories\r\n",
                         "\tStrip\r\n\tUsed For\tExcavation\tDisposal\r\n",
                         "\tFill\r\n\tUsed For\tFill\r\n",
                         "\tCompact\r\n\tUsed For\tCompaction\r\n",
                     }));
    const auto materials = Module1::matCatPrintLines(Module1::MaterialsKind, {"Clay", "Peat"}, {3, 0}, "", "d");
    // An empty operator still leaves the header ending in "Materials".
    EXPECT_EQ(materials[0].substr(materials[0].size() - 11), "Materials\r\n");
    EXPECT_EQ(materials[1], "\tClay\r\n\tUsed For\tExcavation\tFill\r\n");
    // Flags 0 print as None.
    EXPECT_EQ(materials[2], "\tPeat\r\n\tUsed For\tNone\r\n");
}
