#include <gtest/gtest.h>

#include <sys/resource.h>

#include <unistd.h>

#include <csignal>
#include <cstdio>
#include <filesystem>

#include "JobSettings.h"
#include "ModelFileLoader.h"
#include "TestSupport.h"
#include "TriangleFile.h"
#include "TriangleModelArrays.h"

using BIGGPFIN::ReadTriangleFile;
using BIGGPFIN::TriangleReadResult;
using kvr::test::ui;
namespace fs = std::filesystem;

namespace {

struct Tri {
    kvr::PagedArray3<int32_t> EdTri, EdAdj;
    kvr::PagedArray<int16_t> EdCon, EdLayers;
    int32_t NumTri = 0;
    int16_t highest = -7;

    TriangleReadResult read(const std::string& name, int32_t points = -1, kvr::ui::KVR_Progometer* p = nullptr) {
        return ReadTriangleFile(name, 0, EdTri, EdAdj, EdCon, NumTri, true, highest, p, points);
    }
    std::vector<int32_t> row(int32_t t) const {
        return {EdTri(t, 1), EdTri(t, 2), EdTri(t, 3), EdAdj(t, 1), EdAdj(t, 2), EdAdj(t, 3)};
    }
};

bool write(const fs::path& file, const Tri& m, int32_t numPts, kvr::ui::KVR_Progometer* p = nullptr) {
    kvr::PagedArray<double> X, Y, Z;
    bool ok = false;
    DTM_BIGGPF::WriteTriangleFile(file.string(), X, Y, Z, numPts, m.EdTri, m.EdAdj, m.EdLayers, m.EdCon, m.NumTri, p,
                                  ok);
    return ok;
}

// The square model of the fixtures: four triangles round a centre point.
const std::vector<std::vector<int32_t>> squareRows = {
    {1, 2, 5, 0, 2, 4}, {2, 3, 5, 0, 3, 1}, {3, 4, 5, 0, 4, 2}, {4, 1, 5, 0, 1, 3}};

}  // namespace

TEST(TriangleFile, ReadsWritesAndReadsBackByteForByte) {
    Tri m;
    ASSERT_EQ(m.read(kvr::test::fixture("tri/square.tri").string(), 5), TriangleReadResult::Complete);
    ASSERT_EQ(m.NumTri, 4);
    for (int t = 1; t <= 4; ++t) EXPECT_EQ(m.row(t), squareRows[static_cast<size_t>(t - 1)]) << t;
    EXPECT_EQ(m.highest, 3);
    RenderEngine::splitSurfaceFlags(m.EdCon, m.EdLayers, m.NumTri);
    // Surfaces 1 and 3 take part in level queries; -1 is a triangle on no
    // surface that does; 0 one that does not.
    const int16_t layers[] = {1, 3, 0, 0}, flags[] = {-1, -1, -1, 0};
    for (int t = 1; t <= 4; ++t) {
        EXPECT_EQ(m.EdLayers[t], layers[t - 1]) << t;
        EXPECT_EQ(m.EdCon[t], flags[t - 1]) << t;
    }

    kvr::test::TempDir dir;
    ASSERT_TRUE(write(dir / "out.tri", m, 5));
    EXPECT_EQ(kvr::test::readBytes(dir / "out.tri"), kvr::test::readBytes(kvr::test::fixture("tri/square.tri")));

    Tri back;
    ASSERT_EQ(back.read((dir / "out.tri").string(), 5), TriangleReadResult::Complete);
    RenderEngine::splitSurfaceFlags(back.EdCon, back.EdLayers, back.NumTri);
    for (int t = 1; t <= 4; ++t) {
        EXPECT_EQ(back.row(t), m.row(t));
        EXPECT_EQ(back.EdLayers[t], m.EdLayers[t]);
        EXPECT_EQ(back.EdCon[t], m.EdCon[t]);
    }
}

