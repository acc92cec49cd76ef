// The history tools at 1,000,000 rows and events (1,000 under
// KVR_BENCH_TINY), every case run once a round. The targets: a
// search of the history list's Event column takes at most 2 times
// BM_SubstringScan (a plain case-insensitive substring scan of the same
// column texts); archiving half of a 1,000,000-event history (78 MB) at most
// 3 times BM_CopyHistoryFileStreamed (a plain copy of that History.bin
// through the file layer: read a block at a time, written under a hidden
// name, flushed and renamed, as every history write is);
// BM_CopyHistoryFileFlushed (the same, read whole into memory first) and
// BM_CopyHistoryFile (the system's copy, not flushed) are shown beside it.
// The summary gives the median of the per-round ratios, of clock and of
// CPU times.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <unistd.h>
#include <filesystem>
#include <string>
#include <vector>

#include "AtomicFileWriter.h"
#include "AtomicWrite.h"
#include "FileSet.h"
#include "BenchReporting.h"
#include "BenchSupport.h"
#include "HistoryArchive.h"
#include "HistoryEventTypes.h"
#include "HistoryFile.h"
#include "HistorySearch.h"
#include "JobSettings.h"
#include "ProgramSettings.h"
#include "RtText.h"

namespace fs = std::filesystem;
using namespace Lib_History;

