// The job's history file at 1,000,000 events (1,000 under KVR_BENCH_TINY):
// loading it against reading its bytes into memory; appending one event to
// it against appending to a one-event file; merging 100,000 new events into
// it against rewriting it whole. Prints the median and spread of the
// repetitions of each and the median of the per-round ratios.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "AtomicWrite.h"
#include "BenchReporting.h"
#include "BenchSupport.h"
#include "HistoryFile.h"
#include "HistoryRewrite.h"

namespace fs = std::filesystem;
using namespace Lib_History;

namespace {

// Made once with mkdtemp from the "XXXXXX" pattern, aborting on failure; main removes it at exit.
const fs::path& folder() {
    static const fs::path f = [] {
        std::string pattern = (fs::temp_directory_path() / "kvr-bench-history-XXXXXX").string();
        if (!::mkdtemp(pattern.data())) std::abort();
        return fs::path(pattern);
    }();
    return f;
}

// Events of a working job: notes and saves of a few hundred files by a few users.
std::vector<HistoryEvent> makeEvents(int64_t count, double from) {
    static const char* notes[] = {"Saved", "Kerbs and channel levels checked against the design",
                                  "Imported from the data logger", "Road edge re-surveyed after the rain, 12 points",
                                  "Trees added"};
    std::vector<HistoryEvent> events(static_cast<size_t>(count));
    for (int64_t i = 0; i < count; ++i) {
        HistoryEvent& e = events[static_cast<size_t>(i)];
        // Events cycle over 300 files and 7 users; every third event has group 17 and the rest
        // group 14.
        e.FileIndex = static_cast<int16_t>(i % 300);
        e.UserIndex = static_cast<int16_t>(i % 7);
        e.EventGroup = static_cast<int16_t>(i % 3 == 0 ? 17 : 14);
        // Timestamps rise by 1/1440 per event from the given start, so a later start gives events
        // after all earlier ones.
        e.TimeStamp = from + static_cast<double>(i) / 1440.0;
        e.Details = notes[i % 5];
    }
    return events;
}

int64_t eventCount() { return kvr::bench::size(1000000, 1000); }
int64_t mergeCount() { return kvr::bench::size(100000, 100); }

const std::string& largeBytes() {
    static const std::string bytes = [] {
        // Starting at 40000 puts the large history before the appended events (50000) and the
        // merged archive (60000).
        const auto events = makeEvents(eventCount(), 40000.0);
        return historyFileBytes(events, static_cast<int32_t>(events.size()) - 1);
    }();
    return bytes;
}

fs::path largeFile() { return folder() / "History.bin"; }
fs::path smallFile() { return folder() / "Small.bin"; }
fs::path archiveFile() { return folder() / "Archive.bin"; }

// Every benchmark starts from the same file bytes, aborting if they cannot be written.
void putLargeFile() {
    if (kvr::io::replaceFileContents(largeFile(), largeBytes()) != 0) std::abort();
}

void BM_ReadBytes(benchmark::State& state) {
    putLargeFile();
    for (auto _ : state) {
        std::string bytes;
        kvr::io::readWholeFile(largeFile(), bytes);
        benchmark::DoNotOptimize(bytes.data());
    }
}

void BM_LoadHistory(benchmark::State& state) {
    putLargeFile();
    for (auto _ : state) {
        // ReadHistoryFile fills the shared HistoryEvents and its count goes into
        // HistoryEventCount; the count is checked against eventCount() after the loop.
        HistoryEventCount = ReadHistoryFile(largeFile().string(), HistoryEvents);
        benchmark::DoNotOptimize(HistoryEvents.data());
    }
    if (HistoryEventCount != eventCount()) state.SkipWithError("wrong count");
}

void BM_AppendToLarge(benchmark::State& state) {
    putLargeFile();
    // The shared events and count are loaded from the large file once before the appends, as
    // BM_AppendToSmall does for its file each round.
    HistoryEventCount = ReadHistoryFile(largeFile().string(), HistoryEvents);
    HistoryEvent e = makeEvents(1, 50000.0)[0];
    for (auto _ : state) {
        // Each append moves the timestamp on by 1/86400, so no two appended events carry the same
        // time.
        e.TimeStamp += 1.0 / 86400.0;
        UpdateHistoryFile(largeFile().string(), e);
    }
    // Any events left in HeldHistoryEvents after the appends mark the run as failed.
    if (!HeldHistoryEvents.empty()) state.SkipWithError("held");
}

void BM_AppendToSmall(benchmark::State& state) {
    HistoryEvent e = makeEvents(1, 50000.0)[0];
    for (auto _ : state) {
        // File and store are reset outside the timing each round, so every timed append goes to a
        // file of exactly one event.
        state.PauseTiming();
        kvr::io::replaceFileContents(smallFile(), historyFileBytes({e}, 0));
        // The store holds the small file, as it would in a job with one event.
        HistoryEventCount = ReadHistoryFile(smallFile().string(), HistoryEvents);
        state.ResumeTiming();
        e.TimeStamp += 1.0 / 86400.0;
        UpdateHistoryFile(smallFile().string(), e);
    }
    if (!HeldHistoryEvents.empty()) state.SkipWithError("held");
}

void BM_RewriteLarge(benchmark::State& state) {
    putLargeFile();
    std::vector<HistoryEvent> events;
    const int32_t n = ReadHistoryFile(largeFile().string(), events);
    events.resize(static_cast<size_t>(n));
    // The last index is passed as n - 1, the same form historyFileBytes receives.
    for (auto _ : state) WriteOut_HistoryFile(largeFile().string(), events, n - 1);
}

void BM_MergeIntoLarge(benchmark::State& state) {
    // An archive with a blank lead record and new events, some of them
    // already in the history.
    std::vector<HistoryEvent> archive = makeEvents(mergeCount(), 60000.0);
    // The blank lead record goes in front of the new events before the archive is written.
    archive.insert(archive.begin(), HistoryEvent{});
    kvr::io::replaceFileContents(archiveFile(), historyFileBytes(archive, static_cast<int32_t>(archive.size()) - 1));
    for (auto _ : state) {
        state.PauseTiming();
        // The merge changes both the file and the shared store, so both are restored outside the
        // timing before each round.
        putLargeFile();
        HistoryEventCount = ReadHistoryFile(largeFile().string(), HistoryEvents);
        state.ResumeTiming();
        if (!MergeHistoryFile(archiveFile().string(), largeFile().string())) state.SkipWithError("merge failed");
    }
    // With the full sizes the store must hold 1,000,000 + 100,000 = 1,100,000 events after the
    // last merge.
    if (HistoryEventCount != eventCount() + mergeCount()) state.SkipWithError("wrong count after the merge");
}

#define HISTORY_BENCH(f) \
    BENCHMARK(f)->Unit(benchmark::kMillisecond)->UseRealTime()
HISTORY_BENCH(BM_ReadBytes);
HISTORY_BENCH(BM_LoadHistory);
HISTORY_BENCH(BM_RewriteLarge);
HISTORY_BENCH(BM_MergeIntoLarge);
// Appends are short, so they are reported in microseconds.
BENCHMARK(BM_AppendToLarge)->Unit(benchmark::kMicrosecond)->UseRealTime();
BENCHMARK(BM_AppendToSmall)->Unit(benchmark::kMicrosecond)->UseRealTime();

}  // namespace

int main(int argc, char** argv) {
    // Seven interleaved repetitions of each benchmark; the callback prints the event count, file
    // size and merge size.
    kvr::bench::runInterleaved(argc, argv, 7, [] {
        std::printf("events: %lld, file: %.1f MB, merged: %lld\n", static_cast<long long>(eventCount()),
                    largeBytes().size() / 1e6, static_cast<long long>(mergeCount()));
    });
    // Each ratio is printed with its target, median of the per-round ratios.
    kvr::bench::printRatio("BM_LoadHistory", "BM_ReadBytes", "<= 2");
    kvr::bench::printRatio("BM_AppendToLarge", "BM_AppendToSmall", "<= 2");
    kvr::bench::printRatio("BM_MergeIntoLarge", "BM_RewriteLarge", "<= 3");
    std::error_code ec;
    // The error code keeps a failed removal of the temporary folder from throwing.
    fs::remove_all(folder(), ec);
    benchmark::Shutdown();
    return 0;
}
