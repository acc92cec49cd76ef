// The benchmarks' summaries: each run of a case is compared with its
// anchor's run of the same round, whatever the order the runs were made in
// and whichever runs are missing.
#include <gtest/gtest.h>

#include "BenchStats.h"

namespace {

using kvr::bench::currentRound;
using kvr::bench::pairedRatios;
using kvr::bench::recordValue;
using kvr::bench::runRounds;
using kvr::bench::runTimes;

TEST(BenchStats, EachRunIsComparedWithItsAnchorsRunOfTheSameRound) {
    // Round by round, the case's runs and its anchor's in either order; the
    // anchor's run of round 1 is missing (a failed run reports none).
    struct Run {
        int round;
        const char* name;
        double time;
    };
    const Run runs[] = {{0, "case", 10}, {0, "anchor", 5},  {1, "case", 40}, {2, "anchor", 15},
                        {2, "case", 30}, {3, "anchor", 20}, {3, "case", 20}, {3, "case", 60}};
    for (const Run& r : runs) {
        currentRound() = r.round;
        recordValue(r.name, r.time);
    }
    currentRound() = 0;
    const std::vector<double> ratios =
        pairedRatios(runTimes()["case"], runRounds()["case"], runTimes()["anchor"], runRounds()["anchor"]);
    // Round 1 has no anchor and round 3's second run of the case none left.
    EXPECT_EQ(ratios, (std::vector<double>{2.0, 2.0, 1.0}));
    EXPECT_EQ(kvr::bench::spreadOf(ratios).median, 2.0);
}

}  // namespace