namespace {

int64_t rows(const benchmark::State& state) { return kvr::bench::size(state.range(0), 1000); }
// The file cases run a set number of times a repetition, each after the
// same preparation.
int iterations() { return kvr::bench::tiny() ? 1 : 3; }

const char* const EventTexts[] = {"Load", "Save", "Shift-Selected Points", "Drag-Point", "Note", "Import-Coordinates"};

// n rows of the History sheet: every tenth a note.
const HistorySearchTable& table(int64_t n) {
    static HistorySearchTable t;
    if (t.rows == n) return t;
    t = HistorySearchTable{};
    t.rows = static_cast<int>(n);
    for (auto& c : t.columns) c.reserve(static_cast<size_t>(n));
    uint32_t seed = 12345;
    for (int64_t i = 0; i < n; ++i) {
        seed = seed * 1664525u + 1013904223u;
        t.columns[1].push_back("survey" + std::to_string(seed % 50) + ".gpf");
        t.columns[2].push_back("01/02/2024");
        t.columns[3].push_back("10:00:00");
        t.columns[4].push_back("user" + std::to_string((seed >> 8) % 5) + " on box");
        t.columns[5].push_back(i % 10 == 0 ? "Note" : EventTexts[(seed >> 12) % 6]);
        t.columns[6].push_back("kerbs and channel levels checked " + std::to_string(i));
        t.columns[7].push_back("/jobs/site/survey.gpf/" + std::to_string(i + 1));
    }
    return t;
}

void BM_SubstringScan(benchmark::State& state) {
    const HistorySearchTable& t = table(rows(state));
    for (auto _ : state) {
        std::vector<int32_t> hits;
        for (int r = 1; r <= t.rows; ++r)
            if (kvr::rt::findNoCase(t.columns[5][size_t(r - 1)], "note") != std::string_view::npos) hits.push_back(r);
        benchmark::DoNotOptimize(hits.data());
    }
}
BENCHMARK(BM_SubstringScan)->Arg(1000000)->Unit(benchmark::kMillisecond);

void BM_SearchHistoryRows(benchmark::State& state) {
    const HistorySearchTable& t = table(rows(state));
    SearchRequest request;
    request.selected[SearchEvents] = true;
    request.texts[SearchEvents] = " NOTE ";
    for (auto _ : state) {
        std::vector<int32_t> found = searchHistoryRows(t, request);
        benchmark::DoNotOptimize(found.data());
    }
}
BENCHMARK(BM_SearchHistoryRows)->Arg(1000000)->Unit(benchmark::kMillisecond);

// ---- Archiving ----

const fs::path& folder() {
    static const fs::path f = [] {
        std::string pattern = (fs::temp_directory_path() / "kvr-bench-archive-XXXXXX").string();
        if (!::mkdtemp(pattern.data())) std::abort();
        return fs::path(pattern);
    }();
    return f;
}

// The bytes of a History.bin of n events over ten years, oldest first.
const std::string& historyBytes(int64_t n) {
    static std::string bytes;
    static int64_t made = -1;
    if (made == n) return bytes;
    std::vector<HistoryEvent> events(static_cast<size_t>(n));
    const int16_t groups[] = {GroupLoad, GroupSave, GroupNote, GroupImport};
    for (int64_t i = 0; i < n; ++i) {
        HistoryEvent& e = events[static_cast<size_t>(i)];
        e.FileIndex = static_cast<int16_t>(i % 50);
        e.UserIndex = static_cast<int16_t>(i % 5);
        e.EventGroup = groups[i % 4];
        e.TimeStamp = 42000.0 + 3650.0 * double(i) / double(n);
        e.Details = "Kerbs and channel levels checked against the design " + std::to_string(i);
    }
    bytes = historyFileBytes(events, static_cast<int32_t>(n) - 1);
    made = n;
    return bytes;
}

void prepareJob(int64_t n) {
    kvr::JobFolder = folder().string();
    kvr::ContractName = "site";
    for (auto& o : HistoryEventOptions) o.Archive = -1;
    std::error_code ec;
    fs::remove(folder() / "History_Backup.bin", ec);
    fs::remove(folder() / "history_backupbin.bak", ec);
    fs::remove(folder() / "historybin.bak", ec);
    kvr::io::replaceFileContents(folder() / "History.bin", historyBytes(n));
}

void BM_CopyHistoryFile(benchmark::State& state) {
    const int64_t n = rows(state);
    prepareJob(n);
    for (auto _ : state) {
        fs::copy_file(folder() / "History.bin", folder() / "copy.bin", fs::copy_options::overwrite_existing);
        state.PauseTiming();
        fs::remove(folder() / "copy.bin");
        state.ResumeTiming();
    }
    state.counters["MB"] = double(historyBytes(n).size()) / 1e6;
}
BENCHMARK(BM_CopyHistoryFile)->Arg(1000000)->Unit(benchmark::kMillisecond)->Iterations(iterations());

// The same copy made durable: written through the program's replace
// mechanism, which flushes it to disk, as every history write is.
void BM_CopyHistoryFileFlushed(benchmark::State& state) {
    const int64_t n = rows(state);
    prepareJob(n);
    for (auto _ : state) {
        std::string bytes;
        kvr::io::readWholeFile(folder() / "History.bin", bytes);
        kvr::io::replaceFileContents(folder() / "copy.bin", bytes);
    }
}
BENCHMARK(BM_CopyHistoryFileFlushed)->Arg(1000000)->Unit(benchmark::kMillisecond)->Iterations(iterations());

// The same copy a block at a time: the file opened through the file layer and
// read in blocks of 1 MB into one buffer, written by the file layer's writer
// in pieces (hidden name, flushed, renamed): a plain copy with no fresh
// memory for the whole file.
void BM_CopyHistoryFileStreamed(benchmark::State& state) {
    const int64_t n = rows(state);
    prepareJob(n);
    std::vector<char> block(size_t(1) << 20);
    for (auto _ : state) {
        int fd = -1;
        if (kvr::io::openForReading(folder() / "History.bin", fd) != 0) state.SkipWithError("open");
        kvr::io::AtomicFileWriter out((folder() / "copy.bin").string(), false);
        for (;;) {
            const ssize_t got = ::read(fd, block.data(), block.size());
            if (got <= 0) break;
            out.write(std::string_view(block.data(), size_t(got)));
        }
        ::close(fd);
        out.commit();
    }
}
BENCHMARK(BM_CopyHistoryFileStreamed)->Arg(1000000)->Unit(benchmark::kMillisecond)->Iterations(iterations());

void BM_ArchiveHistory(benchmark::State& state) {
    const int64_t n = rows(state);
    for (auto _ : state) {
        state.PauseTiming();
        prepareJob(n);
        HistoryEventCount = ReadHistoryFile(jobHistoryFile(), HistoryEvents);
        state.ResumeTiming();
        const ArchiveOutcome r =
            ArchiveHistory((folder() / "History_Backup.bin").string(), false, -1, ArchiveBefore, 0, 0, 0, 42000.0 + 1825.0);
        if (r != ArchiveOutcome::Archived) state.SkipWithError("the archive failed");
    }
}
BENCHMARK(BM_ArchiveHistory)->Arg(1000000)->Unit(benchmark::kMillisecond)->Iterations(iterations());

}  // namespace

int main(int argc, char** argv) {
    kvr::bench::runInterleaved(argc, argv, 7, [] {
        std::printf("rows and events: %lld, History.bin: %.1f MB\n", static_cast<long long>(kvr::bench::size(1000000)),
                    double(historyBytes(kvr::bench::size(1000000)).size()) / 1e6);
    });
    kvr::bench::printRatio("BM_SearchHistoryRows/1000000", "BM_SubstringScan/1000000", "<= 2");
    kvr::bench::printRatio("BM_ArchiveHistory/1000000", "BM_CopyHistoryFileStreamed/1000000", "<= 3");
    kvr::bench::printRatio("BM_ArchiveHistory/1000000", "BM_CopyHistoryFileFlushed/1000000", "<= 3");
    kvr::bench::printRatio("BM_ArchiveHistory/1000000", "BM_CopyHistoryFile/1000000", "");
    std::error_code ec;
    fs::remove_all(folder(), ec);
    benchmark::Shutdown();
    return 0;
}
