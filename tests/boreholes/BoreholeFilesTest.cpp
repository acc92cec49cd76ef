// The borehole files: what the writer writes, that it reads back the same byte
// for byte, what it refuses, how a cancelled or failed save keeps the old
// files, and how the reader takes hand-made files (short records, headers,
// extra triangles, a model file without a triangle file).
#include <gtest/gtest.h>

#include <filesystem>

#include "BoreholeFiles.h"
#include "MaterialsDatabase.h"
#include "ProgramSettings.h"
#include "SaveFaults.h"
#include "TestSupport.h"

using namespace boreholes;
using kvr::test::readBytes;
using kvr::test::ui;
using kvr::test::writeBytes;

namespace {

// This builds two boreholes and a boundary point behind the placeholder row 0, with strata, depths
// and triangles, so that both files get written.
BoreholeTable sampleTable() {
    BoreholeTable t;
    t.boreholeCount = 2;
    BoreholeRow a;
    a.nameNumber = "12";
    a.nameText = "A";
    a.x = 500123.4567;
    a.y = 6000100.25;
    a.level = 45.5;
    a.note = "soft, wet ground";
    a.totalDepth = 6.5;
    a.layers = {{0, 0, 1}, {1.2, 1, 0}, {3.4, 0, 2}};
    BoreholeRow b;
    b.nameText = "BH2, east";
    b.x = 500140;
    b.y = 6000090;
    b.level = 44;
    b.trialPit = true;
    b.totalDepth = 2;
    b.layers = {{0, 1, 0}};
    BoreholeRow c;  // a boundary point without layers
    c.nameNumber = "7";
    c.x = 500100;
    c.y = 6000080;
    c.level = 43.25;
    t.rows = {BoreholeRow{}, a, b, c};
    t.strata = {{0, 1}, {1, 0}, {0, 2}};
    t.maxStratumDepth = 3.4;
    // 0.1 + 0.2 is not exactly 0.3 as a double, yet the triangle file is expected to hold "0.3".
    t.maxStratumThickness = 0.1 + 0.2;
    for (int i = 1; i <= 3; ++i) {
        t.rows[size_t(i)].stratumDepth = {0, 1.2, 3.4};
        t.rows[size_t(i)].stratumThickness = {1.2, 2.2, 0.1 + 0.2};
    }
    // Each triangle holds its three point numbers, a second triple of numbers and one flag per
    // stratum.
    t.triangles = {{{1, 2, 3}, {0, 0, 0}, {true, false, true}}, {{2, 3, 1}, {1, 0, 0}, {false, true, false}}};
    return t;
}

// The -1 indices become, on reading, the first stratum that uses each material.
std::vector<MaterialItem> sampleMaterials() { return {{"Clay", -1}, {"Sand", -1}}; }

// Saves and reads share one progress meter and status line. Saving takes the status line by
// pointer and reading takes it by reference.
struct Files : ::testing::Test {
    kvr::test::TempDir dir;
    kvr::ui::KVR_Progometer progress;
    kvr::ui::StatusLine status;
    std::string path(const std::string& name) const { return (dir / name).string(); }
    bool save(const std::string& name, const BoreholeTable& t, const std::vector<MaterialItem>& m) {
        return saveBoreholeFiles(path(name), t, m, progress, &status);
    }
    bool read(const std::string& name, BoreholeTable& t, std::vector<MaterialItem>& m) {
        return readBoreholeFiles(path(name), t, m, progress, status);
    }
};

}  // namespace

