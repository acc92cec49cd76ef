#pragma once
// What benchmark programs share for their summaries: a reporter that keeps
// the time of every repetition, and an interaction that answers any box with
// its first button (a box must not stop a run) and prints its text.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "BenchStats.h"
#include "BenchSupport.h"
#include "Interaction.h"

namespace kvr::bench {

// The CPU time per iteration of every repetition, by case: on a busy shared
// machine the time on the clock also holds the time spent waiting for a
// processor, which the CPU time leaves out.
inline std::map<std::string, std::vector<double>>& cpuTimes() {
    static std::map<std::string, std::vector<double>> times;
    return times;
}

// Keeps the time per iteration of every repetition for the summary, by the
// case's function name and its arguments ("BM_Import/1"), with the round it
// ran in. The context is printed once, however many rounds report.
class RatioReporter : public benchmark::ConsoleReporter {
public:
    bool ReportContext(const Context& context) override {
        if (contextShown_) return true;
        contextShown_ = true;
        return ConsoleReporter::ReportContext(context);
    }
    void ReportRuns(const std::vector<Run>& runs) override {
        for (const Run& r : runs)
            if (r.run_type == Run::RT_Iteration && r.iterations > 0)
            {
                const std::string name =
                    r.run_name.function_name + (r.run_name.args.empty() ? "" : "/" + r.run_name.args);
                recordValue(name, r.GetAdjustedRealTime());
                cpuTimes()[name].push_back(r.GetAdjustedCPUTime());
            }
        ConsoleReporter::ReportRuns(runs);
    }

private:
    bool contextShown_ = false;
};

class QuietInteraction final : public kvr::ui::Interaction {
    int msgBox(const std::string& text, int, const std::string&) override {
        std::fprintf(stderr, "message: %s\n", text.c_str());
        return kvr::ui::vbOK;
    }
    std::optional<std::string> inputBox(const std::string&, const std::string&, const std::string&) override {
        return std::nullopt;
    }
    void beep() override {}
    void setHourglass(bool) override {}
    void setStatusText(const std::string&) override {}
};

// Runs the registered benchmarks in rounds (one under KVR_BENCH_TINY; a
// --benchmark_repetitions=N on the command line asks for N): each round runs
// every case once, in an order shuffled anew for the round, so that a busy
// spell of the machine does not fall on one case alone and each case's run
// can be paired with its anchor's run of the same round. The cases are
// registered with one repetition each. Boxes are answered quietly; the
// spread of every case is printed. `before` runs once the flags are read
// (to print the sizes).
template <class Before>
void runInterleaved(int argc, char** argv, int rounds, Before before) {
    static QuietInteraction quiet;  // stays installed for the summary
    kvr::ui::setInteraction(&quiet);
    std::vector<char*> args(argv, argv + argc);
    static char interleave[] = "--benchmark_enable_random_interleaving=true";
    args.insert(args.begin() + 1, interleave);
    const std::string repetitions = "--benchmark_repetitions=";
    for (auto it = args.begin() + 1; it != args.end();)
        if (std::string(*it).rfind(repetitions, 0) == 0) {
            rounds = std::atoi(*it + repetitions.size());
            it = args.erase(it);
        } else {
            ++it;
        }
    if (tiny()) rounds = 1;
    int count = static_cast<int>(args.size());
    benchmark::Initialize(&count, args.data());
    before();
    RatioReporter reporter;
    for (int r = 0; r < std::max(rounds, 1); ++r) {
        currentRound() = r;
        benchmark::RunSpecifiedBenchmarks(&reporter);
    }
    for (const auto& [name, times] : runTimes()) std::printf("%-30s %s\n", name.c_str(), describe(spreadOf(times)).c_str());
}

// The per-round ratios of a case to its anchor, by clock and by CPU time.
struct RoundRatios {
    Spread clock, cpu;
};

inline RoundRatios roundRatios(const std::string& a, const std::string& b) {
    if (!hasRuns(a) || !hasRuns(b)) return {};
    return {spreadOf(pairedRatios(runTimes()[a], runRounds()[a], runTimes()[b], runRounds()[b])),
            spreadOf(pairedRatios(cpuTimes()[a], runRounds()[a], cpuTimes()[b], runRounds()[b]))};
}

// Prints "a / b, median of n per-round ratios: clock m (least to most), CPU
// m (least to most) (target t)" when both have runs of the same rounds;
// `alsoMedians` adds the ratio of their medians, named as such.
inline void printRatio(const std::string& a, const std::string& b, const char* target, bool alsoMedians = false) {
    const RoundRatios r = roundRatios(a, b);
    if (r.clock.runs == 0) return;
    std::printf("%s / %s, median of %zu per-round ratios: clock %.2f (%.2f to %.2f), CPU %.2f (%.2f to %.2f)",
                a.c_str(), b.c_str(), r.clock.runs, r.clock.median, r.clock.fastest, r.clock.slowest, r.cpu.median,
                r.cpu.fastest, r.cpu.slowest);
    if (alsoMedians) {
        const double clockB = spreadOf(b).median, cpuB = spreadOf(cpuTimes()[b]).median;
        if (clockB > 0 && cpuB > 0)
            std::printf(", ratio of medians: clock %.2f, CPU %.2f", spreadOf(a).median / clockB,
                        spreadOf(cpuTimes()[a]).median / cpuB);
    }
    std::printf(" (target %s)\n", target);
}

}  // namespace kvr::bench
