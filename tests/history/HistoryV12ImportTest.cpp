// The version 12 history file: its conversion on Yes, a fresh history on No.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "HistoryBytes.h"
#include "HistoryFile.h"
#include "HistoryLoad.h"
#include "HistoryV12Import.h"
#include "Interaction.h"
#include "TestSupport.h"

using namespace Lib_History;
using namespace historytest;
using kvr::test::readBytes;
using kvr::test::ui;
using kvr::test::writeBytes;
namespace fs = std::filesystem;

namespace {

// One record of the old tracking file as these tests build it. The defaults give a stamp of
// 46000.5, code 0, zeroed reals and ints, and empty names and text, so a case sets only the fields
// it checks.
struct Entry {
    std::string file, user;
    double stamp = 46000.5;
    int code = 0;
    double reals[4] = {0, 0, 0, 0};
    int ints[4] = {0, 0, 0, 0};
    std::string text;
};

// Builds a counted string: the length goes through le16 and the bytes follow. "Ann" adds the
// length 3 and then its three characters.
std::string text16(const std::string& s) {
    std::string out;
    le16(out, int(s.size()));
    return out + s;
}

// Lays out one record in a fixed order: the literal "LEAD", the file, the user, the stamp, the
// code, four reals, four ints, then the text. The importer reads fields by position, so a change
// of order here shifts every field after it.
std::string v12Record(const Entry& e) {
    std::string s = "LEAD";
    s += text16(e.file) + text16(e.user);
    leDouble(s, e.stamp);
    le16(s, e.code);
    for (double r : e.reals) leDouble(s, r);
    for (int i : e.ints) le16(s, i);
    return s + text16(e.text);
}

// The default head is exactly 20 characters. The head is followed by le16 of 0, le32 of the last
// record's index, and then the records. The tests pass the count less one, for example 7 for eight
// entries.
std::string trackingFile(const std::vector<Entry>& entries, int lastIndex, const std::string& head = "KVR Binary File 1   ") {
    std::string s = head;
    le16(s, 0);
    le32(s, lastIndex);
    for (const Entry& e : entries) s += v12Record(e);
    return s;
}

class V12Import : public ::testing::Test {
protected:
    fs::path tracking() const { return job.dir / "Tracking.bin"; }
    // The answer is queued before LoadFolderHistory so the conversion prompt finds it waiting.
    int32_t load(int answer) {
        ui().queueAnswer(answer);
        LoadFolderHistory();
        return HistoryEventCount;
    }
    // Reads the written History.bin back and trims the vector to the count that ReadHistoryFile
    // returns.
    std::vector<HistoryEvent> written() {
        std::vector<HistoryEvent> events;
        const int32_t n = ReadHistoryFile(job.historyPath(), events);
        events.resize(size_t(n));
        return events;
    }
    Job job;
};

}  // namespace

