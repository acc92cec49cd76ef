#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>

#include "CoordinateFileWriter.h"
#include "GpfModel.h"
#include "TestSupport.h"

using kvr::test::readBytes;
using kvr::test::TempDir;
using kvr::test::ui;
using kvr::test::writeBytes;

namespace {

const std::string Header = ";KVR GROUND PLOT FILE VERSION 2\r\n";

// Points to write: label, code, X, Y, Z and notes.
struct Point {
    std::string label, code;
    double x, y, z;
    std::vector<std::string> notes;
};

struct Source {
    kvr::PagedArray<std::string> labels, codes;
    kvr::PagedArray<double> X, Y, Z;
    kvr::PagedArray<int32_t> keys;
    DirectXHelper::PointNoteTable notes;
    int32_t noteCount = 0;
    int32_t count = 0;

    explicit Source(const std::vector<Point>& points) {
        for (const Point& p : points) {
            const int32_t i = ++count;
            for (auto* a : {&X, &Y, &Z}) a->ensureElement(i);
            labels.ensureElement(i);
            codes.ensureElement(i);
            keys.ensureElement(i);
            labels[i] = p.label;
            codes[i] = p.code;
            X[i] = p.x;
            Y[i] = p.y;
            Z[i] = p.z;
            keys[i] = i;
            for (size_t n = 0; n < p.notes.size(); ++n)
                BIGPDFIN::SetPointNote(notes, noteCount, i, p.notes[n], static_cast<int32_t>(n + 1));
        }
    }
    bool write(const std::string& file, int32_t columns, bool append = false,
               kvr::ui::KVR_Progometer* progress = nullptr) {
        bool ok = false;
        DTM_BIGGPF::WriteGPFFile(file, labels, codes, X, Y, Z, keys, count, append, notes, noteCount, progress, ok,
                                 columns);
        return ok;
    }
};

size_t filesIn(const std::filesystem::path& dir) {
    size_t n = 0;
    for ([[maybe_unused]] const auto& e : std::filesystem::directory_iterator(dir)) ++n;
    return n;
}

}  // namespace

TEST(GpfWriter, WritesTheVersion2Layout) {
    TempDir dir;
    const std::string file = (dir / "m.gpf").string();
    Source s({{"17", "TP", 452.125, 301.5, 12.34, {"cover"}},
              {" 18 ", " KERB ", -0.00001, 0.00005, -999, {}},
              {"19", "MH", 500000.12345, 6000000.98765, 0.03125, {"", "", "third"}}});
    ASSERT_TRUE(s.write(file, 3));
    EXPECT_EQ(readBytes(file), Header +
                                   "17,\"TP\",452.1250,301.5000,12.3400,\"cover\",\"\",\"\"\r\n"
                                   "18,\"KERB\",0.0000,0.0001,-999.0000,\"\",\"\",\"\"\r\n"
                                   "19,\"MH\",500000.1235,6000000.9877,0.0313,\"\",\"\",\"third\"\r\n");
    ASSERT_TRUE(s.write(file, 0));  // no note columns: records end at the level
    EXPECT_EQ(readBytes(file), Header +
                                   "17,\"TP\",452.1250,301.5000,12.3400\r\n"
                                   "18,\"KERB\",0.0000,0.0001,-999.0000\r\n"
                                   "19,\"MH\",500000.1235,6000000.9877,0.0313\r\n");

    Source none({});
    ASSERT_TRUE(none.write(file, 1));
    EXPECT_EQ(readBytes(file), Header);
    ASSERT_TRUE(none.write(file, 1, true));  // nothing at all in append mode
    EXPECT_EQ(readBytes(file), Header);
    Source one({{"5", "X", 1, 2, 3, {}}});
    ASSERT_TRUE(one.write(file, 0, true));
    EXPECT_EQ(readBytes(file), Header + "5,\"X\",1.0000,2.0000,3.0000\r\n");
    ASSERT_TRUE(one.write((dir / "new.gpf").string(), 0, true));  // append creates the file, without a header
    EXPECT_EQ(readBytes(dir / "new.gpf"), "5,\"X\",1.0000,2.0000,3.0000\r\n");
    EXPECT_EQ(filesIn(dir.path()), 2u);
}

