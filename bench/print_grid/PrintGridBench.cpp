// The print grid on a report of 100,000 rows by 8 columns. The targets:
// filling the grid in the preview layout takes at most 2 times
// BM_CopyTextsToRows (the same texts copied into a vector of rows), and
// drawing the last page at most 2 times drawing the first.
#include <benchmark/benchmark.h>

#include <QImage>
#include <QPainter>

#include <memory>
#include <string>
#include <vector>

#include "BenchSupport.h"
#include "BenchWidgets.h"
#include "Lib_Print.h"
#include "PageSettings.h"
#include "PlanDrawContext.h"
#include "PrintColumn.h"
#include "SpreadModel.h"
#include "SpreadPaginator.h"

namespace {

using kvr::printing::PrintColumn;
using kvr::printing::PrintJob;

constexpr int Cols = 8;

int64_t rows(const benchmark::State& state) { return kvr::bench::size(state.range(0), 500); }

struct NoList : Lib_Print::PrintColumnList {
    std::vector<bool> on;
    void clear() override { on.clear(); }
    void addItem(const std::string&) override { on.push_back(false); }
    int count() const override { return static_cast<int>(on.size()); }
    bool selected(int i) const override { return on[static_cast<size_t>(i)]; }
    void setSelected(int i, bool s) override { on[static_cast<size_t>(i)] = s; }
    void setListIndex(int) override {}
};

// A reference to one static job is returned, reset and refilled only when the row count changes.
// Callers holding the reference see it change in place.
PrintJob& job(int64_t n) {
    static PrintJob made;
    static int64_t madeRows = -1;
    if (madeRows == n) return made;
    made = PrintJob();
    for (int k = 0; k < Cols; ++k) {
        auto c = std::make_shared<PrintColumn>();
        c->Name = "Column " + std::to_string(k);
        c->IndexKey = std::to_string(k);
        c->Width = 1300;
        c->setNoColRows(1);
        c->setDisplayName(0, c->Name);
        c->setNoData(static_cast<int32_t>(n - 1));
        for (int64_t r = 0; r < n; ++r)
            c->setData(static_cast<int32_t>(r), k % 2 ? std::to_string(r * 7 + k) + ".25" : "item " + std::to_string(r));
        made.Add(c->IndexKey, c);
    }
    madeRows = n;
    return made;
}

void fill(kvr::grid::SpreadModel& grid, PrintJob& j, int64_t n) {
    static NoList list;
    Lib_Print::Fill_PrintList(&j, list, "");
    Lib_Print::FillPrintGridArgs a;
    a.grid = &grid;
    a.list = &list;
    a.job = &j;
    a.gridRowCount = static_cast<int32_t>(n);
    Lib_Print::Fill_PrintGrid(a);
}

void BM_CopyTextsToRows(benchmark::State& state) {
    const int64_t n = rows(state);
    PrintJob& j = job(n);
    for (auto _ : state) {
        // The table of n rows by Cols empty strings is allocated inside the loop, so allocation
        // counts in the time just as building the grid does.
        std::vector<std::vector<QString>> table(static_cast<size_t>(n), std::vector<QString>(Cols));
        for (int k = 0; k < Cols; ++k) {
            const auto c = j.byNumber(k);
            for (int64_t r = 0; r < n; ++r)
                table[static_cast<size_t>(r)][static_cast<size_t>(k)] = QString::fromStdString(c->data(static_cast<int32_t>(r)));
        }
        benchmark::DoNotOptimize(table.data());
    }
}
BENCHMARK(BM_CopyTextsToRows)->Arg(100000)->Unit(benchmark::kMillisecond);

// A fresh grid on each pass times the whole fill into empty storage, to be compared with copying
// the same texts into rows.
void BM_FillPrintGridPreview(benchmark::State& state) {
    const int64_t n = rows(state);
    PrintJob& j = job(n);
    for (auto _ : state) {
        kvr::grid::SpreadModel grid;
        fill(grid, j, n);
        benchmark::DoNotOptimize(grid.MaxRows());
    }
}
BENCHMARK(BM_FillPrintGridPreview)->Arg(100000)->Unit(benchmark::kMillisecond);

// Page 1 or the last page of the filled report, drawn onto an A4 image at 100 dots per inch.
void drawPage(benchmark::State& state, bool last) {
    const int64_t n = rows(state);
    PrintJob& j = job(n);
    kvr::grid::SpreadModel grid;
    fill(grid, j, n);
    // The footer is set before the paginator is made, so pagination and both page benchmarks
    // include it.
    grid.print().footer = "/lPrinted with KVR/r/p of /pc";
    kvr::grid::SpreadPaginator pages(grid);
    // A4 is 8.27 by 11.69 inches, which at 100 dots per inch is 827 by 1169 pixels.
    const QRect rect(0, 0, 827, 1169);
    // The page count is worked out once, outside timing; its value is the number of the last page
    // drawn.
    const int count = pages.pageCount(rect, 100, 100);
    QImage image(rect.size(), QImage::Format_RGB32);
    for (auto _ : state) {
        // The image is cleared on each pass. The painter lives only for that pass and finishes its
        // drawing when it goes out of scope.
        image.fill(Qt::white);
        QPainter p(&image);
        pages.drawPage(p, rect, last ? count : 1);
    }
    // The page count is reported so the last page's number can be read beside its time.
    state.counters["pages"] = count;
}
void BM_DrawFirstPage(benchmark::State& state) { drawPage(state, false); }
void BM_DrawLastPage(benchmark::State& state) { drawPage(state, true); }
BENCHMARK(BM_DrawFirstPage)->Arg(100000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DrawLastPage)->Arg(100000)->Unit(benchmark::kMillisecond);

}  // namespace

// The benchmarks run through the widget helper rather than BENCHMARK_MAIN.
int main(int argc, char** argv) { return kvr::bench::runWidgetBenchmarks(argc, argv); }
