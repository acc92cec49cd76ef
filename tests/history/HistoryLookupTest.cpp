// Searching the loaded history by file name, and a file's last change.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "FileOpenDialog.h"
#include "FILEOPS_Dialogs.h"
#include "HistoryBytes.h"
#include "HistoryFile.h"
#include "HistoryLoad.h"
#include "HistoryLookup.h"
#include "TestSupport.h"

using namespace Lib_History;
using namespace historytest;

namespace {

// A loaded history over these file names.
void loadStore(const std::vector<std::string>& names, const std::vector<HistoryEvent>& events) {
    HistoryFileNames = names;
    HistoryFileNames.emplace_back();
    HistoryFileCount = int32_t(names.size());
    HistoryEvents = events;
    HistoryEvents.emplace_back();
    HistoryEventCount = int32_t(events.size());
}

const std::vector<std::string> Names = {"/job/coord/site.gpf", "/job/coord/oldsite.gpf", "/job/str/road.nst",
                                        "/job/str/road.nst.bak", "c:\\job\\coord\\site.gpf"};

std::vector<HistoryEvent> events() {
    return {event(0, 0, 17, 0, 1.0, "save 1"),    event(1, 0, 17, 0, 2.0, "old save"),
            event(2, 0, 14, 0, 3.0, "road note"), event(0, 0, 11, 0, 4.0, "load 2"),
            event(3, 0, 17, 0, 5.0, "bak save"),  event(0, 0, 21, 3, 6.0, "undo"),
            event(9, 0, 17, 0, 7.0, "no name"),   event(-1, 0, 17, 0, 8.0, "negative"),
            event(1, 0, 17, 0, 9.0, "old again"), event(2, 0, 20, 1, 10.0, "road surface")};
}

std::vector<std::string> detailsOf(const std::vector<HistoryEvent>& found, int32_t n) {
    std::vector<std::string> out;
    for (int32_t i = 1; i <= n; ++i) out.push_back(found[size_t(i)].Details);
    return out;
}

}  // namespace

TEST(HistorySearch, SubstringCases) {
    loadStore(Names, events());
    struct Case {
        const char* text;
        std::vector<std::string> found;
    };
    const Case cases[] = {
        {"site.gpf", {"save 1", "old save", "load 2", "undo", "old again"}},
        {"OLDSITE", {"old save", "old again"}},
        {"NST", {"road note", "bak save", "road surface"}},
        {".bak", {"bak save"}},
        {"/job/", {"save 1", "old save", "road note", "load 2", "bak save", "undo", "old again", "road surface"}},
        {"c:\\job", {}},  // its name has no event
        // A name recorded on Windows is found by a text with "/", and the other way round.
        {"\\JOB\\", {"save 1", "old save", "road note", "load 2", "bak save", "undo", "old again", "road surface"}},
    };
    for (const Case& c : cases) {
        std::vector<HistoryEvent> found;
        const int32_t n = SearchToHistoryFile(c.text, found, 2, -1, 60);
        EXPECT_EQ(detailsOf(found, n), c.found) << c.text;
        EXPECT_EQ(found[0], HistoryEvent{}) << c.text;
    }
    // A text in no file name leaves the caller's list as it was; an empty one resets it.
    std::vector<HistoryEvent> mine(3, event(0, 0, 1, 1, 1.0, "mine"));
    EXPECT_EQ(SearchToHistoryFile("nowhere", mine, 2, 0, 60), 0);
    EXPECT_EQ(mine.size(), 3u);
    EXPECT_EQ(SearchToHistoryFile("", mine, 2, 0, 60), 0);
    EXPECT_EQ(mine.size(), 1u);
}

TEST(HistoryLookup, TheNewestFileEventOfThatFileOnly) {
    loadStore(Names, events());
    const std::pair<const char*, const char*> cases[] = {
        {"site.gpf", "load 2"},            // never "old again" of oldsite.gpf
        {"SITE.GPF", "load 2"},
        {"/job/coord/site.gpf", "load 2"},
        {"oldsite.gpf", "old again"},
        {"road.nst", "road note"},         // the newer Surface event is no file event
        {"road.nst.bak", "bak save"},
        {"ad.nst", ""},                    // part of a name is not the file
        {"coord\\site.gpf", ""},
        {"", ""},
        {"missing.gpf", ""},
    };
    for (const auto& [file, details] : cases) EXPECT_EQ(Get_History_Tracking(file, -1, ""), details) << file;
}

TEST(HistoryLookup, TheFileDialogServicesReadThroughIt) {
    registerSubsystem();
    loadStore({"/job/a.gpf"}, {event(0, 0, 17, 0, 1.0, "12 Dec 2026,Ann,Kerbs added")});
    EXPECT_EQ(FILEOPS::getFileTrackingInfo("a.gpf"), "12 Dec 2026,Ann,Kerbs added");
    EXPECT_EQ(FILEOPS::getFileTrackingInfo("b.gpf"), "");
    // With no history loaded every lookup is empty.
    ClearHistory();
    EXPECT_EQ(FILEOPS::getFileTrackingInfo("a.gpf"), "");
}
