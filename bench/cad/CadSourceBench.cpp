// Walking a text DXF of 1,000,000 entities (about 100 MB: lines, points,
// circles, arcs, lightweight polylines and texts, each with a handle and a
// layer) into CAD entities, against the pair reader's own pass and the plain
// pair loop over the same bytes, and the pair reader's pass reading the
// numbers of the coordinate and measure codes. The walk is to take at most
// 1.5 times the pair reader's pass. The runs go in rounds with those of the
// layers benchmark (LayersSectionBench.cpp); the summary gives the median of
// the per-round ratios, of the clock and of the process's CPU times.
// KVR_BENCH_ENTITIES sets another number of entities.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "BenchPlainPairs.h"
#include "BenchReporting.h"
#include "BenchSupport.h"
#include "CadSource.h"
#include "DxfPairReader.h"

void printLayersRounds();  // LayersSectionBench.cpp

namespace {

#define CAD_BENCH(f) \
    BENCHMARK(f)->Unit(benchmark::kMillisecond)->MeasureProcessCPUTime()->UseRealTime()

struct Drawing {
    std::string bytes;
    int64_t entities = 0;
    Drawing() {
        bytes = "  0\nSECTION\n  2\nENTITIES\n";
        char buf[512];
        auto put = [&](const char* format, auto... values) {
            const int n = std::snprintf(buf, sizeof buf, format, values...);
            bytes.append(buf, size_t(n));
        };
        const char* given = std::getenv("KVR_BENCH_ENTITIES");
        entities = kvr::bench::size(given ? std::atoll(given) : 1'000'000, 2'000);
        for (int64_t i = 0; i < entities; ++i) {
            const double e = 500000.0 + double(i % 1000), n = 6000000.0 + double(i / 1000);
            const unsigned long long h = 0x100 + static_cast<unsigned long long>(i);
            switch (i % 6) {
            case 0:
                put("  0\nLINE\n  5\n%llX\n  8\nKERB\n 10\n%.3f\n 20\n%.3f\n 30\n10.5\n 11\n%.3f\n 21\n%.3f\n 31\n11.5\n",
                    h, e, n, e + 2, n + 1);
                break;
            case 1: put("  0\nPOINT\n  5\n%llX\n  8\nLEVELS\n 10\n%.3f\n 20\n%.3f\n 30\n12.25\n", h, e, n); break;
            case 2: put("  0\nCIRCLE\n  5\n%llX\n  8\nTREES\n 10\n%.3f\n 20\n%.3f\n 40\n1.5\n", h, e, n); break;
            case 3:
                put("  0\nARC\n  5\n%llX\n  8\nKERB\n 10\n%.3f\n 20\n%.3f\n 40\n2.5\n 50\n10\n 51\n100\n", h, e, n);
                break;
            case 4:
                put("  0\nLWPOLYLINE\n  5\n%llX\n  8\nFENCE\n 90\n3\n 70\n0\n 10\n%.3f\n 20\n%.3f\n 10\n%.3f\n 20\n%.3f\n",
                    h, e, n, e + 1, n + 1);
                break;
            default:
                put("  0\nTEXT\n  5\n%llX\n  8\nLABELS\n 10\n%.3f\n 20\n%.3f\n 40\n0.5\n  1\nMH%lld\n", h, e, n,
                    static_cast<long long>(i));
                break;
            }
        }
        bytes += "  0\nENDSEC\n  0\nEOF\n";
    }
};

const Drawing& drawing() {
    static const Drawing d;
    return d;
}

void done(benchmark::State& state) {
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(drawing().bytes.size()));
    state.counters["entities"] = double(drawing().entities);
}

void BM_PlainPairLoop(benchmark::State& state) {
    (void)drawing();  // made before the clock runs
    for (auto _ : state) {
        int64_t sum = 0;
        const int64_t pairs =
            kvr::bench::plainPairLoop(drawing().bytes, [&](int code, std::string_view v) { sum += code + int64_t(v.size()); });
        benchmark::DoNotOptimize(pairs + sum);
    }
    done(state);
}
CAD_BENCH(BM_PlainPairLoop);

void BM_PairReaderPass(benchmark::State& state) {
    (void)drawing();
    for (auto _ : state) {
        kvr::dxf::DxfPairReader r(drawing().bytes);
        int64_t pairs = 0;
        while (r.next()) pairs += r.code() >= 0;
        benchmark::DoNotOptimize(pairs);
    }
    done(state);
}
CAD_BENCH(BM_PairReaderPass);

// The pair reader's pass reading every value of the coordinate and measure
// codes (10 to 59) as a number: the least a walk that places entities does.
void BM_PairReaderPassWithNumbers(benchmark::State& state) {
    (void)drawing();
    for (auto _ : state) {
        kvr::dxf::DxfPairReader r(drawing().bytes);
        int64_t pairs = 0;
        double sum = 0;
        while (r.next()) {
            const int32_t code = r.code();
            if (code >= 10 && code < 60) sum += r.number();
            else pairs += code >= 0;
        }
        benchmark::DoNotOptimize(pairs);
        benchmark::DoNotOptimize(sum);
    }
    done(state);
}
CAD_BENCH(BM_PairReaderPassWithNumbers);

void BM_CadSourceWalk(benchmark::State& state) {
    kvr::cad::CadSource source(drawing().bytes, "bench.dxf");
    for (auto _ : state) {
        int64_t n = 0;
        double x = 0;
        source.read([&](const kvr::cad::CadEntity& e) {
            ++n;
            x += e.box.max.x;
        });
        if (n != drawing().entities) state.SkipWithError("entities lost");
        benchmark::DoNotOptimize(x);
    }
    done(state);
}
CAD_BENCH(BM_CadSourceWalk);

// The walk handing entities over with their values read only when asked:
// here nothing is asked beyond each entity's type (every value is still
// checked, so a bad one is reported where it stands).
void BM_CadSourceWalkNothingAsked(benchmark::State& state) {
    kvr::cad::CadSource source(drawing().bytes, "bench.dxf");
    for (auto _ : state) {
        int64_t n = 0, letters = 0;
        source.walk([&](const kvr::cad::CadWalkEntity& e) {
            ++n;
            letters += int64_t(e.type().size());
        });
        if (n != drawing().entities) state.SkipWithError("entities lost");
        benchmark::DoNotOptimize(letters);
    }
    done(state);
}
CAD_BENCH(BM_CadSourceWalkNothingAsked);

// The same walk asked for every entity's box.
void BM_CadSourceWalkEveryBoxAsked(benchmark::State& state) {
    kvr::cad::CadSource source(drawing().bytes, "bench.dxf");
    for (auto _ : state) {
        int64_t n = 0;
        double x = 0;
        source.walk([&](const kvr::cad::CadWalkEntity& e) {
            ++n;
            x += e.box().max.x;
        });
        if (n != drawing().entities) state.SkipWithError("entities lost");
        benchmark::DoNotOptimize(x);
    }
    done(state);
}
CAD_BENCH(BM_CadSourceWalkEveryBoxAsked);

}  // namespace

