#include <gtest/gtest.h>

#include <filesystem>

#include <sys/wait.h>
#include <unistd.h>

#include "FileOps.h"
#include "FileSet.h"
#include "JobSettings.h"
#include "ModelFileLoader.h"
#include "TestSupport.h"

using kvr::test::ui;
namespace fs = std::filesystem;

namespace {

const char* const SquareGpf =
    ";KVR GROUND PLOT FILE VERSION 2\r\n"
    "1,\"A\",0.0000,0.0000,10.0000\r\n"
    "2,\"B\",10.0000,0.0000,11.0000\r\n"
    "3,\"C\",10.0000,10.0000,12.0000\r\n"
    "4,\"D\",0.0000,10.0000,13.0000\r\n"
    "5,\"E\",5.0000,5.0000,14.0000\r\n";

// The status line's texts and styles in the order the loader set them.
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

struct Load {
    kvr::TriangleModelArrays model;
    int16_t highest = 0;
    kvr::PagedArray<DirectXHelper::ModelPointRecord> records;
    DirectXHelper::PointNoteTable notes;
    int32_t noteCount = 0, noteColumns = 1;
    RecordingStatus status;
    kvr::ui::KVR_Progometer progress;

    bool open(std::string& name) {
        return RenderEngine::ReadModelFile(true, true, true, name, model, highest, true, records, notes, noteCount,
                                           noteColumns, status, progress);
    }
};

// A job folder holding the square model as site.gpf and site.tri.
struct SquareJob {
    kvr::test::TempDir dir;
    SquareJob() {
        kvr::test::writeBytes(dir / "site.gpf", SquareGpf);
        kvr::test::writeBytes(dir / "site.tri", kvr::test::readBytes(kvr::test::fixture("tri/square.tri")));
    }
    std::string path(const std::string& name) const { return (dir / name).string(); }
};

}  // namespace

TEST(ModelFileLoader, OpensACoordinateFileWithItsTriangles) {
    SquareJob job;
    Load l;
    std::string name = job.path("site.gpf");
    ASSERT_TRUE(l.open(name));
    EXPECT_EQ(name, job.path("site.gpf"));
    ASSERT_EQ(l.model.NumPts, 5);
    EXPECT_EQ(l.model.X[3], 10.0);
    EXPECT_EQ(l.model.Z[5], 14.0);
    EXPECT_EQ(l.model.Labels[2], "B");
    ASSERT_EQ(l.model.NumTri, 4);
    EXPECT_EQ(l.model.EdTri(2, 2), 3);
    EXPECT_EQ(l.model.EdAdj(4, 3), 3);
    EXPECT_EQ(l.highest, 3);
    // Surfaces in EdLayers, flags in EdCon.
    EXPECT_EQ(l.model.EdLayers[2], 3);
    EXPECT_EQ(l.model.EdCon[2], -1);
    EXPECT_EQ(l.model.EdLayers[3], 0);
    EXPECT_EQ(l.model.EdCon[3], -1);
    EXPECT_EQ(l.model.EdCon[4], 0);
    EXPECT_EQ(l.status.log, (std::vector<std::string>{"style 1", "Reading coordinate file", "style 1",
                                                     "Reading triangle file", "style 0"}));
    EXPECT_TRUE(l.progress.ContainerFlag());
    EXPECT_TRUE(ui().shown().empty());
}

TEST(ModelFileLoader, TriangleFileNameOrNoExtensionOpensTheCoordinateFile) {
    SquareJob job;
    for (const char* given : {"site.TRI", "SITE", "Site.Gpf"}) {
        Load l;
        std::string name = job.path(given);
        ASSERT_TRUE(l.open(name)) << given;
        EXPECT_EQ(name, job.path("site.gpf")) << given;
        EXPECT_EQ(l.model.NumPts, 5) << given;
        EXPECT_EQ(l.model.NumTri, 4) << given;
    }
}

TEST(ModelFileLoader, OpensAFieldDataFileAndReducesIt) {
    kvr::test::TempDir dir;
    kvr::test::writeBytes(dir / "day1.PDF", kvr::test::readBytes(kvr::test::fixture("pdf/fieldbook.pdf")));
    Load l;
    std::string name = (dir / "day1.pdf").string();
    ASSERT_TRUE(l.open(name));
    EXPECT_EQ(l.model.NumPts, 16);
    EXPECT_GT(l.model.NumTri, 0);  // no triangle file: the reduced points are triangulated
    EXPECT_NEAR(l.model.Y[3], 2100.02, 1e-6);  // the backsight, measured
    EXPECT_EQ(l.model.Labels[4], "TP");
    EXPECT_EQ(l.noteColumns, 3);
    EXPECT_EQ(l.status.log, (std::vector<std::string>{"style 1", "Reading observation file", "style 1",
                                                      "Calculating convex hull", "style 1", "Calculating triangles",
                                                      "style 0"}));
}

