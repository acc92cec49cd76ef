#include "kelsMergeSort.h"

#include <algorithm>
#include <cstring>

namespace kelsMergeSort {

namespace {

// Merges the sorted runs [lo, mid] and [mid + 1, hi]; the left run wins ties.
void merge(int32_t* order, int32_t* temp, const double* keys, size_t lo, size_t mid, size_t hi) {
    std::memcpy(temp + lo, order + lo, (hi - lo + 1) * sizeof(int32_t));
    size_t left = lo, right = mid + 1, out = lo;
    while (left <= mid && right <= hi) {
        if (keys[temp[left]] >= keys[temp[right]])
            order[out++] = temp[left++];
        else
            order[out++] = temp[right++];
    }
    if (left <= mid) std::memcpy(order + out, temp + left, (mid - left + 1) * sizeof(int32_t));
    if (right <= hi) std::memcpy(order + out, temp + right, (hi - right + 1) * sizeof(int32_t));
}

void sortRange(int32_t* order, int32_t* temp, const double* keys, size_t lo, size_t hi) {
    if (lo >= hi) return;
    const size_t mid = lo + (hi - lo) / 2;
    sortRange(order, temp, keys, lo, mid);
    sortRange(order, temp, keys, mid + 1, hi);
    if (keys[order[mid]] >= keys[order[mid + 1]]) return;  // already in order across the runs
    merge(order, temp, keys, lo, mid, hi);
}

}  // namespace

void mergeSortByKeys(std::vector<int32_t>& order, const std::vector<double>& keys, size_t lo, size_t hi) {
    if (order.empty() || lo >= hi) return;
    hi = std::min(hi, order.size() - 1);
    for (size_t k = lo; k <= hi; ++k)
        if (order[k] < 0 || size_t(order[k]) >= keys.size()) return;  // an order that does not fit is left alone
    std::vector<int32_t> temp(order.size());
    sortRange(order.data(), temp.data(), keys.data(), lo, hi);
}

void mergeSort(std::vector<int32_t>& order, const std::function<double(int32_t index)>& key, size_t lo, size_t hi) {
    if (order.empty() || lo >= hi) return;
    int32_t highest = 0;
    for (int32_t i : order) highest = std::max(highest, i);
    std::vector<double> keys(size_t(highest) + 1);
    for (size_t k = lo; k <= std::min(hi, order.size() - 1); ++k)
        if (order[k] >= 0) keys[size_t(order[k])] = key(order[k]);
    mergeSortByKeys(order, keys, lo, hi);
}

}  // namespace kelsMergeSort
