// The history file and the event store: reading, writing whole, appending,
// the name sections and the held-back events.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "HistoryBytes.h"
#include "HistoryEventTypes.h"
#include "HistoryFile.h"
#include "HistoryRewrite.h"
#include "LIB_API.h"
#include "RtText.h"
#include "TestSupport.h"

using namespace Lib_History;
using namespace historytest;
using kvr::test::readBytes;
using kvr::test::ui;
using kvr::test::writeBytes;
namespace fs = std::filesystem;

namespace {

// Returns true as soon as any message the test UI recorded as shown contains the given text, so a
// check can match part of a longer box.
bool shownText(const std::string& part) {
    for (const auto& s : ui().shown())
        if (s.text.find(part) != std::string::npos) return true;
    return false;
}

// One row of the read table: the bytes to place, whether a file is written at all, the count
// ReadHistoryFile must return and the text of the box expected.
struct ReadCase {
    const char* name;
    std::string bytes;  // empty name: no file at all
    // When true the bytes are written even if empty, so ZeroBytes reads an existing file of length
    // 0 while Missing reads a path with no file.
    bool exists;
    // The header holds the last index, not a count: header(0) with one record gives 1, header(2)
    // gives 3 even when only two records follow, and header(-1) gives 0.
    int32_t count;
    const char* message;  // part of the box shown, or nullptr for none
};

std::vector<ReadCase> readCases() {
    // The first argument of record() reappears as the last argument of event(); the next two are
    // the file and user indexes, then group, type, stamp and details.
    const std::string r0 = record(0, 0, 0, 14, 0, 46000.5, "first");
    const std::string r1 = record(1, 2, 1, 17, 0, 46001.25, "");
    return {
        {"Missing", "", false, 0, nullptr},
        {"ZeroBytes", "", true, 0, nullptr},
        {"HeaderInOtherCaseAnyVersion", header(1, "kvr binary FILE 2010", 77) + r0 + r1, true, 2, nullptr},
        {"WrongHeader", header(0, "KVR Binary File 2011") + r0, true, 0, "Invalid History File"},
        {"HeaderCutShort", "KVR Bin", true, 0, "Invalid History File"},
        {"NegativeIndex", header(-1) + r0, true, 0, nullptr},
        {"ShortFileKeepsItsBlankRecords", header(2) + r0 + r1, true, 3, nullptr},
        {"HugeIndexIsReportedAndNothingAllocated", header(2147483647) + r0, true, 1, "names 2147483648 events but holds 1"},
        {"TrailingBytesDoNotCount", header(0) + r0 + std::string("\x01\x02\x03", 3), true, 1, nullptr},
        {"DetailsPastTheEnd", header(0) + record(0, 0, 0, 14, 0, 1.0, "abcdef").substr(0, 23), true, 1, nullptr},
        {"RecordCutInItsNumbers", header(0) + r0.substr(0, 9), true, 1, nullptr},
        {"IndexWithoutRecords", header(0), true, 1, nullptr},
    };
}

}  // namespace

class ReadingHistoryFiles : public ::testing::TestWithParam<ReadCase> {};

TEST_P(ReadingHistoryFiles, CountsAndMessages) {
    const ReadCase& c = GetParam();
    Job job;
    if (c.exists) writeBytes(job.history(), c.bytes);
    std::vector<HistoryEvent> events;
    EXPECT_EQ(ReadHistoryFile(job.historyPath(), events), c.count);
    // A read that returns a count above zero also leaves one blank slot past the last event, which
    // the checks at events[count] in the tests below rely on.
    ASSERT_GE(events.size(), size_t(c.count) + (c.count > 0 ? 1 : 0));
    if (c.message)
        EXPECT_TRUE(shownText(c.message)) << c.message;
    else
        EXPECT_TRUE(ui().shown().empty()) << ui().shown().front().text;
    // Nothing is written by a read.
    if (c.exists) EXPECT_EQ(readBytes(job.history()), c.bytes);
    // A read of a missing path must not create the file.
    EXPECT_EQ(fs::exists(job.history()), c.exists);
}

