// Loading a job's history into the store.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "HistoryBytes.h"
#include "HistoryEventTypes.h"
#include "HistoryFile.h"
#include "HistoryLoad.h"
#include "JobSettingsReader.h"
#include "TestSupport.h"

using namespace Lib_History;
using namespace historytest;
using kvr::test::readBytes;
using kvr::test::ui;
using kvr::test::writeBytes;
namespace fs = std::filesystem;

// A second load replaces the store instead of adding to it. The events, the file names and the
// counts must match the first load exactly.
TEST(LoadingHistory, FromHistoryBinTwiceGivesTheSameStore) {
    Job job;
    writeBytes(job.history(), header(1) + record(0, 0, 0, 14, 0, 2.0, "a") + record(0, 1, 0, 17, 0, 3.0, "b"));
    writeBytes(job.settings(), "[History Files]\r\n/j/a.gpf=0\r\n/j/b.gpf=1\r\n[History Users]\r\nann on pc=0\r\n");
    LoadFolderHistory();
    ASSERT_EQ(HistoryEventCount, 2);
    const auto events = HistoryEvents;
    const auto files = HistoryFileNames;
    LoadFolderHistory();
    EXPECT_EQ(HistoryEventCount, 2);
    EXPECT_EQ(HistoryEvents, events);
    EXPECT_EQ(HistoryFileNames, files);
    EXPECT_EQ(HistoryFileCount, 2);
    EXPECT_EQ(HistoryUserCount, 1);
    EXPECT_EQ(HistoryFileNames[1], "/j/b.gpf");
}

// The names come from the settings file even when there is no history file, and loading does not
// create one.
TEST(LoadingHistory, WithoutHistoryFilesTheStoreIsEmptyButTheNamesAreRead) {
    Job job;
    writeBytes(job.settings(), "[History Files]\r\n/j/a.gpf=0\r\n/j/b.gpf=1\r\n");
    LoadFolderHistory();
    EXPECT_EQ(HistoryEventCount, 0);
    EXPECT_EQ(HistoryFileCount, 2);
    EXPECT_FALSE(fs::exists(job.history()));
    // The next event of /j/b.gpf carries its position in the settings file.
    EventOption(GroupNote, 0).Record = -1;
    // "/j/B.gpf" matches the loaded "/j/b.gpf" regardless of case, so the event takes index 1 and
    // no second entry is written to the settings file.
    WriteTrackingToHistoryFile("/j/B.gpf", "Ann", GroupNote, "note", 0);
    ASSERT_EQ(HistoryEventCount, 1);
    EXPECT_EQ(HistoryEvents[0].FileIndex, 1);
    EXPECT_EQ(readBytes(job.settings()).find("/j/b.gpf=1\r\n/j/b.gpf"), std::string::npos);
}

// Loading a folder with neither file leaves the store empty and writes nothing into the folder.
TEST(LoadingHistory, AJobFolderWithNeitherFileAndNoJobAtAll) {
    {
        Job job;
        LoadFolderHistory();
        EXPECT_EQ(HistoryEventCount, 0);
        EXPECT_EQ(HistoryFileCount, 0);
        EXPECT_EQ(HistoryUserCount, 0);
        EXPECT_TRUE(fs::is_empty(job.dir.path()));
    }
    // With no job folder set, a load still clears the event count (5 here) and shows no message.
    kvr::JobFolder.clear();
    HistoryEventCount = 5;
    LoadFolderHistory();
    EXPECT_EQ(HistoryEventCount, 0);
    EXPECT_TRUE(ui().shown().empty());
}

// The subsystem is registered before the job's settings are read, and reading the settings must
// fill the event store from History.bin.
TEST(LoadingHistory, ReadingAJobsSettingsLoadsItsHistory) {
    registerSubsystem();
    Job job;
    writeBytes(job.history(), header(0) + record(0, 0, 0, 14, 0, 2.0, "loaded"));
    CM_MENU::readJobSettings();
    EXPECT_EQ(HistoryEventCount, 1);
    EXPECT_EQ(HistoryEvents[0].Details, "loaded");
}
