// The materials database: values as read and written, categories with their
// default colours, the hierarchy and its default list, and the printout.
#include <gtest/gtest.h>

#include "MaterialsDatabase.h"
#include "Module1.h"
#include "ProgramSettings.h"
#include "TestSupport.h"

using namespace MaterialsDatabase;
using kvr::test::readBytes;
using kvr::test::writeBytes;

namespace {
struct Database : ::testing::Test {
    kvr::test::TempDir dir;
    void SetUp() override { kvr::ProgramFolder = dir.str() + "/"; }
};
}  // namespace

TEST_F(Database, MaterialValuesReadAndWriteBack) {
    writeBytes(dir / "DUVODOVE.INI", "[other]\r\na=1\r\n[MATERIALS]\r\nClay=Deposition; 255\r\nSand=excavation\r\n"
                                     "Rock=Excavation,Deposition; 8421504\r\nPeat=;\r\n");
    const auto list = readMaterials();
    EXPECT_EQ(list, (std::vector<Material>{{"Clay", Fill, 255}, {"Sand", Excavation, 0},
                                           {"Rock", Excavation | Fill, 8421504}, {"Peat", 0, 0}}));
    EXPECT_EQ(materialValue(Excavation | Fill, 255), "Excavation,Deposition; 255");
    EXPECT_EQ(materialValue(Fill, -1), "Deposition;-1");
    EXPECT_EQ(materialValue(0, 0), "; 0");
    ASSERT_TRUE(writeMaterials(list));
    EXPECT_EQ(readMaterials(), (std::vector<Material>{{"Clay", Fill, 255}, {"Sand", Excavation, 0},
                                                      {"Rock", Excavation | Fill, 8421504}, {"Peat", 0, 0}}));
    EXPECT_NE(readBytes(dir / "DUVODOVE.INI").find("[other]\r\na=1\r\n"), std::string::npos);
    ASSERT_TRUE(writeMaterials({}));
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
    EXPECT_EQ(categoryValue({"x", 9, 136, 255}), "Excavation, Disposal;  136,  255");
    writeBytes(dir / "DUVODOVE.INI", "[Materials]\r\nClay=; 1\r\n");
    ASSERT_TRUE(writeCategories({{"Strip", 9, 136, 255}, {"Fill", 2, 1, 2}}));
    EXPECT_EQ(readCategories(), (std::vector<Category>{{"Strip", 9, 136, 255}, {"Fill", 2, 1, 2}}));
    EXPECT_EQ(readMaterials().size(), 1u);
}

TEST_F(Database, TheHierarchyHasADefaultAndKeepsEachNameOnce) {
    EXPECT_EQ(readHierarchy(), defaultHierarchy());
    EXPECT_EQ(defaultHierarchy().size(), 15u);
    EXPECT_EQ(defaultHierarchy().front(), "Filter Material");
    ASSERT_TRUE(writeHierarchy({"Sand", "Clay", "sand"}));
    EXPECT_EQ(readHierarchy(), (std::vector<std::string>{"Sand", "Clay"}));
    EXPECT_NE(readBytes(dir / "kvr.ini").find("[material hierarchy]\r\nSand=\r\nClay=\r\n"), std::string::npos);
    ASSERT_TRUE(writeHierarchy({}));
    EXPECT_EQ(readHierarchy(), defaultHierarchy());
}

TEST_F(Database, AFailedWriteIsReportedAndLeaves) {
    kvr::ProgramFolder = (dir / "missing").string() + "/";
    kvr::test::ui().queueAnswer(kvr::ui::vbCancel);
    EXPECT_FALSE(writeMaterials({{"Clay", 0, 0}}));
    ASSERT_EQ(kvr::test::ui().shown().size(), 1u);
    EXPECT_NE(kvr::test::ui().shown()[0].title.find("Materials Database"), std::string::npos);
}

TEST(MaterialPrintout, EveryUseIsPrintedWithRealTabs) {
    const auto lines = Module1::matCatPrintLines(Module1::CategoriesKind, {"Strip", "Fill", "Compact"}, {9, 2, 4},
                                                 "Ann", "01/02/2026");
    EXPECT_EQ(lines, (std::vector<std::string>{
                         "Operator: Ann\r\nDate: 01/02/2026\r\n\r\nCategories\r\n",
                         "\tStrip\r\n\tUsed For\tExcavation\tDisposal\r\n",
                         "\tFill\r\n\tUsed For\tFill\r\n",
                         "\tCompact\r\n\tUsed For\tCompaction\r\n",
                     }));
    const auto materials = Module1::matCatPrintLines(Module1::MaterialsKind, {"Clay", "Peat"}, {3, 0}, "", "d");
    EXPECT_EQ(materials[0].substr(materials[0].size() - 11), "Materials\r\n");
    EXPECT_EQ(materials[1], "\tClay\r\n\tUsed For\tExcavation\tFill\r\n");
    EXPECT_EQ(materials[2], "\tPeat\r\n\tUsed For\tNone\r\n");
}