INSTANTIATE_TEST_SUITE_P(Cases, ReadingHistoryFiles, ::testing::ValuesIn(readCases()),
                         [](const auto& i) { return std::string(i.param.name); });

// 0xE9 and 0x80 are Windows-1252 bytes; the reader turns them into UTF-8, so "é" becomes C3 A9 and
// "€" becomes E2 82 AC.
TEST(HistoryFile, RecordsReadFieldByFieldAndWindows1252Details) {
    Job job;
    writeBytes(job.history(), header(2) + record(4, 3, 2, 19, 14, 46101.75, "caf\xE9 \x80") +
                                  record(0, 0, 0, 14, 0, -1.25, "") + record(-1, 32767, -32768, 22, 35, 0.0, "x"));
    std::vector<HistoryEvent> events;
    ASSERT_EQ(ReadHistoryFile(job.historyPath(), events), 3);
    EXPECT_EQ(events[0], event(3, 2, 19, 14, 46101.75, "caf\xC3\xA9 \xE2\x82\xAC", 4));
    EXPECT_EQ(events[1], event(0, 0, 14, 0, -1.25, ""));
    EXPECT_EQ(events[2], event(32767, -32768, 22, 35, 0.0, "x", -1));
    // The extra slot past the three counted events is a default event.
    EXPECT_EQ(events[3], HistoryEvent{});
}

// header(3) promises four records. The second is cut at 24 bytes, its 20 fixed bytes and 4 detail
// bytes, so it keeps "cut " and the last two stay blank.
TEST(HistoryFile, ShortFileLeavesMissingRecordsBlankAndPartialRecordsKeepWhatTheyHold) {
    Job job;
    writeBytes(job.history(), header(3) + record(0, 1, 0, 14, 0, 5.0, "whole") +
                                  record(0, 2, 0, 17, 0, 6.0, "cut short").substr(0, 24));
    std::vector<HistoryEvent> events;
    ASSERT_EQ(ReadHistoryFile(job.historyPath(), events), 4);
    EXPECT_EQ(events[0].Details, "whole");
    EXPECT_EQ(events[1], event(2, 0, 17, 0, 6.0, "cut "));
    EXPECT_EQ(events[2], HistoryEvent{});
    EXPECT_EQ(events[3], HistoryEvent{});
}

// A read followed by a write of the same events must give back the same bytes, including
// Windows-1252 details and a 300-byte detail string.
TEST(HistoryFile, AFileReadAndWrittenWholeComesBackByteForByte) {
    Job job;
    const std::string bytes = header(2) + record(1, 0, 0, 9, 6, 46000.123456789, "from \x93logger\x94") +
                              record(0, 1, 1, 14, 0, 46000.5, std::string(300, 'n')) +
                              record(7, 2, 0, 0, 0, 0.0, "");
    writeBytes(job.history(), bytes);
    std::vector<HistoryEvent> events;
    ASSERT_EQ(ReadHistoryFile(job.historyPath(), events), 3);
    // Dropping the blank slot past the last event, so only the three read events are written back
    // with 2 as the last index.
    events.resize(3);
    const fs::path copy = job.dir / "copy" / "Copy.bin";
    // The "copy" folder is not made by the test, so this write only succeeds if it creates the
    // folder.
    ASSERT_TRUE(WriteOut_HistoryFile(copy.string(), events, 2));
    EXPECT_EQ(readBytes(copy), bytes);
    // Writing over an existing file keeps the old one as its safety copy.
    ASSERT_TRUE(WriteOut_HistoryFile(job.historyPath(), {event(0, 0, 14, 0, 1.0, "new")}, 0));
    // History.bin's safety copy is named historybin.bak by SafetyCopyName.
    EXPECT_EQ(readBytes(job.dir / "historybin.bak"), bytes);
    EXPECT_EQ(readBytes(job.history()), header(0) + record(0, 0, 0, 14, 0, 1.0, "new"));
}