// Each layer line is written as material, last field, then depth with 3 decimals; coordinates and
// level take 4 decimals. The note follows the level with no comma in between. A trial pit is
// written as True or False.
TEST_F(Files, WritesTheLayoutAndReadsBackTheSameTableByteForByte) {
    const BoreholeTable t = sampleTable();
    ASSERT_TRUE(save("site.bhf", t, sampleMaterials()));
    EXPECT_EQ(readBytes(dir / "site.bhf"),
              ";KVR Borehole File V1.0\r\n\r\n[materials]\r\nClay=\r\nSand=\r\n\r\n[boreholes]\r\n2,3,3\r\n"
              "\"12A\",500123.4567,6000100.2500,45.5000\"soft, wet ground\",3,6.500,False\r\n"
              "0,1,0.000\r\n1,0,1.200\r\n0,2,3.400\r\n"
              "\"BH2, east\",500140.0000,6000090.0000,44.0000,1,2.000,True\r\n1,0,0.000\r\n"
              "\"7\",500100.0000,6000080.0000,43.2500,0,0.000,False\r\n");
    EXPECT_EQ(readBytes(dir / "site.bht"),
              ";KVR Borehole Triangle File V1.0\r\n\r\n[materials]\r\n 3 \r\n0,1\r\n1,0\r\n0,2\r\n\r\n[depths]\r\n"
              "3.4,0.3\r\n0,1.2,3.4,\r\n1.2,2.2,0.3,\r\n0,1.2,3.4,\r\n1.2,2.2,0.3,\r\n0,1.2,3.4,\r\n1.2,2.2,0.3,\r\n"
              "\r\n[triangles]\r\n2\r\n1,2,3,0,0,0\r\nTrue,False,True,\r\n2,3,1,1,0,0\r\nFalse,True,False,\r\n");

    BoreholeTable back;
    std::vector<MaterialItem> materials;
    ASSERT_TRUE(read("site.bhf", back, materials));
    // Clay comes back as 0 and Sand as 1, the first stratum of each.
    EXPECT_EQ(materials, (std::vector<MaterialItem>{{"Clay", 0}, {"Sand", 1}}));  // first stratum of each
    EXPECT_EQ(back.boreholeCount, 2);
    ASSERT_EQ(back.pointCount(), 3);
    for (int i = 1; i <= 3; ++i) {
        EXPECT_EQ(back.row(i).fullName(), t.row(i).fullName());
        EXPECT_EQ(back.row(i).note, t.row(i).note);
        EXPECT_EQ(back.row(i).layers, t.row(i).layers);
        EXPECT_EQ(back.row(i).trialPit, t.row(i).trialPit);
        EXPECT_DOUBLE_EQ(back.row(i).x, t.row(i).x);
    }
    EXPECT_EQ(back.row(1).nameNumber, "12");
    EXPECT_EQ(back.row(1).nameText, "A");
    EXPECT_EQ(back.triangles, t.triangles);
    // Strata 0 and 2 share material 0, so reading links them to each other.
    EXPECT_EQ(back.strata[0].nextSame, 2);
    EXPECT_EQ(back.strata[2].previousSame, 0);
    EXPECT_TRUE(progress.finished());
    // The read leaves the status line at style 0 and finishes the progress meter.
    EXPECT_EQ(status.Style(), 0);

    // Writing the table that was read back must reproduce both files exactly.
    ASSERT_TRUE(save("again.bhf", back, materials));
    EXPECT_EQ(readBytes(dir / "again.bhf"), readBytes(dir / "site.bhf"));
    EXPECT_EQ(readBytes(dir / "again.bht"), readBytes(dir / "site.bht"));
}

