// The print and export dialog on a report of 100,000 rows by 8 columns. The
// targets: exporting to csv or txt takes at most 2 times BM_PlainTextLoop
// (the same texts and separators written through one buffered file), to
// html at most 2 times BM_PlainHtmlLoop (the same with the table's tags),
// the workbook at most 2 times BM_BareWorkbook (libxlsxwriter writing the
// same cells in a bare loop), and opening the dialog on the report at most
// 1.5 times BM_OneGridFill.
#include <benchmark/benchmark.h>

#include <xlsxwriter.h>

#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "BenchSupport.h"
#include "BenchWidgets.h"
#include "GridExport.h"
#include "Lib_Print.h"
#include "PrintColumn.h"
#include "ProgramSettings.h"
#include "SpreadModel.h"
#include "fPrintDialog.h"

namespace {

using kvr::printing::PrintColumn;
using kvr::printing::PrintJob;

constexpr int Cols = 8;

int64_t rows(const benchmark::State& state) { return kvr::bench::size(state.range(0), 500); }

std::filesystem::path scratch(const std::string& name) {
    // The directory is made once per process, and the process id keeps concurrent runs apart;
    // every scratch file of this benchmark lives in it.
    static const std::filesystem::path dir = [] {
        auto d = std::filesystem::temp_directory_path() / ("kvr-bench-print-dialog-" + std::to_string(::getpid()));
        std::filesystem::create_directories(d);
        return d;
    }();
    return dir / name;
}

// The job is cached across benchmarks and rebuilt only when the row count changes. Even columns
// hold "item r" and odd ones numbers, for example column 1, row 2 gives "15.25".
std::shared_ptr<PrintJob> job(int64_t n) {
    static std::shared_ptr<PrintJob> made;
    static int64_t madeRows = -1;
    if (madeRows == n) return made;
    made = std::make_shared<PrintJob>();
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
        made->Add(c->IndexKey, c);
    }
    madeRows = n;
    return made;
}

// A column list with no widget: it keeps only selection flags, each added item starts unselected,
// and setting the list index does nothing.
struct NoList : Lib_Print::PrintColumnList {
    std::vector<bool> on;
    void clear() override { on.clear(); }
    void addItem(const std::string&) override { on.push_back(false); }
    int count() const override { return static_cast<int>(on.size()); }
    bool selected(int i) const override { return on[static_cast<size_t>(i)]; }
    void setSelected(int i, bool s) override { on[static_cast<size_t>(i)] = s; }
    void setListIndex(int) override {}
};

void fill(kvr::grid::SpreadModel& grid, PrintJob& j, int64_t n) {
    // The list is static, so its storage lasts across calls; Fill_PrintList fills it from the job
    // before Fill_PrintGrid reads it through the arguments.
    static NoList list;
    Lib_Print::Fill_PrintList(&j, list, "");
    Lib_Print::FillPrintGridArgs a;
    a.grid = &grid;
    a.list = &list;
    a.job = &j;
    a.gridRowCount = static_cast<int32_t>(n);
    Lib_Print::Fill_PrintGrid(a);
}

// The filled grid is cached by row count like the job, so export benchmarks with the same argument
// share one fill, made outside their timing.
kvr::grid::SpreadModel& filled(int64_t n) {
    static std::unique_ptr<kvr::grid::SpreadModel> grid;
    static int64_t madeRows = -1;
    if (madeRows != n) {
        grid = std::make_unique<kvr::grid::SpreadModel>();
        fill(*grid, *job(n), n);
        madeRows = n;
    }
    return *grid;
}

// The texts the exports write, row by row.
std::vector<std::vector<std::string>> texts(int64_t n) {
    const kvr::grid::SpreadModel& grid = filled(n);
    // The rows and columns come from exportTable, so the plain loops write exactly the cells the
    // exports write.
    const auto t = kvr::printing::exportTable(grid);
    std::vector<std::vector<std::string>> out;
    for (int r : t.rows) {
        out.emplace_back();
        for (int c : t.cols) out.back().push_back(grid.Text(c, r).toStdString());
    }
    return out;
}

void BM_PlainTextLoop(benchmark::State& state) {
    // The cell texts are gathered before timing, so the loop times only formatting and writing.
    const auto cells = texts(rows(state));
    const std::string path = scratch("plain.txt").string();
    for (auto _ : state) {
        FILE* f = std::fopen(path.c_str(), "wb");
        for (const auto& row : cells) {
            for (size_t i = 0; i < row.size(); ++i) {
                // A comma goes before every field but the first, and each row ends in "\r\n".
                if (i) std::fputc(',', f);
                std::fwrite(row[i].data(), 1, row[i].size(), f);
            }
            std::fwrite("\r\n", 1, 2, f);
        }
        std::fclose(f);
    }
}
BENCHMARK(BM_PlainTextLoop)->Arg(100000)->Unit(benchmark::kMillisecond);

