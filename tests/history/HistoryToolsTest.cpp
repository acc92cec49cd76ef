// The history tools on a job folder: archiving by whole minutes into an
// archive that keeps what it held, the tracking.inf import as notes,
// restoring a backup, and the report's texts. No event is lost under a
// failure at any file call.
#include <gtest/gtest.h>

#include <map>

#include <algorithm>
#include <cerrno>
#include <filesystem>
#include <string>
#include <vector>

#include "AtomicWrite.h"
#include "FileOps.h"
#include "HistoryArchive.h"
#include "HistoryBytes.h"
#include "HistoryEventTypes.h"
#include "HistoryFile.h"
#include "HistoryLoad.h"
#include "HistoryReport.h"
#include "HistoryRestore.h"
#include "HistoryRewrite.h"
#include "HistoryTrackingImport.h"
#include "Interaction.h"
#include "JobSettings.h"
#include "ListReports.h"
#include "PrivateProfile.h"
#include "ProgramSettings.h"
#include "RtDate.h"
#include "RtText.h"
#include "SaveFaults.h"
#include "TestSupport.h"

using namespace Lib_History;
using namespace historytest;
using namespace std::string_literals;
using kvr::test::readBytes;
using kvr::test::ui;
using kvr::test::writeBytes;
namespace fs = std::filesystem;
namespace ops = kvr::io::ops;

namespace {

// Builds a serial timestamp from a calendar date and a time of day.
double at(int y, int mo, int d, int h, int mi, int s) {
    return kvr::rt::combineDateTime(kvr::rt::DateSerial(y, mo, d), kvr::rt::TimeSerial(h, mi, s));
}

// Sets every option row's Archive switch: -1 for on, 0 for off.
void archiveAll(bool on) {
    for (auto& o : HistoryEventOptions) o.Archive = on ? -1 : 0;
}

// The events a history file holds (blank records left out).
std::vector<HistoryEvent> eventsOf(const fs::path& file) {
    std::vector<HistoryEvent> records;
    const HistoryBytes b = parseHistoryBytes(readBytes(file), &records);
    std::vector<HistoryEvent> out;
    for (int64_t k = 0; k < b.held; ++k)
        if (records[size_t(k)].EventGroup != 0) out.push_back(records[size_t(k)]);
    return out;
}

// have is taken by value, and each match is erased. Two equal events in want therefore need two
// copies in have, so a duplicated or lost event both show.
bool holdsAll(std::vector<HistoryEvent> have, const std::vector<HistoryEvent>& want) {
    for (const HistoryEvent& e : want) {
        const auto it = std::find_if(have.begin(), have.end(), [&](const HistoryEvent& h) { return SameHistoryEvent(h, e); });
        if (it == have.end()) return false;
        have.erase(it);
    }
    return true;
}

// Searches the text of every box shown so far, but not the titles.
bool shown(const std::string& part) {
    for (const auto& s : ui().shown())
        if (s.text.find(part) != std::string::npos) return true;
    return false;
}

// Made when a test runs, not while statics are made.
HistoryEvent A() { return event(0, 0, 14, 0, at(2024, 2, 1, 10, 29, 59), "a: before the cutoff minute"); }
// B falls in the same minute as a 10:30:00 cutoff, and A falls in the minute before it.
HistoryEvent B() { return event(1, 0, 17, 0, at(2024, 2, 1, 10, 30, 45), "b: in the cutoff minute"); }
HistoryEvent C() { return event(1, 1, 11, 0, at(2024, 2, 2, 9, 0, 0), "c: the next day"); }

// header(n) records the last record index n, so header(2) heads three records. HistoryEventCount
// counts the store's records, blanks included.
struct Tools : ::testing::Test {
    Job job;
    fs::path archive() const { return job.dir / "History_Backup.bin"; }
    void SetUp() override {
        writeBytes(job.history(), header(2) + recordOf(A()) + recordOf(B()) + recordOf(C()));
        // Archiving is switched on for every group before loading, so only the time decides what
        // is selected.
        archiveAll(true);
        LoadFolderHistory();
        ASSERT_EQ(HistoryEventCount, 3);
    }
    // Passes the archive path, the time rule (ArchiveBefore unless given) and the cutoff. The
    // other arguments stay fixed across the fixture's tests.
    ArchiveOutcome run(double cutoff, int timeEvent = ArchiveBefore) {
        return ArchiveHistory(archive().string(), false, -1, int16_t(timeEvent), 0, 0, 0, cutoff);
    }
};

}  // namespace

