// The file dialog on a folder of 100,000 files. The targets: showing the
// folder in the details view takes at most 3 times BM_ScanWithStatus (a scan
// of the folder with one status call per entry), and accepting a typed name
// there (the last in the list) at most 2 times that scan.
#include <benchmark/benchmark.h>

#include <sys/stat.h>

#include <QApplication>
#include <QTreeView>
#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>

#include "BenchSupport.h"
#include "BenchWidgets.h"
#include "FileDialogCore.h"
#include "FileListWidget.h"
#include "RtNumber.h"

namespace {

namespace fs = std::filesystem;

// A folder of n empty files "p0000000.gpf" ... and the configuration folder
// of the dialog's saved state beside it.
const std::string& folderOf(int64_t n) {
    static std::string folder;
    static int64_t made = -1;
    if (made == n) return folder;
    const fs::path root = kvr::bench::programFolder("file-dialog");
    const fs::path f = root / ("files-" + kvr::rt::CStr(double(n)));
    fs::remove_all(f);
    fs::create_directories(f);
    char name[32];
    for (int64_t i = 0; i < n; ++i) {
        std::snprintf(name, sizeof name, "p%07lld.gpf", static_cast<long long>(i));
        std::ofstream((f / name).string());
    }
    fs::create_directories(root / "config");
    setenv("KVR_CONFIG_DIR", (root / "config").c_str(), 1);
    folder = f.string();
    made = n;
    return folder;
}

int64_t files(const benchmark::State& state) { return kvr::bench::size(state.range(0), 1000); }

void BM_ScanWithStatus(benchmark::State& state) {
    const std::string& folder = folderOf(files(state));
    for (auto _ : state) {
        int64_t count = 0;
        for (const auto& e : fs::directory_iterator(folder)) {
            const fs::file_status s = fs::status(e.path());
            count += fs::is_regular_file(s);
        }
        benchmark::DoNotOptimize(count);
    }
}
BENCHMARK(BM_ScanWithStatus)->Arg(100000)->Unit(benchmark::kMillisecond);

void BM_ShowInDetailsView(benchmark::State& state) {
    const std::string& folder = folderOf(files(state));
    kvr::file_dialogs::FileListWidget list;
    list.resize(800, 500);
    list.show();
    for (auto _ : state) {
        list.setPath("/");
        list.setPath(folder);
        list.detailsView()->viewport()->repaint();
        benchmark::DoNotOptimize(list.ItemCount());
    }
}
BENCHMARK(BM_ShowInDetailsView)->Arg(100000)->Unit(benchmark::kMillisecond);

void BM_AcceptTypedName(benchmark::State& state) {
    const int64_t n = files(state);
    const std::string& folder = folderOf(n);
    kvr::file_dialogs::FileListWidget list;
    kvr::file_dialogs::FileDialogCore core(list);
    core.load();
    core.FileTypes("Coordinate Files (*.gpf)|*.gpf");
    core.setFilePath(folder);
    char last[32];
    std::snprintf(last, sizeof last, "P%07lld.GPF", static_cast<long long>(n - 1));
    for (auto _ : state) {
        core.state().okPressed = false;
        core.nameChanged(last);
        core.acceptClicked();
        if (!core.OK_Pressed()) state.SkipWithError("the name was not accepted");
        benchmark::DoNotOptimize(core.FileName());
    }
}
BENCHMARK(BM_AcceptTypedName)->Arg(100000)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) { return kvr::bench::runWidgetBenchmarks(argc, argv); }