int main(int argc, char** argv) {
    kvr::bench::runInterleaved(argc, argv, 5, [] {
        std::printf("drawing: %.1f MB, %lld entities\n", double(drawing().bytes.size()) / 1e6,
                    static_cast<long long>(drawing().entities));
    });
    kvr::bench::printRatio("BM_CadSourceWalk", "BM_PairReaderPass", "<= 1.5, the pair reader's own pass");
    kvr::bench::printRatio("BM_CadSourceWalkNothingAsked", "BM_PairReaderPass", "<= 1.5, values read when asked");
    kvr::bench::printRatio("BM_CadSourceWalkEveryBoxAsked", "BM_PairReaderPass", "values read when asked, every box");
    kvr::bench::printRatio("BM_CadSourceWalk", "BM_PlainPairLoop", "the plain pair loop");
    kvr::bench::printRatio("BM_PairReaderPass", "BM_PlainPairLoop", "the pair reader alone");
    kvr::bench::printRatio("BM_PairReaderPassWithNumbers", "BM_PairReaderPass", "its numbers read");
    kvr::bench::printRatio("BM_LayersRead", "BM_LayersSplitLinesOnly", "<= 2, [Layers] read");
    kvr::bench::printRatio("BM_LayersWrite", "BM_LayersSplitLinesOnly", "<= 2, [Layers] written");
    printLayersRounds();
    kvr::bench::printRatio("BM_ConvertPolylines", "BM_CadSourceWalkPolylines", "<= 2, polylines converted");
    kvr::bench::printRatio("BM_CalcCirclePoints", "BM_PolarPoints", "<= 2, circle points");
    kvr::bench::printRatio("BM_ConvertCurvesAndTexts", "BM_CadSourceWalkCurves", "<= 2, curves and texts converted");
    kvr::bench::printRatio("BM_ConvertCurvesAndTextsNotKept", "BM_CadSourceWalkCurves", "the converters' own share");
    benchmark::Shutdown();
    return 0;
}