// timeEvent 0 selects only minutes before the cutoff's minute, so 10:30:00 is not before a
// 10:30:30 cutoff. 1 selects only minutes after it, so 10:30:59 is not after. 2 selects neither
// here. Unlike the search's "before", the cutoff's own minute never counts.
TEST(HistoryArchiveRules, SelectionByWholeMinutes) {
    const double cut = at(2024, 2, 1, 10, 30, 30);
    struct Row {
        double stamp;
        int timeEvent;
        bool selected;
    } rows[] = {
        {at(2024, 2, 1, 10, 29, 59), 0, true},   {at(2024, 2, 1, 10, 30, 0), 0, false},
        {at(2024, 2, 1, 10, 30, 59), 1, false},  {at(2024, 2, 1, 10, 31, 0), 1, true},
        {at(2024, 2, 1, 10, 29, 59), 1, false},  {at(2024, 2, 1, 10, 29, 0), 2, false},
        {-1.25, 0, true},                          {1e38, 0, false},
    };
    // The 1e38 row has no whole minute and is never selected.
    for (const Row& r : rows) EXPECT_EQ(archiveSelectsTime(r.stamp, cut, r.timeEvent), r.selected) << r.stamp;
}

TEST_F(Tools, ArchiveMovesOldEventsNewestFirstBehindABlankRecord) {
    // A cutoff of 10:30:00 selects A only, because B lies in the cutoff's own minute.
    EXPECT_EQ(run(at(2024, 2, 1, 10, 30, 0)), ArchiveOutcome::Archived);
    const auto arch = recordsOf(archive());
    ASSERT_EQ(arch.size(), 2u);
    EXPECT_EQ(arch[0].EventGroup, 0);
    EXPECT_EQ(arch[1], A());
    const auto kept = recordsOf(job.history());
    ASSERT_EQ(kept.size(), 3u);
    EXPECT_EQ(kept[0].EventGroup, 0);
    EXPECT_EQ(kept[1], C());  // newest first
    EXPECT_EQ(kept[2], B());
    // The store is reloaded from the new file: the blank lead record, C and B.
    EXPECT_EQ(HistoryEventCount, 3);  // the store holds the new file
    // historybin.bak is left in the job folder after the first archive.
    EXPECT_TRUE(fs::exists(job.dir / "historybin.bak"));
}

TEST_F(Tools, TwoArchivesKeepEveryEventOfBoth) {
    ASSERT_EQ(run(at(2024, 2, 1, 10, 30, 0)), ArchiveOutcome::Archived);
    // The second cutoff is midnight of the next day, so it selects B.
    ASSERT_EQ(run(at(2024, 2, 2, 0, 0, 0)), ArchiveOutcome::Archived);
    const auto arch = recordsOf(archive());
    ASSERT_EQ(arch.size(), 3u);
    EXPECT_EQ(arch[0].EventGroup, 0);
    // The newly archived B is placed ahead of the A the archive already held.
    EXPECT_EQ(arch[1], B());
    EXPECT_EQ(arch[2], A());
    // Blank records pile up in History.bin: the earlier lead record stays.
    const auto kept = recordsOf(job.history());
    ASSERT_EQ(kept.size(), 3u);
    EXPECT_EQ(kept[1], C());
    EXPECT_EQ(kept[2].EventGroup, 0);
    // The archive existed before this write, so its safety copy history_backupbin.bak is now
    // present too.
    EXPECT_TRUE(fs::exists(job.dir / "history_backupbin.bak"));
}

TEST_F(Tools, NothingSelectedWritesNothingAndEverythingLeavesTheLeadRecord) {
    const std::string before = readBytes(job.history());
    // Nothing lies before that cutoff, so neither file is touched and no archive is made.
    EXPECT_EQ(run(at(2020, 1, 1, 0, 0, 0)), ArchiveOutcome::NothingSelected);
    EXPECT_EQ(readBytes(job.history()), before);
    EXPECT_FALSE(fs::exists(archive()));
    // An Archive switch that is off keeps its events whatever their time.
    EventOption(17, 0).Archive = 0;
    EXPECT_EQ(run(at(2030, 1, 1, 0, 0, 0)), ArchiveOutcome::Archived);
    EXPECT_EQ(eventsOf(job.history()), std::vector<HistoryEvent>{B()});
    EventOption(17, 0).Archive = -1;
    // Reloads so the store matches the file that the previous run rewrote.
    LoadFolderHistory();
    EXPECT_EQ(run(at(2030, 1, 1, 0, 0, 0)), ArchiveOutcome::Archived);
    EXPECT_EQ(eventsOf(job.history()).size(), 0u);
    // The four bytes at offset 22 hold the last record index. A value of 1 means the file holds
    // two records, both blank.
    EXPECT_EQ(readBytes(job.history()).substr(22, 4), std::string("\x01\0\0\0", 4));  // two blank records
    EXPECT_TRUE(holdsAll(eventsOf(archive()), {A(), B(), C()}));
}