// The name is lowercased but the folder keeps its case, and every ".bin" becomes "bin.bak":
// "x.bin.bin" gives "xbin.bakbin.bak". A name without ".bin" gets ".bak" added.
TEST(HistoryFile, SafetyCopyNames) {
    const std::pair<std::string, std::string> cases[] = {
        {"/Job/Folder/History.bin", "/Job/Folder/historybin.bak"},
        {"/Job/History_Backup.BIN", "/Job/history_backupbin.bak"},
        {"/a/x.bin.bin", "/a/xbin.bakbin.bak"},
        {"/a/Archive.dat", "/a/archive.dat.bak"},
    };
    for (const auto& [file, copy] : cases) EXPECT_EQ(SafetyCopyName(file), copy) << file;
}

// UpdateHistoryFile returns the new event count, rewrites the header's last index and also adds
// the event to HistoryEvents.
TEST(HistoryFile, AppendsCreateAndExtendFilesInTheirLayout) {
    Job job;
    const HistoryEvent a = event(0, 0, 14, 0, 46000.5, "first");
    const HistoryEvent b = event(1, 0, 17, 0, 46000.75, "second \xC3\xA9");
    EXPECT_EQ(UpdateHistoryFile(job.historyPath(), a), 1);
    EXPECT_EQ(readBytes(job.history()), header(0) + recordOf(a));
    // 26 header bytes, 20 fixed record bytes and the 5 bytes of "first".
    EXPECT_EQ(readBytes(job.history()).size(), 26u + 20u + 5u);
    EXPECT_EQ(UpdateHistoryFile(job.historyPath(), b), 2);
    // The UTF-8 "é" of b is stored as the single Windows-1252 byte 0xE9, and the header now names
    // index 1.
    EXPECT_EQ(readBytes(job.history()), header(1) + recordOf(a) + record(0, 1, 0, 17, 0, 46000.75, "second \xE9"));
    EXPECT_EQ(HistoryEvents[0], a);
    EXPECT_EQ(HistoryEvents[1], b);
    EXPECT_TRUE(ui().shown().empty());

    // A file of 0 bytes is started with the header, no message.
    Job empty;
    // An empty existing file is treated like a new one, with no message about a bad header.
    writeBytes(empty.history(), "");
    UpdateHistoryFile(empty.historyPath(), a);
    EXPECT_EQ(readBytes(empty.history()), header(0) + recordOf(a));
    EXPECT_TRUE(ui().shown().empty());
}

// The reader counts one record and ignores the junk after it. After the append it must find b as
// the second record.
TEST(HistoryFile, AppendGoesAfterTheLastCountedRecordNotAfterTrailingBytes) {
    Job job;
    const HistoryEvent a = event(0, 0, 14, 0, 1.0, "a");
    writeBytes(job.history(), header(0) + recordOf(a) + "junk bytes of no record");
    const HistoryEvent b = event(0, 0, 14, 0, 2.0, "b");
    UpdateHistoryFile(job.historyPath(), b);
    std::vector<HistoryEvent> events;
    ASSERT_EQ(ReadHistoryFile(job.historyPath(), events), 2);
    EXPECT_EQ(events[1], b);
}

// Details longer than 65535 bytes are cut to 65535 and a message is shown. The file keeps the cut
// length and so does the store.
TEST(HistoryFile, LongDetailsAreCutWithAMessage) {
    Job job;
    UpdateHistoryFile(job.historyPath(), event(0, 0, 14, 0, 1.0, std::string(70000, 'x')));
    EXPECT_TRUE(shownText("longer than 65535 bytes"));
    const std::string bytes = readBytes(job.history());
    ASSERT_EQ(bytes.size(), 26u + 20u + 65535u);
    // The last two of the 20 fixed bytes hold the detail length, so 65535 shows as two 0xFF bytes.
    EXPECT_EQ(uint8_t(bytes[26 + 18]), 0xFF);
    EXPECT_EQ(uint8_t(bytes[26 + 19]), 0xFF);
    EXPECT_EQ(HistoryEvents[0].Details.size(), 65535u);
}

