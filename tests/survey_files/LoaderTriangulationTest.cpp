// Opening a model whose folder holds no triangle file of its name: the loader
// triangulates its levelled points; points without a level stay points.
#include <gtest/gtest.h>

#include "ModelFileLoader.h"
#include "ModelTriangulation.h"
#include "TestSupport.h"
#include "TinTestSupport.h"

namespace {

struct RecordingStatus : kvr::ui::StatusLine {
    std::vector<std::string> log;
    void setStyle(int style) override {
        StatusLine::setStyle(style);
        log.push_back("style " + std::to_string(style));
    }
    void setSimpleText(const std::string& text) override {
        StatusLine::setSimpleText(text);
        log.push_back(text);
    }
};

struct RecordingProgress : kvr::ui::KVR_Progometer {
    int starts = 0, finishes = 0;
    void start() override {
        KVR_Progometer::start();
        ++starts;
    }
    void finish() override {
        KVR_Progometer::finish();
        ++finishes;
    }
};

struct Open {
    kvr::TriangleModelArrays model;
    int16_t highest = 0;
    kvr::PagedArray<DirectXHelper::ModelPointRecord> records;
    DirectXHelper::PointNoteTable notes;
    int32_t noteCount = 0, noteColumns = 1;
    RecordingStatus status;
    RecordingProgress progress;

    bool open(std::string& name) {
        return RenderEngine::ReadModelFile(true, true, true, name, model, highest, true, records, notes, noteCount,
                                           noteColumns, status, progress);
    }
};

TEST(LoaderTriangulation, ModelWithoutATriangleFileGetsASurface) {
    kvr::test::TempDir dir;
    kvr::test::writeBytes(dir / "site.gpf",
                          ";KVR GROUND PLOT FILE VERSION 2\r\n"
                          "1,\"A\",500000.0000,6000000.0000,10.0000\r\n"
                          "2,\"B\",500010.0000,6000000.0000,11.0000\r\n"
                          "3,\"C\",500010.0000,6000010.0000,12.0000\r\n"
                          "4,\"D\",500000.0000,6000010.0000,13.0000\r\n"
                          "5,\"E\",500005.0000,6000005.0000,14.0000\r\n"
                          "6,\"NOLEVEL\",500002.0000,6000007.0000,-999.0000\r\n");
    Open o;
    std::string name = (dir / "site.gpf").string();
    ASSERT_TRUE(o.open(name));
    EXPECT_EQ(name, (dir / "site.gpf").string());
    EXPECT_EQ(o.model.NumPts, 6);
    ASSERT_EQ(o.model.NumTri, 4);
    EXPECT_EQ(o.highest, 1);
    for (int32_t t = 1; t <= 4; ++t) {
        EXPECT_EQ(o.model.EdCon[t], -1);
        EXPECT_EQ(o.model.EdLayers[t], 0);
    }
    EXPECT_EQ(kvr::test::triangleText(o.model, 1), "(1,2,5)/(0,3,2)");
    EXPECT_EQ(kvr::test::triangleText(o.model, 4), "(3,4,5)/(0,2,3)");
    EXPECT_EQ(kvr::test::checkNetwork(o.model), "");
    EXPECT_EQ(o.model.Labels[6], "NOLEVEL");
    // The loader's text, then the triangulation's, then the normal style again.
    const auto& log = o.status.log;
    auto at = [&](const std::string& s) { return std::find(log.begin(), log.end(), s) - log.begin(); };
    EXPECT_LT(at("Reading coordinate file"), at("Calculating convex hull"));
    EXPECT_LT(at("Calculating convex hull"), at("Calculating triangles"));
    EXPECT_EQ(log.back(), "style 0");
    EXPECT_GE(o.progress.starts, 1);
    EXPECT_GE(o.progress.finishes, 1);
    EXPECT_EQ(o.progress.PercentDone(), 100);
    EXPECT_TRUE(kvr::test::ui().shown().empty());
}

TEST(LoaderTriangulation, TooFewLevelledPointsOpenNothing) {
    kvr::test::TempDir dir;
    kvr::test::writeBytes(dir / "few.gpf",
                          ";KVR GROUND PLOT FILE VERSION 2\r\n"
                          "1,\"A\",0.0000,0.0000,10.0000\r\n"
                          "2,\"B\",10.0000,0.0000,-999.0000\r\n"
                          "3,\"C\",10.0000,10.0000,12.0000\r\n");
    Open o;
    std::string name = (dir / "few.gpf").string();
    EXPECT_FALSE(o.open(name));
    EXPECT_EQ(name, "");
    ASSERT_EQ(kvr::test::ui().shown().size(), 1u);
    EXPECT_EQ(kvr::test::ui().shown()[0].text,
              "The selected file contains less than 3 points with valid levels and could not be triangulated.");
    EXPECT_EQ(kvr::test::ui().shown()[0].title, "Quorvel");
}

TEST(LoaderTriangulation, CancelAbandonsTheOpen) {
    std::string gpf = ";KVR GROUND PLOT FILE VERSION 2\r\n";
    int n = 0;
    for (int i = 0; i < 20; ++i)
        for (int j = 0; j < 20; ++j)
            gpf += std::to_string(++n) + ",\"P\"," + std::to_string(i) + ".0000," + std::to_string(j) + ".2500,1.0000\r\n";
    kvr::test::TempDir dir;
    kvr::test::writeBytes(dir / "grid.gpf", gpf);
    Open o;
    bool triangulating = false;
    o.progress.onPercent = [&](int p) {
        if (o.status.SimpleText() == "Calculating triangles") triangulating = true;
        if (triangulating && p >= 50) o.progress.setCancel(true);
    };
    std::string name = (dir / "grid.gpf").string();
    EXPECT_FALSE(o.open(name));
    EXPECT_TRUE(triangulating);
    EXPECT_EQ(name, "");
    EXPECT_EQ(o.model.NumTri, 0);
}

TEST(LoaderTriangulation, ATriangleFileBesideTheModelIsReadNotComputed) {
    kvr::test::TempDir dir;
    kvr::test::writeBytes(dir / "site.gpf",
                          ";KVR GROUND PLOT FILE VERSION 2\r\n"
                          "1,\"A\",0.0000,0.0000,10.0000\r\n"
                          "2,\"B\",10.0000,0.0000,11.0000\r\n"
                          "3,\"C\",10.0000,10.0000,12.0000\r\n");
    kvr::test::writeBytes(dir / "site.tri", "0,1\r\n1,3,2,0,0,0,0\r\n");
    Open o;
    std::string name = (dir / "site.gpf").string();
    ASSERT_TRUE(o.open(name));
    ASSERT_EQ(o.model.NumTri, 1);
    EXPECT_EQ(o.model.EdTri(1, 2), 3);  // as the file gives it, not recomputed
    EXPECT_EQ(std::count(o.status.log.begin(), o.status.log.end(), "Calculating convex hull"), 0);
}

}  // namespace
