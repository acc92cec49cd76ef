// Reading and sorting a large features file. The target: 10,000 definitions
// read in under 50 ms and sorted in under 10 ms, the read within 3 times
// BM_IniLinesBaseline, which reads the same file's sections with the INI
// layer alone.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <random>
#include <string>
#include <unistd.h>
#include <vector>

#include "BenchSupport.h"
#include "FeatFileSort.h"
#include "FeaturesFileReader.h"
#include "PrivateProfile.h"
#include "ProgramSettings.h"

namespace {

namespace fs = std::filesystem;

// A features file of n definitions: 60 % points, 30 % lines, 10 % break
// lines, codes in shuffled order with wildcard suffixes, a few dozen layers.
const std::string& featuresFile(int64_t n) {
    // The file is written once per size: a later call with the same n returns the path already
    // made, and `made` starting at -1 makes the first call always write.
    static std::string name;
    static int64_t made = -1;
    if (made == n) return name;
    // The process id in the name keeps two benchmark processes running at once from writing the
    // same file.
    name = (fs::temp_directory_path() / ("kvr-bench-features-" + std::to_string(getpid()) + ".ini")).string();
    // A fixed seed gives the same shuffled order, and so the same file, on every run.
    std::mt19937 rng(7);
    std::vector<int64_t> order(static_cast<size_t>(n));
    for (int64_t i = 0; i < n; ++i) order[static_cast<size_t>(i)] = i;
    std::shuffle(order.begin(), order.end(), rng);
    const char* suffix[] = {"", "#", "##", "?", "*"};
    std::string points = "[Points]\r\n", lines = "[Lines]\r\n", breaks = "[Break Lines]\r\n";
    for (int64_t k = 0; k < n; ++k) {
        const int64_t i = order[static_cast<size_t>(k)];
        // The suffix follows i % 5, so i = 13 gives the code "C13?" and i = 15 gives "C15".
        const std::string code = "C" + std::to_string(i) + suffix[i % 5];
        const std::string layer = "Layer " + std::to_string(i % 40);
        // The last digit of i picks the section: 0 to 5 a point, 6 to 8 a line, 9 a break line; i
        // = 27 ends in 7 and becomes a line.
        if (i % 10 < 6)
            points += code + "=.SYM" + std::to_string(i % 50) + ",255,1,-1,0,0,0.5,0,0,0.6,0.6,0.2,0,\"\"," + layer +
                      ",3,Arial,,0,0,,0,1,,0,\r\n";
        else if (i % 10 < 9)
            lines += code + "=-DASH,8421504,1,-1,0,0,0.5,0,0,0,0,0,0,0.2,1,\"note " + std::to_string(i) + "\"," +
                     layer + ",3,Arial,0,0,0,,1.2,,,0,,,0,0\r\n";
        else
            breaks += code + "=-SOLID,255,1,-1,0,0,0.5,0,0,0,0,0,1,0,0.2,0,\"\"," + layer +
                      ",3,Arial,0,0,0,,0,,,0,,,0,0\r\n";
    }
    FILE* f = std::fopen(name.c_str(), "wb");
    const std::string all = points + lines + breaks + "[standard]\r\nREC=255,0.2,Symbols\r\n";
    std::fwrite(all.data(), 1, all.size(), f);
    std::fclose(f);
    // `made` is set only after the whole file is written.
    made = n;
    return name;
}

// Holds every output ReadFeaturesFile fills, so a new Tables gives each read the same starting
// state, and a read result can be copied whole.
struct Tables {
    FeatFile::PointFeatureDefTable points = FeatFile::PointFeatureDefTable(101);
    FeatFile::LineFeatureDefTable lines = FeatFile::LineFeatureDefTable(101);
    int pointCount = 0, lineCount = 0, layerCount = 0;
    FeatFile::StandardSymbolSettings standard{};
    FeatFile::StandardSymbolLayers standardLayers{};
    std::vector<std::string> annotations = std::vector<std::string>(11);
    FeatFile::FeatureLayerList layers;
    void read(const std::string& file) {
        FeatFile::ReadFeaturesFile(file, points, pointCount, lines, lineCount, standard, standardLayers, annotations,
                                   layers, layerCount);
    }
};

void BM_ReadFeaturesFile(benchmark::State& state) {
    const std::string& file = featuresFile(kvr::bench::size(state.range(0), 200));
    // Both globals are set before the loop, so every timed read starts from the same settings.
    kvr::ProgramFolder = (fs::temp_directory_path() / "kvr-bench-no-program").string() + "/";
    FeatFile::FeatureDefsSorted = false;
    for (auto _ : state) {
        Tables t;
        t.read(file);
        benchmark::DoNotOptimize(t.pointCount + t.lineCount);
    }
    // Counts definitions, so the report gives definitions read per second.
    state.SetItemsProcessed(state.iterations() * kvr::bench::size(state.range(0), 200));
}
BENCHMARK(BM_ReadFeaturesFile)->Arg(10000)->Unit(benchmark::kMillisecond);

// The same file's three sections as lines, through the INI layer alone (its
// cache emptied before each read, so the file is read and parsed every time).
void BM_IniLinesBaseline(benchmark::State& state) {
    const std::string& file = featuresFile(kvr::bench::size(state.range(0), 200));
    std::string buffer;
    for (auto _ : state) {
        state.PauseTiming();
        // Emptying the INI cache is kept outside the timing, so only reading and parsing the file
        // are measured.
        kvr::ini::WritePrivateProfileString(std::nullopt, std::nullopt, std::nullopt, file);
        state.ResumeTiming();
        // The three section counts are summed and passed to DoNotOptimize, so the section reads
        // are not dropped.
        uint32_t total = 0;
        for (const char* section : {"Points", "Lines", "Break Lines"})
            total += kvr::ini::GetPrivateProfileSection(section, buffer, 1u << 30, file);
        benchmark::DoNotOptimize(total);
    }
}
BENCHMARK(BM_IniLinesBaseline)->Arg(10000)->Unit(benchmark::kMillisecond);

void BM_SortFeatureDefs(benchmark::State& state) {
    const std::string& file = featuresFile(kvr::bench::size(state.range(0), 200));
    kvr::ProgramFolder = (fs::temp_directory_path() / "kvr-bench-no-program").string() + "/";
    FeatFile::FeatureDefsSorted = false;
    Tables unsorted;
    // The file is read once, outside the loop, and only sorting is timed below.
    unsorted.read(file);
    for (auto _ : state) {
        state.PauseTiming();
        // Each iteration sorts a fresh copy of the unsorted tables; the copy is paused so it is
        // not timed.
        Tables t = unsorted;
        state.ResumeTiming();
        FeatFile::SortFeatureDefs(t.lines, t.lineCount, t.points, t.pointCount);
        benchmark::DoNotOptimize(t.points[1].Colour);
    }
    // Counts the point and line definitions sorted, for a rate of definitions per second.
    state.SetItemsProcessed(state.iterations() * (unsorted.pointCount + unsorted.lineCount));
}
BENCHMARK(BM_SortFeatureDefs)->Arg(10000)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
