#pragma once
// Sizes of benchmark inputs: the full size normally, a tiny one under CI
// (KVR_BENCH_TINY set), so that CI only proves the benchmarks still run.
#include <algorithm>
#include <cstdint>
#include <cstdlib>

namespace kvr::bench {

inline bool tiny() { return std::getenv("KVR_BENCH_TINY") != nullptr; }
inline int64_t size(int64_t full, int64_t tinySize = 1000) { return tiny() ? std::min(full, tinySize) : full; }

}  // namespace kvr::bench
