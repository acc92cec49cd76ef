// Opening a large model the way the program opens it, to its first drawn
// frame, beside the model loader alone on the same files: a grid of
// 1,000,000 points and 1,996,002 triangles (.GPF with its .TRI).
//
// - ours: a display on an OpenGL device (llvmpipe under a virtual X server)
//   with an offscreen window, DXDisplayModels::AddModel on the .GPF (the
//   loader, the presentation defaults, the build: vertex buffers, pick index,
//   features, and the first frame, which the display draws as the model is
//   added), the frame read back;
// - the reference: RenderEngine::ReadModelFile on the same .GPF.
//
// Each runs in a fresh child process of its own (a cold run: fresh memory is
// touched for the first time), the two in turn, and each reports its time
// and its peak resident memory above where it started; for the open, the
// start is the display made and its empty frame drawn. The ratios printed:
// memory = open peak / loader peak (target at most 2), time = open time /
// (loader time + one frame of the model) (target at most 3), and the same
// ratio of CPU times (every thread's).
#include <benchmark/benchmark.h>

#include <QApplication>

#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "BenchApp.h"
#include "BenchGridFiles.h"
#include "BenchProcStatus.h"
#include "BenchSupport.h"
#include "DXDisplay.h"
#include "DXDisplayAddModel.h"
#include "Direct3DDevice8.h"
#include "Direct3DSurface8.h"
#include "DirectXMod.h"
#include "DisplayWindow.h"
#include "GlProbe.h"
#include "KVRModel.h"
#include "ModelFileLoader.h"
#include "OffscreenTarget.h"
#include "ProgramSettings.h"
#include "RenderSettings.h"

