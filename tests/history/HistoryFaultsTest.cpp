// No event is lost: appends, whole-file writes and merges under a failure
// at every file call, and the files they refuse to touch.
#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <filesystem>
#include <string>
#include <vector>

#include "FileOps.h"
#include "HistoryBytes.h"
#include "HistoryFile.h"
#include "HistoryEventTypes.h"
#include "HistoryLoad.h"
#include "HistoryRewrite.h"
#include "SaveFaults.h"
#include "RtText.h"
#include "TestSupport.h"

using namespace Lib_History;
using namespace historytest;
using kvr::test::readBytes;
using kvr::test::ui;
using kvr::test::writeBytes;
namespace fs = std::filesystem;
namespace ops = kvr::io::ops;

namespace {

// The bytes that count in a history file: header and records 0..n (a file
// that does not parse counts whole).
std::string countedBytes(const std::string& bytes) {
    // Fewer than 26 bytes cannot hold the header, which is 20 text bytes, a 2-byte version and a
    // 4-byte last index as header() writes it, so the file is compared whole.
    if (bytes.size() < 26) return bytes;
    int32_t n = 0;
    // The last record index n is read as a little-endian int32 from bytes 22 to 25.
    for (int i = 0; i < 4; ++i) n |= int32_t(uint8_t(bytes[size_t(22 + i)])) << (8 * i);
    size_t at = 26;
    // Records 0 to n are walked. Each has 20 fixed bytes (five int16 fields, an 8-byte stamp, then
    // an int16 length at offsets 18 and 19) followed by its details. A record that runs past the
    // end makes the file count whole.
    for (int32_t k = 0; k <= n; ++k) {
        if (at + 20 > bytes.size()) return bytes;
        const size_t length = uint8_t(bytes[at + 18]) | (uint8_t(bytes[at + 19]) << 8);
        at += 20 + length;
        if (at > bytes.size()) return bytes;
    }
    // Bytes after record n are dropped, so a tail left by an interrupted append does not count
    // against the expected file.
    return bytes.substr(0, at);
}

// Empties the held list, puts the store back to its single blank lead element and unsets the
// store's file, so that each run starts as if no history had been read.
void forgetStore() {
    HeldHistoryEvents.clear();
    HistoryEvents.assign(1, HistoryEvent{});
    HistoryEventCount = 0;
    setStoreFile("", -1);
}

// Three events with distinct stamps and details, so that a record which goes missing or appears
// twice shows in the bytes.
const HistoryEvent A = event(0, 0, 14, 0, 46000.25, "first");
const HistoryEvent B = event(1, 0, 17, 0, 46000.5, "second");
const HistoryEvent C = event(1, 1, 11, 0, 46001.0, "third");

// True when exactly one event waits in the held list after a refused write.
bool heldOnce() { return HeldHistoryEvents.size() == 1; }

bool shownText(const std::string& part) {
    for (const auto& s : ui().shown())
        if (s.text.find(part) != std::string::npos) return true;
    return false;
}

}  // namespace

TEST(HistoryFaults, AnAppendIsOldOrNewAndAFailureHoldsTheEvent) {
    Job job;
    const std::string old = header(1) + recordOf(A) + recordOf(B);
    // Each attempt rewrites the two-record file and forgets the store. The append of C counts as a
    // success when nothing is held, and files are compared by their counted bytes only.
    const auto s = kvr::test::checkSaveUnderFaults(
        {job.dir.path(), {"History.bin"}, true,
         [&] {
             writeBytes(job.history(), old);
             forgetStore();
         },
         [&] {
             UpdateHistoryFile(job.historyPath(), C);
             return HeldHistoryEvents.empty();
         },
         [](const std::string&, const std::string& bytes) { return countedBytes(bytes); }});
    // At least one run must have taken place.
    EXPECT_GT(s.runs, 0);
}

TEST(HistoryFaults, AFirstAppendCreatesTheFileWholeOrNotAtAll) {
    Job job;
    // The setup writes no History.bin, so each append starts from a folder without one.
    kvr::test::checkSaveUnderFaults({job.dir.path(), {"History.bin"}, true, [&] { forgetStore(); },
                                     [&] {
                                         UpdateHistoryFile(job.historyPath(), C);
                                         return HeldHistoryEvents.empty();
                                     }});
}