// Eight entries go in and six events come out. The entry with code 11 and the code 0 entry with
// text "no old event" have no new event. The code 0 entry with text "Tilt" is kept.
TEST_F(V12Import, YesConvertsThroughTheCleanupRulesAndPhrases) {
    Entry loading{"C:\\Job\\Coord\\Site.GPF", "Ann", 46000.25, 1};
    loading.reals[0] = 1.5;
    loading.reals[1] = -0.25;
    loading.reals[2] = 531205.125;
    loading.ints[0] = 3;
    loading.ints[3] = -7;
    loading.text = "load file   C:\\Job\\Coord\\Site.GPF  ";
    Entry volume{"C:\\Job\\Coord\\Site.GPF", "Ann", 46000.3, 11};
    Entry points{"C:\\Job\\Str\\Road.NST", "Bob", 46000.4, 38};
    points.text = "Add Points by hand";
    Entry tilt{"C:\\Job\\Str\\Road.NST", "Bob", 46000.5, 0};
    tilt.text = "Tilt";
    Entry undo{"C:\\Job\\Coord\\Site.GPF", "Ann", 46000.6, 17};
    undo.text = "undo add line";
    Entry grid{"C:\\Job\\Coord\\Site.GPF", "Ann", 46000.7, 18};
    grid.text = "Typing In Grid more words";
    Entry swap{"C:\\Job\\x.dwg", "Ann", 46000.8, 20};
    swap.text = "swapped Triangles and a Triangle";
    Entry nothing{"C:\\Job\\y.gpf", "Ann", 46000.9, 0};
    nothing.text = "no old event";
    const std::vector<Entry> entries = {loading, volume, points, tilt, undo, grid, swap, nothing};
    const std::string bytes = trackingFile(entries, 7);
    writeBytes(tracking(), bytes);

    // 6 is the eight entries less the two that are dropped.
    EXPECT_EQ(load(kvr::ui::vbYes), 6);
    ASSERT_EQ(ui().shown().size(), 1u);
    EXPECT_EQ(ui().shown()[0].title, "Convert History File");
    EXPECT_EQ(ui().shown()[0].text,
              "Convert Version 12 History File to Version 2011 ?\r\nSelecting No Will Start a New 2011 History File");
    EXPECT_EQ(ui().shown()[0].style, kvr::ui::vbYesNo | kvr::ui::vbExclamation);

    const auto events = written();
    ASSERT_EQ(events.size(), 6u);
    // User index first, then file index, each name from position 0 on.
    EXPECT_EQ(events[0], event(0, 0, 11, 0, 46000.25, "1.5,-0.25,531205.125,0,3,0,0,-7,C:\\Job\\Coord\\Site.GPF", 1));
    // The phrase "Add Points " is removed and "by hand" is left. The details always begin with the
    // four reals and the four ints, comma separated.
    EXPECT_EQ(events[1], event(1, 1, 1, 8, 46000.4, "0,0,0,0,0,0,0,0,by hand", 4));
    EXPECT_EQ(events[2], event(1, 1, 19, 10, 46000.5, "0,0,0,0,0,0,0,0,", 4));
    EXPECT_EQ(events[3], event(0, 0, 21, 1, 46000.6, "0,0,0,0,0,0,0,0,", 1));
    // Removing "Typing In Grid" keeps the leading space of " more words".
    EXPECT_EQ(events[4], event(0, 0, 3, 1, 46000.7, "0,0,0,0,0,0,0,0, more words", 1));
    // Both "Triangles" and "Triangle" become "Surface". x.dwg is the third file met, so its file
    // index is 2.
    EXPECT_EQ(events[5], event(2, 0, 6, 7, 46000.8, "0,0,0,0,0,0,0,0,swapped Surface and a Surface", 7));
    // The in-memory list matches what was written to disk.
    EXPECT_EQ(HistoryEvents[5], events[5]);
    // Names are registered as they are met, users before files.
    EXPECT_EQ(readBytes(job.settings()),
              "[History Users]\r\nann=0\r\nbob=1\r\n[History Files]\r\nc:\\job\\coord\\site.gpf=0\r\n"
              "c:\\job\\str\\road.nst=1\r\nc:\\job\\x.dwg=2\r\n");
    // Names are stored in lower case in memory as well as in the settings file.
    EXPECT_EQ(HistoryFileNames[1], "c:\\job\\str\\road.nst");
    EXPECT_EQ(HistoryUserNames[1], "bob");
    // The old file is never changed.
    EXPECT_EQ(readBytes(tracking()), bytes);
}

// c:\b.gpf keeps its index 1 and zed keeps user 0. Ann is new, so it takes user index 1.
// C:\new.pdf is appended at file index 2.
TEST_F(V12Import, NamesAlreadyInTheSettingsFileKeepTheirPositions) {
    writeBytes(job.settings(), "[History Files]\r\nc:\\old.gpf=0\r\nc:\\b.gpf=1\r\n[History Users]\r\nzed=0\r\n");
    writeBytes(tracking(), trackingFile({Entry{"C:\\b.gpf", "Ann", 1.0, 2}, Entry{"C:\\new.pdf", "zed", 2.0, 1}}, 1));
    EXPECT_EQ(load(kvr::ui::vbYes), 2);
    const auto events = written();
    ASSERT_EQ(events.size(), 2u);
    EXPECT_EQ(events[0].FileIndex, 1);
    EXPECT_EQ(events[0].UserIndex, 1);
    EXPECT_EQ(events[0].FileKind, 1);
    EXPECT_EQ(events[1].FileIndex, 2);
    EXPECT_EQ(events[1].UserIndex, 0);
    EXPECT_EQ(events[1].FileKind, 2);
    EXPECT_EQ(HistoryFileNames[2], "c:\\new.pdf");
}

// No leaves the tracking file alone and writes a History.bin that holds header(0) and one default
// record, with an event count of 0.
TEST_F(V12Import, NoStartsAHistoryOfOneBlankRecord) {
    const std::string bytes = trackingFile({Entry{"a.gpf", "Ann", 1.0, 1}}, 0);
    writeBytes(tracking(), bytes);
    EXPECT_EQ(load(kvr::ui::vbNo), 0);
    EXPECT_EQ(readBytes(job.history()), header(0) + recordOf(HistoryEvent{}));
    EXPECT_EQ(readBytes(tracking()), bytes);
    EXPECT_EQ(HistoryEventCount, 0);
    // From now on the job's History.bin is read and nothing is asked.
    ui().reset();
    // ui().reset() clears the recorded dialogs, so an empty list here means the second load showed
    // none.
    LoadFolderHistory();
    EXPECT_TRUE(ui().shown().empty());
}

