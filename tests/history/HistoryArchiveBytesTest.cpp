// The archive's files against the file format written out field by field
// (what the whole-file writer writes): for a varied history
// (blank records, switches off, details in and out of Windows-1252, details
// past 65535 bytes, a group the pass cannot classify), the archive file, the
// new History.bin and the safety copies hold exactly the bytes that
// historyFileBytes gives for the events the selection rule picks, and the
// store after the archive is what reading the new History.bin gives.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <filesystem>
#include <random>
#include <string>
#include <vector>

#include "Cp1252.h"
#include "FileOps.h"
#include "HistoryArchive.h"
#include "HistoryBytes.h"
#include "HistoryEventTypes.h"
#include "HistoryFile.h"
#include "HistoryLoad.h"
#include "HistoryRewrite.h"
#include "Interaction.h"
#include "RtDate.h"
#include "TestSupport.h"

using namespace Lib_History;
using namespace historytest;
using kvr::test::readBytes;
using kvr::test::ui;
using kvr::test::writeBytes;
namespace fs = std::filesystem;

namespace {

double day(int d, int h, int m, int s) {
    return kvr::rt::combineDateTime(kvr::rt::DateSerial(2024, 3, d), kvr::rt::TimeSerial(h, m, s));
}

// What the pass selects, by its rule, newest first; the rest, newest first.
void split(const std::vector<HistoryEvent>& store, double cutoff, std::vector<HistoryEvent>& archived,
           std::vector<HistoryEvent>& kept) {
    archived.assign(1, HistoryEvent{});
    kept.assign(1, HistoryEvent{});
    for (size_t k = store.size(); k-- > 0;) {
        const HistoryEvent& e = store[k];
        const bool known = e.EventGroup >= 1 && e.EventGroup <= MaxEventGroup && e.EventType >= 0 &&
                           e.EventType <= MaxEventType;
        const bool selected =
            known && archiveSelectsTime(e.TimeStamp, cutoff, ArchiveBefore) && EventOption(e.EventGroup, e.EventType).Archive;
        (selected ? archived : kept).push_back(e);
    }
}

// The file's bytes, field by field (HistoryBytes.h): details in
// Windows-1252, cut at 65535 bytes.
std::string fileOf(const std::vector<HistoryEvent>& withLead) {
    std::string out = header(static_cast<int32_t>(withLead.size()) - 1);
    for (const HistoryEvent& e : withLead)
        out += record(e.FileKind, e.FileIndex, e.UserIndex, e.EventGroup, e.EventType, e.TimeStamp,
                      kvr::cp1252::fromUtf8(e.Details).substr(0, 65535));
    return out;
}

// The store as it is, events and spare elements alike.
std::vector<HistoryEvent> storeEvents() {
    return {HistoryEvents.begin(), HistoryEvents.begin() + std::max<int32_t>(HistoryEventCount, 0)};
}

struct ArchiveBytes : ::testing::Test {
    Job job;
    fs::path archive() const { return job.dir / "History_Backup.bin"; }

    void SetUp() override {
        for (auto& o : HistoryEventOptions) o.Archive = -1;
        EventOption(GroupSave, 0).Archive = 0;
        std::mt19937 gen(93);
        const char* const texts[] = {"Saved", "Kerbs and channel levels checked against the design",
                                     "caf\xE9 \x80 5", "", "a"};
        std::string bytes;
        const int n = 400;
        for (int i = 0; i < n; ++i) {
            const int group = i % 17 == 0 ? 0 : 1 + int(gen() % 22);
            const int type = int(gen() % 3);
            const double stamp = day(1 + int(gen() % 3), int(gen() % 24), int(gen() % 60), int(gen() % 60));
            bytes += record(int(gen() % 8), int(gen() % 50), int(gen() % 5), group, type, stamp, texts[gen() % 5]);
        }
        writeBytes(job.history(), header(n - 1) + bytes);
        LoadFolderHistory();
        ASSERT_EQ(HistoryEventCount, n);
        // Details as the store may hold them: recorded in this session (not
        // yet read back), some outside Windows-1252, some past 65535 bytes.
        HistoryEvents[3].Details = "check \xE2\x9C\x93 done";
        HistoryEvents[5].Details = std::string(70000, 'x');
        std::string accents;
        for (int i = 0; i < 40000; ++i) accents += "\xC3\xA9";
        HistoryEvents[7].Details = accents;
        HistoryEvents[9].Details = std::string(65535, 'y');
        HistoryEvents[11].Details = std::string(66000, 'z') + "\xE2\x9C\x93";
    }