TEST(HistoryFaults, AWholeFileWriteAndItsSafetyCopyGoTogether) {
    Job job;
    // The safety copy starts as text that is not a history, so any run that replaced it shows in
    // its bytes.
    kvr::test::checkSaveUnderFaults({job.dir.path(), {"History.bin", "historybin.bak"}, true,
                                     [&] {
                                         writeBytes(job.history(), header(0) + recordOf(A));
                                         writeBytes(job.dir / "historybin.bak", "an older copy");
                                     },
                                     [&] { return WriteOut_HistoryFile(job.historyPath(), {B, C}, 1); },
                                     nullptr,
                                     [&] { HistoryEventCount = ReadHistoryFile(job.historyPath(), HistoryEvents); }});
}

TEST(HistoryFaults, AMergeAppendsAllOrNothing) {
    Job job;
    const fs::path source = job.dir / "Archive.bin";
    kvr::test::checkSaveUnderFaults(
        {job.dir.path(), {"History.bin"}, true,
         [&] {
             writeBytes(job.history(), header(1) + recordOf(A) + recordOf(B));
             // The source starts with a blank lead record, then C, then B (which the target
             // already holds), then a fourth event.
             writeBytes(source, header(3) + recordOf(HistoryEvent{}) + recordOf(C) + recordOf(B) +
                                    recordOf(event(2, 0, 14, 0, 46002.0, "fourth")));
             forgetStore();
         },
         [&] {
             // The target is read into the store on every attempt, after the setup's forgetStore
             // has cleared it.
             HistoryEventCount = ReadHistoryFile(job.historyPath(), HistoryEvents);
             return MergeHistoryFile(source.string(), job.historyPath());
         },
         [](const std::string&, const std::string& bytes) { return countedBytes(bytes); }});
}

TEST(HistoryFaults, AMergeIntoAMissingTargetWritesItWhole) {
    Job job;
    const fs::path source = job.dir / "Archive.bin";
    kvr::test::checkSaveUnderFaults(
        {job.dir.path(), {"History.bin"}, true,
         [&] {
             // No History.bin is written in the setup; the source, with its blank lead and two
             // events, is the only file.
             writeBytes(source, header(2) + recordOf(HistoryEvent{}) + recordOf(A) + recordOf(B));
             forgetStore();
         },
         [&] { return MergeHistoryFile(source.string(), job.historyPath()); }});
}

TEST(HistoryFaults, ACrashBetweenRecordAndIndexLosesNothingAndCountsNothingTwice) {
    Job job;
    writeBytes(job.history(), header(1) + recordOf(A) + recordOf(B));
    int writes = 0;
    // The hook sees every file call of the append but counts only Write calls, failing the second
    // with EIO.
    ops::setHook([&](ops::Call c, ops::Role, const fs::path&, size_t) {
        // The record is written; writing the index fails.
        if (c == ops::Call::Write && ++writes == 2) return ops::Fault{EIO, 0};
        return ops::Fault{};
    });
    UpdateHistoryFile(job.historyPath(), C);
    ops::setHook(nullptr);
    ASSERT_TRUE(heldOnce());
    // The failure leaves the event held and shows a message naming the file it could not be
    // written to.
    EXPECT_TRUE(shownText("could not be written to"));
    // The record written before the failure goes: the file is its old length.
    EXPECT_EQ(readBytes(job.history()), header(1) + recordOf(A) + recordOf(B));
    // The retry appends the event.
    EXPECT_EQ(writeHeldEvents(), 0);
    EXPECT_EQ(readBytes(job.history()), header(2) + recordOf(A) + recordOf(B) + recordOf(C));
}

struct RefusedTarget {
    // A History.bin the program must refuse, and the part of its message that must be shown.
    const char* name;
    std::string bytes;  // empty: a folder of that name
    const char* message;
};

class RefusedTargets : public ::testing::TestWithParam<RefusedTarget> {};