TEST(TriangleFile, ManyTrianglesOnManyPagesRoundTrip) {
    Tri m;
    m.NumTri = 1234;
    for (int32_t t = 1; t <= m.NumTri; ++t) {
        m.EdTri.ensureElement(t);
        m.EdAdj.ensureElement(t);
        m.EdCon.ensureElement(t);
        m.EdLayers.ensureElement(t);
        for (int c = 1; c <= 3; ++c) {
            m.EdTri(t, c) = (t * 7 + c * 13) % 5000 + 1;
            m.EdAdj(t, c) = (t + c) % 5 == 0 ? 0 : (t * 3 + c) % m.NumTri + 1;
        }
        m.EdLayers[t] = static_cast<int16_t>(t % 300 < 256 ? t % 256 : 0);
        m.EdCon[t] = static_cast<int16_t>(m.EdLayers[t] > 0 ? -1 : (t % 2 ? -1 : 0));
    }
    kvr::test::TempDir dir;
    kvr::ui::KVR_Progometer progress;
    ASSERT_TRUE(write(dir / "big.tri", m, 5000, &progress));
    EXPECT_EQ(progress.PercentDone(), 100);
    EXPECT_TRUE(progress.Completed());

    Tri back;
    ASSERT_EQ(back.read((dir / "big.tri").string(), 5000, &progress), TriangleReadResult::Complete);
    RenderEngine::splitSurfaceFlags(back.EdCon, back.EdLayers, back.NumTri);
    ASSERT_EQ(back.NumTri, m.NumTri);
    EXPECT_EQ(back.highest, 255);
    for (int32_t t = 1; t <= m.NumTri; ++t) {
        ASSERT_EQ(back.row(t), m.row(t)) << t;
        ASSERT_EQ(back.EdLayers[t], m.EdLayers[t]) << t;
        ASSERT_EQ(back.EdCon[t], m.EdCon[t]) << t;
    }
    EXPECT_TRUE(progress.finished());
    EXPECT_EQ(progress.PercentDone(), 100);
    ASSERT_TRUE(write(dir / "again.tri", back, 5000));
    EXPECT_EQ(kvr::test::readBytes(dir / "again.tri"), kvr::test::readBytes(dir / "big.tri"));
}

TEST(TriangleFile, ModelWithoutTrianglesWritesAnEmptyFile) {
    kvr::test::TempDir dir;
    kvr::test::writeBytes(dir / "site.tri", kvr::test::readBytes(kvr::test::fixture("tri/square.tri")));
    Tri none;
    ASSERT_TRUE(write(dir / "site.tri", none, 5));
    EXPECT_EQ(kvr::test::readBytes(dir / "site.tri"), " 0             0 \r\n");
    Tri back;
    back.NumTri = 0;
    EXPECT_EQ(back.read((dir / "site.tri").string(), 5), TriangleReadResult::Complete);
    EXPECT_EQ(back.NumTri, 0);
    EXPECT_EQ(back.highest, 255);
    // No points at all writes the same.
    Tri some;
    ASSERT_EQ(some.read(kvr::test::fixture("tri/square.tri").string()), TriangleReadResult::Complete);
    ASSERT_TRUE(write(dir / "site.tri", some, 0));
    EXPECT_EQ(kvr::test::readBytes(dir / "site.tri"), " 0             0 \r\n");
}

TEST(TriangleFile, BlankSeparatedLinesReadLikeCommas) {
    Tri m;
    ASSERT_EQ(m.read(kvr::test::fixture("tri/square_blanks.tri").string(), 5), TriangleReadResult::Complete);
    ASSERT_EQ(m.NumTri, 4);
    for (int t = 1; t <= 4; ++t) EXPECT_EQ(m.row(t), squareRows[static_cast<size_t>(t - 1)]) << t;
    EXPECT_EQ(m.EdCon[1], 1);
    EXPECT_EQ(m.EdCon[2], 3);
    EXPECT_EQ(m.EdCon[3], -1);
    EXPECT_EQ(m.EdCon[4], 0);
}