// Everything up to the last full stop, even one in a folder name, is kept. A path without a full
// stop gets the extensions added with no dot ("sitebhf"). The .bhm name is the .bht name with its
// last three characters replaced.
TEST(BoreholeFileNames, BaseNameIsUpToTheLastFullStopAnywhere) {
    const struct {
        const char* given;
        const char* bhf;
        const char* bht;
    } cases[] = {
        {"/job/site.bhf", "/job/site.bhf", "/job/site.bht"},
        {"/job/site.txt", "/job/site.bhf", "/job/site.bht"},
        {"/job/site", "/job/sitebhf", "/job/sitebht"},
        {"/job.v2/site", "/job.bhf", "/job.bht"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(fileNames(c.given).bhf, c.bhf) << c.given;
        EXPECT_EQ(fileNames(c.given).bht, c.bht) << c.given;
        EXPECT_EQ(fileNames(c.given).bhm, fileNames(c.given).bht.substr(0, fileNames(c.given).bht.size() - 3) + "bhm");
    }
}

// Each case puts in a character the format cannot carry. The save reports it in a box (answered
// OK), returns false, leaves the existing .bhf as it was and creates no .bht.
TEST_F(Files, RefusesTextsThatWouldNotReadBackAndWritesNothing) {
    struct Case {
        const char* what;
        std::function<void(BoreholeTable&, std::vector<MaterialItem>&)> spoil;
    };
    const Case cases[] = {
        {"material with =", [](BoreholeTable&, std::vector<MaterialItem>& m) { m[0].name = "Clay=Silt"; }},
        {"material starting [", [](BoreholeTable&, std::vector<MaterialItem>& m) { m[1].name = "[Sand"; }},
        {"name with quote", [](BoreholeTable& t, std::vector<MaterialItem>&) { t.rows[2].nameText = "B\"H"; }},
        {"note with quote", [](BoreholeTable& t, std::vector<MaterialItem>&) { t.rows[1].note = "a \"b\""; }},
        {"note with line break", [](BoreholeTable& t, std::vector<MaterialItem>&) { t.rows[1].note = "a\nb"; }},
    };
    writeBytes(dir / "old.bhf", "old borehole file");
    for (const auto& c : cases) {
        BoreholeTable t = sampleTable();
        auto m = sampleMaterials();
        c.spoil(t, m);
        ui().queueAnswer(kvr::ui::vbOK);
        EXPECT_FALSE(save("old.bhf", t, m)) << c.what;
        ASSERT_FALSE(ui().shown().empty());
        EXPECT_EQ(ui().shown().back().title, "save Boreholes") << c.what;
        EXPECT_EQ(readBytes(dir / "old.bhf"), "old borehole file") << c.what;
        EXPECT_FALSE(std::filesystem::exists(dir / "old.bht")) << c.what;
    }
}

// Cancelling at 10, 60 or 95 percent leaves both old files byte for byte, and the progress meter
// still ends finished.
TEST_F(Files, ACancelledSaveKeepsTheOldPair) {
    ASSERT_TRUE(save("site.bhf", sampleTable(), sampleMaterials()));
    const std::string bhf = readBytes(dir / "site.bhf"), bht = readBytes(dir / "site.bht");
    BoreholeTable changed = sampleTable();
    changed.rows[1].level = 99;
    for (int cancelAt : {10, 60, 95}) {
        progress.onPercent = [&](int p) {
            if (p >= cancelAt) progress.setCancel(true);
        };
        EXPECT_FALSE(save("site.bhf", changed, sampleMaterials())) << cancelAt;
        EXPECT_EQ(readBytes(dir / "site.bhf"), bhf) << cancelAt;
        EXPECT_EQ(readBytes(dir / "site.bht"), bht) << cancelAt;
        EXPECT_TRUE(progress.finished());
    }
}

// A table without triangles saves no .bht, and any one already there is removed.
TEST_F(Files, WithoutTrianglesAStaleTriangleFileIsDeleted) {
    writeBytes(dir / "site.bht", "stale");
    BoreholeTable t = sampleTable();
    t.triangles.clear();
    ASSERT_TRUE(save("site.bhf", t, sampleMaterials()));
    EXPECT_FALSE(std::filesystem::exists(dir / "site.bht"));
}

// Each case makes exactly one file's header unlike the expected one. A bad .bhf leaves the table
// empty (the sample's 3 points are gone), while a bad .bht or .bhm keeps the one point from the
// good .bhf.
TEST_F(Files, InvalidHeadersShowTheMessageAndLeaveTheWindowUsable) {
    const std::string goodBhf = ";KVR Borehole File V1.0\r\n\r\n[materials]\r\nClay=\r\n\r\n[boreholes]\r\n1,1,1\r\n"
                                "\"BH1\",1,2,3,1,4,False\r\n0,0,0\r\n";
    const struct {
        const char* bhf;
        const char* bht;
        const char* bhm;
        const char* message;
        int rows;
    } cases[] = {
        {"KVR Borehole File", nullptr, nullptr, " is not a valid borehole file.", 0},
        {nullptr, ";KVR Triangle File", nullptr, " is not a valid borehole triangle file.", 1},
        {nullptr, nullptr, ";KVR Borehole Modle File V1.0", " is not a valid borehole model file.", 1},
    };
    for (const auto& c : cases) {
        // Each case gets its own folder, so no file from an earlier case is found.
        kvr::test::TempDir d;
        writeBytes(d / "h.bhf", c.bhf ? c.bhf : goodBhf);
        if (c.bht) writeBytes(d / "h.bht", c.bht);
        if (c.bhm) writeBytes(d / "h.bhm", c.bhm);
        BoreholeTable t = sampleTable();
        std::vector<MaterialItem> m;
        ui().queueAnswer(kvr::ui::vbOK);
        status.setStyle(0);
        EXPECT_FALSE(readBoreholeFiles((d / "h.bhf").string(), t, m, progress, status));
        ASSERT_FALSE(ui().shown().empty());
        const auto& box = ui().shown().back();
        EXPECT_EQ(box.title, "Read Boreholes");
        EXPECT_EQ(box.style, kvr::ui::vbCritical);
        // The message names the file whose header was rejected.
        const std::string bad = (d / (c.bhf ? "h.bhf" : c.bht ? "h.bht" : "h.bhm")).string();
        EXPECT_EQ(box.text, bad + c.message);
        EXPECT_EQ(t.pointCount(), c.rows) << c.message;
        EXPECT_EQ(status.Style(), 0) << c.message;
        // The progress meter is checked only in the cases where the .bhf itself was read.
        if (c.bhf == nullptr) {
            EXPECT_TRUE(progress.finished()) << c.message;
        }
    }
}

// The file uses LF-only line ends, headers in other letter cases followed by extra text, and a
// blank line between records. The second record stops after y, and the third has an empty name and
// a single layer line "1", whose one field is read as the material.
TEST_F(Files, HandMadeRecordsReadMissingFieldsAsEmpty) {
    writeBytes(dir / "h.bhf",
               ";kvr borehole file v1.0 written by hand\n\n[Materials]\nClay=\nSand=\n\n[BOREHOLES] rows\n3,2,2\n"
               "\"BH1\",10,20,30,2,5.5,True\n0,1,0\n1,0,2.5\n\n"
               "\"BH2\",11,21\n"
               "\"\",12,22,32\"note\",1\n1\n");
    BoreholeTable t;
    std::vector<MaterialItem> m;
    ASSERT_TRUE(read("h.bhf", t, m));
    EXPECT_EQ(m.size(), 2u);
    ASSERT_EQ(t.pointCount(), 3);
    EXPECT_EQ(t.boreholeCount, 3);
    EXPECT_TRUE(t.row(1).trialPit);
    EXPECT_EQ(t.row(1).layers.size(), 2u);
    // The short record takes nothing over from the one before.
    EXPECT_EQ(t.row(2).layers.size(), 0u);
    EXPECT_FALSE(t.row(2).trialPit);
    EXPECT_DOUBLE_EQ(t.row(2).totalDepth, 0);
    EXPECT_DOUBLE_EQ(t.row(2).level, 0);
    EXPECT_EQ(t.row(3).fullName(), "");
    EXPECT_EQ(t.row(3).note, "note");
    EXPECT_DOUBLE_EQ(t.row(3).level, 32);
    ASSERT_EQ(t.row(3).layers.size(), 1u);
    EXPECT_EQ(t.row(3).layers[0].material, 1);
    // No box is shown, so these forms are accepted silently.
    EXPECT_TRUE(ui().shown().empty());
}

TEST_F(Files, BadFieldsAreReportedNamingTheFileAndTheRestLoads) {
    writeBytes(dir / "h.bhf",
               ";KVR Borehole File V1.0\r\n\r\n[materials]\r\nClay=\r\n\r\n[boreholes]\r\n2,2,1\r\n"
               "\"BH1\",10,20,30\"open note,1,5,maybe\r\n0,0,0\r\n\"BH2\",1,2,3,0,1,False\r\n");
    BoreholeTable t;
    std::vector<MaterialItem> m;
    ui().queueAnswer(kvr::ui::vbIgnore);  // the note without its closing quote
    ui().queueAnswer(kvr::ui::vbIgnore);  // the trial-pit field "maybe"
    EXPECT_TRUE(read("h.bhf", t, m));
    ASSERT_EQ(ui().shown().size(), 2u);
    for (const auto& box : ui().shown()) EXPECT_NE(box.text.find((dir / "h.bhf").string() + ", line 8"), std::string::npos) << box.text;
    ASSERT_EQ(t.pointCount(), 2);
    EXPECT_EQ(t.row(1).note, "");
    EXPECT_FALSE(t.row(1).trialPit);
    EXPECT_EQ(t.row(2).fullName(), "BH2");
}

// One triangle is declared but three follow, and all three are read.
TEST_F(Files, MoreTrianglesThanDeclaredAndAModelFileWithoutStrataRead) {
    writeBytes(dir / "h.bhf", ";KVR Borehole File V1.0\r\n\r\n[materials]\r\nClay=\r\n\r\n[boreholes]\r\n1,1,0\r\n"
                              "\"BH1\",1,2,3,0,1,False\r\n");
    writeBytes(dir / "h.bht", ";KVR Borehole Triangle File V1.0\r\n\r\n[materials]\r\n 1 \r\n0,0\r\n\r\n[depths]\r\n"
                              "1,1\r\n1,\r\n1,\r\n\r\n[triangles]\r\n1\r\n1,1,1,0,0,0\r\nTrue,\r\n2,2,2,0,0,0\r\n"
                              "False,\r\n3,3,3,0,0,0\r\nTrue,\r\n");
    BoreholeTable t;
    std::vector<MaterialItem> m;
    ASSERT_TRUE(read("h.bhf", t, m));
    ASSERT_EQ(t.triangleCount(), 3);
    EXPECT_EQ(t.triangles[2].a[0], 3);
    EXPECT_TRUE(t.triangles[2].strata[0]);
    EXPECT_DOUBLE_EQ(t.row(1).stratumDepth[0], 1);

    // Once the .bht is removed, the model file is read in its place.
    std::filesystem::remove(dir / "h.bht");
    writeBytes(dir / "h.bhm", ";KVR Borehole Model File V1.0\r\n[points]\r\n1\r\n5,6\r\n1.5,2.5\r\n[triangles]\r\n"
                              "1\r\n1,2,3,4,5,6\r\nTrue,False\r\n");
    BoreholeTable fresh;
    ASSERT_TRUE(read("h.bhf", fresh, m));
    ASSERT_EQ(fresh.modelPoints.size(), 1u);
    EXPECT_EQ(fresh.modelPoints[0].depth, (std::vector<double>{1.5, 2.5}));
    ASSERT_EQ(fresh.modelTriangles.size(), 1u);
    EXPECT_EQ(fresh.modelTriangles[0].b[2], 6);
    EXPECT_EQ(fresh.modelTriangles[0].strata, (std::vector<bool>{true, false}));
    EXPECT_TRUE(ui().shown().empty());
}

// Row 1 is copied 200 times, giving 3 + 200 = 203 points. A full read reports between 11 and 100
// progress updates. Cancelling at 20 percent returns false with some rows read, and the status
// line back at style 0.
TEST_F(Files, ReadingShowsProgressAndCanBeCancelled) {
    BoreholeTable big = sampleTable();
    for (int i = 0; i < 200; ++i) big.rows.push_back(big.rows[1]);
    ASSERT_TRUE(save("big.bhf", big, sampleMaterials()));
    BoreholeTable t;
    std::vector<MaterialItem> m;
    const int before = progress.updates();
    ASSERT_TRUE(read("big.bhf", t, m));
    EXPECT_EQ(t.pointCount(), 203);
    EXPECT_LE(progress.updates() - before, 100);
    EXPECT_GT(progress.updates() - before, 10);
    progress.onPercent = [&](int p) {
        if (p >= 20) progress.setCancel(true);
    };
    EXPECT_FALSE(read("big.bhf", t, m));
    EXPECT_LT(t.pointCount(), 203);
    EXPECT_GT(t.pointCount(), 0);
    EXPECT_EQ(status.Style(), 0);
}

namespace {
// This is the Files fixture under a separate name for the fault tests.
struct BoreholeSaveFaults : Files {};
}  // namespace

// Under a fault at every file call (SaveFaults.h) the pair is all old or all
// new, also when a pair without triangles drops its old .bht.
TEST_F(BoreholeSaveFaults, ThePairIsAllOldOrAllNew) {
    // The first lambda writes the old pair, the second runs the save, and the last reads the pair
    // back.
    for (const bool withTriangles : {true, false}) {
        SCOPED_TRACE(withTriangles ? "with triangles" : "without triangles");
        kvr::test::checkSaveUnderFaults({dir.path(), {"site.bhf", "site.bht"}, true,
                                         [&] {
                                             writeBytes(dir / "site.bhf", "old bhf");
                                             writeBytes(dir / "site.bht", "old bht");
                                         },
                                         [&] {
                                             BoreholeTable t = sampleTable();
                                             if (!withTriangles) t.triangles.clear();
                                             return save("site.bhf", t, sampleMaterials());
                                         },
                                         nullptr,
                                         [&] {
                                             BoreholeTable t;
                                             std::vector<MaterialItem> m;
                                             (void)readBoreholeFiles(path("site.bhf"), t, m, progress, status);
                                         }});
    }
}

// The materials database under a fault at every file call: old or new.
TEST_F(BoreholeSaveFaults, TheMaterialsDatabaseIsOldOrNew) {
    // writeMaterials writes DUVODOVE.INI into the program folder, which here is the temporary one.
    // The old file has another section and an upper-case [MATERIALS].
    kvr::ProgramFolder = dir.str() + "/";
    kvr::test::checkSaveUnderFaults(
        {dir.path(), {"DUVODOVE.INI"}, true,
         [&] { writeBytes(dir / "DUVODOVE.INI", "[other]\r\na=1\r\n[MATERIALS]\r\nClay=Deposition; 255\r\n"); },
         [&] { return MaterialsDatabase::writeMaterials({{"Chalk", MaterialsDatabase::Excavation, 1}}); }});
}