TEST_P(RefusedTargets, NeitherAppendNorMergeStartsThemAfresh) {
    const RefusedTarget& c = GetParam();
    Job job;
    const fs::path source = job.dir / "Archive.bin";
    writeBytes(source, header(1) + recordOf(HistoryEvent{}) + recordOf(C));
    if (c.bytes.empty())
        fs::create_directory(job.history());
    else
        writeBytes(job.history(), c.bytes);

    UpdateHistoryFile(job.historyPath(), A);
    // The append is refused: the event is held and the store stays empty.
    EXPECT_TRUE(heldOnce());
    EXPECT_TRUE(shownText(c.message)) << c.message;
    EXPECT_EQ(HistoryEventCount, 0);

    // The messages are cleared, so the merge has to show its own.
    ui().reset();
    EXPECT_FALSE(MergeHistoryFile(source.string(), job.historyPath()));
    EXPECT_TRUE(shownText(c.message)) << c.message;

    // A refused file keeps its bytes, and no safety copy is made of it.
    if (!c.bytes.empty()) EXPECT_EQ(readBytes(job.history()), c.bytes);
    EXPECT_FALSE(fs::exists(job.dir / "historybin.bak"));
}

INSTANTIATE_TEST_SUITE_P(
    Cases, RefusedTargets,
    ::testing::Values(RefusedTarget{"WrongHeader", header(0, "Not a history file!") + recordOf(B), "Invalid History File"},
                      RefusedTarget{"Unreadable", "", "cannot be read"},
                      RefusedTarget{"IndexFarPastTheBytes", header(5000) + recordOf(B), "past what the file can hold"}),
    [](const auto& i) { return std::string(i.param.name); });

TEST(HistoryFaults, MergeIntoATargetThatCannotBeWrittenReturnsFalse) {
    Job job;
    const fs::path source = job.dir / "Archive.bin";
    writeBytes(source, header(1) + recordOf(HistoryEvent{}) + recordOf(C));
    const std::string old = header(0) + recordOf(A);
    writeBytes(job.history(), old);
    HistoryEventCount = ReadHistoryFile(job.historyPath(), HistoryEvents);
    // Only Create fails, with EACCES, so reading the source and the target is left to work.
    ops::setHook([](ops::Call c, ops::Role, const fs::path&, size_t) {
        return c == ops::Call::Create ? ops::Fault{EACCES, 0} : ops::Fault{};
    });
    EXPECT_FALSE(MergeHistoryFile(source.string(), job.historyPath()));
    ops::setHook(nullptr);
    // The target keeps its bytes, and the store still counts its one event.
    EXPECT_EQ(readBytes(job.history()), old);
    EXPECT_EQ(HistoryEventCount, 1);
}

TEST(HistoryFaults, ANegativeIndexIsAnEmptyFileWhoseBytesAreKeptAsTheSafetyCopy) {
    Job job;
    // A last index of -1 means no records; the stray bytes after the header are what the safety
    // copy must keep.
    const std::string old = header(-1) + "leftover";
    writeBytes(job.history(), old);
    EXPECT_EQ(UpdateHistoryFile(job.historyPath(), A), 1);
    // The file is written afresh, with A as record 0 under a last index of 0.
    EXPECT_EQ(readBytes(job.history()), header(0) + recordOf(A));
    EXPECT_EQ(readBytes(job.dir / "historybin.bak"), old);
    EXPECT_TRUE(HeldHistoryEvents.empty());
}

TEST(HistoryFaults, HeldEventsAreWrittenToTheirOwnJobWhenTheJobChanges) {
    Job first;
    // Recording is switched on for group 14 type 0, so the tracking calls below record their
    // notes.
    EventOption(14, 0).Record = -1;
    // A note without a file name, and one whose append fails.
    WriteTrackingToHistoryFile("", "Ann", 14, "pending", 0);
    // Only creating a file whose path holds History.bin fails, with ENOSPC.
    ops::setHook([](ops::Call c, ops::Role, const fs::path& f, size_t) {
        const bool history = f.string().find("History.bin") != std::string::npos;
        return c == ops::Call::Create && history ? ops::Fault{ENOSPC, 0} : ops::Fault{};
    });
    WriteTrackingToHistoryFile("a.gpf", "Ann", 14, "disk full", 0);
    ops::setHook(nullptr);
    EXPECT_FALSE(fs::exists(first.history()));
    ASSERT_EQ(HeldHistoryEvents.size(), 2u);  // the released pending event and the new one

    WriteTrackingToHistoryFile("", "Ann", 14, "pending again", 0);
    // A note with an empty file name waits as pending and is counted by PendingHistoryEventCount.
    ASSERT_EQ(PendingHistoryEventCount, 1);
    {
        // The second Job points JobFolder at a new folder. Loading its history writes the three
        // waiting events to the first job's file and creates no file for the second.
        Job second;  // the job changes
        LoadFolderHistory();
        EXPECT_EQ(HistoryEventCount, 0);
        EXPECT_FALSE(fs::exists(second.history()));
    }
    std::vector<HistoryEvent> events;
    ASSERT_EQ(ReadHistoryFile(first.historyPath(), events), 3);
    EXPECT_EQ(events[0].Details, "pending");
    EXPECT_EQ(events[1].Details, "disk full");
    EXPECT_EQ(events[2].Details, "pending again");
    // The pending event is recorded under its job folder's name.
    ReloadHistoryNames(first.settingsPath());
    ASSERT_GE(events[2].FileIndex, 0);
    EXPECT_EQ(HistoryFileNames[size_t(events[2].FileIndex)], kvr::rt::LCase(first.dir.str()));
    EXPECT_TRUE(HeldHistoryEvents.empty());
    EXPECT_EQ(PendingHistoryEventCount, 0);
}

