// A presentation file's "[Layers]" section of 100,000 layers read into the
// keyed layer table and written back, against splitting its lines with the
// presentation file's field splitter alone. Reading and writing are each to
// take at most 2 times the splitting. The summary is printed by
// CadSourceBench.cpp's main.
#include <benchmark/benchmark.h>

#include <string>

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

void BM_LayersSplitLinesOnly(benchmark::State& state) {
    std::vector<std::string> fields;
    (void)section();  // made before the clock runs
    for (auto _ : state) {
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
        benchmark::DoNotOptimize(total);
    }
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

}  // namespace
