// Converting a drawing of 200,000 arcs, ellipses, splines and multi-line
// texts (50,000 of each, at survey coordinates, the texts with format codes)
// into entity records, against the CadSource walk that delivers the same
// entities: the conversion is to take at most 2 times the walk. The records
// keep their point lists in one arena, as the drawing reader's do. The summary
// is printed by CadSourceBench.cpp's main.
#include <benchmark/benchmark.h>

#include <malloc.h>

#include <cstdio>
#include <deque>
#include <string>
#include <vector>

#include "BenchSupport.h"
#include "CadConverters.h"
#include "CadSource.h"
#include "Lib_CADLayers.h"
#include "RtText.h"

namespace {

struct Curves {
    std::string bytes;
    int64_t entities = 0;
    Curves() {
        bytes = "  0\nSECTION\n  2\nENTITIES\n";
        char buf[512];
        auto put = [&](const char* format, auto... values) {
            const int n = std::snprintf(buf, sizeof buf, format, values...);
            bytes.append(buf, size_t(n));
        };
        entities = kvr::bench::size(200'000, 400);
        for (int64_t i = 0; i < entities; ++i) {
            const double e = 500000.0 + double(i % 500) * 20, n = 6000000.0 + double(i / 500) * 20;
            const unsigned long long h = 0x100 + static_cast<unsigned long long>(i);
            switch (i % 4) {
            case 0:
                put("  0\nARC\n  5\n%llX\n  8\nKERB\n 10\n%.3f\n 20\n%.3f\n 30\n10.5\n 40\n6.5\n 50\n10\n 51\n250\n", h, e,
                    n);
                break;
            case 1:
                put("  0\nELLIPSE\n  5\n%llX\n  8\nPONDS\n 10\n%.3f\n 20\n%.3f\n 30\n3.0\n 11\n8.0\n 21\n3.0\n 31\n0\n"
                    " 40\n0.6\n 41\n0\n 42\n6.283185307179586\n",
                    h, e, n);
                break;
            case 2:
                put("  0\nSPLINE\n  5\n%llX\n  8\nDITCH\n 70\n8\n 74\n5\n", h);
                for (int k = 0; k < 5; ++k) put(" 11\n%.3f\n 21\n%.3f\n 31\n%.2f\n", e + 4.0 * k, n + (k % 2) * 1.5, 9.0 + k);
                break;
            default:
                put("  0\nMTEXT\n  5\n%llX\n  8\nLABELS\n 10\n%.3f\n 20\n%.3f\n 30\n0\n 40\n0.5\n"
                    "  1\n{\\fArial|b0|i0;Manhole \\C1;MH%lld\\PCover \\H0.4x;12.35}\n",
                    h, e, n, static_cast<long long>(i));
                break;
            }
        }
        bytes += "  0\nENDSEC\n  0\nEOF\n";
    }
};

const Curves& drawing() {
    static const Curves d;
    return d;
}

void counted(benchmark::State& state) { state.counters["entities"] = double(drawing().entities); }

void BM_CadSourceWalkCurves(benchmark::State& state) {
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
    counted(state);
}
BENCHMARK(BM_CadSourceWalkCurves)->Unit(benchmark::kMillisecond);

// The allocator keeps the memory it was given between iterations, as a
// long-running program's does, so that page faults on fresh memory (slow on
// some virtual machines) are not what is timed.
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

// Converts every entity into `records` (when given) or into a record
// dropped at once; the number of points made. The converters' input is
// filled as the drawing reader fills it: once for the run, with the texts
// of each layer and linetype made when the name is first met and handed
// over made.
int64_t convertAll(const std::vector<kvr::cad::CadEntity>& entities, const Lib_DWGImport::CadConverterTable& table,
                   Lib_DWGImport::RecordTable* records, kvr::cad::CadPointArena* arena = nullptr) {
    struct Named {
        std::string raw;
        kvr::cad::CadText upper, key;
    };
    std::deque<Named> seen;
    const auto named = [&](const std::string& raw) -> const Named& {
        for (const Named& n : seen)
            if (n.raw == raw) return n;
        return seen.push_back({raw, kvr::cad::CadText(kvr::rt::UCase(raw)),
                               kvr::cad::CadText(Lib_CADLayers::GenerateLayerKey(raw))}),
               seen.back();
    };
    CadEntityCounts counts;
    int64_t points = 0;
    CadConversionInput in;
    in.counts = &counts;
    for (const kvr::cad::CadEntity& e : entities) {
        in.entity = &e;
        if (in.layerNameText == nullptr || in.layerName != e.layer) {
            const Named& layer = named(e.layer);
            in.layerName = e.layer;
            in.layerNameText = &layer.upper;
            in.layerKeyText = &layer.key;
        }
        if (in.linetypeText == nullptr || in.linetype != e.linetype) {
            in.linetype = e.linetype;
            in.linetypeText = &named(e.linetype).upper;
        }
        if (records) {
            Lib_DWGImport::convertEntity(table, in, "bench.dxf", *records, arena);
        } else {
            Mod_DWG r;
            if ((*table.find(e.className))(r, in)) points += r.NoPoints;
        }
    }
    if (records)
        for (const auto& [key, r] : records->items()) points += r.NoPoints;
    return points;
}

// The conversion alone, of the entities the walk delivered (kept
// beforehand), into the reader's table of records. One untimed pass first
// gives the allocator the memory the records take.
void BM_ConvertCurvesAndTexts(benchmark::State& state) {
    kvr::cad::CadSource source(drawing().bytes, "bench.dxf");
    std::vector<kvr::cad::CadEntity> entities;
    source.read([&](const kvr::cad::CadEntity& e) { entities.push_back(e); });
    Lib_DWGImport::CadConverterTable table;
    Lib_DWGImport::registerCadConverters(table);
    int64_t points = 0;
    KeepHeap heap;
    {
        const kvr::cad::CadPointArenaRef arena;
        Lib_DWGImport::RecordTable warm;
        warm.reserve(entities.size());
        convertAll(entities, table, &warm, arena.get());
    }
    for (auto _ : state) {
        // The records' point lists in one arena, as the reader keeps them.
        const kvr::cad::CadPointArenaRef arena;
        Lib_DWGImport::RecordTable records;
        records.reserve(entities.size());
        points = convertAll(entities, table, &records, arena.get());
        if (records.size() != size_t(drawing().entities)) state.SkipWithError("entities lost");
        benchmark::DoNotOptimize(points);
    }
    counted(state);
    state.counters["points"] = double(points);
}
BENCHMARK(BM_ConvertCurvesAndTexts)->Unit(benchmark::kMillisecond);

// The converters' own share: each record made and dropped, not kept.
void BM_ConvertCurvesAndTextsNotKept(benchmark::State& state) {
    kvr::cad::CadSource source(drawing().bytes, "bench.dxf");
    std::vector<kvr::cad::CadEntity> entities;
    source.read([&](const kvr::cad::CadEntity& e) { entities.push_back(e); });
    Lib_DWGImport::CadConverterTable table;
    Lib_DWGImport::registerCadConverters(table);
    for (auto _ : state) benchmark::DoNotOptimize(convertAll(entities, table, nullptr));
    counted(state);
}
BENCHMARK(BM_ConvertCurvesAndTextsNotKept)->Unit(benchmark::kMillisecond);

}  // namespace