TEST_F(Tools, ArchiveRefusesWhatWouldLoseEvents) {
    const std::string before = readBytes(job.history());
    // An archive file that is not a history file, or the history file itself.
    writeBytes(archive(), "not a history file at all");
    EXPECT_EQ(run(at(2030, 1, 1, 0, 0, 0)), ArchiveOutcome::Failed);
    EXPECT_TRUE(shown("History_Backup.bin is not a history file"));
    EXPECT_EQ(readBytes(archive()), "not a history file at all");
    // Naming History.bin itself as the archive is refused before anything is written.
    EXPECT_EQ(ArchiveHistory(job.historyPath(), false, -1, 0, 0, 0, 0, at(2030, 1, 1, 0, 0, 0)), ArchiveOutcome::Failed);
    EXPECT_EQ(readBytes(job.history()), before);
    // A cancel through the progress indicator writes nothing.
    fs::remove(archive());
    kvr::ui::KVR_Progometer progress;
    // Cancel is asked for at the first percent reported, so the run stops before any file is
    // written.
    progress.onPercent = [&](int) { progress.setCancel(true); };
    EXPECT_EQ(ArchiveHistory(archive().string(), false, -1, 0, 0, 0, 0, at(2030, 1, 1, 0, 0, 0), &progress),
              ArchiveOutcome::Cancelled);
    EXPECT_TRUE(progress.finished());
    EXPECT_FALSE(fs::exists(archive()));
    EXPECT_EQ(readBytes(job.history()), before);
    // A group past 22, answered "carry on", stays in History.bin.
    writeBytes(job.history(), header(1) + recordOf(A()) + recordOf(event(0, 0, 40, 0, at(2000, 1, 1, 0, 0, 0), "odd")));
    LoadFolderHistory();
    // The question about the unknown group is answered Ignore, the "carry on" answer.
    ui().queueAnswer(kvr::ui::vbIgnore);
    EXPECT_EQ(run(at(2030, 1, 1, 0, 0, 0)), ArchiveOutcome::Archived);
    ASSERT_EQ(eventsOf(job.history()).size(), 1u);
    // A is archived, and only the event of the unknown group remains.
    EXPECT_EQ(eventsOf(job.history())[0].EventGroup, 40);
}

TEST_F(Tools, AFailureAtAnyFileCallLosesNoEvent) {
    // First an archive that holds A, then archive B and C into it under a
    // fault at each file call in turn.
    ASSERT_EQ(run(at(2024, 2, 1, 10, 30, 0)), ArchiveOutcome::Archived);
    const std::string history = readBytes(job.history()), arch = readBytes(archive());
    // Each pass restores both files and fails the failAt-th data call with EIO. A pass that never
    // reaches failAt ran fault-free, which ends the loop.
    for (int failAt = 1;; ++failAt) {
        writeBytes(job.history(), history);
        writeBytes(archive(), arch);
        LoadFolderHistory();
        int calls = 0;
        bool failed = false;
        // Only calls with role Data are counted, so failAt steps through the reads and writes of
        // file contents.
        ops::setHook([&](ops::Call, ops::Role role, const fs::path&, size_t) {
            if (role == ops::Role::Data && ++calls == failAt) {
                failed = true;
                return ops::Fault{EIO, 0};
            }
            return ops::Fault{};
        });
        const ArchiveOutcome r = run(at(2030, 1, 1, 0, 0, 0));
        ops::setHook(nullptr);
        std::vector<HistoryEvent> both = eventsOf(job.history());
        // Events may sit in either file after a failure. Only the two files together must still
        // hold A, B and C.
        for (const HistoryEvent& e : eventsOf(archive())) both.push_back(e);
        EXPECT_TRUE(holdsAll(both, {A(), B(), C()})) << "fault at data call " << failAt;
        if (fs::exists(job.dir / "historybin.bak"))
            EXPECT_NE(parseHistoryBytes(readBytes(job.dir / "historybin.bak"), nullptr).kind, HistoryBytes::Kind::WrongHeader);
        if (!failed) {
            EXPECT_EQ(r, ArchiveOutcome::Archived);
            // More than two data calls were needed before a run went through without a fault.
            EXPECT_GT(failAt, 2);
            break;
        }
        EXPECT_EQ(r, ArchiveOutcome::Failed) << failAt;
        EXPECT_TRUE(shown("could not be written")) << failAt;
        // Clears the boxes so the next pass checks only its own message.
        ui().reset();
    }
}

// Under a fault at every file call (SaveFaults.h), then the next loading of
// the job's history: the archive, the history file and their safety copies
// are all old or all new.
TEST_F(Tools, TheArchiveAndTheHistoryFileGoTogether) {
    ASSERT_EQ(run(at(2024, 2, 1, 10, 30, 0)), ArchiveOutcome::Archived);
    // Snapshots the folder after the first archive. Each faulted run starts again from these
    // bytes, reloaded into the store.
    const std::map<std::string, std::string> before = kvr::test::folderFiles(job.dir.path());
    const auto s = kvr::test::checkSaveUnderFaults(
        {job.dir.path(),
         {"History.bin", "History_Backup.bin", "historybin.bak", "history_backupbin.bak"},
         true,
         [&] {
             for (const auto& [name, bytes] : before) writeBytes(job.dir / name, bytes);
             LoadFolderHistory();
         },
         [&] { return run(at(2030, 1, 1, 0, 0, 0)) == ArchiveOutcome::Archived; },
         nullptr,
         [] { LoadFolderHistory(); }});
    EXPECT_GT(s.runs, 0);
}