    // Archives before the cutoff and checks every file and the store.
    void archiveAndCheck(double cutoff, const std::vector<HistoryEvent>& heldBefore) {
        const std::vector<HistoryEvent> store = storeEvents();
        const std::string historyBefore = readBytes(job.history());
        const bool hadArchive = fs::exists(archive());
        const std::string archiveBefore = hadArchive ? readBytes(archive()) : std::string();
        std::vector<HistoryEvent> archived, kept;
        split(store, cutoff, archived, kept);
        ASSERT_GT(archived.size(), 1u);
        ASSERT_GT(kept.size(), 1u);

        ASSERT_EQ(ArchiveHistory(archive().string(), false, -1, ArchiveBefore, 0, 0, 0, cutoff), ArchiveOutcome::Archived);

        std::vector<HistoryEvent> added(archived.begin() + 1, archived.end());
        std::vector<HistoryEvent> expected = {HistoryEvent{}};
        if (heldBefore.empty()) {
            expected.insert(expected.end(), added.begin(), added.end());
        } else {
            const auto merged = mergedArchive(heldBefore, added);
            expected.insert(expected.end(), merged.begin(), merged.end());
        }
        EXPECT_EQ(readBytes(archive()), fileOf(expected));
        EXPECT_EQ(readBytes(job.history()), fileOf(kept));
        EXPECT_EQ(readBytes(job.dir / "historybin.bak"), historyBefore);
        if (hadArchive) EXPECT_EQ(readBytes(job.dir / "history_backupbin.bak"), archiveBefore);

        // The store holds the new History.bin as reading it gives it.
        const std::vector<HistoryEvent> after = storeEvents();
        const size_t spare = HistoryEvents.size();
        const std::string file = storeFile();
        std::vector<HistoryEvent> read;
        const int32_t count = ReadHistoryFile(job.historyPath(), read);
        EXPECT_EQ(HistoryEventCount, count);
        EXPECT_EQ(after, std::vector<HistoryEvent>(read.begin(), read.begin() + count));
        EXPECT_EQ(spare, read.size());
        EXPECT_EQ(HistoryEvents.back(), HistoryEvent{});
        EXPECT_EQ(file, job.historyPath());
        // Nothing of the commit is left in the folder.
        for (const auto& entry : fs::directory_iterator(job.dir.path()))
            EXPECT_NE(entry.path().filename().string().rfind(".kvr-", 0), 0u) << entry.path();
    }
};

}  // namespace

TEST_F(ArchiveBytes, TheFilesAreThoseOfTheWholeFileWriterAndTheStoreThatOfTheNewFile) {
    // Unclassifiable events stay in History.bin (each answered "carry on").
    HistoryEvents[13].EventGroup = 30;
    HistoryEvents[14].EventType = 40;
    ui().queueAnswer(kvr::ui::vbIgnore);
    ui().queueAnswer(kvr::ui::vbIgnore);
    archiveAndCheck(day(2, 12, 0, 30), {});
    EXPECT_TRUE(ui().shown().size() >= 2u);

    // A second archive merges into the first; its former content is the
    // archive's safety copy.
    std::vector<HistoryEvent> held;
    for (const HistoryEvent& e : recordsOf(archive()))
        if (e.EventGroup != 0) held.push_back(e);
    ui().queueAnswer(kvr::ui::vbIgnore);
    ui().queueAnswer(kvr::ui::vbIgnore);
    archiveAndCheck(day(3, 12, 0, 0), held);
}

TEST_F(ArchiveBytes, AnAppendAfterAnArchiveGoesAfterTheKeptEvents) {
    struct stat old {};
    ASSERT_EQ(::stat(job.history().c_str(), &old), 0);
    archiveAndCheck(day(2, 0, 0, 0), {});
    // The former History.bin is its safety copy: no byte of it was copied.
    struct stat bak {};
    ASSERT_EQ(::stat((job.dir / "historybin.bak").c_str(), &bak), 0);
    EXPECT_EQ(bak.st_ino, old.st_ino);
    const std::string before = readBytes(job.history());
    const int32_t count = HistoryEventCount;
    const HistoryEvent e = event(1, 1, GroupNote, 0, day(4, 9, 0, 0), "after the archive");
    UpdateHistoryFile(job.historyPath(), e);
    EXPECT_EQ(HistoryEventCount, count + 1);
    std::string expected = before + recordOf(e);
    expected.replace(22, 4, header(count).substr(22, 4));
    EXPECT_EQ(readBytes(job.history()), expected);
    EXPECT_EQ(HistoryEvents[size_t(count)], e);
}

TEST_F(ArchiveBytes, WithoutHardLinksTheSafetyCopiesHoldTheSameBytes) {
    // A file system without hard links: every second name is refused.
    kvr::io::ops::setHook([](kvr::io::ops::Call call, kvr::io::ops::Role, const fs::path&, size_t) {
        return call == kvr::io::ops::Call::Link ? kvr::io::ops::Fault{EPERM, 0} : kvr::io::ops::Fault{};
    });
    archiveAndCheck(day(2, 0, 0, 0), {});
    std::vector<HistoryEvent> held;
    for (const HistoryEvent& e : recordsOf(archive()))
        if (e.EventGroup != 0) held.push_back(e);
    archiveAndCheck(day(3, 0, 0, 0), held);
    kvr::io::ops::setHook(nullptr);
}
