// Chainage and offset of 1,000,000 points against a 1,000-element alignment
// (straights, transitions and arcs of both hands at survey-size
// coordinates), each point against the element it lies on:
// - as the string table answers it (STRINGs::chainageOffsetFromString);
// - the baseline: the same projection onto the same element given by its
//   values (SectLine::chainageOffsetOnElement), without the table.
// Target: the table's call at most 3 times the baseline.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <random>
#include <vector>

#include "BenchStats.h"
#include "BenchSupport.h"
#include "MATHSLIB.h"
#include "STRINGsGeometry.h"
#include "SectLine.h"
#include "StringTable.h"
#include "TransitionGeometry.h"

namespace {

struct Query {
    double e, n;
    int32_t element;
};

struct Element {
    double c0, e0, n0, b0, radius, transition, before, after;
};

struct Setup {
    std::vector<Query> points;
    std::vector<Element> elements;  // at element number - 1
};

void record(int32_t e, double cs, double E, double N, double B, double R, double RL) {
    auto& h = DesignStrings::table().horizontal;
    if (h.upper() < e + 1) h.growTo(e + 10);
    h.chainStart(0, e) = h.chainOrigin(0, e) = cs;
    h.eOrigin(0, e) = E;
    h.nOrigin(0, e) = N;
    h.Borigin(0, e) = B;
    h.sRad(0, e) = R;
    h.sRL(0, e) = RL;
}

// Groups of straight, entry transition, arc and exit transition, turning
// right and left in turn, then the end record.
void buildAlignment(int32_t elements) {
    auto& t = DesignStrings::table();
    t.stringInUse[0] = true;
    double E = 500000, N = 6000000, B = 0.4, c = 0, r = 0;
    bool ok = false;
    int32_t e = 1;
    const double Lt = 30, La = 40, Ls = 40;
    for (int g = 0; e + 4 <= elements; ++g) {
        const double R = (g % 2 ? -1 : 1) * 400.0;
        record(e, c, E, N, B, 0, 0);
        MATHSLIB::calcPolarPoint(E, N, B, Ls, E, N, 2);
        c += Ls;
        record(e + 1, c, E, N, B, 9999999.999, std::fabs(R) * Lt);
        record(e + 2, c + Lt, 0, 0, 0, R, 0);
        t.horizontalElementCount[0] = e + 2;
        STRINGs::pointOnStringElement(c + Lt, e + 1, 0, E, N, B, r, ok);
        c += Lt;
        record(e + 2, c, E, N, B, R, 0);
        STRINGs::pointOnStringElement(c + La, e + 2, 0, E, N, B, r, ok);
        c += La;
        record(e + 3, c, E, N, B, R, 0);
        record(e + 4, c + Lt, 0, 0, 0, 0, 0);
        NEWSTRNG::calcTransitionGeometry(0, e + 4, false);
        c += Lt;
        t.horizontalElementCount[0] = e + 4;
        STRINGs::pointOnStringElement(c, e + 3, 0, E, N, B, r, ok);
        e += 4;
    }
    record(e, c, E, N, B, 0, 0);
    t.horizontalElementCount[0] = e;
}

const Setup& setup() {
    static const Setup s = [] {
        Setup out;
        buildAlignment(int32_t(kvr::bench::size(1000, 100)));
        const auto& h = DesignStrings::table().horizontal;
        const int32_t n = DesignStrings::table().horizontalElementCount[0];
        for (int32_t e = 1; e < n; ++e) {
            const double before = e > 1 ? h.sRad(0, e - 1) : 0;
            out.elements.push_back({h.chainOrigin(0, e), h.eOrigin(0, e), h.nOrigin(0, e), h.Borigin(0, e),
                                    h.sRad(0, e), h.sRL(0, e),
                                    (before != 0 && std::fabs(before) <= 999999) ? before : h.sRad(0, e),
                                    h.sRad(0, e + 1)});
        }
        std::mt19937_64 rng(5);
        std::uniform_int_distribution<int32_t> pick(1, n - 1);
        std::uniform_real_distribution<double> along(0.01, 0.99), side(-20, 20);
        const int64_t count = kvr::bench::size(1000000, 20000);
        out.points.reserve(size_t(count));
        for (int64_t i = 0; i < count; ++i) {
            const int32_t e = pick(rng);
            const double c = h.chainStart(0, e) + along(rng) * (h.chainStart(0, e + 1) - h.chainStart(0, e));
            double E = 0, N = 0, b = 0;
            bool ok = false;
            STRINGs::coordsFromChainageOffset(c, side(rng), 0, E, N, ok, false, b);
            out.points.push_back({E, N, e});
        }
        return out;
    }();
    return s;
}

void tableCall(benchmark::State& state) {
    const auto& s = setup();
    // Both ways must agree before their speeds are compared.
    for (size_t i = 0; i < std::min<size_t>(s.points.size(), 2000); ++i) {
        const auto& q = s.points[i];
        const Element& el = s.elements[size_t(q.element - 1)];
        double c = 0, o = 0, r = 0, b = 0, c2 = 0, o2 = 0;
        int32_t out = 0;
        bool within = false, found = false;
        STRINGs::chainageOffsetFromString(0, q.e, q.n, q.element, c, o, r, out, within);
        SectLine::chainageOffsetOnElement(el.c0, el.e0, el.n0, el.b0, el.radius, el.transition, q.e, q.n, el.before,
                                          el.after, c2, o2, r, b, found);
        if (!within || std::abs(c - c2) > 0.001 || std::abs(o - o2) > 0.001)
            return state.SkipWithError("the table and the baseline disagree");
    }
    double sum = 0;
    for (auto _ : state) {
        const auto t0 = std::chrono::steady_clock::now();
        for (const auto& q : s.points) {
            double c = 0, o = 0, r = 0;
            int32_t out = 0;
            bool within = false;
            STRINGs::chainageOffsetFromString(0, q.e, q.n, q.element, c, o, r, out, within);
            sum += c + o;
        }
        kvr::bench::recordRun("string table", t0);
    }
    benchmark::DoNotOptimize(sum);
    state.SetItemsProcessed(state.iterations() * int64_t(s.points.size()));
}

void baseline(benchmark::State& state) {
    const auto& s = setup();
    double sum = 0;
    for (auto _ : state) {
        const auto t0 = std::chrono::steady_clock::now();
        for (const auto& q : s.points) {
            const Element& el = s.elements[size_t(q.element - 1)];
            double c = 0, o = 0, r = 0, b = 0;
            bool found = false;
            SectLine::chainageOffsetOnElement(el.c0, el.e0, el.n0, el.b0, el.radius, el.transition, q.e, q.n,
                                              el.before, el.after, c, o, r, b, found);
            sum += c + o;
        }
        kvr::bench::recordRun("baseline (element values)", t0);
    }
    benchmark::DoNotOptimize(sum);
    state.SetItemsProcessed(state.iterations() * int64_t(s.points.size()));
}

}  // namespace

int main(int argc, char** argv) {
    const int runs = kvr::bench::tiny() ? 1 : 5;
    benchmark::RegisterBenchmark("chainage and offset, string table", tableCall)
        ->Unit(benchmark::kMillisecond)
        ->Iterations(runs);
    benchmark::RegisterBenchmark("chainage and offset, baseline", baseline)
        ->Unit(benchmark::kMillisecond)
        ->Iterations(runs);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    const size_t points = setup().points.size();
    std::printf("alignment: %d records, %zu points\n", DesignStrings::table().horizontalElementCount[0], points);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    for (const auto& [name, times] : kvr::bench::runTimes())
        std::printf("%-28s %s\n", name.c_str(), kvr::bench::describe(kvr::bench::spreadOf(times)).c_str());
    const double a = kvr::bench::spreadOf("string table").median, b = kvr::bench::spreadOf("baseline (element values)").median;
    if (b > 0) std::printf("ratio table / baseline: %.2f (target at most 3)\n", a / b);
    return 0;
}
