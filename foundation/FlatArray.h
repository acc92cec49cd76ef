#pragma once
// The flat layout of the model arrays, used by the background model, its
// dialogs and the conversions of imported data: a one-value array is
// (0 to N), a three-value array (column 1 to 3, element 0 to N). Element 0
// holds no data. Re-dimensioning discards the contents; `at()` raises
// subscript error 9 outside the array.
#include <cstdint>
#include <vector>

#include "RtError.h"

namespace kvr {

template <class T>
class FlatArray {
public:
    // A fresh array holds element 0 alone.
    FlatArray() : data_(1) {}
    explicit FlatArray(int64_t upper) { redim(upper); }

    // Highest element number.
    int64_t upper() const { return static_cast<int64_t>(data_.size()) - 1; }
    // Re-dimension to (0 to upper), discarding the contents.
    void redim(int64_t upper) {
        data_.clear();
        data_.shrink_to_fit();
        data_.resize(static_cast<size_t>(upper < 0 ? 0 : upper + 1));
    }

    T& at(int64_t n) {
        if (n < 0 || n > upper()) rt::raise(rt::SubscriptOutOfRange);
        return data_[static_cast<size_t>(n)];
    }
    const T& at(int64_t n) const {
        if (n < 0 || n > upper()) rt::raise(rt::SubscriptOutOfRange);
        return data_[static_cast<size_t>(n)];
    }
    T& operator[](int64_t n) { return data_[static_cast<size_t>(n)]; }
    const T& operator[](int64_t n) const { return data_[static_cast<size_t>(n)]; }

    T* data() { return data_.data(); }
    const T* data() const { return data_.data(); }

private:
    std::vector<T> data_;
};

// (column 1 to 3, element 0 to N): the three columns of one element lie side
// by side. Accessors take the element first and the column second, as the
// paged three-value array does.
template <class T>
class FlatArray3 {
public:
    FlatArray3() : data_(3) {}
    explicit FlatArray3(int64_t upper) { redim(upper); }

    int64_t upper() const { return static_cast<int64_t>(data_.size() / 3) - 1; }
    void redim(int64_t upper) {
        data_.clear();
        data_.shrink_to_fit();
        data_.resize(static_cast<size_t>(upper < 0 ? 0 : upper + 1) * 3);
    }

    T& at(int64_t n, int col) {
        if (n < 0 || n > upper() || col < 1 || col > 3) rt::raise(rt::SubscriptOutOfRange);
        return (*this)(n, col);
    }
    const T& at(int64_t n, int col) const {
        if (n < 0 || n > upper() || col < 1 || col > 3) rt::raise(rt::SubscriptOutOfRange);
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
