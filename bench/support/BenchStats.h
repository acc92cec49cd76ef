#pragma once
// Times of every run of each case, kept for a summary after the benchmark
// run: the median, and the spread as the fastest and slowest run.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <map>
#include <string>
#include <vector>

namespace kvr::bench {

struct Spread {
    double median = 0, fastest = 0, slowest = 0;
    size_t runs = 0;
};

inline std::map<std::string, std::vector<double>>& runTimes() {
    static std::map<std::string, std::vector<double>> times;
    return times;
}

// The round the runs now recorded ran in.
inline int& currentRound() {
    static int round = 0;
    return round;
}

// The round each recorded run of a case ran in, beside its time in
// runTimes().
inline std::map<std::string, std::vector<int>>& runRounds() {
    static std::map<std::string, std::vector<int>> rounds;
    return rounds;
}

// Records one value of `name` in the current round.
inline void recordValue(const std::string& name, double value) {
    runTimes()[name].push_back(value);
    runRounds()[name].push_back(currentRound());
}

// Records one run of `name` that began at `start`, in milliseconds.
inline void recordRun(const std::string& name, std::chrono::steady_clock::time_point start) {
    recordValue(name, std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count());
}

inline Spread spreadOf(std::vector<double> v) {
    Spread s;
    if (v.empty()) return s;
    std::sort(v.begin(), v.end());
    const size_t n = v.size();
    s.median = n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2;
    s.fastest = v.front();
    s.slowest = v.back();
    s.runs = n;
    return s;
}

// The ratios of a's times to b's, each of a's runs paired with b's run of the
// same round (the k-th of a round with the k-th of b's in that round).
inline std::vector<double> pairedRatios(const std::vector<double>& a, const std::vector<int>& aRounds,
                                        const std::vector<double>& b, const std::vector<int>& bRounds) {
    std::vector<double> r;
    std::vector<bool> used(b.size(), false);
    for (size_t i = 0; i < a.size() && i < aRounds.size(); ++i)
        for (size_t j = 0; j < b.size() && j < bRounds.size(); ++j)
            if (!used[j] && bRounds[j] == aRounds[i]) {
                used[j] = true;
                if (b[j] > 0) r.push_back(a[i] / b[j]);
                break;
            }
    return r;
}

inline bool hasRuns(const std::string& name) { return runTimes().count(name) != 0; }
inline Spread spreadOf(const std::string& name) { return hasRuns(name) ? spreadOf(runTimes()[name]) : Spread{}; }

// "median 12.3 (11.9 to 13.0, 7 runs)" in the unit given.
inline std::string describe(const Spread& s, const char* unit = "ms") {
    char text[160];
    std::snprintf(text, sizeof text, "median %9.3f %s (%.3f to %.3f, %zu runs)", s.median, unit, s.fastest, s.slowest,
                  s.runs);
    return text;
}

}  // namespace kvr::bench
