#pragma once
// Arrays with their own lower and upper bounds, for the routines that take an
// array together with a range of it and clip the range to the array's bounds.
// `at()` raises subscript error 9 outside the bounds.
#include <cstdint>
#include <utility>
#include <vector>

#include "RtError.h"

namespace kvr {

template <class T>
class BoundedArray {
public:
    BoundedArray() = default;
    BoundedArray(int32_t lower, int32_t upper) { redim(lower, upper); }
    BoundedArray(int32_t lower, std::vector<T> values) : lower_(lower), data_(std::move(values)) {}

    int32_t lower() const { return lower_; }
    int32_t upper() const { return lower_ + static_cast<int32_t>(data_.size()) - 1; }
    bool empty() const { return data_.empty(); }
    // Re-dimension to (lower to upper), discarding the contents.
    void redim(int32_t lower, int32_t upper) {
        lower_ = lower;
        data_.assign(upper >= lower ? static_cast<size_t>(upper - lower + 1) : 0, T{});
    }

    T& at(int32_t i) {
        if (i < lower() || i > upper()) rt::raise(rt::SubscriptOutOfRange);
        return data_[static_cast<size_t>(i - lower_)];
    }
    const T& at(int32_t i) const {
        if (i < lower() || i > upper()) rt::raise(rt::SubscriptOutOfRange);
        return data_[static_cast<size_t>(i - lower_)];
    }

private:
    int32_t lower_ = 0;
    std::vector<T> data_;
};

// Two dimensions (first index, second index), each with its own bounds.
template <class T>
class BoundedArray2 {
public:
    BoundedArray2() = default;
    BoundedArray2(int32_t lower1, int32_t upper1, int32_t lower2, int32_t upper2) {
        redim(lower1, upper1, lower2, upper2);
    }

    int32_t lower1() const { return lo1_; }
    int32_t upper1() const { return hi1_; }
    int32_t lower2() const { return lo2_; }
    int32_t upper2() const { return hi2_; }
    void redim(int32_t lower1, int32_t upper1, int32_t lower2, int32_t upper2) {
        lo1_ = lower1;
        hi1_ = upper1;
        lo2_ = lower2;
        hi2_ = upper2;
        const size_t n1 = hi1_ >= lo1_ ? static_cast<size_t>(hi1_ - lo1_ + 1) : 0;
        const size_t n2 = hi2_ >= lo2_ ? static_cast<size_t>(hi2_ - lo2_ + 1) : 0;
        data_.assign(n1 * n2, T{});
    }

    T& at(int32_t i, int32_t j) {
        check(i, j);
        return data_[index(i, j)];
    }
    const T& at(int32_t i, int32_t j) const {
        check(i, j);
        return data_[index(i, j)];
    }

private:
    void check(int32_t i, int32_t j) const {
        if (i < lo1_ || i > hi1_ || j < lo2_ || j > hi2_) rt::raise(rt::SubscriptOutOfRange);
    }
    size_t index(int32_t i, int32_t j) const {
        return static_cast<size_t>(j - lo2_) * static_cast<size_t>(hi1_ - lo1_ + 1) + static_cast<size_t>(i - lo1_);
    }
    int32_t lo1_ = 0, hi1_ = -1, lo2_ = 0, hi2_ = -1;
    std::vector<T> data_;
};

}  // namespace kvr
