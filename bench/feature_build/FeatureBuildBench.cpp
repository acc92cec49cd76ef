// Building the features of a model of 1,000,000 coded points (codes like the
// sample job's: one line code in four points, the kerbs, footway backs,
// crown and fence by string number; trees with spread and height; manholes,
// gullies, lamp posts and ground shots), against reading the same model's
// coordinate file. Target: the build takes at most 1.5 times the read.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "BenchGpfRead.h"
#include "BenchReporting.h"
#include "BenchStats.h"
#include "BenchSupport.h"
#include "CoordinateFileReader.h"
#include "CoordinateFileWriter.h"
#include "ExamineFeatures.h"
#include "FeaturesFileReader.h"

namespace fs = std::filesystem;

namespace {

// The coded points as parallel paged arrays, filled from index 1 to count, the form the
// coordinate-file writer and the feature build take.
struct Model {
    kvr::PagedArray<std::string> labels, codes;
    kvr::PagedArray<double> X, Y, Z;
    kvr::PagedArray<int32_t> keys;
    int32_t count = 0;
};

const Model& model() {
    // Built once, on first use, with a fixed seed, so every run and both benchmarks see the same
    // points.
    static Model m = [] {
        Model m;
        const int64_t n = kvr::bench::size(1'000'000);
        const char* lineCodes[] = {"TK1", "TK2", "BK1", "BK2", "FW1", "FW2", "CL", "FE1"};
        const char* pointCodes[] = {"GS", "TR/S5/H7", "GS", "MH", "GY", "LP", "GS"};
        std::mt19937_64 rng(1);
        std::uniform_real_distribution<double> d(0, 2000);
        for (auto* a : {&m.X, &m.Y, &m.Z}) a->redim(kvr::pageOf(n));
        m.labels.redim(kvr::pageOf(n));
        m.codes.redim(kvr::pageOf(n));
        m.keys.redim(kvr::pageOf(n));
        for (int32_t i = 1; i <= n; ++i) {
            m.labels[i] = std::to_string(i);
            // Only every fourth point gets a line code, cycling through the eight: i = 4 gives
            // TK2, i = 8 BK1. Others take pointCodes[i % 7], so i = 1 gives TR/S5/H7. Exactly
            // count / 4 points carry line codes, which the build checks.
            m.codes[i] = i % 4 == 0 ? lineCodes[(i / 4) % 8] : pointCodes[i % 7];
            m.X[i] = 500000.0 + d(rng);
            m.Y[i] = 6000000.0 + d(rng);
            m.Z[i] = 40.0 + d(rng) / 100.0;
            m.keys[i] = i;
        }
        m.count = static_cast<int32_t>(n);
        return m;
    }();
    return m;
}

// Writes the coordinate file once into the bench folder and aborts if the writer reports failure,
// so the read benchmark never times a missing file.
const std::string& sourceFile() {
    static std::string file = [] {
        const std::string f = (kvr::bench::folder() / "coded.gpf").string();
        const Model& m = model();
        DirectXHelper::PointNoteTable notes;
        bool ok = false;
        DTM_BIGGPF::WriteGPFFile(f, m.labels, m.codes, m.X, m.Y, m.Z, m.keys, m.count, false, notes, 0, nullptr, ok, 0);
        if (!ok) std::abort();
        return f;
    }();
    return file;
}

// Reads the coordinate file afresh each iteration, checked against the model's point count.
void BM_ReadGPF(benchmark::State& state) {
    kvr::bench::readGpfEachIteration(state, sourceFile(), model().count);
}

// The sample job's definitions.
struct Definitions {
    FeatFile::PointFeatureDefTable points;
    FeatFile::LineFeatureDefTable lines;
    int pointCount = 0, lineCount = 0;
    // Reads the sample job's definitions and aborts when no point or no line definitions came
    // back.
    Definitions() {
        FeatFile::StandardSymbolSettings standard{};
        FeatFile::StandardSymbolLayers standardLayers{};
        std::vector<std::string> annotations;
        FeatFile::FeatureLayerList layers;
        int layerCount = 0;
        FeatFile::ReadFeaturesFile(std::string(KVR_SAMPLES_DIR) + "/job/Coord/FEATURES.INI", points, pointCount, lines,
                                   lineCount, standard, standardLayers, annotations, layers, layerCount);
        if (pointCount == 0 || lineCount == 0) std::abort();
    }
};

void BM_BuildFeatures(benchmark::State& state) {
    const Model& m = model();
    // Read once, outside the timed loop, so only the build is measured.
    Definitions defs;
    int64_t lines = 0;
    for (auto _ : state) {
        // Fresh item tables each iteration, so no build starts from an earlier one's items.
        auto items = std::make_unique<feature_Render::FeatureItemTables>();
        kvr::PagedArray<int16_t> flags;
        kvr::ui::KVR_Progometer progress;
        bool cancelled = false;
        feature_Render::FeatureBuildInput in{m.codes, [](int32_t) { return 0; }, m.count, 1, m.count};
        feature_Render::ExamineFeatures(in, defs.points, defs.pointCount, defs.lines, defs.lineCount, &progress,
                                        *items, cancelled, flags);
        lines = items->LineFeatureItemCount;
        // Each line-coded point should yield one line item: 1,000,000 points give 250,000.
        if (lines != m.count / 4) state.SkipWithError("wrong line item count");
        // Freeing the item tables is kept out of the timing.
        state.PauseTiming();
        items.reset();
        state.ResumeTiming();
    }
    state.counters["line items"] = static_cast<double>(lines);
}

#define FEATURE_BENCH(f) \
    BENCHMARK(f)->Unit(benchmark::kMillisecond)->UseRealTime()
FEATURE_BENCH(BM_ReadGPF);
FEATURE_BENCH(BM_BuildFeatures);

}  // namespace

int main(int argc, char** argv) {
    // Seven interleaved rounds; the callback prints the point count once.
    kvr::bench::runInterleaved(argc, argv, 7, [] {
        std::printf("coded points: %d\n", static_cast<int>(model().count));
    });
    kvr::bench::printRatio("BM_BuildFeatures", "BM_ReadGPF", "<= 1.5");
    std::error_code ec;
    // The error_code overload keeps a failed removal of the folder holding coded.gpf from throwing
    // at exit.
    fs::remove_all(kvr::bench::folder(), ec);
    benchmark::Shutdown();
    return 0;
}
