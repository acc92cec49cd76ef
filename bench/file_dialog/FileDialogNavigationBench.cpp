// The file dialog's navigation. The targets: finding the thumbnail of a
// selected file in a job of 100,000 files takes at most 2 times
// BM_ThumbnailFoldersScan (one recursive std::filesystem scan of the folder
// searched); listing a "Recent" folder of 10,000 shortcuts through a type's
// pattern ("*.GPF.lnk") at most 2 times listing it unfiltered.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

#include "BenchSupport.h"
#include "BenchApp.h"
#include "FileDialogCore.h"
#include "FolderItems.h"
#include "JobSettings.h"
#include "Lib_FileSearchAPI.h"
#include "RtNumber.h"

namespace {

namespace fs = std::filesystem;

// A list that shows no folder: the lookup reads only its folder and pattern.
class FakeFileView : public kvr::FileView {
public:
    std::string folder, pattern = "*.*";
    std::string Path() const override { return folder; }
    void setPath(const std::string& f) override { folder = f; }
    std::string DisplayName() const override { return folder; }
    std::string Pattern() const override { return pattern; }
    void setPattern(const std::string& p) override { pattern = p; }
    int ItemCount() const override { return 0; }
    std::optional<kvr::FileViewItem> Item(int) const override { return std::nullopt; }
    std::optional<kvr::FileViewItem> SelectedItem() const override { return std::nullopt; }
    int ViewMode() const override { return Details; }
    void setViewMode(int) override {}
    int ColumnWidth(int) const override { return 0; }
    void setColumnWidth(int, int) override {}
    void BeginUpdate() override {}
    void EndUpdate(bool) override {}
};

// A job of n files: its "Thumbnails" folder holds them in 100 subfolders,
// each picture named after a data file ("p0000042.gpf.gif").
const std::string& jobOf(int64_t n) {
    static std::string job;
    static int64_t made = -1;
    if (made == n) return job;
    const fs::path root = kvr::bench::programFolder("file-dialog-navigation");
    const fs::path j = root / ("job-" + kvr::rt::CStr(double(n)));
    fs::remove_all(j);
    fs::create_directories(j / "Coord");
    char name[40];
    for (int64_t i = 0; i < n; ++i) {
        const fs::path sub = j / "Thumbnails" / ("s" + kvr::rt::CStr(double(i % 100)));
        if (i < 100) fs::create_directories(sub);
        std::snprintf(name, sizeof name, "p%07lld.gpf.gif", static_cast<long long>(i));
        std::ofstream((sub / name).string());
    }
    job = j.string();
    made = n;
    return job;
}

// A "Recent" folder of n shortcuts, half to coordinate and half to field-data files.
const std::string& recentOf(int64_t n) {
    static std::string folder;
    static int64_t made = -1;
    if (made == n) return folder;
    const fs::path f = kvr::bench::programFolder("file-dialog-navigation") / ("recent-" + kvr::rt::CStr(double(n)));
    fs::remove_all(f);
    fs::create_directories(f);
    char name[40];
    for (int64_t i = 0; i < n; ++i) {
        std::snprintf(name, sizeof name, "p%07lld.%s.lnk", static_cast<long long>(i), i % 2 ? "pdf" : "gpf");
        std::ofstream((f / name).string());
    }
    folder = f.string();
    made = n;
    return folder;
}

int64_t jobFiles(const benchmark::State& state) { return kvr::bench::size(state.range(0), 1000); }
int64_t shortcuts(const benchmark::State& state) { return kvr::bench::size(state.range(0), 200); }

void BM_ThumbnailFoldersScan(benchmark::State& state) {
    const std::string& job = jobOf(jobFiles(state));
    for (auto _ : state) {
        int64_t count = 0;
        for (const auto& e : fs::recursive_directory_iterator(job + "/Thumbnails")) count += !e.is_directory();
        benchmark::DoNotOptimize(count);
    }
}
BENCHMARK(BM_ThumbnailFoldersScan)->Arg(100000)->Unit(benchmark::kMillisecond);

void BM_ThumbnailLookup(benchmark::State& state) {
    const int64_t n = jobFiles(state);
    const std::string& job = jobOf(n);
    kvr::JobFolder = job;
    FakeFileView view;
    kvr::file_dialogs::FileDialogState dialogState;
    kvr::file_dialogs::FileDialogCore core(view, dialogState);
    view.folder = job + "/Coord";
    view.pattern = "*.GPF";
    char last[32];
    std::snprintf(last, sizeof last, "p%07lld.gpf", static_cast<long long>(n - 1));
    const kvr::FileViewItem item{last, view.folder + "/" + last, false, "GPF File"};
    core.Picture1() = QImage(8, 8, QImage::Format_RGB32);
    for (auto _ : state) {
        core.FindLocalThumnailDirectory(item);
        if (core.thumbnail().empty()) state.SkipWithError("no thumbnail found");
    }
}
BENCHMARK(BM_ThumbnailLookup)->Arg(100000)->Unit(benchmark::kMillisecond);

// The search the lookup makes, alone (for the breakdown).
void BM_ThumbnailSearchAlone(benchmark::State& state) {
    const std::string& job = jobOf(jobFiles(state));
    for (auto _ : state)
        benchmark::DoNotOptimize(Lib_FileSearchAPI::Search_For_Files(job + "/Thumbnails/", "*.gif", true, true).size());
}
BENCHMARK(BM_ThumbnailSearchAlone)->Arg(100000)->Unit(benchmark::kMillisecond);

void BM_RecentUnfiltered(benchmark::State& state) {
    const std::string& folder = recentOf(shortcuts(state));
    for (auto _ : state) benchmark::DoNotOptimize(kvr::file_dialogs::listFolder(folder, "*.*").size());
}
BENCHMARK(BM_RecentUnfiltered)->Arg(10000)->Unit(benchmark::kMillisecond);

void BM_RecentThroughTypePattern(benchmark::State& state) {
    const std::string& folder = recentOf(shortcuts(state));
    for (auto _ : state) benchmark::DoNotOptimize(kvr::file_dialogs::listFolder(folder, "*.GPF.lnk").size());
}
BENCHMARK(BM_RecentThroughTypePattern)->Arg(10000)->Unit(benchmark::kMillisecond);

}  // namespace