TEST(ModelFileLoader, MissingFileNamesIt) {
    kvr::test::TempDir dir;
    Load l;
    std::string name = (dir / "nope.gpf").string();
    EXPECT_FALSE(l.open(name));
    EXPECT_EQ(name, "");
    ASSERT_EQ(ui().shown().size(), 1u);
    std::string upper = (dir / "nope.gpf").string();
    for (auto& c : upper) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    EXPECT_EQ(ui().shown()[0].text, "Cannot read in Model.\r\nThe file " + upper + " does not exist.");
    EXPECT_EQ(ui().shown()[0].style, kvr::ui::vbOKOnly);
    EXPECT_EQ(ui().shown()[0].title, kvr::ui::ProgramTitle);
    EXPECT_TRUE(l.status.log.empty());
}

TEST(ModelFileLoader, TriangleFileIsTheOneBesideTheFile) {
    kvr::test::TempDir dir;
    fs::create_directories(dir / "job.v2");
    kvr::test::writeBytes(dir / "job.v2" / "site.gpf", SquareGpf);
    kvr::test::writeBytes(dir / "job.v2" / "site.tri", kvr::test::readBytes(kvr::test::fixture("tri/square.tri")));
    // Another model's triangle file named after the folder's first part.
    kvr::test::writeBytes(dir / "job.tri", kvr::test::readBytes(kvr::test::fixture("tri/other_model.tri")));
    Load l;
    std::string name = (dir / "job.v2" / "site").string();
    ASSERT_TRUE(l.open(name));
    EXPECT_EQ(l.model.NumTri, 4);
    EXPECT_EQ(l.model.EdTri(1, 3), 5);

    // Backslashes from files written elsewhere are folder separators too.
    Load b;
    std::string back = dir.str() + "\\job.v2\\SITE.GPF";
    ASSERT_TRUE(b.open(back));
    EXPECT_EQ(b.model.NumTri, 4);
}

TEST(ModelFileLoader, CoordinateFileWithoutTrianglesIsTriangulated) {
    kvr::test::TempDir dir;
    kvr::test::writeBytes(dir / "pts.gpf", SquareGpf);
    Load l;
    std::string name = (dir / "pts.gpf").string();
    ASSERT_TRUE(l.open(name));
    EXPECT_EQ(l.model.NumPts, 5);
    EXPECT_GT(l.model.NumTri, 0);

    // The triangulation is asked for such a model; refusing opens nothing.
    int calls = 0;
    RenderEngine::setModelTriangulator([&](kvr::TriangleModelArrays& m, int16_t&, kvr::ui::StatusLine&,
                                           kvr::ui::KVR_Progometer&) {
        ++calls;
        EXPECT_EQ(m.NumPts, 5);
        return false;
    });
    Load t;
    std::string again = (dir / "pts.gpf").string();
    EXPECT_FALSE(t.open(again));
    RenderEngine::setModelTriangulator(nullptr);
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(again, "");
    EXPECT_EQ(t.model.NumPts, 0);
}

TEST(ModelFileLoader, CancelledReadOpensNothingAndSaysSo) {
    SquareJob job;
    Load l;
    l.progress.onPercent = [&](int) { l.progress.setCancel(true); };
    std::string name = job.path("site.gpf");
    EXPECT_FALSE(l.open(name));
    EXPECT_EQ(name, "");
    EXPECT_EQ(l.model.NumPts, 0);
    EXPECT_EQ(l.model.NumTri, 0);
    ASSERT_FALSE(ui().shown().empty());
    EXPECT_EQ(ui().shown().back().text, "Cannot read in Model.\r\nThe file " + job.path("site.gpf") +
                                            " was not read in full, so it has not been opened.");
    EXPECT_EQ(l.status.Style(), 0);
}

TEST(ModelFileLoader, DamagedFilesOpenNothing) {
    // A triangle file cut off in the middle.
    {
        SquareJob job;
        kvr::test::writeBytes(job.dir / "site.tri", kvr::test::readBytes(kvr::test::fixture("tri/cut_off.tri")));
        ui().queueAnswer(kvr::ui::vbCancel);
        Load l;
        std::string name = job.path("site.gpf");
        EXPECT_FALSE(l.open(name));
        EXPECT_EQ(name, "");
        EXPECT_EQ(l.model.NumTri, 0);
        EXPECT_EQ(l.model.NumPts, 0);
        ASSERT_EQ(ui().shown().size(), 2u);
        EXPECT_NE(ui().shown()[0].text.find(job.path("site.tri") + " on line number 4"), std::string::npos);
        EXPECT_EQ(ui().shown()[1].text, "Cannot read in Model.\r\nThe file " + job.path("site.tri") +
                                            " was not read in full, so the model has not been opened.");
    }
    // The triangles of another model.
    {
        ui().reset();
        SquareJob job;
        kvr::test::writeBytes(job.dir / "site.tri", kvr::test::readBytes(kvr::test::fixture("tri/other_model.tri")));
        Load l;
        std::string name = job.path("site.gpf");
        EXPECT_FALSE(l.open(name));
        EXPECT_EQ(ui().shown().size(), 2u);
        EXPECT_NE(ui().shown()[0].text.find("at line 2."), std::string::npos);
    }
    // A field-data file with a broken record.
    {
        ui().reset();
        kvr::test::TempDir dir;
        kvr::test::writeBytes(dir / "b.pdf", kvr::test::readBytes(kvr::test::fixture("pdf/broken.pdf")));
        Load l;
        std::string name = (dir / "b.pdf").string();
        EXPECT_FALSE(l.open(name));
        EXPECT_EQ(name, "");
        EXPECT_EQ(ui().shown().size(), 2u);
        EXPECT_EQ(l.model.NumPts, 0);
    }
    // A document that is no field data: the reader's message says it all.
    {
        ui().reset();
        Load l;
        std::string name = kvr::test::fixture("pdf/acrobat.pdf").string();
        EXPECT_FALSE(l.open(name));
        EXPECT_EQ(ui().shown().size(), 1u);
    }
}

