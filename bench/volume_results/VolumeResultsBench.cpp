// Adding cut-and-fill results to the volume result store and totalling them,
// against a plain hash-map accumulation of the same rows keyed by location,
// surfaces and band depth text.
#include <benchmark/benchmark.h>

#include <array>
#include <cstdio>
#include <string>
#include <unordered_map>
#include <vector>

#include "BenchSupport.h"
#include "VolumeResults.h"

namespace {

// One generated input row: a location, two surface numbers, the cut or fill side, a band depth,
// and the volume, plan area and surface area added for that band.
struct Row {
    int32_t loc, fin, orig;
    bool cut;
    double depth, volume, plan, surface;
};

// A few locations and surface pairs, bands every 0.5 m.
const std::vector<Row>& rows() {
    // Built once on first call and shared by both benchmarks, so the generation stays out of the
    // timed loops. Each field cycles at its own rate. For i = 37 the row is location 1, surfaces 1
    // and 4, fill (odd i), depth 0.5 × (1 + 1) = 1.0 and volume 1 + 37 % 7 = 3.
    static const std::vector<Row> r = [] {
        const int64_t n = kvr::bench::size(1000000);
        std::vector<Row> out;
        out.reserve(static_cast<size_t>(n));
        for (int64_t i = 0; i < n; ++i)
            out.push_back({static_cast<int32_t>(i % 4), static_cast<int32_t>(1 + i / 4 % 3),
                           static_cast<int32_t>(4 + i / 12 % 3), i % 2 == 0, 0.5 * static_cast<double>(1 + i / 36 % 40),
                           1.0 + static_cast<double>(i % 7), 0.5, 0.75});
        return out;
    }();
    return r;
}

// The same rows as store records, kept in the same order so an index into one matches the other.
// Each record holds one band, on its own side only.
const std::vector<VolumeBands>& records() {
    static const std::vector<VolumeBands> r = [] {
        std::vector<VolumeBands> out;
        out.reserve(rows().size());
        for (const Row& row : rows()) {
            VolumeBands b;
            (row.cut ? b.cutDepths : b.fillDepths) = {row.depth};
            (row.cut ? b.cutVolumes : b.fillVolumes) = {row.volume};
            (row.cut ? b.cutPlanAreas : b.fillPlanAreas) = {row.plan};
            (row.cut ? b.cutSurfaceAreas : b.fillSurfaceAreas) = {row.surface};
            (row.cut ? b.maxFillBand : b.maxCutBand) = -1;
            out.push_back(std::move(b));
        }
        return out;
    }();
    return r;
}

void BM_StoreAddAndTotal(benchmark::State& state) {
    const auto& recs = records();
    const auto& rs = rows();
    for (auto _ : state) {
        VolumeResults store;
        // Index i pairs each record with its row's location and surface numbers.
        for (size_t i = 0; i < recs.size(); ++i) store.addVolumes(recs[i], rs[i].loc, rs[i].fin, rs[i].orig, 0, nullptr);
        double total = 0;
        // The locations are i % 4, so 0 to 3 covers every location the store was given.
        for (int32_t loc = 0; loc < 4; ++loc) {
            double cv = 0, fv = 0, cp = 0, fp = 0, cs = 0, fs = 0;
            store.location(loc)->CalcTotals(cv, fv, cp, fp, cs, fs);
            total += cv + fv + cp + fp + cs + fs;
        }
        benchmark::DoNotOptimize(total);
    }
    state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(recs.size()));
}
BENCHMARK(BM_StoreAddAndTotal)->Unit(benchmark::kMillisecond);

void BM_PlainHashMapBaseline(benchmark::State& state) {
    const auto& rs = rows();
    struct Sums {
        double volume = 0, plan = 0, surface = 0;
    };
    for (auto _ : state) {
        std::unordered_map<std::string, Sums> sums;
        char key[96];
        for (const Row& row : rs) {
            // The key joins every field that tells bands apart. The depth is printed to three
            // places, so equal depths share one entry.
            std::snprintf(key, sizeof key, "%d,%d,%d,%c,%.3f", row.loc, row.fin, row.orig, row.cut ? 'c' : 'f',
                          row.depth);
            Sums& s = sums[key];
            s.volume += row.volume;
            s.plan += row.plan;
            s.surface += row.surface;
        }
        std::array<double, 4> total{};
        // The key begins with the location, a single digit from 0 to 3, so its first character
        // picks the total's slot.
        for (const auto& [k, s] : sums) total[static_cast<size_t>(k[0] - '0')] += s.volume + s.plan + s.surface;
        benchmark::DoNotOptimize(total);
    }
    state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(rs.size()));
}
BENCHMARK(BM_PlainHashMapBaseline)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