// The values 7 and 3 in the section do not set the positions. Names are indexed in the order their
// keys appear, so old.gpf is 0 and b.nst is 1.
TEST(HistoryNames, RegisterCaseInsensitivelyInKeyOrder) {
    Job job;
    writeBytes(job.settings(), "[settings]\r\nscale factor=1\r\n[History Files]\r\n/x/old.gpf=7\r\n/x/b.nst=3\r\n");
    std::vector<HistoryEvent> events;
    // The settings sections are loaded even though there is no history file to read.
    ReadHistoryFile(job.historyPath(), events);  // no History.bin: the names are read all the same
    ASSERT_EQ(HistoryFileCount, 2);
    std::string name = "/X/B.NST";
    // A match ignores case and replaces the caller's string with the stored lowercase form.
    EXPECT_EQ(GetHistoryFileIndex(name, job.settingsPath()), 1);
    EXPECT_EQ(name, "/x/b.nst");
    std::string added = "/X/New File.GPF";
    // A new name is lowercased, given the next index and written with that index as its value.
    EXPECT_EQ(GetHistoryFileIndex(added, job.settingsPath()), 2);
    std::string again = "/x/new file.gpf";
    EXPECT_EQ(GetHistoryFileIndex(again, job.settingsPath()), 2);
    std::string none;
    // An empty name gives -1 and adds nothing to the settings file.
    EXPECT_EQ(GetHistoryFileIndex(none, job.settingsPath()), -1);
    EXPECT_EQ(GetHistoryUserIndex("Ann on PC1", job.settingsPath()), 0);
    EXPECT_EQ(GetHistoryUserIndex("ann on pc2", job.settingsPath()), 1);
    EXPECT_EQ(GetHistoryUserIndex("ANN ON PC1", job.settingsPath()), 0);
    // The new user names go into a [History Users] section that is added after the files section.
    EXPECT_EQ(readBytes(job.settings()),
              "[settings]\r\nscale factor=1\r\n[History Files]\r\n/x/old.gpf=7\r\n/x/b.nst=3\r\n/x/new file.gpf=2\r\n"
              "[History Users]\r\nann on pc1=0\r\nann on pc2=1\r\n");
    // Read back, the positions are the same.
    ReadHistoryFile(job.historyPath(), events);
    ASSERT_EQ(HistoryFileCount, 3);
    EXPECT_EQ(HistoryFileNames[2], "/x/new file.gpf");
    EXPECT_EQ(HistoryUserNames[1], "ann on pc2");
}

// Each name would break a key=value line: an '=', a leading ';' or '[', leading or trailing
// spaces, or a line break. It is refused with a message and the settings file is not changed.
TEST(HistoryNames, NamesTheSectionCannotKeepAreRefusedWithAMessage) {
    const char* names[] = {"/x/a=b.gpf", ";comment.gpf", "[section].gpf", " lead.gpf", "trail.gpf ", "two\r\nlines"};
    for (const char* n : names) {
        Job job;
        writeBytes(job.settings(), "[History Files]\r\nfirst=0\r\n");
        // The section is read first so the check below can see the count stay at 1. The reset
        // clears earlier messages so only this refusal's box is matched.
        ReloadHistoryNames();
        ui().reset();
        std::string name = n;
        EXPECT_EQ(GetHistoryFileIndex(name, job.settingsPath()), NameRefused) << n;
        EXPECT_TRUE(shownText("cannot be kept in the job's history")) << n;
        EXPECT_EQ(HistoryFileCount, 1) << n;
        EXPECT_EQ(readBytes(job.settings()), "[History Files]\r\nfirst=0\r\n") << n;
    }
}