// The same texts between the table's tags, through one buffered file.
void BM_PlainHtmlLoop(benchmark::State& state) {
    const auto cells = texts(rows(state));
    const std::string path = scratch("plain.html").string();
    for (auto _ : state) {
        FILE* f = std::fopen(path.c_str(), "wb");
        std::fputs("<html><body><table>\r\n", f);
        for (const auto& row : cells) {
            std::fputs("<tr>", f);
            for (const auto& cell : row) {
                std::fputs("<td>", f);
                std::fwrite(cell.data(), 1, cell.size(), f);
                std::fputs("</td>", f);
            }
            std::fputs("</tr>\r\n", f);
        }
        std::fputs("</table></body></html>\r\n", f);
        std::fclose(f);
    }
}
BENCHMARK(BM_PlainHtmlLoop)->Arg(100000)->Unit(benchmark::kMillisecond);

void exportBench(benchmark::State& state, int format) {
    const kvr::grid::SpreadModel& grid = filled(rows(state));
    // Format 1 writes commas and 2 writes tabs, both to "r.csv"; only format 3 writes html to
    // "r.html".
    const std::string path = scratch(format == 3 ? "r.html" : "r.csv").string();
    for (auto _ : state) {
        const bool ok = format == 3 ? kvr::printing::exportHtml(grid, path, "")
                                    : kvr::printing::exportDelimited(grid, path, format == 1 ? ',' : '\t', "");
        if (!ok) state.SkipWithError("export failed");
    }
}
void BM_ExportCsv(benchmark::State& state) { exportBench(state, 1); }
void BM_ExportTxt(benchmark::State& state) { exportBench(state, 2); }
void BM_ExportHtml(benchmark::State& state) { exportBench(state, 3); }
BENCHMARK(BM_ExportCsv)->Arg(100000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ExportTxt)->Arg(100000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ExportHtml)->Arg(100000)->Unit(benchmark::kMillisecond);

void BM_BareWorkbook(benchmark::State& state) {
    const auto cells = texts(rows(state));
    const std::string path = scratch("bare.xlsx").string();
    for (auto _ : state) {
        lxw_workbook* book = workbook_new(path.c_str());
        lxw_worksheet* sheet = workbook_add_worksheet(book, "KVR");
        for (size_t r = 0; r < cells.size(); ++r)
            for (size_t c = 0; c < cells[r].size(); ++c) {
                char* end = nullptr;
                // A cell is written as a number only when strtod consumes all of a non-empty text:
                // "15.25" becomes a number, "item 3" a string. The empty check is needed because
                // strtod on "" also leaves end on the terminating zero.
                const double v = std::strtod(cells[r][c].c_str(), &end);
                if (!cells[r][c].empty() && end && *end == 0)
                    worksheet_write_number(sheet, static_cast<lxw_row_t>(r), static_cast<lxw_col_t>(c), v, nullptr);
                else
                    worksheet_write_string(sheet, static_cast<lxw_row_t>(r), static_cast<lxw_col_t>(c),
                                           cells[r][c].c_str(), nullptr);
            }
        // workbook_close writes the file and frees the workbook, so each pass starts from a new
        // workbook.
        workbook_close(book);
    }
}
BENCHMARK(BM_BareWorkbook)->Arg(100000)->Unit(benchmark::kMillisecond);

void BM_ExportWorkbook(benchmark::State& state) {
    const kvr::grid::SpreadModel& grid = filled(rows(state));
    const std::string path = scratch("r.xlsx").string();
    for (auto _ : state)
        if (!kvr::printing::exportWorkbook(grid, path, "KVR", "")) state.SkipWithError("export failed");
}
BENCHMARK(BM_ExportWorkbook)->Arg(100000)->Unit(benchmark::kMillisecond);

void BM_OneGridFill(benchmark::State& state) {
    const int64_t n = rows(state);
    // The job is built before timing, and each pass fills a fresh grid, so making the grid counts
    // in the time as it does when the dialog opens.
    auto j = job(n);
    for (auto _ : state) {
        kvr::grid::SpreadModel grid;
        fill(grid, *j, n);
        benchmark::DoNotOptimize(grid.MaxRows());
    }
}
BENCHMARK(BM_OneGridFill)->Arg(100000)->Unit(benchmark::kMillisecond);

void BM_OpenDialog(benchmark::State& state) {
    const int64_t n = rows(state);
    auto j = job(n);
    // The program folder is pointed at the scratch directory before any dialog is made.
    kvr::ProgramFolder = scratch("").string();
    for (auto _ : state) {
        kvr::printing::fPrintDialog dialog;
        dialog.Init_ColHeaders_Using_Dictionary(j, "Report", "Project", "Sub", true, true, true, Cols,
                                                static_cast<int32_t>(n), {{""}}, 1, 0, 0, 0, nullptr, true, 46);
        benchmark::DoNotOptimize(dialog.Max_Number_of_Colums());
    }
}
BENCHMARK(BM_OpenDialog)->Arg(100000)->Unit(benchmark::kMillisecond);

}  // namespace

// The benchmarks run through the widget helper rather than BENCHMARK_MAIN.
int main(int argc, char** argv) { return kvr::bench::runWidgetBenchmarks(argc, argv); }