TEST(TriangleFile, InvalidLineIsReportedAndNotCounted) {
    const std::string file = kvr::test::fixture("tri/skip_and_bad_line.tri").string();
    // OK: the line is left out and the neighbours follow the renumbering.
    ui().queueAnswer(kvr::ui::vbOK);
    Tri m;
    ASSERT_EQ(m.read(file, 5), TriangleReadResult::Complete);
    ASSERT_EQ(ui().shown().size(), 1u);
    EXPECT_EQ(ui().shown()[0].text, "Invalid Line in\r\n" + file + "\r\nat line 7");
    EXPECT_EQ(ui().shown()[0].style, kvr::ui::vbOKCancel | kvr::ui::vbExclamation);
    EXPECT_EQ(ui().shown()[0].title, kvr::ui::ProgramTitle);
    ASSERT_EQ(m.NumTri, 3);
    EXPECT_EQ(m.row(1), (std::vector<int32_t>{2, 3, 5, 0, 2, 0}));
    EXPECT_EQ(m.row(2), (std::vector<int32_t>{3, 4, 5, 0, 3, 1}));
    EXPECT_EQ(m.row(3), (std::vector<int32_t>{4, 1, 5, 0, 0, 2}));
    EXPECT_EQ(m.highest, 255);  // values of 1 are no surface codes

    // Cancel: nothing is counted.
    ui().queueAnswer(kvr::ui::vbCancel);
    Tri c;
    c.NumTri = 0;
    EXPECT_EQ(c.read(file, 5), TriangleReadResult::Cancelled);
    EXPECT_EQ(c.NumTri, 0);
}

TEST(TriangleFile, TrailingCommaMakesEightFields) {
    kvr::test::TempDir dir;
    kvr::test::writeBytes(dir / "t.tri", "0,1\r\n1,2,3,0,0,0,0,\r\n");
    ui().queueAnswer(kvr::ui::vbOK);
    Tri m;
    EXPECT_EQ(m.read((dir / "t.tri").string(), 3), TriangleReadResult::Complete);
    EXPECT_EQ(m.NumTri, 0);
    EXPECT_EQ(ui().shown().size(), 1u);
}

TEST(TriangleFile, FileCutOffReportsTheFileAndLineAndReadsNothing) {
    const std::string file = kvr::test::fixture("tri/cut_off.tri").string();
    ui().queueAnswer(kvr::ui::vbCancel);
    Tri m;
    EXPECT_EQ(m.read(file, 5), TriangleReadResult::Failed);
    EXPECT_EQ(m.NumTri, 0);
    ASSERT_EQ(ui().shown().size(), 1u);
    EXPECT_EQ(ui().shown()[0].title, "Error in Reading Triangle file");
    EXPECT_NE(ui().shown()[0].text.find("Input past end of file in " + file + " on line number 4."), std::string::npos)
        << ui().shown()[0].text;
}

namespace {

// Caps the address space while a hostile file is read, so that storage sized
// by a header's claim fails the test instead of taking the machine. (Address
// sanitizer builds reserve far more than any cap allows: no cap there.)
class AddressSpaceCap {
public:
    explicit AddressSpaceCap(size_t extraBytes) {
#if !defined(__SANITIZE_ADDRESS__)
        getrlimit(RLIMIT_AS, &before_);
        size_t pages = 0;
        if (FILE* f = std::fopen("/proc/self/statm", "r")) {
            if (std::fscanf(f, "%zu", &pages) != 1) pages = 0;
            std::fclose(f);
        }
        if (pages == 0) return;
        struct rlimit cap = before_;
        cap.rlim_cur = pages * static_cast<size_t>(sysconf(_SC_PAGESIZE)) + extraBytes;
        active_ = setrlimit(RLIMIT_AS, &cap) == 0;
#else
        (void)extraBytes;
#endif
    }
    ~AddressSpaceCap() {
        if (active_) setrlimit(RLIMIT_AS, &before_);
    }
    AddressSpaceCap(const AddressSpaceCap&) = delete;
    AddressSpaceCap& operator=(const AddressSpaceCap&) = delete;

private:
    struct rlimit before_ {};
    bool active_ = false;
};

}  // namespace