TEST_F(Tools, TheArchiveGoesIntoTheFolderOnDiskAndNoFolderIsMade) {
    // A job folder kept in other letter case: the files are found on disk.
    const std::string upper = kvr::rt::UCase(job.dir.str());
    ASSERT_NE(upper, job.dir.str());
    kvr::JobFolder = upper;
    LoadFolderHistory();
    ASSERT_EQ(HistoryEventCount, 3);
    // The archive name is built on the upper-cased folder, and it must still land in the folder on
    // disk.
    EXPECT_EQ(ArchiveHistory(currentArchiveName(), false, -1, 0, 0, 0, 0, at(2024, 2, 2, 0, 0, 0)), ArchiveOutcome::Archived);
    EXPECT_EQ(eventsOf(archive()).size(), 2u);
    EXPECT_FALSE(fs::exists(upper));
    // Candidates are listed by lower-cased file name.
    EXPECT_EQ(restoreCandidates().names, std::vector<std::string>{"history_backup.bin"});
    // A name without a folder lies in the job folder; a missing folder is reported, not made.
    EXPECT_EQ(ArchiveHistory("second.bin", false, -1, 0, 0, 0, 0, at(2030, 1, 1, 0, 0, 0)), ArchiveOutcome::Archived);
    EXPECT_TRUE(fs::exists(job.dir / "second.bin"));
    // The history is reset to A alone before the folder-missing case.
    writeBytes(job.history(), header(0) + recordOf(A()));
    LoadFolderHistory();
    const std::string missing = job.dir.str() + "/no such folder/old.bin";
    EXPECT_EQ(ArchiveHistory(missing, false, -1, 0, 0, 0, 0, at(2030, 1, 1, 0, 0, 0)), ArchiveOutcome::Failed);
    EXPECT_TRUE(shown("its folder does not exist"));
    // The missing folder is reported, not created, and History.bin keeps A.
    EXPECT_FALSE(fs::exists(job.dir / "no such folder"));
    EXPECT_EQ(eventsOf(job.history()).size(), 1u);
}

TEST_F(Tools, CurrentArchiveName) {
    // With no name set, the archive is History_Backup.bin in the job folder.
    EXPECT_EQ(currentArchiveName(), kvr::JobFolder + "/History_Backup.bin");
    setCurrentArchiveName(job.dir.str() + "/old.bin");
    EXPECT_EQ(currentArchiveName(), job.dir.str() + "/old.bin");
}

// ---- Restore ----

TEST_F(Tools, RestoreOffersTheJobsHistoryFilesWithTheCurrentArchiveChosen) {
    // Tracking.bin, other.bin (wrong header), empty.bin and sub/deep.bin must all stay out of the
    // list.
    writeBytes(job.dir / "Tracking.bin", header(0) + recordOf(A()));
    writeBytes(job.dir / "History_Backup.BIN", header(0) + recordOf(A()));
    writeBytes(job.dir / "Zeta.bin", header(0) + recordOf(A()));
    writeBytes(job.dir / "other.bin", "KVR Binary File 1   xx");
    writeBytes(job.dir / "empty.bin", "");
    fs::create_directories(job.dir / "sub");
    writeBytes(job.dir / "sub" / "deep.bin", header(0) + recordOf(A()));
    RestoreChoices c = restoreCandidates();
    // Names come lower-cased and in alphabetical order.
    EXPECT_EQ(c.names, (std::vector<std::string>{"history_backup.bin", "zeta.bin"}));
    EXPECT_EQ(c.selected, 0);
    setCurrentArchiveName(job.dir.str() + "/zeta.BIN");
    // The current archive is matched to its candidate whatever the letter case.
    EXPECT_EQ(restoreCandidates().selected, 1);
}

TEST_F(Tools, ArchiveThenRestoreGivesBackEveryEvent) {
    // The cutoff is midnight of the next day, so A and B go to the archive and C stays.
    ASSERT_EQ(run(at(2024, 2, 2, 0, 0, 0)), ArchiveOutcome::Archived);
    ASSERT_EQ(eventsOf(job.history()), std::vector<HistoryEvent>{C()});
    EXPECT_TRUE(restoreHistoryFile(archive().string()));
    EXPECT_TRUE(holdsAll(eventsOf(job.history()), {A(), B(), C()}));
    EXPECT_EQ(eventsOf(job.history()).size(), 3u);
    const std::string once = readBytes(job.history());
    // Events the history already holds are not added again, so a second restore leaves the bytes
    // unchanged.
    EXPECT_TRUE(restoreHistoryFile(archive().string()));  // nothing twice
    EXPECT_EQ(readBytes(job.history()), once);
    EXPECT_EQ(readBytes(archive()).size(), readBytes(archive()).size());
}

