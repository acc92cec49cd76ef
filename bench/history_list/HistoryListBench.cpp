// The history list on 1,000,000 events. The targets: filling the History
// sheet takes at most 2 times BM_FormatRowTexts (the same rows' texts
// formatted into a vector), and a header-click sort of the filled sheet at
// most 2 times BM_StableSortKeys (std::stable_sort of the same keys).
#include <benchmark/benchmark.h>

#include <algorithm>
#include <numeric>
#include <string>
#include <vector>

#include "BenchSupport.h"
#include "BenchWidgets.h"
#include "HistoryEventTypes.h"
#include "HistoryFile.h"
#include "HistoryListRows.h"
#include "HistoryOptions.h"
#include "Lib_HistoryList.h"
#include "SpreadGrid.h"

namespace {

using namespace Lib_History;

// The event count comes from the benchmark's argument (1,000,000 for every case here) together
// with 2000, through kvr::bench::size.
int64_t events(const benchmark::State& state) { return kvr::bench::size(state.range(0), 2000); }

// n events of 50 files and 5 users over ten years, in the groups a job
// records most, every tenth a note.
void makeHistory(int64_t n) {
    // Every case calls makeHistory with its own count, and the events live in shared globals.
    // Keeping the last count made lets later cases of the same size reuse the history instead of
    // building it again.
    static int64_t made = -1;
    if (made == n) return;
    // Every event option is reset to the same values before the events are made.
    for (auto& o : HistoryEventOptions) o = {-1, -1, -1, 16777215};
    HistoryFileNames.clear();
    for (int f = 0; f < 50; ++f) HistoryFileNames.push_back("/jobs/site/survey" + std::to_string(f) + ".gpf");
    HistoryFileCount = 50;
    HistoryUserNames = {"ann on box", "bob on box", "cy on box", "di on box", "ed on box"};
    HistoryUserCount = 5;
    // Sized to n + 1 so that event i sits at index i with one default event after the last.
    // HistoryEventCount below still says n.
    HistoryEvents.assign(static_cast<size_t>(n) + 1, HistoryEvent{});
    const int16_t groups[] = {GroupLoad, GroupSave, GroupShift, GroupDrag, GroupNote, GroupImport};
    uint32_t seed = 12345;
    for (int64_t i = 0; i < n; ++i) {
        // A linear congruential step with a fixed start, wrapping modulo 2^32, so every run and
        // every case gets the same events.
        seed = seed * 1664525u + 1013904223u;
        HistoryEvent& e = HistoryEvents[static_cast<size_t>(i)];
        // The file, the user and the group come from different bit ranges of one seed: the low
        // bits, bits 8 up and bits 12 up.
        e.FileIndex = static_cast<int16_t>(seed % 50);
        e.UserIndex = static_cast<int16_t>((seed >> 8) % 5);
        // Indexes 0, 10, 20 and so on are always notes, whatever the seed gives.
        e.EventGroup = i % 10 == 0 ? GroupNote : groups[(seed >> 12) % 6];
        e.EventType = e.EventGroup == GroupShift ? 2 : e.EventGroup == GroupDrag ? 3 : 0;
        // A whole day part of 42000 to 45649 plus a fraction of a day. For example, seed % 3650 =
        // 100 with a second count of 43200 gives 42100.5.
        e.TimeStamp = 42000.0 + (seed % 3650) + ((seed >> 4) % 86400) / 86400.0;
        e.Details = e.EventGroup == GroupShift  ? "1.5,2.25,-0.5"
                    : e.EventGroup == GroupDrag ? "P12,100,200,50.5,110,205,50.5"
                                                : "note " + std::to_string(i);
    }
    HistoryEventCount = static_cast<int32_t>(n);
    made = n;
}

void BM_FormatRowTexts(benchmark::State& state) {
    const int64_t n = events(state);
    makeHistory(n);
    for (auto _ : state) {
        // Built fresh each iteration so the timing includes allocating and filling the vector.
        std::vector<HistoryRowTexts> rows;
        rows.reserve(static_cast<size_t>(n));
        for (int64_t i = 0; i < n; ++i) {
            const HistoryEvent& e = HistoryEvents[static_cast<size_t>(i)];
            // Unlisted events are skipped, and row numbers are 1-based (event 0 becomes row 1).
            if (isListed(e)) rows.push_back(historyRowTexts(e, static_cast<int32_t>(i + 1)));
        }
        benchmark::DoNotOptimize(rows.data());
    }
}
BENCHMARK(BM_FormatRowTexts)->Arg(1000000)->Unit(benchmark::kMillisecond)->Iterations(1);

void BM_FillHistorySheet(benchmark::State& state) {
    const int64_t n = events(state);
    makeHistory(n);
    for (auto _ : state) {
        // Building and setting up the grid are left out of the timing; the measured work is sizing
        // the sheet and filling it.
        state.PauseTiming();
        auto grid = std::make_unique<kvr::ui::SpreadGrid>();
        SetupListHistory(*grid, FileDialogHistoryWidths);
        grid->setSheet(1);
        grid->setReDraw(false);
        state.ResumeTiming();
        grid->setMaxRows(static_cast<int>(n) + 1);
        // The returned row count then shrinks the sheet from the n + 1 rows it was given.
        const int32_t written = fillSheetRows(*grid, HistoryEvents, 0, HistoryEventCount, 1, false);
        grid->setMaxRows(written);
        benchmark::DoNotOptimize(written);
        // Destroying the grid is paused as well, so freeing the rows does not count.
        state.PauseTiming();
        grid.reset();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_FillHistorySheet)->Arg(1000000)->Unit(benchmark::kMillisecond)->Iterations(1);

// The keys a click on the User header sorts by: the user texts, compared
// without regard to letter case, stably.
void BM_StableSortKeys(benchmark::State& state) {
    const int64_t n = events(state);
    makeHistory(n);
    // The keys are built once, before the timed loop.
    std::vector<QString> keys;
    for (int64_t i = 0; i < n; ++i)
        keys.push_back(QString::fromStdString(HistoryUserName(HistoryEvents[static_cast<size_t>(i)].UserIndex)));
    for (auto _ : state) {
        // A fresh identity order each iteration, since the sort rearranges it. Stability keeps
        // equal user names in index order.
        std::vector<int> order(keys.size());
        std::iota(order.begin(), order.end(), 0);
        std::stable_sort(order.begin(), order.end(), [&](int a, int b) {
            return QString::compare(keys[size_t(a)], keys[size_t(b)], Qt::CaseInsensitive) < 0;
        });
        benchmark::DoNotOptimize(order.data());
    }
}
BENCHMARK(BM_StableSortKeys)->Arg(1000000)->Unit(benchmark::kMillisecond)->Iterations(1);

void BM_HeaderClickSort(benchmark::State& state) {
    const int64_t n = events(state);
    makeHistory(n);
    kvr::ui::SpreadGrid grid;
    SetupListHistory(grid, FileDialogHistoryWidths);
    grid.setSheet(1);
    grid.setReDraw(false);
    grid.setMaxRows(static_cast<int>(n) + 1);
    // The sheet is filled once, outside the loop; with Iterations(1) the sort below runs exactly
    // once on that fill.
    grid.setMaxRows(fillSheetRows(grid, HistoryEvents, 0, HistoryEventCount, 1, false));
    for (auto _ : state) SortListHistory(grid, 4);
}
BENCHMARK(BM_HeaderClickSort)->Arg(1000000)->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace

int main(int argc, char** argv) { return kvr::bench::runWidgetBenchmarks(argc, argv); }