namespace {

using Clock = std::chrono::steady_clock;

using kvr::bench::statusKb;

// Makes the peak resident size start again from the current size.
void resetPeak() {
    if (std::FILE* f = std::fopen("/proc/self/clear_refs", "w")) {
        std::fputs("5", f);
        std::fclose(f);
    }
}

double seconds(Clock::time_point from) { return std::chrono::duration<double>(Clock::now() - from).count(); }

// The process's CPU time, every thread's (the driver's rasterising threads
// too): on a busy shared machine the clock also holds the waits for a processor.
double cpuSeconds() {
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return double(t.tv_sec) + double(t.tv_nsec) / 1e9;
}

struct Result {
    double seconds = -1;     // to the loaded arrays, or to the first frame of the model
    double cpu = 0;          // the CPU time of the same
    double peakMb = -1;      // peak resident memory above the start
    double frameSeconds = 0; // one more frame of the model (the open only)
    double frameCpu = 0;     // its CPU time
    double startMb = 0;      // the resident memory at the start
    double modelPixels = 0;  // pixels of the first frame that differ from the empty frame
};

// A render window on an offscreen surface.
class OffscreenWindow : public DisplayWindow {
public:
    explicit OffscreenWindow(QSize size) : size_(size), target_(size) {}
    QSize clientSize() const override { return size_; }
    bool isMinimised() const override { return false; }
    void framePresented() override {}
    bool ensureContext(const QSurfaceFormat& wanted) override { return target_.ensureContext(wanted); }
    QOpenGLContext* glContext() const override { return target_.glContext(); }
    QSurface* glSurface() const override { return target_.glSurface(); }
    int Index() const override { return index_; }
    void setIndex(int i) override { index_ = i; }
    std::string caption() const override { return "Rendered Model"; }
    void setCaption(const std::string&) override {}
    void setBackColour(int32_t) override {}
    void showWindow() override { shown_ = true; }
    void hideWindow() override { shown_ = false; }
    bool isShown() const override { return shown_; }
    void requestClose() override {}
    void setRubberBand(std::optional<QRect>) override {}

private:
    QSize size_;
    OffscreenTarget target_;
    int index_ = 0;
    bool shown_ = false;
};

Result loadOnly(const std::string& gpf) {
    Result r;
    const long before = statusKb("VmRSS:");
    resetPeak();
    r.startMb = double(before) / 1024.0;
    const auto start = Clock::now();
    const double cpu = cpuSeconds();
    kvr::TriangleModelArrays arrays;
    kvr::PagedArray<DirectXHelper::ModelPointRecord> records;
    DirectXHelper::PointNoteTable notes;
    int32_t noteCount = 0, noteColumns = 1;
    int16_t highest = 0;
    kvr::ui::StatusLine status;
    kvr::ui::KVR_Progometer progress;
    std::string name = gpf;
    const bool loaded = RenderEngine::ReadModelFile(true, true, true, name, arrays, highest, true, records, notes,
                                                    noteCount, noteColumns, status, progress);
    r.seconds = seconds(start);
    r.cpu = cpuSeconds() - cpu;
    r.peakMb = double(statusKb("VmHWM:") - before) / 1024.0;
    if (!loaded || arrays.NumTri <= 0) r.seconds = -1;
    return r;
}

Result openToFirstFrame(const std::string& gpf, int argc, char** argv) {
    Result r;
    QApplication app(argc, argv);
    if (!GlProbe::available()) return r;
    kvr::bench::programFolder("model-open");
    // Every surface shown, in green, as the program's settings would have them.
    for (size_t s = 0; s < 256; ++s) {
        kvr::SurfaceDefaults.fillColour[s] = 0x20A040;
        kvr::SurfaceDefaults.cutColour[s] = 0x0000FF;
        kvr::SurfaceDefaults.useFlag[s] = -1;
    }
    std::vector<std::unique_ptr<OffscreenWindow>> windows;
    DirectXMod::setWindowFactory([&]() -> DisplayWindow* {
        windows.push_back(std::make_unique<OffscreenWindow>(QSize(800, 600)));
        return windows.back().get();
    });
    if (!DirectXMod::createDisplay()) return r;
    DXDisplay& d = *DirectXMod::display(1);
    auto frame = d.MyD3DDevice()->CreateImageSurface(800, 600, D3DFMT_A8R8G8B8);
    d.RenderDisplay();
    d.MyD3DDevice()->GetFrontBuffer(*frame);
    const std::vector<uint32_t> empty = frame->pixels();

    const long before = statusKb("VmRSS:");
    resetPeak();
    r.startMb = double(before) / 1024.0;
    const auto start = Clock::now();
    const double cpu = cpuSeconds();
    AddModelArgs a;
    a.import = "gpf";
    a.filetoOpen = gpf;
    DXDisplayModels::AddModel(d, a);
    if (std::getenv("KVR_BENCH_DEBUG"))  // where the memory goes: the build with its first frame
        std::fprintf(stderr, "after the build: peak +%.1f MB, now +%.1f MB\n",
                     double(statusKb("VmHWM:") - before) / 1024.0, double(statusKb("VmRSS:") - before) / 1024.0);
    // The open draws the model's first frame itself (the display shows the
    // model as soon as it is added): it is read back as it was presented.
    d.MyD3DDevice()->GetFrontBuffer(*frame);
    r.seconds = seconds(start);
    r.cpu = cpuSeconds() - cpu;
    r.peakMb = double(statusKb("VmHWM:") - before) / 1024.0;
    if (d.numModels() != 1) r.seconds = -1;
    const std::vector<uint32_t> shown = frame->pixels();
    for (size_t k = 0; k < empty.size(); ++k) r.modelPixels += shown[k] != empty[k];
    if (std::getenv("KVR_BENCH_DEBUG"))  // the middle of the frame, before and after
        std::fprintf(stderr, "empty %08x %08x, model %08x %08x\n", empty[0], empty[240600], frame->pixels()[0],
                     frame->pixels()[240400]);

    const auto again = Clock::now();
    const double frameCpu = cpuSeconds();
    d.RenderDisplay();
    d.MyD3DDevice()->GetFrontBuffer(*frame);
    r.frameSeconds = seconds(again);
    r.frameCpu = cpuSeconds() - frameCpu;
    // The next frame shows what the first showed: else the first was not the model's.
    if (frame->pixels() != shown) r.modelPixels = 0;
    frame.reset();
    DirectXMod::deleteDisplay(1);  // before its window and context go
    return r;
}

// Runs `work` in a child process and returns what it reported.
template <class Work>
Result inChild(Work work) {
    int pipeEnds[2];
    if (::pipe(pipeEnds) != 0) return {};
    std::fflush(stdout);
    const pid_t child = ::fork();
    if (child < 0) return {};
    if (child == 0) {
        ::close(pipeEnds[0]);
        const Result r = work();
        [[maybe_unused]] const auto written = ::write(pipeEnds[1], &r, sizeof r);
        ::_exit(0);
    }
    ::close(pipeEnds[1]);
    Result r;
    if (::read(pipeEnds[0], &r, sizeof r) != sizeof r) r = Result{};
    ::close(pipeEnds[0]);
    int status = 0;
    ::waitpid(child, &status, 0);
    return r;
}

int gArgc = 0;
char** gArgv = nullptr;

kvr::bench::GridModel& grid() {
    static kvr::bench::GridModel m(int32_t(kvr::bench::size(1000, 40)));
    return m;
}

// One iteration: the loader and the open, each in its own child, in turn.
void BM_OpenToFirstFrameAgainstLoader(benchmark::State& state) {
    const std::string gpf = grid().gpf;
    std::vector<double> memory, time, cpu;
    for (auto _ : state) {
        const Result load = inChild([&] { return loadOnly(gpf); });
        const Result open = inChild([&] { return openToFirstFrame(gpf, gArgc, gArgv); });
        if (load.seconds < 0) return state.SkipWithError("the model was not loaded");
        if (open.seconds < 0) return state.SkipWithError("the model was not opened (no OpenGL?)");
        if (open.modelPixels < 1000) return state.SkipWithError("the first frame does not show the model");
        memory.push_back(open.peakMb / load.peakMb);
        time.push_back(open.seconds / (load.seconds + open.frameSeconds));
        cpu.push_back(open.cpu / (load.cpu + open.frameCpu));
        std::printf("open %.3f s (CPU %.3f s), peak +%.1f MB over %.1f MB (frame %.3f s, CPU %.3f s, %.0f pixels of the model) | "
                    "loader %.3f s (CPU %.3f s), peak +%.1f MB | memory %.2fx (target 2), time %.2fx, CPU time %.2fx (target 3)\n",
                    open.seconds, open.cpu, open.peakMb, open.startMb, open.frameSeconds, open.frameCpu, open.modelPixels,
                    load.seconds, load.cpu, load.peakMb, memory.back(), time.back(), cpu.back());
        std::fflush(stdout);
    }
    auto median = [](std::vector<double> v) {
        std::sort(v.begin(), v.end());
        return v.empty() ? 0.0 : v[v.size() / 2];
    };
    state.counters["memory_ratio"] = median(memory);
    state.counters["time_ratio"] = median(time);
    state.counters["cpu_time_ratio"] = median(cpu);
    state.counters["points"] = double(grid().points);
    state.counters["triangles"] = double(grid().triangles);
}

BENCHMARK(BM_OpenToFirstFrameAgainstLoader)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(kvr::bench::tiny() ? 1 : 3)
    ->UseRealTime();

}  // namespace

