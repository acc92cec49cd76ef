// List reports and list sorting on 100,000 rows. The targets: the history
// report's print job (BM_BuildListPrintJob) takes at most 2 times copying
// the grid's texts (BM_CopyGridTexts), and the column-click date sort
// (BM_SortListViewByDate) at most 2 times std::stable_sort of the same rows
// on dates parsed beforehand (BM_StableSortParsedDates).
#include <benchmark/benchmark.h>

#include <algorithm>
#include <random>
#include <string>
#include <vector>

#include "BenchSupport.h"
#include "BenchWidgets.h"
#include "ListPrint.h"
#include "ListSorting.h"
#include "SpreadGrid.h"

namespace {

constexpr int Cols = 7;

int64_t rows(const benchmark::State& state) { return kvr::bench::size(state.range(0), 500); }

// A history sheet: file, date, time, user, event, detail, full path.
kvr::ui::SpreadGrid& grid(int64_t n) {
    static kvr::ui::SpreadGrid* made = nullptr;
    static int64_t madeRows = -1;
    if (madeRows == n) return *made;
    delete made;
    made = new kvr::ui::SpreadGrid;
    made->setMaxCols(Cols);
    made->setMaxRows(int(n));
    const char* headings[Cols] = {"File", "Date", "Time", "User", "Event", "Detail", "Hidden"};
    for (int c = 1; c <= Cols; ++c) {
        made->setText(c, 0, headings[c - 1]);
        made->setColWidth(c, 10);
    }
    for (int64_t r = 1; r <= n; ++r) {
        const QString k = QString::number(r);
        made->setText(1, int(r), "survey" + k + ".gpf");
        made->setText(2, int(r), QString("%1/%2/20%3").arg(r % 28 + 1, 2, 10, QChar('0')).arg(r % 12 + 1, 2, 10, QChar('0')).arg(r % 30 + 10));
        made->setText(3, int(r), "101520");
        made->setText(4, int(r), "Ann");
        made->setText(5, int(r), "Import-From");
        made->setText(6, int(r), "from the logger " + k);
        made->setText(7, int(r), "/job/coord/survey" + k + ".gpf");
    }
    madeRows = n;
    return *made;
}

void BM_CopyGridTexts(benchmark::State& state) {
    kvr::ui::SpreadGrid& g = grid(rows(state));
    for (auto _ : state) {
        std::vector<std::vector<std::string>> copied(Cols - 1);
        for (int c = 1; c < Cols; ++c) {
            auto& column = copied[size_t(c - 1)];
            column.reserve(size_t(g.MaxRows()) + 1);
            column.push_back(g.Text(c, 0).toStdString());
            for (int r = 1; r <= g.MaxRows(); ++r) column.push_back(g.Text(c, r).toStdString());
        }
        benchmark::DoNotOptimize(copied.data());
    }
}
BENCHMARK(BM_CopyGridTexts)->Arg(100000)->Unit(benchmark::kMillisecond);

void BM_BuildListPrintJob(benchmark::State& state) {
    kvr::ui::SpreadGrid& g = grid(rows(state));
    for (auto _ : state) {
        auto job = kvr::printing::buildListPrintJob(g, g.MaxCols() - 1);
        benchmark::DoNotOptimize(job->job.Count());
    }
}
BENCHMARK(BM_BuildListPrintJob)->Arg(100000)->Unit(benchmark::kMillisecond);

struct Row {
    std::string name, date;
};

std::vector<Row> shuffledRows(int64_t n) {
    std::vector<Row> out;
    out.reserve(size_t(n));
    std::mt19937 random(7);
    for (int64_t i = 0; i < n; ++i) {
        const unsigned v = random();
        char date[32];
        std::snprintf(date, sizeof date, "%02u/%02u/%04u %02u:%02u", v % 28 + 1, (v >> 5) % 12 + 1, 1990 + (v >> 9) % 35,
                      (v >> 15) % 24, (v >> 20) % 60);
        out.push_back({"item " + std::to_string(i), (v % 97 == 0) ? std::string() : std::string(date)});
    }
    return out;
}

class RowsList final : public Lib_Listview::ListViewState {
public:
    explicit RowsList(std::vector<Row> r) : ListViewState({"Name", "Modified"}), rows(std::move(r)) {}
    int itemCount() const override { return int(rows.size()); }
    std::string itemText(int item, int column) const override {
        return column == 0 ? rows[size_t(item)].name : rows[size_t(item)].date;
    }
    void reorderItems(const std::vector<int>& order) override {
        std::vector<Row> moved;
        moved.reserve(order.size());
        for (int i : order) moved.push_back(std::move(rows[size_t(i)]));
        rows = std::move(moved);
    }
    std::vector<Row> rows;
};

void BM_StableSortParsedDates(benchmark::State& state) {
    const std::vector<Row> original = shuffledRows(rows(state));
    struct Dated {
        Row row;
        double date;
    };
    std::vector<Dated> parsed;
    for (const Row& r : original) parsed.push_back({r, Lib_Listview::listDateValue(r.date)});
    for (auto _ : state) {
        state.PauseTiming();
        std::vector<Dated> work = parsed;
        state.ResumeTiming();
        std::stable_sort(work.begin(), work.end(), [](const Dated& a, const Dated& b) { return a.date < b.date; });
        benchmark::DoNotOptimize(work.data());
    }
}
BENCHMARK(BM_StableSortParsedDates)->Arg(100000)->Unit(benchmark::kMillisecond);

void BM_SortListViewByDate(benchmark::State& state) {
    const std::vector<Row> original = shuffledRows(rows(state));
    for (auto _ : state) {
        state.PauseTiming();
        RowsList list(original);
        state.ResumeTiming();
        Lib_Listview::sortListViewColumn(list, 2);
        benchmark::DoNotOptimize(list.rows.data());
    }
}
BENCHMARK(BM_SortListViewByDate)->Arg(100000)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) { return kvr::bench::runWidgetBenchmarks(argc, argv); }
