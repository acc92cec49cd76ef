// Triangulating survey-like point sets of 100,000 and 1,000,000 points (and
// 4,000,000 with KVR_BENCH_LARGE set), each timed beside a peer Delaunay
// triangulation of the same points by range insert (when the peer library is
// installed). The summary gives the median and spread of the runs, the
// median of the per-round ratios, the ratio of the medians and the time per
// n log2 n. With KVR_BENCH_CHECK set every
// network is checked after its first run (anticlockwise, symmetric, Delaunay,
// every point placed, the hull covered).
#include <benchmark/benchmark.h>

#include <chrono>
#include <cmath>
#include <ctime>
#include <cstdio>
#include <map>
#include <random>
#include <string>
#include <vector>

#include "BenchStats.h"
#include "BenchSupport.h"
#include "ModelTriangulation.h"
#include "TinTestSupport.h"

#ifdef KVR_BENCH_PEER
#include <CGAL/Delaunay_triangulation_2.h>
#include <CGAL/Exact_predicates_inexact_constructions_kernel.h>
#endif

namespace {

constexpr double E0 = 500000, N0 = 6000000;

// The process's CPU time in milliseconds: on a busy shared machine the time
// on the clock also holds the time spent waiting for a processor.
double cpuMs() {
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return double(t.tv_sec) * 1e3 + double(t.tv_nsec) / 1e6;
}

struct Set {
    std::vector<double> x, y, z;
    void add(double px, double py, double pz) {
        x.push_back(E0 + px);
        y.push_back(N0 + py);
        z.push_back(pz);
    }
};

// Random points over a square of about 1 point per square metre.
Set randomSet(int64_t n) {
    std::mt19937_64 g(42);
    const double side = std::sqrt(static_cast<double>(n));
    std::uniform_real_distribution<double> u(0, side), h(50, 80);
    Set s;
    for (int64_t i = 0; i < n; ++i) s.add(u(g), u(g), h(g));
    return s;
}

// A survey on a 1 m grid, row by row: exact nodes, or each point off its
// node by up to 5 cm.
Set gridSet(int64_t n, double jitter) {
    std::mt19937_64 g(7);
    std::uniform_real_distribution<double> off(-jitter, jitter), h(50, 80);
    const auto side = static_cast<int64_t>(std::ceil(std::sqrt(static_cast<double>(n))));
    Set s;
    for (int64_t i = 0; i < side && static_cast<int64_t>(s.x.size()) < n; ++i)
        for (int64_t j = 0; j < side && static_cast<int64_t>(s.x.size()) < n; ++j)
            s.add(static_cast<double>(j) + (jitter > 0 ? off(g) : 0), static_cast<double>(i) + (jitter > 0 ? off(g) : 0),
                  h(g));
    return s;
}

// Survey lines 5 m apart, a point every 0.5 m along them in random order,
// every tenth point measured twice (the same position, or 0.05 mm off it);
// with noise, every point off its line by up to 2 cm.
Set linesSet(int64_t n, double noise) {
    std::mt19937_64 g(13);
    std::uniform_real_distribution<double> off(-noise, noise), h(50, 80), near(-5e-5, 5e-5);
    const auto perLine = static_cast<int64_t>(std::ceil(std::sqrt(static_cast<double>(n) * 10)));
    std::uniform_int_distribution<int64_t> at(0, 2 * perLine);
    Set s;
    for (int64_t k = 0; static_cast<int64_t>(s.x.size()) < n; ++k) {
        const double px = static_cast<double>(at(g)) * 0.5, py = 5.0 * static_cast<double>(k % (n / perLine + 1));
        s.add(px + (noise > 0 ? off(g) : 0), py + (noise > 0 ? off(g) : 0), h(g));
        if (k % 10 == 0 && static_cast<int64_t>(s.x.size()) < n) {
            const bool exact = (k / 10) % 2 == 0;
            s.add(s.x.back() - E0 + (exact ? 0 : near(g)), s.y.back() - N0 + (exact ? 0 : near(g)), h(g));
        }
    }
    return s;
}

// Every point on an ellipse of 1,000 m by 600 m, or on a circle of 800 m, at
// random angles: all of them on the convex hull.
Set ellipseSet(int64_t n, double a, double b) {
    std::mt19937_64 g(11);
    std::uniform_real_distribution<double> angle(0, 2 * M_PI), h(50, 80);
    Set s;
    for (int64_t i = 0; i < n; ++i) {
        const double t = angle(g);
        s.add(a * std::cos(t), b * std::sin(t), h(g));
    }
    return s;
}

// Clusters of 50 points a few centimetres across, scattered over the site.
Set clusterSet(int64_t n) {
    std::mt19937_64 g(5);
    const double side = std::sqrt(static_cast<double>(n)) * 3;
    std::uniform_real_distribution<double> centre(0, side), h(50, 80);
    std::normal_distribution<double> spread(0, 0.03);
    Set s;
    while (static_cast<int64_t>(s.x.size()) < n) {
        const double cx = centre(g), cy = centre(g);
        for (int i = 0; i < 50 && static_cast<int64_t>(s.x.size()) < n; ++i)
            s.add(cx + spread(g), cy + spread(g), h(g));
    }
    return s;
}

const char* const Kinds[] = {"random", "grid", "jittered-grid", "lines", "noisy-lines", "ellipse", "circle", "clusters"};

Set makeSet(const std::string& kind, int64_t n) {
    if (kind == "grid") return gridSet(n, 0);
    if (kind == "jittered-grid") return gridSet(n, 0.05);
    if (kind == "lines") return linesSet(n, 0);
    if (kind == "noisy-lines") return linesSet(n, 0.02);
    if (kind == "ellipse") return ellipseSet(n, 1000, 600);
    if (kind == "circle") return ellipseSet(n, 800, 800);
    if (kind == "clusters") return clusterSet(n);
    return randomSet(n);
}

// One set at a time is kept: the cases of a set run one after another.
const Set& pointsFor(const std::string& kind, int64_t n) {
    static std::pair<std::string, int64_t> key;
    static Set set;
    if (key != std::pair{kind, n}) {
        set = makeSet(kind, n);
        key = {kind, n};
    }
    return set;
}

kvr::TriangleModelArrays modelOf(const Set& s) {
    kvr::TriangleModelArrays m;
    const auto n = static_cast<int32_t>(s.x.size());
    m.X.redim(kvr::pageOf(n));
    m.Y.redim(kvr::pageOf(n));
    m.Z.redim(kvr::pageOf(n));
    for (int32_t i = 1; i <= n; ++i) {
        m.X[i] = s.x[static_cast<size_t>(i - 1)];
        m.Y[i] = s.y[static_cast<size_t>(i - 1)];
        m.Z[i] = s.z[static_cast<size_t>(i - 1)];
    }
    m.NumPts = n;
    return m;
}

std::map<std::string, std::string>& checks() {
    static std::map<std::string, std::string> c;
    return c;
}

void ours(benchmark::State& state, const std::string& kind, int64_t full) {
    const int64_t n = kvr::bench::size(full);
    kvr::TriangleModelArrays m = modelOf(pointsFor(kind, n));
    const std::string name = kind + "/" + std::to_string(full);
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        const double cpu = cpuMs();
        const auto outcome = RenderEngine::triangulatePoints(m);
        kvr::bench::recordRun("Ours/" + name, start);
        kvr::bench::recordValue("cpu:Ours/" + name, cpuMs() - cpu);
        if (outcome != RenderEngine::TriangulationOutcome::Triangulated) state.SkipWithError("not triangulated");
        benchmark::DoNotOptimize(m.NumTri);
    }
    if (std::getenv("KVR_BENCH_CHECK") && !checks().count(name)) {
        const std::string fault = kvr::test::checkNetwork(m);
        checks()[name] = fault.empty() ? "network checked" : "FAULT: " + fault;
    }
    state.counters["points"] = static_cast<double>(n);
    state.counters["triangles"] = m.NumTri;
}