// Writes the grid's .GPF and .TRI, and the same grid as a text OBJ (for a
// viewer to compare with), into `folder`.
int writeGrid(const std::string& folder) {
    kvr::bench::GridModel& m = grid();
    const std::filesystem::path to(folder);
    std::filesystem::create_directories(to);
    std::filesystem::copy_file(m.gpf, to / "grid.gpf", std::filesystem::copy_options::overwrite_existing);
    std::filesystem::copy_file(m.tri, to / "grid.tri", std::filesystem::copy_options::overwrite_existing);
    std::FILE* f = std::fopen((to / "grid.obj").string().c_str(), "wb");
    if (!f) return 1;
    const int32_t n = m.side;
    for (int32_t j = 0; j < n; ++j)
        for (int32_t i = 0; i < n; ++i)
            std::fprintf(f, "v %.4f %.4f %.4f\n", kvr::bench::GridModel::east(i), kvr::bench::GridModel::north(j),
                         kvr::bench::GridModel::level(i, j));
    for (int32_t j = 0; j + 1 < n; ++j)
        for (int32_t i = 0; i + 1 < n; ++i) {
            const int32_t p00 = j * n + i + 1, p10 = p00 + 1, p01 = p00 + n, p11 = p01 + 1;
            std::fprintf(f, "f %d %d %d\nf %d %d %d\n", p00, p10, p11, p00, p11, p01);
        }
    std::fclose(f);
    std::printf("%s: grid.gpf, grid.tri, grid.obj (%lld points, %lld triangles)\n", folder.c_str(),
                static_cast<long long>(m.points), static_cast<long long>(m.triangles));
    return 0;
}

int main(int argc, char** argv) {
    if (argc == 3 && std::string(argv[1]) == "--write-grid") return writeGrid(argv[2]);
    // The open alone, in this process (for a memory or time profiler), of
    // the grid written now or of the grid.gpf a --write-grid left in a folder
    // (so that a profile holds the open only).
    if ((argc == 2 || argc == 3) && std::string(argv[1]) == "--open-only") {
        const std::string gpf = argc == 3 ? (std::filesystem::path(argv[2]) / "grid.gpf").string() : grid().gpf;
        const Result r = openToFirstFrame(gpf, argc, argv);
        std::printf("open %.3f s, peak +%.1f MB over %.1f MB\n", r.seconds, r.peakMb, r.startMb);
        return r.seconds < 0;
    }
    gArgc = argc;
    gArgv = argv;
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