TEST(ModelFileLoader, SwitchesOffReadingAndTriangles) {
    SquareJob job;
    Load none;
    std::string name = job.path("site.gpf");
    EXPECT_TRUE(RenderEngine::ReadModelFile(false, true, true, name, none.model, none.highest, true, none.records,
                                            none.notes, none.noteCount, none.noteColumns, none.status, none.progress));
    EXPECT_EQ(none.model.NumPts, 0);

    Load points;
    name = job.path("site.gpf");
    EXPECT_TRUE(RenderEngine::ReadModelFile(true, false, true, name, points.model, points.highest, false,
                                            points.records, points.notes, points.noteCount, points.noteColumns,
                                            points.status, points.progress));
    EXPECT_EQ(points.model.NumPts, 5);
    EXPECT_EQ(points.model.NumTri, 0);

    std::string empty;
    EXPECT_FALSE(RenderEngine::ReadModelFile(true, true, true, empty, points.model, points.highest, false,
                                             points.records, points.notes, points.noteCount, points.noteColumns,
                                             points.status, points.progress));
}

// A save of the coordinate and triangle files killed just before any one of
// its file calls: opening the model gives back the old model or the new one
// (never a mix, never a model triangulated anew for a missing triangle
// file), and leaves no hidden file behind.
TEST(ModelFileLoader, ASaveKilledAtAnyCallOpensTheOldModelOrTheNewOne) {
    SquareJob job;
    std::string newGpf = SquareGpf;
    newGpf.replace(newGpf.find("14.0000"), 7, "15.0000");
    std::string newTri = kvr::test::readBytes(kvr::test::fixture("tri/square.tri"));
    newTri.replace(newTri.find("-1.001"), 6, "-1.003");
    const auto save = [&] {
        kvr::io::FileSet set;
        return set.stageBytes(job.dir / "site.gpf", newGpf) == 0 && set.stageBytes(job.dir / "site.tri", newTri) == 0 &&
               set.commit().committed;
    };
    size_t calls = 0;
    kvr::io::ops::setHook([&](kvr::io::ops::Call, kvr::io::ops::Role, const fs::path&, size_t) {
        ++calls;
        return kvr::io::ops::Fault{};
    });
    ASSERT_TRUE(save());
    kvr::io::ops::setHook(nullptr);
    ASSERT_GT(calls, 10u);
    int oldSeen = 0, newSeen = 0;
    for (size_t i = 0; i < calls; ++i) {
        SCOPED_TRACE("killed before call " + std::to_string(i + 1));
        kvr::test::writeBytes(job.dir / "site.gpf", SquareGpf);
        kvr::test::writeBytes(job.dir / "site.tri", kvr::test::readBytes(kvr::test::fixture("tri/square.tri")));
        const pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            size_t n = 0;
            kvr::io::ops::setHook([&](kvr::io::ops::Call, kvr::io::ops::Role, const fs::path&, size_t) {
                if (n++ == i) ::_exit(77);
                return kvr::io::ops::Fault{};
            });
            save();
            ::_exit(0);
        }
        int status = 0;
        ASSERT_EQ(::waitpid(child, &status, 0), child);
        ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 77);
        Load l;
        std::string name = job.path("site.gpf");
        ASSERT_TRUE(l.open(name));
        ASSERT_EQ(l.model.NumTri, 4);
        const bool isOld = l.model.Z[5] == 14.0 && l.model.EdLayers[1] == 1;
        const bool isNew = l.model.Z[5] == 15.0 && l.model.EdLayers[1] == 3;
        EXPECT_TRUE(isOld || isNew) << "z " << l.model.Z[5] << ", surface " << l.model.EdLayers[1];
        oldSeen += isOld;
        newSeen += isNew;
        for (const auto& e : fs::directory_iterator(job.dir.path()))
            EXPECT_NE(e.path().filename().string().rfind(".kvr-", 0), 0u) << e.path();
    }
    EXPECT_GT(oldSeen, 0);
    EXPECT_GT(newSeen, 0);
}