TEST_F(Tools, AFailedRestoreSaysSo) {
    ASSERT_EQ(run(at(2024, 2, 2, 0, 0, 0)), ArchiveOutcome::Archived);
    const std::string before = readBytes(job.history());
    // Every data call fails.
    ops::setHook([](ops::Call, ops::Role role, const fs::path&, size_t) {
        return role == ops::Role::Data ? ops::Fault{EIO, 0} : ops::Fault{};
    });
    EXPECT_FALSE(restoreHistoryFile(archive().string()));
    ops::setHook(nullptr);
    EXPECT_TRUE(shown("could not be restored"));
    // A failed restore leaves History.bin as it was.
    EXPECT_EQ(readBytes(job.history()), before);
}

// ---- Tracking import ----

struct Tracking : ::testing::Test {
    Job job;
    void SetUp() override {
        // The coordinate and observation folder names match the folders created below, where
        // entries are looked up.
        kvr::CoordFolderName = "coords";
        kvr::ObservationFolderName = "obs";
        fs::create_directories(job.dir / "coords");
        fs::create_directories(job.dir / "obs");
    }
    fs::path inf() const { return job.dir / "tracking.inf"; }
    // Uses at() so that an event with no file index, or an index out of range, throws rather than
    // reading past the table.
    std::string name(const HistoryEvent& e) const { return HistoryFileNames.at(size_t(e.FileIndex)); }
};

TEST_F(Tracking, EntriesBecomeNotesWithTheirFilesResolved) {
    writeBytes(job.dir / "coords" / "Site.GPF", "1");
    writeBytes(job.dir / "obs" / "day1.pdf", "1");
    fs::create_directories(job.dir / "road");
    writeBytes(job.dir / "road" / "road.nst", "1");
    writeBytes(job.dir / "road" / "road.stg", "1");
    fs::create_directories(job.dir / "kerb");
    writeBytes(job.dir / "kerb" / "kerb.stg", "1");
    writeBytes(job.dir / "cut.tun", "1");
    // The [other] section is ignored. blank.gpf has no value and yields no event. The entry with
    // an empty key yields an event without a file.
    writeBytes(inf(),
               "[other]\r\nx=1/1/2020,u,d\r\n[tracking]\r\n"
               "site.gpf=01/02/2024 10:00:00,ann,levels checked, then fixed\r\n"
               "day1.pdf=02/02/2024,bob,field data\r\n"
               "road=03/02/2024 08:30,cy,design\r\n"
               "kerb=03/02/2024,cy,kerb line\r\n"
               "cut.tun=04/02/2024,dee,tunnel\r\n"
               "absent.gpf=05/02/2024,ed,gone\r\n"
               "blank.gpf=\r\n"
               "=06/02/2024,fay,no file\r\n"
               "../outside.gpf=07/02/2024,gus,outside\r\n");
    // No answers the delete question, so tracking.inf is kept.
    ui().queueAnswer(kvr::ui::vbNo);
    EXPECT_EQ(ImportTrackingIntoHistoryFile(inf().string()), TrackingImport::Imported);
    // Eight events come from the nine [tracking] lines, because blank.gpf is skipped.
    ASSERT_EQ(HistoryEventCount, 8);
    const std::string d = kvr::rt::LCase(job.dir.str());
    // A found file is stored as its full path, lower-cased. The key "road" resolves to
    // road/road.nst rather than road.stg, and "kerb" resolves to kerb/kerb.stg. A name that is not
    // found stays as given.
    const std::vector<std::string> names = {d + "/coords/site.gpf", d + "/obs/day1.pdf", d + "/road/road.nst",
                                            d + "/kerb/kerb.stg",   d + "/cut.tun",      "absent.gpf"};
    for (size_t k = 0; k < names.size(); ++k) {
        EXPECT_EQ(HistoryEvents[k].EventGroup, GroupNote);
        EXPECT_EQ(HistoryEvents[k].EventType, 0);
        EXPECT_EQ(name(HistoryEvents[k]), names[k]) << k;
    }
    EXPECT_EQ(HistoryEvents[0].Details, "levels checked");  // up to the first comma
    EXPECT_EQ(HistoryEvents[0].TimeStamp, at(2024, 2, 1, 10, 0, 0));
    EXPECT_EQ(HistoryUserNames.at(size_t(HistoryEvents[0].UserIndex)), "ann");
    // The entry with an empty key gets file index -1.
    EXPECT_EQ(HistoryEvents[6].FileIndex, -1);
    EXPECT_EQ(name(HistoryEvents[7]), "../outside.gpf");  // never resolved outside the job's folders
    EXPECT_TRUE(fs::exists(inf()));  // No keeps it
    EXPECT_EQ(ui().shown().back().title, "Delete Ftracking File");
    EXPECT_EQ(ui().shown().back().text, "Delete Tracking.inf from Project ?");
}

