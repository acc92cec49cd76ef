#pragma once
// The drawing order of a model's point features: a stable merge sort of the
// order (indices into the features), farthest from the camera first, so that
// partly transparent sprites are drawn back to front. Equal distances keep
// their previous order. The features themselves are never moved.
#include <cstdint>
#include <functional>
#include <vector>

namespace kelsMergeSort {

// Sorts order[lo..hi] (inclusive, 0-based) by decreasing key(order[k]); each
// key is computed once per sort.
void mergeSort(std::vector<int32_t>& order, const std::function<double(int32_t index)>& key, size_t lo, size_t hi);

// The same over precomputed keys: keys[i] belongs to feature index i.
void mergeSortByKeys(std::vector<int32_t>& order, const std::vector<double>& keys, size_t lo, size_t hi);

}  // namespace kelsMergeSort
