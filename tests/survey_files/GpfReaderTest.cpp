/*
 * Tests the readers of ground plot coordinate files: the whole-file read through GpfModel, the
 * version test, and the separate version 1 and version 2 point and coordinate readers. Each test
 * writes or picks a file and queues answers for the message boxes the reader raises. It then
 * checks the points, labels, notes, flags, and the exact box texts, titles and styles the test UI
 * recorded. A bad line raises an OK/Cancel box: OK skips the line and Cancel stops the read,
 * keeping the points read so far. Globals such as JobFolder and CoordFolderName steer how bare
 * names are found.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>

#include "CoordinateFileNames.h"
#include "JobSettings.h"
#include "GpfModel.h"
#include "TestSupport.h"

using kvr::test::TempDir;
using kvr::test::ui;
using kvr::test::writeBytes;

namespace {

// The fixtures of this folder (the path is given to this program at build time).
std::string fixture(const std::string& name) { return std::string(KVR_FIXTURES_DIR) + "/gpf/" + name; }

// WithNotes is Coord plus the 0x2000000 bit. The reader sets it on a record whose line has fields
// after the level.
constexpr int32_t Coord = 0x10000000;
constexpr int32_t WithNotes = 0x12000000;
// The exact first line of a version 2 file, including its CRLF ending.
const std::string Header = ";KVR GROUND PLOT FILE VERSION 2\r\n";

// The full text of the box for a rejected line, with CRLF line breaks and a 1-based line number.
std::string invalidLine(const std::string& file, int line) {
    return "Invalid Line in\r\n" + file + "\r\nat line " + std::to_string(line) + ".\r\nWill ignore it.";
}

}  // namespace

TEST(GpfReader, ReadsVersion2RecordsWithCodesAndNotes) {
    const std::string file = fixture("v2_notes.gpf");
    ui().queueAnswer(kvr::ui::vbOK);  // the four-field line
    GpfModel m;
    ASSERT_TRUE(m.read(file));
    ASSERT_EQ(ui().shown().size(), 1u);
    EXPECT_EQ(ui().shown()[0].text, invalidLine(file, 6));
    EXPECT_EQ(ui().shown()[0].style, kvr::ui::vbOKCancel | kvr::ui::vbExclamation);

    ASSERT_EQ(m.NumPts, 5);
    EXPECT_EQ(m.label(1), "17");
    EXPECT_EQ(m.Labels[1], "TP");
    EXPECT_EQ(m.X[1], 452.125);
    EXPECT_EQ(m.Y[1], 301.5);
    EXPECT_EQ(m.Z[1], 12.34);
    EXPECT_EQ(m.note(1, 1), "cover");
    EXPECT_EQ(m.records[1].flag, WithNotes);
    EXPECT_GT(m.records[1].Dat, 45000.0);

    EXPECT_EQ(m.Labels[2], "KERB LINE 1");  // only the label field loses " LINE "
    EXPECT_EQ(m.Z[2], -999.0);
    // An empty note field stores nothing but still marks the record WithNotes.
    EXPECT_EQ(m.note(2, 1), "");  // an empty note field adds no note
    EXPECT_EQ(m.records[2].flag, WithNotes);

    EXPECT_EQ(m.label(3), "A/3");
    EXPECT_EQ(m.Labels[3], "ST");
    EXPECT_EQ(m.note(3, 1), "a, b");
    EXPECT_EQ(m.note(3, 2), "");
    EXPECT_EQ(m.note(3, 3), "c,d");  // the escape character reads back as a comma

    EXPECT_EQ(m.label(4), "20");
    EXPECT_EQ(m.Labels[4], "\xC2\xB0TREE");  // Windows-1252 degree sign, as UTF-8
    EXPECT_EQ(m.X[4], 500000.1234);
    EXPECT_EQ(m.Y[4], 6000000.5678);
    EXPECT_EQ(m.note(4, 3), "third");

    EXPECT_EQ(m.records[5].flag, Coord);
    EXPECT_EQ(m.noteColumns, 3);
    EXPECT_EQ(m.noteCount, 7);
}

TEST(GpfReader, ReadsVersion1RecordsWithPackedNumbersAndInlineNotes) {
    const std::string file = fixture("v1_points.gpf");
    ui().queueAnswer(kvr::ui::vbOK);
    GpfModel m;
    m.NumPts = 40;  // the version-1 reader starts from 0
    ASSERT_TRUE(m.read(file));
    EXPECT_EQ(ui().shown()[0].text, invalidLine(file, 5));
    ASSERT_EQ(m.NumPts, 5);

    EXPECT_EQ(m.label(1), "17");
    EXPECT_EQ(m.Labels[1], "KERB");
    EXPECT_EQ(m.Z[1], 50.0);
    EXPECT_EQ(m.note(1, 1), "cover");
    EXPECT_EQ(m.note(1, 2), "wet, soft");
    EXPECT_EQ(m.records[1].flag, WithNotes);

    // A packed version 1 field that has no leading digits gives an empty point number, with the
    // whole text as the label.
    EXPECT_EQ(m.label(2), "");
    EXPECT_EQ(m.Labels[2], "KERB");
    EXPECT_EQ(m.records[2].flag, Coord);

    EXPECT_EQ(m.label(3), "1017");
    EXPECT_EQ(m.Labels[3], "");
    EXPECT_EQ(m.note(3, 1), "n1");
    EXPECT_EQ(m.note(3, 2), "x");  // commas inside a quoted note split it in version 1
    EXPECT_EQ(m.note(3, 3), "y");

    EXPECT_EQ(m.label(4), "12");
    EXPECT_EQ(m.Labels[4], "/3");
    EXPECT_EQ(m.label(5), "0");  // the unterminated last line is read
    EXPECT_EQ(m.Labels[5], "TP");
    EXPECT_EQ(m.noteColumns, 3);

    GpfModel plain;  // without notes: the level still reads, no note is stored
    ui().queueAnswer(kvr::ui::vbOK);
    ASSERT_TRUE(plain.read(file, false));
    EXPECT_EQ(plain.Z[1], 50.0);
    EXPECT_EQ(plain.noteCount, 0);
    EXPECT_EQ(plain.noteColumns, 0);
    EXPECT_EQ(plain.records[1].flag, WithNotes);  // fields after the level mark the record all the same
    EXPECT_EQ(plain.records[2].flag, Coord);
}

TEST(GpfReader, VersionTestReadsTheFirstLineOnly) {
    TempDir dir;
    const struct {
        std::string bytes;
        int version;
        bool ce;
    } rows[] = {
        {"", 1, false},
        {Header, 2, false},
        {" ;KVR GROUND PLOT FILE VERSION 2\r\n", 1, false},
        {";kvr ground plot file version 2\n", 2, false},
        {";KVR GROUND PLOT FILE (CE) VERSION 2\r\n", 2, true},
        {";KVR GROUND PLOT FILE VERSION 20\r\n", 2, false},
        {";KVR GROUND PLOT FILEVERSION 2\r\n", 1, false},
        {";KVR GROUND PLOT FILE VERSION 1\r\n", 1, false},
        {"1,2,3,4\r;KVR GROUND PLOT FILE VERSION 2\r\n", 1, false},
        {"\xEF\xBB\xBF;KVR GROUND PLOT FILE VERSION 2\r\n", 2, false},
    };
    // Row by row: a leading space, a missing space or a "VERSION 1" header gives 1. Letter case is
    // ignored, "(CE)" sets ce, and "VERSION 20" still matches. A lone CR ends the first line
    // before the header text. A leading UTF-8 byte-order mark is skipped.
    for (const auto& r : rows) {
        writeBytes(dir / "t.gpf", r.bytes);
        bool ce = !r.ce;  // must be set whenever a line was read
        EXPECT_EQ(BIGGPFIN::CheckCoordinateVersion((dir / "t.gpf").string(), ce), r.version) << r.bytes;
        if (!r.bytes.empty()) EXPECT_EQ(ce, r.ce) << r.bytes;
        else EXPECT_EQ(ce, !r.ce);  // left as it was
    }
    bool ce = true;
    // A missing file gives version 0.
    EXPECT_EQ(BIGGPFIN::CheckCoordinateVersion((dir / "missing.gpf").string(), ce), 0);
    writeBytes(dir / "NOEXT.GPF", Header);
    EXPECT_EQ(BIGGPFIN::CheckCoordinateVersion((dir / "noext").string(), ce), 2);  // ".GPF" added, case ignored
}

TEST(GpfReader, RejectedLinesCancelAndProgressCancelKeepWhatWasRead) {
    TempDir dir;
    const std::string file = (dir / "c.gpf").string();
    writeBytes(file, Header + "1,\"A\",1,2,3\r\n2,\"B\",4,5,6\r\n3,\"C\",7,8\r\n4,\"D\",1,1,1\r\n");

    GpfModel m;
    // Cancel stops the read with A and B kept, so D is never read and the read reports failure.
    ui().queueAnswer(kvr::ui::vbCancel);
    EXPECT_FALSE(m.read(file));
    EXPECT_EQ(m.NumPts, 2);
    EXPECT_EQ(m.Labels[2], "B");

    // A version-1 header is no header: version 1 rejects it as a line.
    writeBytes(dir / "h.gpf", ";KVR GROUND PLOT FILE VERSION 1\r\n12TP,1,2,3\r\n");
    GpfModel v1;
    ui().queueAnswer(kvr::ui::vbOK);
    EXPECT_TRUE(v1.read((dir / "h.gpf").string()));
    EXPECT_EQ(ui().shown().back().text, invalidLine((dir / "h.gpf").string(), 1));
    EXPECT_EQ(v1.NumPts, 1);
    // The packed field "12TP" gives point number 12.
    EXPECT_EQ(v1.label(1), "12");

    // Cancel on the progress indicator stops after the line it was set on.
    GpfModel p;
    kvr::ui::KVR_Progometer progress;
    int lines = 0;
    progress.onPercent = [&](int) {
        if (++lines == 3) progress.setCancel(true);  // the header, line 2, line 3
    };
    EXPECT_FALSE(p.read(file, true, &progress));
    EXPECT_EQ(p.NumPts, 2);
    EXPECT_TRUE(progress.finished());
}

TEST(GpfReader, BadInputIsReportedWithTheFileAndLine) {
    TempDir dir;
    const std::string file = (dir / "bad.gpf").string();
    struct Row {
        std::string bytes;
        int32_t points;      // points read
        std::string shown;   // the message, after the file name
        bool succeeded;
    };
    // The first three rows are refused before any line is stored. The others read some points and
    // ignore or accept the odd line.
    const Row rows[] = {
        {"", 0, "\r\nat line 1: the file is empty.", false},
        {std::string("\xFF\xFE;\0K\0", 6), 0, "\r\nat line 1: it is not text", false},
        {std::string("1,2,3,4\r\n\x89PNG\0\0\0", 15), 0, "\r\nat line 2: it is not text", false},
        {Header + "1,\"A\",abc,2,3\r\n2,\"B\",1,2,3\r\n", 1, "\r\nat line 2.\r\nWill ignore it.", true},
        {Header + "1,\"A\",1,2,3\r\n2,\"B\",1,2,3,\"cut sh", 1, "\r\nat line 3.\r\nWill ignore it.", true},
        {Header + "1,\"A\",,2,3\r\n", 1, "", true},  // an empty field reads as 0
    };
    for (const Row& r : rows) {
        writeBytes(file, r.bytes);
        ui().reset();
        // No row's message contains "Invalid", so only the rows ending in "Will ignore it." get an
        // OK queued.
        if (r.shown.find("Invalid") != std::string::npos || r.shown.find("Will ignore") != std::string::npos)
            ui().queueAnswer(kvr::ui::vbOK);
        GpfModel m;
        m.NumPts = 7;  // points before: version 2 counts on, a refused file leaves them
        m.read(file);
        EXPECT_EQ(m.succeeded, r.succeeded) << r.bytes;
        EXPECT_EQ(m.NumPts, 7 + r.points) << r.bytes;
        if (r.shown.empty()) {
            EXPECT_TRUE(ui().shown().empty());
            continue;
        }
        ASSERT_EQ(ui().shown().size(), 1u) << r.bytes;
        EXPECT_NE(ui().shown()[0].text.find(file + r.shown), std::string::npos) << ui().shown()[0].text;
    }
}

TEST(GpfReader, ANumberBeyondTheDoubleRangeIsAnOverflowNamingFileAndLine) {
    TempDir dir;
    const std::string file = (dir / "big.gpf").string();
    // Each number is beyond the range of a double.
    for (const char* number : {"1e309", "18D888888181888851200324", "-1E610"}) {
        SCOPED_TRACE(number);
        writeBytes(file, Header + "1,\"A\",1,2,3\r\n2,\"B\",4," + number + ",6\r\n3,\"C\",1,2,3\r\n");
        ui().reset();
        ui().queueAnswer(kvr::ui::vbOK);  // the box's default: try again, which fails the same way and stops
        GpfModel m;
        m.read(file);
        ASSERT_EQ(ui().shown().size(), 1u);
        EXPECT_NE(ui().shown()[0].text.find("Overflow in " + file + " on line number 3."), std::string::npos)
            << ui().shown()[0].text;
        // The retry fails the same way and stops the read, so the C line is never read and point 1
        // keeps its X of 1.
        EXPECT_EQ(m.NumPts, 1);
        EXPECT_EQ(m.X[1], 1.0);
    }
}

TEST(GpfReader, ALineOfTensOfThousandsOfNotesReadsEveryNote) {
    TempDir dir;
    const std::string file = (dir / "wide.gpf").string();
    std::string line = "1,\"A\",1,2,3";
    // Every fifth field is empty. Since 64000 is a multiple of 5, the last field of the line is
    // empty too.
    for (int k = 1; k <= 64000; ++k) line += k % 5 == 0 ? std::string(",") : ",n" + std::to_string(k);
    writeBytes(file, Header + line + "\r\n2,\"B\",4,5,6,last\r\n");
    GpfModel m;
    ASSERT_TRUE(m.read(file));
    ASSERT_EQ(m.NumPts, 2);
    EXPECT_EQ(m.note(1, 1), "n1");
    EXPECT_EQ(m.note(1, 5), "");
    EXPECT_EQ(m.note(1, 63999), "n63999");
    EXPECT_EQ(m.note(2, 1), "last");
    // The empty 64000th field stores no note, so the widest column holding a note is 63999.
    EXPECT_EQ(m.noteColumns, 63999);
}

TEST(GpfReader, LinesEndAtCarriageReturnsLineFeedsOrBoth) {
    TempDir dir;
    const std::string file = (dir / "ends.gpf").string();
    const std::string h = ";KVR GROUND PLOT FILE VERSION 2";
    const std::string rows[] = {
        h + "\n1,\"A\",1,2,3\n2,\"B\",4,5,6\n",
        h + "\r1,\"A\",1,2,3\r2,\"B\",4,5,6\r",
        h + "\r\n1,\"A\",1,2,3\r2,\"B\",4,5,6\r\n",
        h + "\r\n1,\"A\",1,2,3\n\r\n2,\"B\",4,5,6",
    };
    for (const std::string& bytes : rows) {
        writeBytes(file, bytes);
        GpfModel m;
        ASSERT_TRUE(m.read(file));
        ASSERT_EQ(m.NumPts, 2) << bytes;
        EXPECT_EQ(m.Labels[2], "B");
        EXPECT_EQ(m.Z[2], 6.0);
    }
    // Line numbers count every line end.
    writeBytes(file, h + "\r1,\"A\",1,2\n\n2,\"B\",4,5\r");
    ui().queueAnswer(kvr::ui::vbOK);
    ui().queueAnswer(kvr::ui::vbOK);
    GpfModel m;
    m.read(file);
    ASSERT_EQ(ui().shown().size(), 2u);
    EXPECT_EQ(ui().shown()[0].text, invalidLine(file, 2));
    EXPECT_EQ(ui().shown()[1].text, invalidLine(file, 4));
}

TEST(GpfReader, AFailureWhileReadingIsReportedAndLeaveKeepsThePointsRead) {
    TempDir dir;
    const std::string file = (dir / "o.gpf").string();
    writeBytes(file, Header + "1,\"A\",1,2,3\r\n2,\"B\",1e999,2,3\r\n3,\"C\",1,2,3\r\n");
    // The overflow box is answered with Cancel, so the read stops without retrying.
    ui().queueAnswer(kvr::ui::vbCancel);  // the overflow box: leave
    GpfModel m;
    EXPECT_FALSE(m.read(file));
    ASSERT_EQ(ui().shown().size(), 1u);
    EXPECT_EQ(ui().shown()[0].title, "Error in Reading Coordinate file");
    EXPECT_EQ(m.NumPts, 1);
    EXPECT_EQ(m.Labels[1], "A");
}

TEST(GpfReader, Utf8TextIsReadAsUtf8) {
    TempDir dir;
    const std::string file = (dir / "u.gpf").string();
    // The byte-order mark comes first, then UTF-8 text. The two-byte sequence in the note is the
    // escape that reads back as a comma.
    writeBytes(file, "\xEF\xBB\xBF" + Header + "1,\"\xC3\xA9t\xC3\xA9\",1,2,3,\"a\xC2\xAC" "b\"\r\n");
    GpfModel m;
    ASSERT_TRUE(m.read(file));
    EXPECT_EQ(m.Labels[1], "\xC3\xA9t\xC3\xA9");
    EXPECT_EQ(m.note(1, 1), "a,b");
    writeBytes(file, Header + "1,\"\xC3\xA9t\xC3\xA9\",1,2,3\r\n");  // no byte-order mark, valid UTF-8
    GpfModel n;
    ASSERT_TRUE(n.read(file));
    EXPECT_EQ(n.Labels[1], "\xC3\xA9t\xC3\xA9");
}

TEST(GpfReader, ArraysGrowFromOnePageAndVersion2CountsOn) {
    TempDir dir;
    const std::string file = (dir / "big.gpf").string();
    std::string bytes = Header;
    // Line i has X = i, which makes the read-back easy to check.
    for (int i = 1; i <= 250; ++i) bytes += std::to_string(i) + ",\"C\"," + std::to_string(i) + ",0,0\r\n";
    writeBytes(file, bytes);
    GpfModel m;
    ASSERT_TRUE(m.read(file));
    ASSERT_EQ(m.NumPts, 250);
    // 250 points need more than one page of the paged array.
    EXPECT_GE(m.X.lastPage(), 2);
    for (int i = 1; i <= 250; ++i) ASSERT_EQ(m.X[i], i);
    EXPECT_EQ(m.label(250), "250");

    // Read on into the same arrays: points 251 to 500.
    bool ok = false;
    // Reads the same file again into the same arrays. NumPts counts on from 250, so these lines
    // become points 251 to 500.
    BIGGPFIN::ReadGPFVersion2Points(file, m.Labels, m.X, m.Y, m.Z, m.NumPts, true, m.notes, m.noteCount,
                                    m.noteColumns, m.records, nullptr, ok);
    ASSERT_TRUE(ok);
    EXPECT_EQ(m.NumPts, 500);
    EXPECT_EQ(m.X[100], 100);
    // Point 350 comes from the file's 100th line, so its X is 100.
    EXPECT_EQ(m.X[350], 100);

    // A header with nothing after it.
    writeBytes(file, Header);
    GpfModel h;
    ASSERT_TRUE(h.read(file));
    EXPECT_EQ(h.NumPts, 0);
    EXPECT_EQ(h.noteColumns, 1);  // 1 as soon as notes are asked for
}

TEST(GpfReader, OlderReadersTakeCoordinatesOnly) {
    TempDir dir;
    const std::string file = (dir / "o.gpf").string();
    writeBytes(file, "1A,1,2,3\r\n2B,4,5,6,note\r\n3C,7,8,9\r\n");
    kvr::PagedArray<double> X, Y, Z;
    // The version 1 coordinate reader starts from 0 whatever count held, which is why count ends
    // at 2 here.
    int32_t count = 9;
    bool ok = false;
    ui().queueAnswer(kvr::ui::vbOK);  // exactly four fields: the five-field line is rejected
    BIGGPFIN::ReadGPFVersion1Coords(file, X, Y, Z, count, ok, nullptr);
    EXPECT_TRUE(ok);
    EXPECT_EQ(count, 2);
    // The five-field line is skipped, so the file's third line becomes point 2.
    EXPECT_EQ(X[2], 7.0);
    EXPECT_EQ(ui().shown()[0].text, invalidLine(file, 2));

    writeBytes(file, Header + "1,\"A\",1,2,3,\"n\"\r\n2,\"B\",4,5,6\r\n");
    // The note field is ignored, and the count again starts from 0 and ends at 2.
    BIGGPFIN::ReadGPFVersion2Coords(file, X, Y, Z, count, ok, nullptr);
    EXPECT_TRUE(ok);
    EXPECT_EQ(count, 2);
    EXPECT_EQ(Z[2], 6.0);
    // The busy cursor is turned off again once the read ends.
    EXPECT_FALSE(ui().hourglass());
}

TEST(GpfReader, BareNamesAreFoundInTheCoordinateFolderWithoutRegardToCase) {
    TempDir dir;
    std::filesystem::create_directories(dir / "Job" / "Coord");
    writeBytes(dir / "Job" / "Coord" / "Site.gpf", Header + "1,\"A\",1,2,3\r\n");
    // The folder's spelling differs too: found without regard to case.
    kvr::JobFolder = (dir / "JOB").string();
    kvr::CoordFolderName = "COORD";
    GpfModel m;
    ASSERT_TRUE(m.read("SITE"));
    EXPECT_EQ(m.NumPts, 1);
    GpfModel missing;
    // A bare name that matches no file returns false without showing a box.
    EXPECT_FALSE(missing.read("OTHER"));
    EXPECT_TRUE(ui().shown().empty());
    GpfModel backslashes;
    // Backslash separators and a different spelling of the file name are accepted.
    ASSERT_TRUE(backslashes.read((dir / "job").string() + "\\COORD\\site.GPF"));
}

// The text is checked a stretch at a time ahead of the lines read; what turns
// up late in a large file must still count for the lines before it.
TEST(GpfReader, WhatTheTextHoldsLateInTheFileCountsForEveryLine) {
    TempDir dir;
    const std::string file = (dir / "late.gpf").string();
    std::string early = Header + "1,\"A\",1,2,3,\"p,q\",a\"b\n";  // a note holding a comma, rejoined
    // About 4000 lines come before the late text, so that text lies well past the first stretch
    // that is checked.
    for (int i = 2; i <= 4000; ++i) early += std::to_string(i) + ",\"C\"," + std::to_string(i) + ",0,0\n";
    struct Case {
        const char* late;
        int32_t points;
        const char* lastLabel;
    };
    const Case cases[] = {
        {"9,\"\xC3\xA9\",1,2,3\n", 4001, "\xC3\xA9"},           // UTF-8
        {"9,\"\xB0TREE\",1,2,3\n", 4001, "\xC2\xB0TREE"},       // Windows-1252
        {"8,\"B\",1,2,3\r9,\"D\",4,5,6\n", 4002, "D"},          // a lone carriage return
        {"9,\"E\",1,2,3\n", 4001, "E"},                         // nothing but ASCII
    };
    for (const Case& c : cases) {
        writeBytes(file, early + c.late);
        GpfModel m;
        ASSERT_TRUE(m.read(file)) << c.late;
        // The lone CR splits the late text into two lines, so that case gives 4002 points.
        ASSERT_EQ(m.NumPts, c.points) << c.late;
        EXPECT_EQ(m.Labels[c.points], c.lastLabel);
        // The early lines must still read correctly whatever the late text turns out to hold.
        EXPECT_EQ(m.X[4000], 4000.0);
        EXPECT_EQ(m.note(1, 2), "a\"b");
        EXPECT_EQ(m.note(1, 1), "p,q") << c.late;  // the escape reads back as a comma in every encoding
    }
}

// An empty note field clears a note that the point held before the read.
TEST(GpfReader, EmptyNoteFieldsClearNotesThePointHeldBefore) {
    TempDir dir;
    const std::string file = (dir / "n.gpf").string();
    writeBytes(file, Header + "1,\"A\",1,2,3,\"old\",\"two\"\r\n");
    GpfModel m;
    ASSERT_TRUE(m.read(file));
    ASSERT_EQ(m.note(1, 2), "two");
    writeBytes(file, Header + "1,\"A\",1,2,3,\"\",\"\"\r\n");
    m.NumPts = 0;  // read again as point 1
    bool ok = false;
    BIGGPFIN::ReadGPFVersion2Points(file, m.Labels, m.X, m.Y, m.Z, m.NumPts, true, m.notes, m.noteCount,
                                    m.noteColumns, m.records, nullptr, ok);
    ASSERT_TRUE(ok);
    // Both notes from the first read are cleared by the empty fields, and noteCount drops to 0.
    EXPECT_EQ(m.note(1, 2), "");
    EXPECT_EQ(m.note(1, 1), "");
    EXPECT_EQ(m.noteCount, 0);
}

TEST(GpfReader, AFileThatCannotBeReadGoesToTheGeneralReporterWithTheRoutinesTitle) {
    TempDir dir;
    // A name that opens but fails on reading: a device I/O error (57).
    const std::string file = (dir / "broken.gpf").string();
    std::filesystem::create_symlink("/proc/self/mem", file);
    // The exact text of the general error box for this file.
    const std::string body = "Device I/O error\r\n\r\nCheck that the device is connected and set up properly.";
    const struct Row {
        const char* routine;
        std::function<void()> call;
        std::string title;
        size_t boxes = 1;
    } rows[] = {
        {"version test", [&] { bool ce = false; EXPECT_EQ(BIGGPFIN::CheckCoordinateVersion(file, ce), 0); },
         "Error in Check Coordinate Version"},
        {"whole read",
         [&] {
             GpfModel m;
             EXPECT_FALSE(m.read(file));
         },
         "Error in Check Coordinate Version", 2},  // the version test reports first; the reader next
        {"version 1 points",
         [&] {
             GpfModel m;
             BIGGPFIN::ReadGPFVersion1Points(file, m.Labels, m.X, m.Y, m.Z, m.NumPts, true, m.notes, m.noteCount,
                                             m.noteColumns, m.records, nullptr, m.succeeded);
             EXPECT_FALSE(m.succeeded);
         },
         "Error in Reading Coordinate file"},
        {"version 2 coordinates",
         [&] {
             GpfModel m;
             BIGGPFIN::ReadGPFVersion2Coords(file, m.X, m.Y, m.Z, m.NumPts, m.succeeded, nullptr);
             EXPECT_FALSE(m.succeeded);
         },
         "Error in Reading Coordinate file"},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.routine);
        ui().reset();
        // One Cancel is queued for each box expected, so each reader leaves at its first box.
        for (size_t i = 0; i < r.boxes; ++i) ui().queueAnswer(kvr::ui::vbCancel);  // leave
        r.call();
        ASSERT_EQ(ui().shown().size(), r.boxes);
        EXPECT_EQ(ui().shown()[0].title, r.title);
        EXPECT_EQ(ui().shown()[0].text, body);
        EXPECT_EQ(ui().shown()[0].style, kvr::ui::vbRetryCancel | kvr::ui::vbExclamation);
        // The whole read shows a second box, raised by the reader itself with its own title.
        if (ui().shown().size() > 1) EXPECT_EQ(ui().shown()[1].title, "Error in Reading Coordinate file");
    }
}
