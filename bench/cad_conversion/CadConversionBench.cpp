// Spot heights and the drawing conversion of the CAD drawing reader.
// Spot heights from a drawing of 500,000 numeric texts against a baseline
// that parses the same texts with std::from_chars into the four arrays
// (target: at most 1.5 times). The conversion of a drawing of 1,000,000
// entities (lines, points, circles, arcs, lightweight polylines and texts)
// into coded points, texts and entity data against reading the same drawing
// into records (target: at most 2 times).
#include <benchmark/benchmark.h>

#include <QGuiApplication>

#include <charconv>
#include <map>
#include <cstdio>
#include <string>
#include <vector>

#include "BenchReporting.h"
#include "BenchSupport.h"
#include "CadEntityDrawing.h"
#include "CadSource.h"
#include "PreviewDWG.h"

namespace {

// Like the cache bench, this records process CPU time and reports real time, so each pair of
// benchmarks is measured alike.
#define CONVERSION_BENCH(f) \
    BENCHMARK(f)->Unit(benchmark::kMillisecond)->MeasureProcessCPUTime()->UseRealTime()

// The Writer appends DXF group-code and value pairs, with each code right-aligned in three
// columns. For example, str(0, "LINE") gives "  0\nLINE\n" and num(10, 500000) gives "
// 10\n500000.000\n".
struct Writer {
    std::string text;
    void str(int code, const std::string& v) {
        char buf[16];
        text.append(buf, size_t(std::snprintf(buf, sizeof buf, "%3d\n", code)));
        text += v;
        text += '\n';
    }
    void num(int code, double v) {
        char buf[64];
        text.append(buf, size_t(std::snprintf(buf, sizeof buf, "%3d\n%.3f\n", code, v)));
    }
    void i32(int code, int32_t v) {
        char buf[32];
        text.append(buf, size_t(std::snprintf(buf, sizeof buf, "%3d\n%d\n", code, v)));
    }
};

// The handle is hexadecimal from 0x100 upward, so i = 10 gives "10A".
std::string handle(int64_t i) {
    char h[32];
    std::snprintf(h, sizeof h, "%llX", 0x100ULL + static_cast<unsigned long long>(i));
    return h;
}

// 500,000 texts, each a level with three decimals.
const std::string& levelsDrawing() {
    static const std::string d = [] {
        Writer w;
        w.str(0, "SECTION"), w.str(2, "ENTITIES");
        const int64_t n = kvr::bench::size(500'000, 2'000);
        char level[32];
        for (int64_t i = 0; i < n; ++i) {
            // Levels run from 10.000 in steps of 0.001 and repeat every 50,000 texts. For example,
            // i = 12345 gives "22.345".
            std::snprintf(level, sizeof level, "%.3f", 10.0 + double(i % 50000) / 1000.0);
            w.str(0, "TEXT"), w.str(5, handle(i)), w.str(8, "LEVELS");
            w.num(10, 500000.0 + double(i % 1000)), w.num(20, 6000000.0 + double(i / 1000)), w.num(30, 0);
            w.num(40, 0.5), w.str(1, level);
        }
        w.str(0, "ENDSEC"), w.str(0, "EOF");
        return w.text;
    }();
    return d;
}

// 1,000,000 entities of six kinds.
const std::string& mixedDrawing() {
    static const std::string d = [] {
        Writer w;
        w.str(0, "SECTION"), w.str(2, "ENTITIES");
        const int64_t n = kvr::bench::size(1'000'000, 2'000);
        for (int64_t i = 0; i < n; ++i) {
            const double e = 500000.0 + double(i % 1000), no = 6000000.0 + double(i / 1000);
            const std::string h = handle(i);
            // The kind is chosen by i % 6: 0 gives a line, 1 a point, 2 a circle, 3 an arc, 4 a
            // polyline and 5 a text, so i = 5 is the text "MH5".
            switch (i % 6) {
            case 0:
                w.str(0, "LINE"), w.str(5, h), w.str(8, "KERB");
                w.num(10, e), w.num(20, no), w.num(30, 10.5), w.num(11, e + 2), w.num(21, no + 1), w.num(31, 11.5);
                break;
            case 1: w.str(0, "POINT"), w.str(5, h), w.str(8, "LEVELS"), w.num(10, e), w.num(20, no), w.num(30, 12.25); break;
            case 2: w.str(0, "CIRCLE"), w.str(5, h), w.str(8, "TREES"), w.num(10, e), w.num(20, no), w.num(40, 1.5); break;
            case 3:
                w.str(0, "ARC"), w.str(5, h), w.str(8, "KERB");
                // In DXF, groups 50 and 51 are the arc's start and end angles in degrees, here 10
                // and 100.
                w.num(10, e), w.num(20, no), w.num(40, 2.5), w.num(50, 10), w.num(51, 100);
                break;
            case 4:
                // Group 90 gives a vertex count of 3, and a group 70 flag of 0 leaves the polyline
                // open.
                w.str(0, "LWPOLYLINE"), w.str(5, h), w.str(8, "FENCE"), w.i32(90, 3), w.i32(70, 0);
                w.num(10, e), w.num(20, no), w.num(10, e + 1), w.num(20, no + 1), w.num(10, e + 1), w.num(20, no);
                break;
            default:
                w.str(0, "TEXT"), w.str(5, h), w.str(8, "LABELS"), w.num(10, e), w.num(20, no), w.num(40, 0.5),
                    w.str(1, "MH" + std::to_string(i));
                break;
            }
        }
        w.str(0, "ENDSEC"), w.str(0, "EOF");
        return w.text;
    }();
    return d;
}

// A reader holding a drawing with every layer shown.
Lib_DWGImport::PreviewDWG* readShown(const std::string& bytes) {
    // The reader is returned by a raw pointer. Its callers here keep it in a function-local static
    // for the rest of the process.
    auto* r = new Lib_DWGImport::PreviewDWG;
    kvr::cad::CadSource source(bytes, "bench.dxf");
    r->ReadDrawing(source, false, {});
    // Layers are numbered from 1 to Number_Of_Layers.
    for (int32_t i = 1; i <= r->Number_Of_Layers(); ++i) r->setLayer_Visible(i, true);
    return r;
}

Lib_DWGImport::PreviewDWG& levelsReader() {
    static Lib_DWGImport::PreviewDWG* r = readShown(levelsDrawing());
    return *r;
}

// The baseline does the import work by hand: it parses every text of each TEXT record with
// from_chars and appends the label, position and level to the four arrays.
void BM_SpotHeightsFromCharsBaseline(benchmark::State& state) {
    Lib_DWGImport::PreviewDWG& reader = levelsReader();
    for (auto _ : state) {
        Lib_DWGImport::CadPointArrays p;
        // The arrays start with 1001 slots. Slot 0 is never written, because count is raised to 1
        // before the first store.
        p.labels.assign(1001, std::string()), p.X.assign(1001, 0), p.Y.assign(1001, 0), p.Z.assign(1001, 0);
        const std::string code = "SH";
        for (const auto& [k, r] : reader.Collect->items()) {
            if (r.KeyType != "TEXT") continue;
            for (int32_t i = 1; i <= r.NoPoints; ++i) {
                const std::string& t = r.Text(i);
                double v = 0;
                if (std::from_chars(t.data(), t.data() + t.size(), v).ec != std::errc()) continue;
                // When count passes upperBound(), the arrays grow to 1000 slots past the new
                // count, so they are not resized for every text.
                if (++p.count > p.upperBound()) p.growTo(p.count + 1000);
                p.labels[size_t(p.count)] = code;
                p.X[size_t(p.count)] = r.X_Data(i);
                p.Y[size_t(p.count)] = r.Y_Data(i);
                p.Z[size_t(p.count)] = v;
            }
        }
        // Every text in this drawing is a level, so a full run leaves count equal to the number of
        // collected records.
        if (p.count != int32_t(reader.Collect->size())) state.SkipWithError("levels lost");
        benchmark::DoNotOptimize(p.Z.data());
    }
    state.counters["texts"] = double(levelsReader().Collect->size());
}

void BM_SpotHeights(benchmark::State& state) {
    Lib_DWGImport::PreviewDWG& reader = levelsReader();
    // The layers are shown again before timing, because a reader built elsewhere in the process
    // resets the layer flags.
    for (int32_t i = 1; i <= reader.Number_Of_Layers(); ++i) reader.setLayer_Visible(i, true);
    for (auto _ : state) {
        Lib_DWGImport::CadPointArrays p;
        std::optional<Lib_DWGImport::BlockTable> blocks;
        std::string code = "SH", blockCode;
        reader.Import_SpotHeight(p, true, false, -1000, 1000, code, true, -1000, 1000, blockCode, blocks);
        if (p.count != int32_t(reader.Collect->size())) state.SkipWithError("levels lost");
        benchmark::DoNotOptimize(p.Z.data());
    }
    state.counters["texts"] = double(levelsReader().Collect->size());
}

CONVERSION_BENCH(BM_SpotHeightsFromCharsBaseline);
CONVERSION_BENCH(BM_SpotHeights);

// Each iteration reads the whole drawing afresh. Tearing the reader down is paused, so releasing
// it is not timed.
void BM_ReadMixedDrawing(benchmark::State& state) {
    for (auto _ : state) {
        Lib_DWGImport::PreviewDWG reader;
        kvr::cad::CadSource source(mixedDrawing(), "bench.dxf");
        reader.ReadDrawing(source, false, {});
        benchmark::DoNotOptimize(reader.Collect->size());
        state.PauseTiming();
        reader.tearDown();
        state.ResumeTiming();
    }
}

void BM_ConvertMixedDrawing(benchmark::State& state) {
    // The reader is read once, on the first call and before the timing loop. Only the conversion
    // is timed.
    static Lib_DWGImport::PreviewDWG* reader = readShown(mixedDrawing());
    // The layer flags are program-wide: a reader made since (the read
    // benchmark's) started them afresh.
    for (int32_t i = 1; i <= reader->Number_Of_Layers(); ++i) reader->setLayer_Visible(i, true);
    for (auto _ : state) {
        Lib_DWGImport::CadPointArrays points;
        std::vector<PRESENT::ModelTextRecord> texts;
        int32_t textCount = 0;
        std::optional<Lib_DWGImport::BlockTable> blocks;
        std::optional<Lib_CADLayers::EntityTable> entities;
        reader->Convert_Autocad_Drawing(points, texts, textCount, blocks, entities, nullptr, {}, nullptr);
        // When the counts differ, this lists how many records of each KeyType have no entity under
        // their KeyType+Handle key, then stops the benchmark.
        if (int64_t(entities->size()) != int64_t(reader->Collect->size())) {
            std::map<std::string, int> missing;
            for (const auto& [k, r] : reader->Collect->items())
                if (!entities->contains(r.KeyType + r.Handle().str())) ++missing[r.KeyType];
            for (const auto& [k, n] : missing) std::printf("missing %s: %d\n", k.c_str(), n);
            state.SkipWithError("entities lost");
            break;
        }
        benchmark::DoNotOptimize(points.count);
        state.PauseTiming();
        points = {}, texts = {}, entities.reset();  // releasing the output is not the conversion
        state.ResumeTiming();
    }
    state.counters["entities"] = double(reader->Collect->size());
}

CONVERSION_BENCH(BM_ReadMixedDrawing);
CONVERSION_BENCH(BM_ConvertMixedDrawing);

}  // namespace

// The Qt application object is made first and lasts for the whole run.
int main(int argc, char** argv) {
    QGuiApplication app(argc, argv);
    // Printing the sizes calls levelsReader(), which reads the levels drawing before any benchmark
    // is timed.
    kvr::bench::runInterleaved(argc, argv, 5, [] {
        std::printf("spot heights: %zu texts; conversion: %zu entities\n", levelsReader().Collect->size(),
                    size_t(kvr::bench::size(1'000'000, 2'000)));
    });
    // Spot heights are compared with their from_chars baseline, and the conversion with reading
    // the same drawing.
    kvr::bench::printRatio("BM_SpotHeights", "BM_SpotHeightsFromCharsBaseline", "<= 1.5, spot heights");
    kvr::bench::printRatio("BM_ConvertMixedDrawing", "BM_ReadMixedDrawing", "<= 2, conversion against the read");
    benchmark::Shutdown();
    return 0;
}