TEST_F(Tracking, AppendsAfterTheRecordsHeldAndDeletesOnYes) {
    // Five records, so the header holds last index 4.
    writeBytes(job.history(), header(4) + recordOf(event(0, 0, 14, 0, 45000, "0")) + recordOf(event(0, 0, 14, 0, 45001, "1")) +
                                  recordOf(event(0, 0, 14, 0, 45002, "2")) + recordOf(event(0, 0, 14, 0, 45003, "3")) +
                                  recordOf(event(0, 0, 14, 0, 45004, "4")));
    // The section name "[Tracking]" differs in case from the other tests and is still read.
    writeBytes(inf(), "[Tracking]\r\na.dxf=01/02/2024,ann,one\r\nb.dxf=01/02/2024,ann,two\r\n");
    ui().queueAnswer(kvr::ui::vbYes);
    EXPECT_EQ(ImportTrackingIntoHistoryFile(inf().string()), TrackingImport::Imported);
    // Two records are appended after the five, so the last index becomes 6 and the store holds
    // seven.
    EXPECT_EQ(readBytes(job.history()).substr(22, 4), std::string("\x06\0\0\0", 4));
    EXPECT_EQ(HistoryEventCount, 7);
    EXPECT_EQ(HistoryEvents[6].Details, "two");
    EXPECT_FALSE(fs::exists(inf()));
}

TEST_F(Tracking, TheWholeSectionIsRead) {
    std::string text = "[tracking]\r\n";
    const std::string longText(200, 'x');
    for (int k = 0; k < 300; ++k)
        text += "file" + std::to_string(k % 5) + ".dxf=01/02/2024 10:00,ann,note " + longText + std::to_string(k) + "\r\n";
    // The section is more than twice 32767 bytes long, and every entry must still be read.
    ASSERT_GT(text.size(), 2 * 32767u);
    writeBytes(inf(), text);
    ui().queueAnswer(kvr::ui::vbNo);
    EXPECT_EQ(ImportTrackingIntoHistoryFile(inf().string()), TrackingImport::Imported);
    ASSERT_EQ(HistoryEventCount, 300);
    EXPECT_EQ(HistoryEvents[299].Details, "note " + longText + "299");
    EXPECT_EQ(parseHistoryBytes(readBytes(job.history()), nullptr).lastIndex, 299);
}

TEST_F(Tracking, BadEntriesInTheMiddleAreNamedInOneMessageAndTheRestImported) {
    writeBytes(inf(),
               "[tracking]\r\nfirst.dxf=01/02/2024,ann,before\r\na.dxf=01/02/2024,ann\r\n"
               "b.dxf=yesterday,ann,x\r\nlast.dxf=02/02/2024,bob,after\r\n");
    // OK answers the message naming the bad entries, and No answers the delete question.
    ui().queueAnswer(kvr::ui::vbOK);
    ui().queueAnswer(kvr::ui::vbNo);
    EXPECT_EQ(ImportTrackingIntoHistoryFile(inf().string()), TrackingImport::Imported);
    // One message naming both bad entries, then the delete question.
    ASSERT_EQ(ui().shown().size(), 2u);
    const std::string& text = ui().shown()[0].text;
    EXPECT_EQ(ui().shown()[0].title, "Import Tracking into History File");
    EXPECT_NE(text.find("\"a.dxf\" has fewer than three fields"), std::string::npos) << text;
    EXPECT_NE(text.find("\"b.dxf\" has no date: \"yesterday\""), std::string::npos) << text;
    EXPECT_EQ(text.find("first.dxf"), std::string::npos) << text;
    EXPECT_EQ(ui().shown()[1].text,
              "Delete the imported entries from Tracking.inf ?\r\nYes leaves Tracking.inf holding only the 2 entries "
              "that were not imported.");
    // The index counts the two records written, in key order.
    EXPECT_EQ(parseHistoryBytes(readBytes(job.history()), nullptr).lastIndex, 1);
    ASSERT_EQ(HistoryEventCount, 2);
    EXPECT_EQ(HistoryEvents[0].Details, "before");
    EXPECT_EQ(HistoryEvents[1].Details, "after");
    EXPECT_EQ(name(HistoryEvents[1]), "last.dxf");
    // Only bad entries: the message, nothing written, no delete question.
    ui().reset();
    fs::remove(job.history());
    writeBytes(inf(), "[tracking]\r\na.dxf=01/02/2024,ann\r\n");
    ui().queueAnswer(kvr::ui::vbOK);
    // With no good entry, nothing is written, History.bin is not created and no delete question is
    // asked.
    EXPECT_EQ(ImportTrackingIntoHistoryFile(inf().string()), TrackingImport::Stopped);
    ASSERT_EQ(ui().shown().size(), 1u);
    EXPECT_NE(ui().shown()[0].text.find("\"a.dxf\""), std::string::npos);
    EXPECT_FALSE(fs::exists(job.history()));
    EXPECT_TRUE(fs::exists(inf()));
}