TEST(TriangleFile, HeaderCountsAreClaimsCheckedAgainstTheFile) {
    const struct {
        const char* name;
        const char* bytes;
        std::vector<int> answers;
        TriangleReadResult result;
        std::vector<std::string> boxes;  // the start of each box's text, FILE for the path
    } cases[] = {
        {"negative count", " 0 -5\r\n", {}, TriangleReadResult::Failed, {"Invalid Line in\r\nFILE\r\nat line 1"}},
        {"negative skip", "-1,0\r\n", {}, TriangleReadResult::Failed, {"Invalid Line in\r\nFILE\r\nat line 1"}},
        {"count beyond 32 bits", " 0             2147483648 \r\n", {}, TriangleReadResult::Failed,
         {"Invalid Line in\r\nFILE\r\nat line 1"}},
        {"count out of any range", "0\r\n1E999\r\n", {}, TriangleReadResult::Failed,
         {"Invalid Line in\r\nFILE\r\nat line 2"}},
        {"count of text", "0 many\r\n", {}, TriangleReadResult::Failed, {"Invalid Line in\r\nFILE\r\nat line 1"}},
        // The largest count with one invalid line: OK goes on to the end of the
        // file, whose read fails once more on Retry and then stops.
        {"largest count, one line", " 0             2147483647 \r\n1,2\r\n", {kvr::ui::vbOK, kvr::ui::vbRetry},
         TriangleReadResult::Failed, {"Invalid Line in\r\nFILE\r\nat line 2", "Input past end of file in FILE"}},
        {"largest skip", "2147483647 1\r\n", {kvr::ui::vbRetry}, TriangleReadResult::Failed,
         {"Input past end of file in FILE"}},
        // Values beyond 16 or 32 bits on a triangle line: an overflow naming the
        // file and line, offered once more (OK) and then given up.
        {"surface of 1e30", "0 1\r\n1,2,3,0,0,0,1e30\r\n", {kvr::ui::vbOK}, TriangleReadResult::Failed,
         {"Overflow in FILE on line number 2."}},
        {"point of 2^31", "0 1\r\n1 2 2147483648E0 0 0 0 0\r\n", {kvr::ui::vbOK}, TriangleReadResult::Failed,
         {"Overflow in FILE on line number 2."}},
    };
    kvr::test::TempDir dir;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ui().reset();
        const std::string file = (dir / "t.tri").string();
        kvr::test::writeBytes(dir / "t.tri", c.bytes);
        for (int a : c.answers) ui().queueAnswer(a);
        Tri m;
        {
            AddressSpaceCap cap(size_t{1} << 30);
            EXPECT_EQ(m.read(file), c.result);
        }
        EXPECT_EQ(m.NumTri, 0);
        ASSERT_EQ(ui().shown().size(), c.boxes.size());
        for (size_t i = 0; i < c.boxes.size(); ++i) {
            std::string want = c.boxes[i];
            want.replace(want.find("FILE"), 4, file);
            EXPECT_EQ(ui().shown()[i].text.substr(0, want.size()), want) << ui().shown()[i].text;
        }
    }
}

TEST(TriangleFile, UncheckedNeighboursStayWithinTheFileAndThirtyTwoBits) {
    kvr::test::TempDir dir;
    const std::string file = (dir / "t.tri").string();
    // A neighbour far beyond the file's lines after a line left out names no triangle.
    kvr::test::writeBytes(dir / "t.tri", "0 3\r\n1,2,3,2000000000,0,3,0\r\nx\r\n1,2,3,1,-4,0,0\r\n");
    ui().queueAnswer(kvr::ui::vbOK);
    Tri m;
    ASSERT_EQ(m.read(file), TriangleReadResult::Complete);
    ASSERT_EQ(m.NumTri, 2);
    EXPECT_EQ(m.row(1), (std::vector<int32_t>{1, 2, 3, 0, 0, 2}));
    EXPECT_EQ(m.row(2), (std::vector<int32_t>{1, 2, 3, 1, -4, 0}));

    // Numbered after triangles already held, a neighbour must still fit 32 bits.
    kvr::test::writeBytes(dir / "t.tri", "0 1\r\n1,2,3,2147483647,0,0,0\r\n");
    ui().reset();
    Tri held;
    held.NumTri = 5;
    EXPECT_EQ(held.read(file), TriangleReadResult::Failed);
    EXPECT_EQ(held.NumTri, 5);
    ASSERT_EQ(ui().shown().size(), 1u);
    EXPECT_EQ(ui().shown()[0].text.rfind("Invalid Triangle in\r\n" + file + "\r\nat line 2.", 0), 0u);
}

