// A presentation file's "[Layers]" section of 100,000 layers read into the
// keyed layer table and written back, against splitting its lines with the
// presentation file's field splitter alone. Reading and writing are each to
// take at most 2 times the splitting. The summary is printed by
// CadSourceBench.cpp's main. BM_LayersAlternated runs the three in rounds,
// the split first in even rounds and last in odd ones, and gives the median
// of the per-round ratios.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <ctime>
#include <string>
#include <vector>

#include "BenchSupport.h"
#include "Lib_CADLayers.h"
#include "PRESENT.h"
#include "PresentationLine.h"

namespace {

#define LAYERS_BENCH(f) \
    BENCHMARK(f)->Unit(benchmark::kMillisecond)->MeasureProcessCPUTime()->UseRealTime()

const std::string& section() {
    static const std::string text = [] {
        std::string t = "[Layers]\r\n";
        const int64_t n = kvr::bench::size(100'000, 1'000);
        for (int64_t i = 0; i < n; ++i)
            t += "LAYER=Layer " + std::to_string(i) + (i % 3 ? ",CONTINUOUS," : ",DASHED,") +
                 std::to_string(i * 37 % 16777216) + ",True,False,True,0.35,Description of layer " +
                 std::to_string(i) + "\r\n";
        return t;
    }();
    return text;
}

size_t splitAll(std::vector<std::string>& fields) {
    const std::string_view text = section();
    size_t pos = 0, total = 0;
    while (pos < text.size()) {
        size_t end = text.find('\n', pos);
        if (end == std::string_view::npos) end = text.size();
        std::string_view line = text.substr(pos, end - pos);
        if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
        total += PRESENT::splitLine(line, fields);
        pos = end + 1;
    }
    return total;
}

void BM_LayersSplitLinesOnly(benchmark::State& state) {
    std::vector<std::string> fields;
    (void)section();  // made before the clock runs
    for (auto _ : state) benchmark::DoNotOptimize(splitAll(fields));
}
LAYERS_BENCH(BM_LayersSplitLinesOnly);

void BM_LayersRead(benchmark::State& state) {
    (void)section();
    for (auto _ : state) {
        PRESENT::PresentationData data;
        PRESENT::ReadPresentationText(section(), "bench.prs", data);
        benchmark::DoNotOptimize(data.layers->size());
    }
}
LAYERS_BENCH(BM_LayersRead);

void BM_LayersWrite(benchmark::State& state) {
    PRESENT::PresentationData data;
    PRESENT::ReadPresentationText(section(), "bench.prs", data);
    for (auto _ : state) {
        std::string out;
        out.reserve(section().size() + 64);
        Lib_CADLayers::WriteLayersInotPresentationFile(data.layers, out);
        benchmark::DoNotOptimize(out.size());
    }
}
LAYERS_BENCH(BM_LayersWrite);

// Clock and process CPU seconds.
struct Times {
    double clock, cpu;
};
Times now() {
    timespec cpu{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &cpu);
    return {std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count(),
            double(cpu.tv_sec) + double(cpu.tv_nsec) * 1e-9};
}

// Per-round ratios of the read and the write to the split: clock, CPU.
std::vector<double> readClock, readCpu, writeClock, writeCpu;

void BM_LayersAlternated(benchmark::State& state) {
    const int rounds = kvr::bench::tiny() ? 1 : 15, passes = kvr::bench::tiny() ? 1 : 4;
    std::vector<std::string> fields;
    PRESENT::PresentationData written;
    PRESENT::ReadPresentationText(section(), "bench.prs", written);
    std::string out;
    out.reserve(section().size() + 64);
    // One untimed pass of each first.
    const auto split = [&] { benchmark::DoNotOptimize(splitAll(fields)); };
    const auto read = [&] {
        PRESENT::PresentationData data;
        PRESENT::ReadPresentationText(section(), "bench.prs", data);
        benchmark::DoNotOptimize(data.layers->size());
    };
    const auto write = [&] {
        out.clear();
        Lib_CADLayers::WriteLayersInotPresentationFile(written.layers, out);
        benchmark::DoNotOptimize(out.size());
    };
    split(), read(), write();
    const auto timed = [&](const auto& f) {
        const Times a = now();
        for (int k = 0; k < passes; ++k) f();
        const Times b = now();
        return Times{b.clock - a.clock, b.cpu - a.cpu};
    };
    for (auto _ : state)
        for (int r = 0; r < rounds; ++r) {
            Times s{}, rd{}, w{};
            if (r % 2 == 0) s = timed(split), rd = timed(read), w = timed(write);
            else w = timed(write), rd = timed(read), s = timed(split);
            readClock.push_back(rd.clock / s.clock), readCpu.push_back(rd.cpu / s.cpu);
            writeClock.push_back(w.clock / s.clock), writeCpu.push_back(w.cpu / s.cpu);
        }
}
BENCHMARK(BM_LayersAlternated)->Unit(benchmark::kMillisecond)->MeasureProcessCPUTime()->UseRealTime()->Iterations(1)->Repetitions(1);

}  // namespace

// The median of the per-round ratios of BM_LayersAlternated, with the least and the most.
void printLayersRounds() {
    const auto spread = [](std::vector<double> v) {
        std::sort(v.begin(), v.end());
        return std::vector<double>{v[v.size() / 2], v.front(), v.back()};
    };
    if (readClock.empty()) return;
    const auto line = [&](const char* what, const std::vector<double>& clock, const std::vector<double>& cpu) {
        const auto c = spread(clock), p = spread(cpu);
        std::printf("%s / split, median of %zu per-round ratios: clock %.2f (%.2f to %.2f), CPU %.2f (%.2f to %.2f) "
                    "(target <= 2)\n",
                    what, clock.size(), c[0], c[1], c[2], p[0], p[1], p[2]);
    };
    line("[Layers] read", readClock, readCpu);
    line("[Layers] written", writeClock, writeCpu);
}
