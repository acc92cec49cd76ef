// Ordering a model's points by their distance along a section box.
#include <benchmark/benchmark.h>

#include <cmath>
#include <random>

#include "BenchSupport.h"
#include "RenderEngineDrawScale.h"

namespace {

class Box : public kvr::KVRMultiPurposeBoxInterface {
public:
    void DistanceAlong(double x, double y, double& distance) override {
        distance = ((x - 500000) * 3 + (y - 6000000) * 4) / 5;
    }
};

void BM_SortPointsAlongBox(benchmark::State& state) {
    const int32_t n = static_cast<int32_t>(kvr::bench::size(state.range(0)));
    kvr::PagedArray<double> X(n / 100 + 1), Y(n / 100 + 1), Z(n / 100 + 1);
    kvr::PagedArray<std::string> Labels(n / 100 + 1);
    std::mt19937 random(3);
    std::uniform_real_distribution<double> spread(0, 1000);
    Box box;
    for (auto _ : state) {
        state.PauseTiming();
        for (int32_t i = 1; i <= n; ++i) {
            X[i] = 500000 + spread(random);
            Y[i] = 6000000 + spread(random);
            Z[i] = 100;
            Labels[i] = "P";
        }
        state.ResumeTiming();
        RenderEngine::SortPointsAlongBox(box, X, Y, Z, Labels, n);
    }
    state.SetItemsProcessed(state.iterations() * n);
}
BENCHMARK(BM_SortPointsAlongBox)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