TEST(GpfWriter, EveryPointCodeAndNoteReadsBackTheSame) {
    TempDir dir;
    const std::string file = (dir / "r.gpf").string();
    const std::vector<Point> points{
        {"17", "TP", 452.125, 301.5, 12.34, {"cover"}},
        {"A,B", "a,b", 500000.0001, 6000000.9999, -999, {"a, b", "", "c"}},  // commas: label quoted
        {"ab\"c", "x\"y", 1, 2, 3, {"say \"hi\""}},  // quotes: written bare
        {"", "", 0, 0, 0, {}},
        {"\xC2\xB0" "1", "TREE \xC3\xA9", -1.5, -2.5, -3.5, {"\xC2\xB0 north", "x"}},
        {"LINE", "A LINE B", 7, 8, 9, {"", "", "only third"}},
    };
    Source s(points);
    ASSERT_TRUE(s.write(file, 3));
    const std::string first = readBytes(file);

    GpfModel m;
    ASSERT_TRUE(m.read(file));
    ASSERT_EQ(m.NumPts, static_cast<int32_t>(points.size()));
    EXPECT_EQ(m.noteColumns, 3);
    for (int32_t i = 1; i <= m.NumPts; ++i) {
        const Point& p = points[static_cast<size_t>(i - 1)];
        EXPECT_EQ(m.label(i), p.label) << i;
        EXPECT_EQ(m.Labels[i], p.code) << i;
        for (size_t n = 0; n < 3; ++n)
            EXPECT_EQ(m.note(i, static_cast<int32_t>(n + 1)), n < p.notes.size() ? p.notes[n] : "") << i << " " << n;
    }

    // Written again from what was read: the same bytes.
    kvr::PagedArray<std::string> labels;
    kvr::PagedArray<int32_t> keys;
    labels.ensureElement(m.NumPts);
    keys.ensureElement(m.NumPts);
    for (int32_t i = 1; i <= m.NumPts; ++i) labels[i] = m.label(i), keys[i] = i;
    bool ok = false;
    DTM_BIGGPF::WriteGPFFile(file, labels, m.Labels, m.X, m.Y, m.Z, keys, m.NumPts, false, m.notes, m.noteCount,
                             nullptr, ok, m.noteColumns);
    ASSERT_TRUE(ok);
    EXPECT_EQ(readBytes(file), first);
}

TEST(GpfWriter, TextWithNoFormThatReadsBackStopsTheSaveAndKeepsTheOldFile) {
    TempDir dir;
    const std::string file = (dir / "keep.gpf").string();
    writeBytes(file, Header + "old\r\n");
    const struct {
        Point bad;
        std::string says;
    } rows[] = {
        {{"a,\"b", "C", 1, 2, 3, {}}, "its label holds both a double quote and a comma"},
        {{"\"q", "C", 1, 2, 3, {}}, "its label begins with a double quote"},
        {{"A LINE 2", "C", 1, 2, 3, {}}, "its label holds the words \" LINE \""},
        {{"1", "C\r\nD", 1, 2, 3, {}}, "its code holds a line break"},
        {{"1", "\"x\",y", 1, 2, 3, {}}, "its code holds both a double quote and a comma"},
        {{"1", "C", 1, 2, 3, {"ok", "a\xC2\xAC" "b"}}, "its note 2 holds the character"},
        {{"1", "\xCE\xA9", 1, 2, 3, {}}, "its code holds characters that Windows-1252 text cannot carry"},
        {{"1", "C", 1, std::nan(""), 3, {}}, "its coordinates are not all numbers"},
    };
    for (const auto& r : rows) {
        ui().reset();
        Source s({{"1", "GOOD", 1, 2, 3, {}}, r.bad});
        kvr::ui::KVR_Progometer progress;
        EXPECT_FALSE(s.write(file, 2, false, &progress)) << r.says;
        ASSERT_EQ(ui().shown().size(), 1u);
        const std::string& text = ui().shown()[0].text;
        EXPECT_EQ(ui().shown()[0].title, "Saving GPF");
        EXPECT_NE(text.find(file), std::string::npos) << text;
        EXPECT_NE(text.find("Point 2 (label"), std::string::npos) << text;
        EXPECT_NE(text.find(r.says), std::string::npos) << text;
        EXPECT_EQ(readBytes(file), Header + "old\r\n");
        EXPECT_EQ(filesIn(dir.path()), 1u);  // no new file left behind
        EXPECT_TRUE(progress.Completed());
        EXPECT_TRUE(progress.finished());
    }
}