// The name labels the test. The bytes are written as Tracking.bin. invalid means a second message,
// "Invalid History File", is expected after the prompt.
struct NothingToConvert {
    const char* name;
    std::string bytes;
    bool invalid;
};

class V12NothingToConvert : public ::testing::TestWithParam<NothingToConvert> {};

TEST_P(V12NothingToConvert, FinishesAsNo) {
    const auto& c = GetParam();
    Job job;
    writeBytes(job.dir / "Tracking.bin", c.bytes);
    ui().queueAnswer(kvr::ui::vbYes);
    LoadFolderHistory();
    EXPECT_EQ(HistoryEventCount, 0);
    EXPECT_EQ(readBytes(job.history()), header(0) + recordOf(HistoryEvent{}));
    EXPECT_EQ(ui().shown().size(), c.invalid ? 2u : 1u);
    if (c.invalid) EXPECT_EQ(ui().shown()[1].text, "Invalid History File");
    EXPECT_EQ(readBytes(job.dir / "Tracking.bin"), c.bytes);
}

// The cut case keeps 40 bytes: 20 of head, 2 of le16 and 4 of le32 make 26, then "LEAD" makes 30,
// "a.gpf" with its count makes 37, and "b" with its count makes 40. The record therefore stops
// just before its stamp.
INSTANTIATE_TEST_SUITE_P(
    Cases, V12NothingToConvert,
    ::testing::Values(NothingToConvert{"Empty", "", false},
                      NothingToConvert{"NewerHeader", trackingFile({Entry{"a", "b", 1.0, 1}}, 0, "KVR Binary File 2010"), true},
                      NothingToConvert{"NegativeIndex", trackingFile({Entry{"a", "b", 1.0, 1}}, -1), false},
                      NothingToConvert{"OnlyDroppedEntries",
                                       trackingFile({Entry{"a", "b", 1.0, 19}, Entry{"a", "b", 1.0, 62},
                                                     Entry{"a", "b", 1.0, 10}, Entry{"a", "b", 1.0, 12},
                                                     Entry{"a", "b", 1.0, 65}, Entry{"a", "b", 1.0, 108},
                                                     Entry{"a", "b", 1.0, 109}, Entry{"a", "b", 1.0, -3}},
                                                    7),
                                       false},
                      NothingToConvert{"CutInItsFirstRecord", trackingFile({Entry{"a.gpf", "b", 1.0, 1}}, 0).substr(0, 40), false}),
    [](const auto& i) { return std::string(i.param.name); });

// The head is matched whatever its case. With a last index of 2 and only two records, the missing
// third record is skipped and no warning is checked here.
TEST_F(V12Import, HeaderInOtherCaseShortFilesAndHugeIndexes) {
    writeBytes(tracking(), trackingFile({Entry{"a.gpf", "Ann", 1.0, 1}, Entry{"b.gpf", "Ann", 2.0, 2}}, 2,
                                        "kvr BINARY file 1   "));
    EXPECT_EQ(load(kvr::ui::vbYes), 2);  // the third record is missing and drops out

    Job other;
    // A last index far beyond the one record still converts that record, and a second message
    // reports the mismatch.
    writeBytes(other.dir / "Tracking.bin", trackingFile({Entry{"a.gpf", "Ann", 1.0, 1}}, 2000000000));
    ui().reset();
    ui().queueAnswer(kvr::ui::vbYes);
    LoadFolderHistory();
    EXPECT_EQ(HistoryEventCount, 1);
    ASSERT_EQ(ui().shown().size(), 2u);
    EXPECT_NE(ui().shown()[1].text.find("names more entries than it holds"), std::string::npos);
}

// When both files exist, History.bin is loaded and no prompt is shown.
TEST_F(V12Import, AJobWithBothFilesLoadsHistoryBin) {
    writeBytes(tracking(), trackingFile({Entry{"a.gpf", "Ann", 1.0, 1}}, 0));
    writeBytes(job.history(), header(0) + record(0, 0, 0, 14, 0, 3.0, "kept"));
    LoadFolderHistory();
    EXPECT_TRUE(ui().shown().empty());
    EXPECT_EQ(HistoryEventCount, 1);
    EXPECT_EQ(HistoryEvents[0].Details, "kept");
}

// The expected string uses a full stop as the decimal mark and exponent forms such as 1E+20 and
// -2.5E-07. The ints follow as given, and the text is appended unchanged, commas included.
TEST(V12Details, RealsWithTheFullStopWhateverTheLocale) {
    V12HistoryRecord r;
    r.RealValues = {0.1, 1e20, -2.5e-7, 123456789.125};
    r.IntegerValues = {1, -2, 32767, -32768};
    r.Text = "text, with a comma";
    EXPECT_EQ(v12Details(r), "0.1,1E+20,-2.5E-07,123456789.125,1,-2,32767,-32768,text, with a comma");
}
