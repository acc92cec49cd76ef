// Reading a presentation file of many layer and free-text lines, against
// splitting the same lines with LIB_STRG's field splitter alone: the read
// should take less than twice as long as the bare split.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <string>
#include <unistd.h>
#include <vector>

#include "AtomicWrite.h"
#include "BenchSupport.h"
#include "LIB_STRG.h"
#include "Lib_CADLayers.h"
#include "PRESENT.h"
#include "RtNumber.h"

namespace {

// Half "[Layers]" lines (distinct names), half "[Free Text]" lines on those layers.
std::string presentationText(int64_t lines) {
    // Odd counts give the extra line to free text: 5 lines make 2 layer lines and 3 free-text
    // lines.
    const int64_t layers = lines / 2;
    std::string t = ";Presentation File - FORMAT V1.0\r\n\r\n[Layers]\r\n";
    for (int64_t i = 0; i < layers; ++i)
        t += "LAYER=Layer " + std::to_string(i) + ",CONTINUOUS," + std::to_string(i * 7 % 16777216) +
             ",True,False,True,0.25,Layer number " + std::to_string(i) + "\r\n";
    t += "[Free Text]\r\n";
    for (int64_t i = 0; i < lines - layers; ++i)
        t += kvr::rt::formatFixed(500000 + double(i) * 0.125, 4) + "," +
             kvr::rt::formatFixed(6000000 + double(i) * 0.25, 4) + ",101.2500,0.5000,0.78539816,Layer " +
             std::to_string(i % (layers > 0 ? layers : 1)) + ",Arial,Text number " + std::to_string(i) + ",255\r\n";
    return t;
}

// The file is written once in the constructor and removed by the destructor, so it exists for
// exactly as long as the benchmark that owns it.
struct File {
    explicit File(int64_t lines)
        : name((std::filesystem::temp_directory_path() / ("kvr-bench-prs-" + std::to_string(getpid()))).string()),
          text(presentationText(lines)) {
        kvr::io::replaceFileContents(name, text);
    }
    ~File() { std::filesystem::remove(name); }
    std::string name, text;
};

void BM_SplitPresentationLinesOnly(benchmark::State& state) {
    const File f(kvr::bench::size(100000));
    // The field vector and count are reused across every line, as a reader reusing its buffers
    // would.
    std::vector<std::string> fields(1);
    int16_t count = 0;
    int64_t lines = 0;
    for (auto _ : state) {
        std::string bytes;
        kvr::io::readWholeFile(f.name, bytes);
        size_t pos = 0;
        // The line count is reset on each pass, so after the loop it holds one pass's lines,
        // header and blank lines included.
        lines = 0;
        while (pos < bytes.size()) {
            // Only '\n' ends a line, so each line's '\r' stays in its last field. A final '\n'
            // moves pos to the end of the text and adds no empty line.
            size_t end = bytes.find('\n', pos);
            if (end == std::string::npos) end = bytes.size();
            LIB_STRG::splitFields(std::string_view(bytes).substr(pos, end - pos), ",", true, true, fields, count);
            benchmark::DoNotOptimize(count);
            pos = end + 1;
            ++lines;
        }
    }
    state.SetItemsProcessed(state.iterations() * lines);
}
BENCHMARK(BM_SplitPresentationLinesOnly)->Unit(benchmark::kMillisecond);

void BM_ReadPresentationFile(benchmark::State& state) {
    const File f(kvr::bench::size(100000));
    for (auto _ : state) {
        PRESENT::PresentationData data;
        PRESENT::ReadPresentationFile(f.name, data);
        benchmark::DoNotOptimize(data.freeTexts.size());
    }
    // The item count is the number of lines asked for, without the header lines the reader also
    // passes over.
    state.SetItemsProcessed(state.iterations() * kvr::bench::size(100000));
}
BENCHMARK(BM_ReadPresentationFile)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
