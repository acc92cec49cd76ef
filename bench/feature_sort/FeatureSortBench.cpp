// The depth order of point features: the model's stable merge sort of the
// drawing order against std::stable_sort of the same order by the same keys;
// the second argument shuffles the order first (0: already in index order).
// Target: at most 2 times.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <numeric>
#include <random>

#include "BenchSupport.h"
#include "kelsMergeSort.h"

namespace {

struct Input {
    std::vector<double> keys;
    std::vector<int32_t> order;
};

Input make(size_t n, bool shuffled) {
    Input in;
    std::mt19937 random(5);
    std::uniform_real_distribution<double> spread(0, 1e6);
    in.keys.resize(n);
    for (auto& k : in.keys) k = spread(random);
    in.order.resize(n);
    std::iota(in.order.begin(), in.order.end(), 0);
    if (shuffled) std::shuffle(in.order.begin(), in.order.end(), random);
    return in;
}

// Times `sort` on a fresh copy of the order each iteration.
template <class Sort>
void timeSort(benchmark::State& state, Sort sort) {
    const Input in = make(size_t(kvr::bench::size(state.range(0))), state.range(1) != 0);
    for (auto _ : state) {
        state.PauseTiming();
        std::vector<int32_t> order = in.order;
        state.ResumeTiming();
        sort(order, in.keys);
        benchmark::DoNotOptimize(order.data());
    }
}

void BM_MergeSortOrder(benchmark::State& state) {
    timeSort(state, [](std::vector<int32_t>& order, const std::vector<double>& keys) {
        kelsMergeSort::mergeSortByKeys(order, keys, 0, order.size() - 1);
    });
}

void BM_StdStableSortOrder(benchmark::State& state) {
    timeSort(state, [](std::vector<int32_t>& order, const std::vector<double>& keys) {
        std::stable_sort(order.begin(), order.end(),
                         [&](int32_t a, int32_t b) { return keys[size_t(a)] > keys[size_t(b)]; });
    });
}

BENCHMARK(BM_MergeSortOrder)->Args({100000, 1})->Args({100000, 0})->Unit(benchmark::kMillisecond);
BENCHMARK(BM_StdStableSortOrder)->Args({100000, 1})->Args({100000, 0})->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
