#pragma once
// The flat layout of the model arrays, beside the paged one: a one-value array
// is (0 to N), a three-value array is (column 1 to 3, element 0 to N) with the
// column varying fastest. Element 0 is not used for data. Growth keeps the
// contents; element access outside the bounds raises subscript error 9.
#include <algorithm>
#include <cstdint>
#include <vector>

#include "RtError.h"

namespace kvr {

template <class T>
class FlatArray {
public:
    // A fresh array holds element 0 alone.
    FlatArray() : data_(1) {}
    explicit FlatArray(int32_t upperBound) { redim(upperBound); }

    int32_t upperBound() const { return static_cast<int32_t>(data_.size()) - 1; }

    void redim(int32_t upperBound) {
        if (upperBound < 0) rt::raise(rt::SubscriptOutOfRange);
        data_.clear();
        data_.shrink_to_fit();
        data_.resize(static_cast<size_t>(upperBound) + 1);
    }
    void redimPreserve(int32_t upperBound) {
        if (upperBound < 0) rt::raise(rt::SubscriptOutOfRange);
        const size_t want = static_cast<size_t>(upperBound) + 1;
        if (want > data_.capacity()) data_.reserve(std::max(want, data_.capacity() * 2));
        data_.resize(want);
    }

    T& at(int64_t n) {
        if (n < 0 || n > upperBound()) rt::raise(rt::SubscriptOutOfRange);
        return data_[static_cast<size_t>(n)];
    }
    const T& at(int64_t n) const {
        if (n < 0 || n > upperBound()) rt::raise(rt::SubscriptOutOfRange);
        return data_[static_cast<size_t>(n)];
    }
    T& operator[](int64_t n) { return data_[static_cast<size_t>(n)]; }
    const T& operator[](int64_t n) const { return data_[static_cast<size_t>(n)]; }

    T* data() { return data_.data(); }
    const T* data() const { return data_.data(); }

private:
    std::vector<T> data_;
};

template <class T>
class FlatArray3 {
public:
    FlatArray3() : data_(3) {}
    explicit FlatArray3(int32_t upperBound) { redim(upperBound); }

    int32_t upperBound() const { return static_cast<int32_t>(data_.size() / 3) - 1; }

    void redim(int32_t upperBound) {
        if (upperBound < 0) rt::raise(rt::SubscriptOutOfRange);
        data_.clear();
        data_.shrink_to_fit();
        data_.resize((static_cast<size_t>(upperBound) + 1) * 3);
    }
    void redimPreserve(int32_t upperBound) {
        if (upperBound < 0) rt::raise(rt::SubscriptOutOfRange);
        const size_t want = (static_cast<size_t>(upperBound) + 1) * 3;
        if (want > data_.capacity()) data_.reserve(std::max(want, data_.capacity() * 2));
        data_.resize(want);
    }

    // Column 1 to 3 of element n.
    T& at(int64_t n, int col) {
        if (n < 0 || n > upperBound() || col < 1 || col > 3) rt::raise(rt::SubscriptOutOfRange);
        return (*this)(n, col);
    }
    const T& at(int64_t n, int col) const {
        if (n < 0 || n > upperBound() || col < 1 || col > 3) rt::raise(rt::SubscriptOutOfRange);
        return (*this)(n, col);
    }
    T& operator()(int64_t n, int col) { return data_[static_cast<size_t>(n) * 3 + static_cast<size_t>(col - 1)]; }
    const T& operator()(int64_t n, int col) const {
        return data_[static_cast<size_t>(n) * 3 + static_cast<size_t>(col - 1)];
    }

private:
    std::vector<T> data_;
};

}  // namespace kvr