#ifdef KVR_BENCH_PEER
void peer(benchmark::State& state, const std::string& kind, int64_t full) {
    using K = CGAL::Exact_predicates_inexact_constructions_kernel;
    using DT = CGAL::Delaunay_triangulation_2<K>;
    const int64_t n = kvr::bench::size(full);
    const Set& s = pointsFor(kind, n);
    std::vector<K::Point_2> pts;
    pts.reserve(static_cast<size_t>(n));
    for (size_t i = 0; i < s.x.size(); ++i) pts.emplace_back(s.x[i], s.y[i]);
    size_t faces = 0;
    const std::string name = "Peer/" + kind + "/" + std::to_string(full);
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        const double cpu = cpuMs();
        DT dt;
        dt.insert(pts.begin(), pts.end());
        faces = dt.number_of_faces();
        kvr::bench::recordRun(name, start);
        kvr::bench::recordValue("cpu:" + name, cpuMs() - cpu);
        benchmark::DoNotOptimize(faces);
    }
    state.counters["points"] = static_cast<double>(n);
    state.counters["triangles"] = static_cast<double>(faces);
}
#endif

std::vector<int64_t> sizes() {
    std::vector<int64_t> s{100000, 1000000};
    if (std::getenv("KVR_BENCH_LARGE")) s.push_back(4000000);
    return s;
}