// The table is filled to MaxHistoryNames directly, without a settings file. A known name is still
// found, but one more name is refused instead of getting an index past the limit.
TEST(HistoryNames, The32768thNameIsRefusedNeverAWrappedIndex) {
    Job job;
    HistoryFileNames.assign(MaxHistoryNames + 1, std::string());
    for (int32_t i = 0; i < MaxHistoryNames; ++i) HistoryFileNames[size_t(i)] = "f" + std::string(1, char('a' + i % 26));
    HistoryFileNames[0] = "first.gpf";
    HistoryFileCount = MaxHistoryNames;
    std::string known = "FIRST.gpf";
    EXPECT_EQ(GetHistoryFileIndex(known, job.settingsPath()), 0);
    std::string name = "one too many.gpf";
    EXPECT_EQ(GetHistoryFileIndex(name, job.settingsPath()), NameRefused);
    EXPECT_TRUE(shownText("32767"));
    // A refused name writes nothing, so the settings file is never created.
    EXPECT_FALSE(fs::exists(job.settings()));
}

TEST(HistoryFile, ComputerNameAndTrimAtNul) {
    // The string is cut at the first NUL and then trimmed at both ends: "  pc one \0rest" gives
    // "pc one".
    EXPECT_EQ(TrimAtNul(std::string("  pc one \0rest", 14)), "pc one");
    EXPECT_EQ(TrimAtNul("plain"), "plain");
    const std::string name = ComputerName();
    EXPECT_FALSE(name.empty());
    EXPECT_LE(name.size(), 31u);
}

// Only the leading header text is compared, ignoring case, and bytes after it are allowed. A
// shorter file, a different year and a missing file all give false, with no message shown.
TEST(HistoryFile, HeaderTest) {
    Job job;
    const std::pair<std::string, bool> cases[] = {
        {"", false}, {"KVR Binary File 2010", true}, {"kvr BINARY file 2010 and more", true},
        {"KVR Binary File 1   ", false}, {"KVR Binary", false}};
    for (const auto& [bytes, expected] : cases) {
        writeBytes(job.history(), bytes);
        EXPECT_EQ(IsFilea2010HistoryFile(job.historyPath()), expected) << bytes;
    }
    EXPECT_FALSE(IsFilea2010HistoryFile((job.dir / "missing.bin").string()));
    EXPECT_TRUE(ui().shown().empty());
}

// ---- Recording, and the events held back for want of a file name ----

class Recording : public ::testing::Test {
protected:
    void SetUp() override {
        // Switches recording on for notes only; Save events keep the setting each Job starts with,
        // which does not record them.
        EventOption(GroupNote, 0).Record = -1;  // Notes are recorded, Saves not
    }
    // Drops the blank slot after the counted events, so the size of the result is the event count.
    std::vector<HistoryEvent> fileEvents() {
        std::vector<HistoryEvent> events;
        const int32_t n = ReadHistoryFile(job.historyPath(), events);
        events.resize(size_t(n));
        return events;
    }
    Job job;
};

// A note with no file name is held in memory and no history file is created. The next event with a
// file name writes the held one first, under that file's index.
TEST_F(Recording, ANoteWithoutAFileNameWaitsForTheNextEventWithOne) {
    WriteTrackingToHistoryFile("", "Ann", GroupNote, "held note", 0);
    EXPECT_EQ(PendingHistoryEventCount, 1);
    EXPECT_FALSE(fs::exists(job.history()));
    WriteTrackingToHistoryFile("/Job/Coord/Site.gpf", "Ann", GroupNote, "saved", 0);
    EXPECT_EQ(PendingHistoryEventCount, 0);
    const auto events = fileEvents();
    ASSERT_EQ(events.size(), 2u);
    EXPECT_EQ(events[0].Details, "held note");
    EXPECT_EQ(events[0].FileIndex, 0);
    EXPECT_EQ(events[1].Details, "saved");
    EXPECT_EQ(events[1].FileIndex, 0);
    EXPECT_EQ(events[1].EventGroup, GroupNote);
    EXPECT_EQ(events[1].FileKind, 0);
    EXPECT_EQ(HistoryFileNames[0], "/job/coord/site.gpf");
    // The user key is the operator name joined to the computer name with " on " and then
    // lowercased.
    EXPECT_EQ(HistoryUserNames[0], kvr::rt::LCase("Ann on " + ComputerName()));
    EXPECT_GT(events[1].TimeStamp, 40000.0);
}