TEST(TriangleFile, TrianglesOfAnotherModelAreRefused) {
    const std::string file = kvr::test::fixture("tri/other_model.tri").string();
    Tri m;
    EXPECT_EQ(m.read(file, 5), TriangleReadResult::Failed);
    EXPECT_EQ(m.NumTri, 0);
    ASSERT_EQ(ui().shown().size(), 1u);
    EXPECT_EQ(ui().shown()[0].text,
              "Invalid Triangle in\r\n" + file + "\r\nat line 2.\r\nPoint 7 is not one of the model's 5 points.");

    // A neighbour beyond the file's triangles.
    kvr::test::TempDir dir;
    kvr::test::writeBytes(dir / "n.tri", "0 1\r\n1 2 3 0 0 2 0\r\n");
    ui().reset();
    EXPECT_EQ(m.read((dir / "n.tri").string(), 5), TriangleReadResult::Failed);
    ASSERT_EQ(ui().shown().size(), 1u);
    EXPECT_NE(ui().shown()[0].text.find("Neighbour 2 is not one of the file's 1 triangles."), std::string::npos);
}

TEST(TriangleFile, NamesWithoutFolderOrExtensionAndMissingFiles) {
    kvr::test::TempDir dir;
    fs::create_directories(dir / "JOB" / "Coord");
    kvr::JobFolder = (dir / "job").string();  // found without regard to case
    kvr::test::writeBytes(dir / "JOB" / "Coord" / "SITE.TRI", kvr::test::readBytes(kvr::test::fixture("tri/square.tri")));
    Tri m;
    EXPECT_EQ(m.read("site"), TriangleReadResult::Complete);
    EXPECT_EQ(m.NumTri, 4);

    kvr::ui::KVR_Progometer progress;
    Tri missing;
    missing.NumTri = 9;
    EXPECT_EQ(missing.read((dir / "nothing.tri").string(), -1, &progress), TriangleReadResult::NoFile);
    EXPECT_EQ(missing.NumTri, 9);
    EXPECT_EQ(missing.highest, 255);
    EXPECT_TRUE(progress.finished());
}

TEST(TriangleFile, CancelThroughTheProgressLeavesTheCountUnchanged) {
    kvr::ui::KVR_Progometer progress;
    progress.onPercent = [&](int p) {
        if (p >= 50) progress.setCancel(true);
    };
    Tri m;
    m.NumTri = 0;
    EXPECT_EQ(m.read(kvr::test::fixture("tri/square.tri").string(), 5, &progress), TriangleReadResult::Cancelled);
    EXPECT_EQ(m.NumTri, 0);
    EXPECT_TRUE(progress.finished());
}

TEST(TriangleFile, FailedWriteKeepsTheOldFile) {
    kvr::test::TempDir dir;
    const std::string old = "old contents\r\n";
    kvr::test::writeBytes(dir / "site.tri", old);
    Tri m;
    m.NumTri = 5000;
    for (int32_t t = 1; t <= m.NumTri; ++t) {
        m.EdTri.ensureElement(t);
        m.EdAdj.ensureElement(t);
        m.EdCon.ensureElement(t);
        m.EdLayers.ensureElement(t);
        for (int c = 1; c <= 3; ++c) m.EdTri(t, c) = t + c;
    }
    // A file-size limit makes the writes fail part-way through.
    struct rlimit before {};
    getrlimit(RLIMIT_FSIZE, &before);
    struct rlimit small = before;
    small.rlim_cur = 4096;
    auto oldHandler = std::signal(SIGXFSZ, SIG_IGN);
    setrlimit(RLIMIT_FSIZE, &small);
    ui().queueAnswer(kvr::ui::vbCancel);
    const bool ok = write(dir / "site.tri", m, 10000);
    setrlimit(RLIMIT_FSIZE, &before);
    std::signal(SIGXFSZ, oldHandler);

    EXPECT_FALSE(ok);
    EXPECT_EQ(ui().shown().size(), 1u);
    EXPECT_EQ(kvr::test::readBytes(dir / "site.tri"), old);
    EXPECT_EQ(std::distance(fs::directory_iterator(dir.path()), fs::directory_iterator()), 1);
}
