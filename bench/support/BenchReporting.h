#pragma once
// What benchmark programs share for their summaries: a reporter that keeps
// the time of every repetition, and an interaction that answers any box with
// its first button (a box must not stop a run) and prints its text.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "BenchStats.h"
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
// case's function name and its arguments ("BM_Import/1").
class RatioReporter : public benchmark::ConsoleReporter {
public:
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

// Runs the registered benchmarks with their repetitions interleaved (so that
// a busy spell of the machine does not fall on one case alone; a flag given
// on the command line wins), boxes answered quietly, and prints the spread of
// every case. `before` runs once the flags are read (to print the sizes).
template <class Before>
void runInterleaved(int argc, char** argv, Before before) {
    static QuietInteraction quiet;  // stays installed for the summary
    kvr::ui::setInteraction(&quiet);
    std::vector<char*> args(argv, argv + argc);
    static char interleave[] = "--benchmark_enable_random_interleaving=true";
    args.insert(args.begin() + 1, interleave);
    int count = static_cast<int>(args.size());
    benchmark::Initialize(&count, args.data());
    before();
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    for (const auto& [name, times] : runTimes()) std::printf("%-30s %s\n", name.c_str(), describe(spreadOf(times)).c_str());
}

// Prints "a / b, ratio of medians r (target t)" when both have runs, and the
// ratio of their median CPU times beside it.
inline void printRatio(const char* a, const char* b, const char* target) {
    if (!hasRuns(a) || !hasRuns(b)) return;
    std::printf("%s / %s, ratio of medians %.2f (target %s)", a, b, spreadOf(a).median / spreadOf(b).median, target);
    const double cpuB = spreadOf(cpuTimes()[b]).median;
    if (cpuB > 0) std::printf(", of median CPU times %.2f", spreadOf(cpuTimes()[a]).median / cpuB);
    std::printf("\n");
}

}  // namespace kvr::bench