// A user who never set an operator name still records notes: under the
// login name, the same key each time; a name set later is a user of its own.
TEST_F(Recording, WithoutAnOperatorNameANoteIsRecordedUnderTheLoginName) {
    // EventUserName trims spaces and falls back to the login name when nothing is left. An empty
    // or blank operator therefore maps to one user, and "Ann" becomes a second.
    const std::string login = EventUserName("");
    EXPECT_FALSE(login.empty());
    EXPECT_NE(login.front(), ' ');
    EXPECT_EQ(EventUserName("  Ann "), "Ann");
    EXPECT_EQ(EventUserName(" "), login);
    WriteTrackingToHistoryFile("a.gpf", "", GroupNote, "first note", 0);
    WriteTrackingToHistoryFile("a.gpf", "  ", GroupNote, "second note", 0);
    WriteTrackingToHistoryFile("a.gpf", "Ann", GroupNote, "third note", 0);
    EXPECT_TRUE(ui().shown().empty()) << ui().shown()[0].text;
    const auto events = fileEvents();
    ASSERT_EQ(events.size(), 3u);
    EXPECT_EQ(events[0].Details, "first note");
    EXPECT_EQ(events[0].UserIndex, 0);
    EXPECT_EQ(events[1].UserIndex, 0);
    EXPECT_EQ(events[2].UserIndex, 1);
    ASSERT_EQ(HistoryUserCount, 2);
    EXPECT_EQ(HistoryUserNames[0], kvr::rt::LCase(login + " on " + ComputerName()));
    EXPECT_NE(readBytes(job.settings()).find(kvr::rt::LCase(login + " on ")), std::string::npos);
}

// The Save is not recorded itself, but it still supplies a file name, and so index 0, for the held
// note before the held list is cleared.
TEST_F(Recording, WithTheRecordSwitchOffHeldEventsAreReleasedByAnyFileIndexZeroIncluded) {
    WriteTrackingToHistoryFile("", "Ann", GroupNote, "held", 0);
    WriteTrackingToHistoryFile("first.gpf", "Ann", GroupSave, "not recorded", 0);
    EXPECT_EQ(PendingHistoryEventCount, 0);
    const auto events = fileEvents();
    ASSERT_EQ(events.size(), 1u);
    EXPECT_EQ(events[0].Details, "held");
    EXPECT_EQ(events[0].FileIndex, 0);
}

// With nothing held and recording off for this group, neither the history file nor the settings
// file is created.
TEST_F(Recording, SwitchOffAndNothingHeldDoesNothing) {
    WriteTrackingToHistoryFile("a.gpf", "Ann", GroupSave, "x", 0);
    EXPECT_FALSE(fs::exists(job.history()));
    EXPECT_FALSE(fs::exists(job.settings()));
}

// Groups 23 and -1 and types 36 and -1 are out of range. Each gives exactly one box naming the
// routine, and nothing is written.
TEST_F(Recording, AGroupOrTypeOutsideTheTableIsReported) {
    const std::pair<int, int> cases[] = {{23, 0}, {-1, 0}, {14, 36}, {14, -1}};
    for (const auto& [group, type] : cases) {
        ui().reset();
        WriteTrackingToHistoryFile("a.gpf", "Ann", group, "x", int16_t(type));
        ASSERT_EQ(ui().shown().size(), 1u);
        EXPECT_NE(ui().shown()[0].text.find("Write Tracking to History File"), std::string::npos);
    }
    EXPECT_FALSE(fs::exists(job.history()));
    // The option table is laid out as 36 types per group, so group 22, type 35 is entry 22 × 36 +
    // 35 = 827, the last one.
    EXPECT_EQ(&EventOption(22, 35), &HistoryEventOptions[827]);
    // EventOption itself raises error number 9 when asked for a group or type outside the table.
    EXPECT_EQ(kvr::test::errorNumberOf([] { EventOption(23, 0); }), 9);
    EXPECT_EQ(kvr::test::errorNumberOf([] { EventOption(0, 36); }), 9);
}