TEST(HistoryFaults, WhatCannotBeWrittenAtTheEndIsReportedOnce) {
    Job job;
    // A folder in place of History.bin makes every append fail.
    fs::create_directory(job.history());
    {
        const QuietAppends quietly;
        // Both failing appends happen while QuietAppends is alive. The messages are cleared
        // afterwards, so only what writeHeldEvents shows is counted.
        UpdateHistoryFile(job.historyPath(), A);
        UpdateHistoryFile(job.historyPath(), B);
    }
    ui().reset();
    EXPECT_EQ(writeHeldEvents(), 2);
    ASSERT_EQ(ui().shown().size(), 1u);
    // writeHeldEvents returns the number of events it could not write. The one message gives that
    // count together with the target path, as in '2 to' and the path.
    EXPECT_NE(ui().shown()[0].text.find("2 to " + job.historyPath()), std::string::npos);
}

// An event of a file and a user the job's history has not seen yet: both
// names and the event go into the job's settings file and History.bin in one
// commit, under a fault at every file call and then the next reading of the
// history: the names without the event, or the event without its names,
// never stay.
TEST(HistoryFaults, AnEventWithNewNamesIsOneCommit) {
    // Runs once over an existing two-record history and once with no History.bin.
    for (const bool withRecords : {true, false}) {
        SCOPED_TRACE(withRecords ? "a history with records" : "no history file yet");
        Job job;
        EventOption(14, 0).Record = -1;
        const auto s = kvr::test::checkSaveUnderFaults(
            {job.dir.path(), {"History.bin", "site.ini"}, true,
             [&] {
                 if (withRecords) writeBytes(job.history(), header(1) + recordOf(A) + recordOf(B));
                 // The settings file already knows old.gpf and ann, so new.gpf and Bob are both
                 // new names.
                 writeBytes(job.settings(), "[History Files]\r\nold.gpf=0\r\n[History Users]\r\nann=0\r\n");
                 forgetStore();
                 HistoryEventCount = ReadHistoryFile(job.historyPath(), HistoryEvents);
             },
             [&] {
                 const int32_t files = HistoryFileCount, users = HistoryUserCount;
                 WriteTrackingToHistoryFile("new.gpf", "Bob", 14, "recorded", 0);
                 // A run succeeds when each name count has risen by one and nothing is held.
                 return HistoryFileCount == files + 1 && HistoryUserCount == users + 1 && HeldHistoryEvents.empty();
             },
             // The event's time is the time of the save: left out of the comparison.
             [](const std::string& file, std::string bytes) {
                 if (file != "History.bin") return bytes;
                 for (size_t at = 26; at + 20 <= bytes.size();) {
                     // The walk zeroes each History.bin record's 8 stamp bytes, at offsets 10 to
                     // 17, then steps over the record's 20 fixed bytes and its details length.
                     std::fill(bytes.begin() + long(at + 10), bytes.begin() + long(at + 18), '\0');
                     at += 20 + (uint8_t(bytes[at + 18]) | (uint8_t(bytes[at + 19]) << 8));
                 }
                 return bytes;
             },
             [&] { HistoryEventCount = ReadHistoryFile(job.historyPath(), HistoryEvents); }});
        EXPECT_GT(s.runs, 0);
    }
}
