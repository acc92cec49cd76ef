#pragma once
// A model's point records held by field: per point its label (8 bytes) and
// its flag word (4 bytes), where a whole record takes 24. The date and the
// target height mostly run unchanged over many points in a row (a coordinate
// file's points all carry the moment of their reading and no height): each
// is kept as its runs of equal values while they are few, and per point
// otherwise. The store is made once from the loader's records and then only
// read; an element reads as the record did, through a view whose fields
// carry the record's names.
#include <algorithm>
#include <cstdint>
#include <cstring>
#include <vector>

#include "DirectXHelperRecords.h"
#include "PagedArray.h"
#include "ShortText.h"

namespace kvr {

// One number per element, held as runs of equal values (equal by their bits)
// while there is at most one run for every ElementsPerRun elements, and
// element by element otherwise.
template <class T>
class RunColumn {
public:
    static constexpr size_t ElementsPerRun = 8;

    // Elements 0 to count - 1; element i < given is value(i), the rest 0.
    template <class Value>
    void assign(size_t count, size_t given, Value value) {
        full_.clear();
        starts_.clear();
        values_.clear();
        given = std::min(given, count);
        size_t runs = 0;
        for (size_t i = 0; i < count; ++i)
            if (i == 0 || !same(at(value, given, i), at(value, given, i - 1))) ++runs;
        if (runs * ElementsPerRun > count) {
            full_.resize(count);
            for (size_t i = 0; i < count; ++i) full_[i] = at(value, given, i);
            return;
        }
        starts_.reserve(runs);
        values_.reserve(runs);
        for (size_t i = 0; i < count; ++i)
            if (i == 0 || !same(at(value, given, i), at(value, given, i - 1))) {
                starts_.push_back(i);
                values_.push_back(at(value, given, i));
            }
    }
    // Element i, which must exist.
    T operator[](size_t i) const {
        if (!full_.empty()) return full_[i];
        const auto run = std::upper_bound(starts_.begin(), starts_.end(), i);
        return values_[size_t(run - starts_.begin()) - 1];
    }

private:
    template <class Value>
    static T at(Value& value, size_t given, size_t i) {
        return i < given ? value(i) : T{};
    }
    static bool same(T a, T b) { return std::memcmp(&a, &b, sizeof(T)) == 0; }

    std::vector<T> full_;
    std::vector<size_t> starts_;  // the first element of each run, rising from 0
    std::vector<T> values_;       // the value of each run
};

class PointRecordStore {
public:
    // One point's record as the store holds it: its fields by their names.
    struct Record {
        const ShortText& PtNo;
        double Dat;
        float Target;
        int32_t flag;
    };

    // No elements.
    PointRecordStore() = default;
    // Takes over records 0 to the array's capacity - 1 (the array is left
    // as a fresh one), and holds at least elements 0 to minimumCount - 1 (empty
    // records beyond the array).
    PointRecordStore(PagedArray<DirectXHelper::ModelPointRecord>&& records, int64_t minimumCount);

    // Number of elements, 0 included.
    int64_t capacity() const { return static_cast<int64_t>(names_.size()); }
    // Record n; raises subscript error 9 outside 0 to capacity - 1.
    Record at(int64_t n) const {
        if (n < 0 || n >= capacity()) rt::raise(rt::SubscriptOutOfRange);
        return (*this)[n];
    }
    // Unchecked, for loops whose bounds are already checked.
    Record operator[](int64_t n) const {
        const size_t i = static_cast<size_t>(n);
        return Record{names_[i], dates_[i], targets_[i], flags_[i]};
    }

private:
    std::vector<ShortText> names_;
    std::vector<int32_t> flags_;
    RunColumn<double> dates_;
    RunColumn<float> targets_;
};

}  // namespace kvr