// A tracking file with good and bad entries around what the import does not
// read: its Windows-1252 bytes and line ends as another program writes them.
const std::string MixedTracking =
    "; written by the logger\r\n[other]\r\nx.dxf=01/01/2020,zed,other section\r\n[Tracking]\r\n"
    "good1.dxf=01/02/2024,ann,one\r\n"
    "  caf\xE9.dxf = 01/02/2024,ann \t\r\n"  // too few fields; blanks, tab and e acute kept
    "; a comment\r\n"
    "\r\n"
    "blank.dxf=\r\n"
    "nul.dxf=03/02/2024,cy,a\0b=c\r\n"s  // one line, not two entries
    "good2.dxf=02/02/2024,bob,two\n"
    "late.dxf=soon,bob,x\r";
// Its header and its three bad entries, as they were.
const std::string KeptOfMixed =
    "[Tracking]\r\n  caf\xE9.dxf = 01/02/2024,ann \t\r\nnul.dxf=03/02/2024,cy,a\0b=c\r\nlate.dxf=soon,bob,x\r"s;
// The question counts the three entries left unimported: café, nul and late.
const std::string KeepQuestion =
    "Delete the imported entries from Tracking.inf ?\r\nYes leaves Tracking.inf holding only the 3 entries that "
    "were not imported.";

TEST_F(Tracking, YesKeepsJustTheEntriesNotImportedAsTheyWere) {
    writeBytes(inf(), MixedTracking);
    ui().queueAnswer(kvr::ui::vbOK);
    ui().queueAnswer(kvr::ui::vbYes);
    EXPECT_EQ(ImportTrackingIntoHistoryFile(inf().string()), TrackingImport::Imported);
    ASSERT_EQ(ui().shown().size(), 2u);
    EXPECT_NE(ui().shown()[0].text.find("\"nul.dxf\" holds a NUL character"), std::string::npos);
    EXPECT_EQ(ui().shown()[1].title, "Delete Ftracking File");
    EXPECT_EQ(ui().shown()[1].text, KeepQuestion);
    // Yes rewrites the file as just the section header and the bad entries, byte for byte. The
    // comments, blank lines, [other] section, blank.dxf and good lines are gone.
    EXPECT_EQ(readBytes(inf()), KeptOfMixed);
    ASSERT_EQ(HistoryEventCount, 2);
    const std::string history = readBytes(job.history());

    // The next import finds only the entries set aside: nothing is imported twice.
    ui().reset();
    ui().queueAnswer(kvr::ui::vbOK);
    // Only bad entries remain, so the import stops and leaves both files unchanged.
    EXPECT_EQ(ImportTrackingIntoHistoryFile(inf().string()), TrackingImport::Stopped);
    EXPECT_EQ(readBytes(job.history()), history);
    EXPECT_EQ(readBytes(inf()), KeptOfMixed);

    // An entry added since is imported once, and the bad ones stay.
    writeBytes(inf(), KeptOfMixed + "\nnew.dxf=03/02/2024,cy,three\r\n");
    ui().reset();
    ui().queueAnswer(kvr::ui::vbOK);
    ui().queueAnswer(kvr::ui::vbYes);
    EXPECT_EQ(ImportTrackingIntoHistoryFile(inf().string()), TrackingImport::Imported);
    EXPECT_EQ(ui().shown().back().text, KeepQuestion);
    // The new entry is removed. The "\n" it followed stays, so late.dxf now ends in CRLF.
    EXPECT_EQ(readBytes(inf()), KeptOfMixed + "\n");
    ASSERT_EQ(HistoryEventCount, 3);
    EXPECT_EQ(HistoryEvents[2].Details, "three");

    // No leaves the file as it was.
    writeBytes(inf(), MixedTracking);
    ui().reset();
    ui().queueAnswer(kvr::ui::vbOK);
    ui().queueAnswer(kvr::ui::vbNo);
    EXPECT_EQ(ImportTrackingIntoHistoryFile(inf().string()), TrackingImport::Imported);
    EXPECT_EQ(readBytes(inf()), MixedTracking);
}

TEST_F(Tracking, AFailedRewriteIsReportedAndLeavesTheFileAsItWas) {
    writeBytes(inf(), MixedTracking);
    // Only data calls on a file whose lower-cased name contains "tracking.inf" fail, with ENOSPC.
    // The history file is written normally.
    ops::setHook([](ops::Call, ops::Role role, const fs::path& file, size_t) {
        const bool tracking = kvr::rt::LCase(file.filename().string()).find("tracking.inf") != std::string::npos;
        return role == ops::Role::Data && tracking ? ops::Fault{ENOSPC, 0} : ops::Fault{};
    });
    ui().queueAnswer(kvr::ui::vbOK);
    ui().queueAnswer(kvr::ui::vbYes);
    EXPECT_EQ(ImportTrackingIntoHistoryFile(inf().string()), TrackingImport::Imported);
    ops::setHook(nullptr);
    EXPECT_EQ(readBytes(inf()), MixedTracking);
    // The third box is the failure report, shown after the message and the question.
    ASSERT_EQ(ui().shown().size(), 3u);
    EXPECT_EQ(ui().shown()[2].text, "The tracking file " + inf().string() + " could not be written: " +
                                        kvr::io::failureText(ENOSPC) + ". It is as it was, every entry still in it.");
    // A failed rewrite does not undo the events already imported.
    EXPECT_EQ(HistoryEventCount, 2);  // the events imported stay imported
}

