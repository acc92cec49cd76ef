// Converting a drawing of 1,000,000 lightweight-polyline vertices (100,000
// polylines of ten vertices at survey coordinates, one segment in ten bulged)
// into entity records, against the CadSource walk that delivers the same
// entities: the conversion is to take at most 2 times the walk. And
// 1,000,000 circle points of a COGO circle walk against as many polar
// points: at most 2 times.
#include <benchmark/benchmark.h>

#include <malloc.h>

#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "BenchSupport.h"
#include "CadLinearConversion.h"
#include "CadSource.h"
#include "MATHSLIB.h"
#include "cogoPoint.h"

namespace {

struct Polylines {
    std::string bytes;
    int64_t polylines = 0;
    Polylines() {
        bytes = "  0\nSECTION\n  2\nENTITIES\n";
        char buf[256];
        auto put = [&](const char* format, auto... values) {
            const int n = std::snprintf(buf, sizeof buf, format, values...);
            bytes.append(buf, size_t(n));
        };
        polylines = kvr::bench::size(100'000, 200);
        for (int64_t i = 0; i < polylines; ++i) {
            const double e = 500000.0 + double(i % 300) * 20, n = 6000000.0 + double(i / 300) * 5;
            put("  0\nLWPOLYLINE\n  5\n%llX\n  8\nKERB\n 90\n10\n 70\n0\n 38\n12.5\n",
                static_cast<unsigned long long>(0x100 + i));
            for (int k = 0; k < 10; ++k) {
                put(" 10\n%.3f\n 20\n%.3f\n", e + 1.5 * k, n + (k % 2) * 0.4);
                if (k == 4) put(" 42\n0.35\n");
            }
        }
        bytes += "  0\nENDSEC\n  0\nEOF\n";
    }
};

const Polylines& drawing() {
    static const Polylines d;
    return d;
}

const More_CAD_Routines::ArcRangeTable& spacing() {
    static const More_CAD_Routines::ArcRangeTable t{{0, 1e9, 0.25}};
    return t;
}

void vertices(benchmark::State& state) { state.counters["vertices"] = double(drawing().polylines * 10); }

void BM_CadSourceWalkPolylines(benchmark::State& state) {
    kvr::cad::CadSource source(drawing().bytes, "bench.dxf");
    for (auto _ : state) {
        int64_t n = 0;
        double x = 0;
        source.read([&](const kvr::cad::CadEntity& e) {
            ++n;
            x += e.vertices.back().x;
        });
        if (n != drawing().polylines) state.SkipWithError("entities lost");
        benchmark::DoNotOptimize(x);
    }
    vertices(state);
}
BENCHMARK(BM_CadSourceWalkPolylines)->Unit(benchmark::kMillisecond);

// The allocator keeps the memory it was given between iterations, as a
// long-running program's does: a machine where touching fresh pages is slow
// (a virtual one can take 8 ms per megabyte) would otherwise time its page
// faults rather than the conversion.
struct KeepHeap {
    KeepHeap() {
        mallopt(M_MMAP_MAX, 0);
        mallopt(M_TRIM_THRESHOLD, 1 << 30);
    }
    ~KeepHeap() {
        mallopt(M_MMAP_MAX, 65536);
        mallopt(M_TRIM_THRESHOLD, 128 * 1024);
    }
};

// The conversion alone, of the entities the walk delivered (kept beforehand),
// into the reader's table of records.
void BM_ConvertPolylines(benchmark::State& state) {
    kvr::cad::CadSource source(drawing().bytes, "bench.dxf");
    std::vector<kvr::cad::CadEntity> entities;
    source.read([&](const kvr::cad::CadEntity& e) { entities.push_back(e); });
    Lib_DWGImport::CadConverterTable table;
    Lib_DWGImport::registerLinearConverters(table);
    int64_t points = 0;
    KeepHeap heap;
    for (auto _ : state) {
        Lib_DWGImport::RecordTable records;
        records.reserve(entities.size());
        CadEntityCounts counts;
        for (const kvr::cad::CadEntity& e : entities) {
            CadConversionInput in;
            in.entity = &e;
            in.layerName = e.layer;
            in.linetype = e.linetype;
            in.arcRange = &spacing();
            in.counts = &counts;
            Lib_DWGImport::convertEntity(table, in, "bench.dxf", records);
        }
        if (counts.Count_PolyLine != drawing().polylines) state.SkipWithError("polylines lost");
        points = 0;
        for (const auto& [key, r] : records.items()) points += r.NoPoints;
        benchmark::DoNotOptimize(points);
    }
    vertices(state);
    state.counters["points"] = double(points);
}
BENCHMARK(BM_ConvertPolylines)->Unit(benchmark::kMillisecond);

// The converters' own share: each record made and dropped, not kept.
void BM_ConvertPolylinesNotKept(benchmark::State& state) {
    kvr::cad::CadSource source(drawing().bytes, "bench.dxf");
    std::vector<kvr::cad::CadEntity> entities;
    source.read([&](const kvr::cad::CadEntity& e) { entities.push_back(e); });
    for (auto _ : state) {
        int64_t points = 0;
        for (const kvr::cad::CadEntity& e : entities) {
            CadConversionInput in;
            in.entity = &e;
            in.layerName = e.layer;
            in.linetype = e.linetype;
            in.arcRange = &spacing();
            Mod_DWG r;
            Lib_DWGImport::Add_PolyLine(r, in);
            points += r.NoPoints;
        }
        benchmark::DoNotOptimize(points);
    }
    vertices(state);
}
BENCHMARK(BM_ConvertPolylinesNotKept)->Unit(benchmark::kMillisecond);

int64_t circlePoints() { return kvr::bench::size(1'000'000, 1000); }

void BM_CalcCirclePoints(benchmark::State& state) {
    const cogoPoint centre(500000, 6000000, 10);
    const double step = 6.28318530717958 / double(circlePoints());
    KeepHeap heap;
    for (auto _ : state) {
        double end = 6.28318530717958 - step;
        const std::vector<cogoPoint> pts = centre.calcCircle(0, end, step, 25);
        benchmark::DoNotOptimize(pts.back().Easting);
    }
    state.counters["points"] = double(circlePoints());
}
BENCHMARK(BM_CalcCirclePoints)->Unit(benchmark::kMillisecond);

void BM_PolarPoints(benchmark::State& state) {
    const double step = 6.28318530717958 / double(circlePoints());
    for (auto _ : state) {
        double sum = 0;
        for (int64_t i = 0; i < circlePoints(); ++i) {
            double e, n;
            MATHSLIB::calcPolarPoint(500000, 6000000, double(i) * step, 25, e, n, 1);
            sum += e + n;
        }
        benchmark::DoNotOptimize(sum);
    }
    state.counters["points"] = double(circlePoints());
}
BENCHMARK(BM_PolarPoints)->Unit(benchmark::kMillisecond);

}  // namespace