void registerAll() {
    for (const char* kind : Kinds)
        for (int64_t n : sizes()) {
            const std::string name = std::string(kind) + "/" + std::to_string(n);
            benchmark::RegisterBenchmark(("Ours/" + name).c_str(), ours, std::string(kind), n)
                ->Unit(benchmark::kMillisecond)
                ->Iterations(1);
#ifdef KVR_BENCH_PEER
            benchmark::RegisterBenchmark(("Peer/" + name).c_str(), peer, std::string(kind), n)
                ->Unit(benchmark::kMillisecond)
                ->Iterations(1);
#endif
        }
}

}  // namespace

int main(int argc, char** argv) {
    registerAll();
    // Runs in rounds, each running every case once, ours and the peer's in
    // an order shuffled anew each round, so that a busy spell of the machine
    // does not fall on one side alone and each of our runs is compared with
    // the peer's of the same round (a flag given on the command line wins).
    std::vector<char*> args(argv, argv + argc);
    static char interleave[] = "--benchmark_enable_random_interleaving=true";
    args.insert(args.begin() + 1, interleave);
    argc = static_cast<int>(args.size());
    argv = args.data();
    benchmark::Initialize(&argc, argv);
    for (int r = 0; r < (kvr::bench::tiny() ? 1 : 5); ++r) {
        kvr::bench::currentRound() = r;
        benchmark::RunSpecifiedBenchmarks();
    }
    // Summary: our runs beside the peer's, the median of the per-round
    // ratios, the ratio of the medians, and our median per n log2 n (flat
    // when the growth is n log n).
    for (const char* kind : Kinds)
        for (int64_t n : sizes()) {
            const std::string rest = std::string(kind) + "/" + std::to_string(n);
            if (!kvr::bench::hasRuns("Ours/" + rest)) continue;
            const auto o = kvr::bench::spreadOf("Ours/" + rest);
            const double pts = static_cast<double>(kvr::bench::size(n));
            const double perNLogN = o.median * 1e6 / (pts * std::log2(pts));
            std::printf("%-22s ours %s  %.2f ns per n log n\n", rest.c_str(), kvr::bench::describe(o).c_str(), perNLogN);
            if (kvr::bench::hasRuns("Peer/" + rest)) {
                using namespace kvr::bench;
                const auto p = spreadOf("Peer/" + rest);
                const auto paired = [&](const std::string& prefix) {
                    const std::string a = prefix + "Ours/" + rest, b = prefix + "Peer/" + rest;
                    return spreadOf(pairedRatios(runTimes()[a], runRounds()[a], runTimes()[b], runRounds()[b]));
                };
                const Spread clock = paired(""), cpu = paired("cpu:");
                std::printf("%-22s peer %s  median of %zu per-round ratios: clock %.2f (%.2f to %.2f), CPU %.2f "
                            "(%.2f to %.2f); ratio of medians %.2f, of median CPU times %.2f\n",
                            "", describe(p).c_str(), clock.runs, clock.median, clock.fastest, clock.slowest,
                            cpu.median, cpu.fastest, cpu.slowest, o.median / p.median,
                            spreadOf("cpu:Ours/" + rest).median / spreadOf("cpu:Peer/" + rest).median);
            }
            if (checks().count(rest)) std::printf("%-22s %s\n", "", checks()[rest].c_str());
        }
    benchmark::Shutdown();
    return 0;
}