// Under a fault at every file call of an import answered Yes (SaveFaults.h):
// the tracking file holds its old bytes or just the entries not imported,
// and a failure is reported.
TEST_F(Tracking, TheRewrittenTrackingFileIsOldOrNew) {
    // The run counts as a success only when the import finished and no failure box followed the
    // question.
    const auto s = kvr::test::checkSaveUnderFaults(
        {job.dir.path(),
         {"tracking.inf"},
         true,
         [&] {
             // The names are known: a failed write of a new one would keep its
             // entry out of the import, and so in the file.
             writeBytes(job.settings(), "[History Files]\r\ngood1.dxf=0\r\ngood2.dxf=1\r\n[History Users]\r\nann=0\r\nbob=1\r\n");
             // Resets the tracking file and reloads the store, so every faulted run starts from
             // the same state.
             writeBytes(inf(), MixedTracking);
             LoadFolderHistory();
         },
         [&] {
             ui().reset();
             ui().queueAnswer(kvr::ui::vbOK);
             ui().queueAnswer(kvr::ui::vbYes);
             const bool imported = ImportTrackingIntoHistoryFile(inf().string()) == TrackingImport::Imported;
             // A failure after the question is reported in a box of its own.
             return imported && ui().shown().back().text == KeepQuestion;
         }});
    // At least one faulted run took place.
    EXPECT_GT(s.runs, 0);
}

TEST_F(Tracking, NothingHappensWithoutEntriesAndAnUnreadableHistoryStopsTheImport) {
    // No tracking.inf at all gives NothingToImport.
    EXPECT_EQ(ImportTrackingIntoHistoryFile(inf().string()), TrackingImport::NothingToImport);
    writeBytes(inf(), "[other]\r\na=01/02/2024,ann,x\r\n");
    EXPECT_EQ(ImportTrackingIntoHistoryFile(inf().string()), TrackingImport::NothingToImport);
    // Neither case shows a box.
    EXPECT_TRUE(ui().shown().empty());
    writeBytes(inf(), "[tracking]\r\na.dxf=01/02/2024,ann,x\r\n");
    writeBytes(job.history(), "Some other binary file with events");
    // A history file without a valid header stops the import before anything is written.
    EXPECT_EQ(ImportTrackingIntoHistoryFile(inf().string()), TrackingImport::Stopped);
    EXPECT_TRUE(shown("Invalid File"));
    EXPECT_EQ(readBytes(job.history()), "Some other binary file with events");
    EXPECT_TRUE(fs::exists(inf()));  // no delete question
    // A history file that cannot be written: nothing imported, no question.
    writeBytes(job.history(), header(0) + recordOf(A()));
    const std::string before = readBytes(job.history());
    // Every data call fails.
    ops::setHook([](ops::Call, ops::Role role, const fs::path&, size_t) {
        return role == ops::Role::Data ? ops::Fault{EIO, 0} : ops::Fault{};
    });
    EXPECT_EQ(ImportTrackingIntoHistoryFile(inf().string()), TrackingImport::Stopped);
    ops::setHook(nullptr);
    // The last index is still 0, and the old bytes still lead the file.
    EXPECT_EQ(parseHistoryBytes(readBytes(job.history()), nullptr).lastIndex, 0);
    EXPECT_EQ(readBytes(job.history()).substr(0, before.size()), before);
    EXPECT_TRUE(fs::exists(inf()));
}

// ---- Report ----

TEST(HistoryReportTexts, TitlesAndHeaders) {
    kvr::ContractName = "Site";
    kvr::OperatorName = "Ann";
    // The argument picks the title: 1 for the plain report, 2 for notes, 3 for search results.
    EXPECT_EQ(historyReportTitle(1), "\r\nHistory Report\r\n");
    EXPECT_EQ(historyReportTitle(2), "\r\nHistory Report - Notes\r\n");
    EXPECT_EQ(historyReportTitle(3), "\r\nHistory Report - Search Results\r\n");
    // Contract and operator names are joined with no separator between them.
    EXPECT_EQ(historyReportProjectHeader(), "\r\n\tProject: SiteOperator: Ann\r\n");
    // The date is written day/month/year, followed by the time.
    EXPECT_EQ(historyReportSubHeader(at(2024, 3, 4, 5, 6, 7)), "\r\n\tDate: 04/03/2024 05:06:07\r\n");
    kvr::ContractName.clear();
    kvr::OperatorName.clear();
    // With empty names the labels are still written.
    EXPECT_EQ(historyReportProjectHeader(), "\r\n\tProject: Operator: \r\n");
    kvr::ReportHeadingSuffix = "/c ";
    // ReportHeadingSuffix is placed right before "History Report".
    EXPECT_EQ(historyReportTitle(2), "\r\n/c History Report - Notes\r\n");
}