TEST(GpfWriter, AFailurePartWayLeavesTheOldFileWhole) {
    TempDir dir;
    const std::string file = (dir / "keep.gpf").string();
    writeBytes(file, Header + "old\r\n");
    std::vector<Point> points(150, Point{"1", "C", 1, 2, 3, {"n"}});
    Source s(points);
    s.keys.redim(0);  // note keys for points 1 to 99 only: point 100 fails
    for (int i = 1; i < 100; ++i) s.keys[i] = i;
    EXPECT_FALSE(s.write(file, 1));
    ASSERT_EQ(ui().shown().size(), 1u);  // the reporter's box, answered OK: leave
    EXPECT_EQ(ui().shown()[0].title, "Error in Saving GPF");
    EXPECT_EQ(readBytes(file), Header + "old\r\n");
    EXPECT_EQ(filesIn(dir.path()), 1u);

}

TEST(GpfWriter, AFileThatCannotBeWrittenGoesToTheGeneralReporterTitledSavingGpf) {
    TempDir dir;
    std::filesystem::create_directory(dir / "folder.gpf");
    writeBytes(dir / "locked.gpf", "old");
    std::filesystem::permissions(dir / "locked.gpf", std::filesystem::perms::owner_read);
    const struct {
        std::string file;
        std::string lead;  // the error's description
    } rows[] = {
        {(dir / "no" / "such.gpf").string(), "Path not found"},
        {(dir / "folder.gpf").string(), "Path/File access error"},
        {(dir / "locked.gpf").string(), "Permission denied"},
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(r.file);
        ui().reset();
        ui().queueAnswer(kvr::ui::vbCancel);  // leave
        Source ok({{"1", "C", 1, 2, 3, {}}});
        EXPECT_FALSE(ok.write(r.file, 0));
        ASSERT_EQ(ui().shown().size(), 1u);
        EXPECT_EQ(ui().shown()[0].title, "Error in Saving GPF");
        EXPECT_EQ(ui().shown()[0].text.substr(0, r.lead.size() + 2), r.lead + "\r\n");
        EXPECT_EQ(ui().shown()[0].style, kvr::ui::vbRetryCancel | kvr::ui::vbExclamation);
    }
    EXPECT_EQ(readBytes(dir / "locked.gpf"), "old");
    EXPECT_EQ(filesIn(dir.path()), 2u);
}

TEST(GpfWriter, ProgressIsSetOncePerWholePercentAndEndsComplete) {
    TempDir dir;
    Source s(std::vector<Point>(200, Point{"1", "C", 1, 2, 3, {}}));
    kvr::ui::KVR_Progometer progress;
    progress.setCompleted(true);
    bool completedWhileWriting = true;
    progress.onPercent = [&](int) { completedWhileWriting = completedWhileWriting && progress.Completed(); };
    ASSERT_TRUE(s.write((dir / "p.gpf").string(), 1, false, &progress));
    EXPECT_EQ(progress.updates(), 100);
    EXPECT_EQ(progress.PercentDone(), 100);
    EXPECT_FALSE(completedWhileWriting);
    EXPECT_TRUE(progress.Completed());
    EXPECT_TRUE(progress.finished());
}

TEST(GpfWriter, ReplacesAnExistingFileUnderItsOwnSpellingAndThroughALink) {
    TempDir dir;
    writeBytes(dir / "Site.GPF", "old");
    Source s({{"1", "C", 1, 2, 3, {}}});
    ASSERT_TRUE(s.write((dir / "SITE.gpf").string(), 0));
    EXPECT_EQ(filesIn(dir.path()), 1u);
    const std::string written = Header + "1,\"C\",1.0000,2.0000,3.0000\r\n";
    EXPECT_EQ(readBytes(dir / "Site.GPF"), written);

    std::filesystem::create_symlink(dir / "Site.GPF", dir / "link.gpf");
    writeBytes(dir / "Site.GPF", "old");
    ASSERT_TRUE(s.write((dir / "link.gpf").string(), 0));
    EXPECT_TRUE(std::filesystem::is_symlink(dir / "link.gpf"));
    EXPECT_EQ(readBytes(dir / "Site.GPF"), written);
}
