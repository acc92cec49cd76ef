#include "LIB_ARAY.h"

#include <QString>
#include <algorithm>
#include <functional>
#include <vector>

namespace LIB_ARAY {

namespace {

// One run being merged: its values read through `value`, walked from `pos`
// one step at a time towards `end` (inclusive).
struct Run {
    std::function<double(int32_t)> value;
    int32_t pos = 0, end = 0, step = 1;
    bool used() const { return step > 0 ? pos > end : pos < end; }
    double head() const { return value(pos); }
};

// Turns the range round when given backwards, cuts it to [lo, hi] and sets
// the walking direction. An empty range is used up from the start.
Run makeRun(std::function<double(int32_t)> value, int32_t first, int32_t last, int32_t lo, int32_t hi,
            bool ascending) {
    if (last < first) std::swap(first, last);
    first = std::max(first, lo);
    last = std::min(last, hi);
    Run r;
    r.value = std::move(value);
    if (last < first) {  // nothing of the range lies in the array
        r.pos = 1;
        r.end = 0;
        return r;
    }
    const bool runAscending = r.value(last) > r.value(first);
    if (runAscending == ascending) {
        r.pos = first, r.end = last, r.step = 1;
    } else {
        r.pos = last, r.end = first, r.step = -1;
    }
    return r;
}

int32_t length(const Run& r) { return r.used() ? 0 : (r.end - r.pos) * r.step + 1; }

void merge(std::vector<Run>& runs, bool ascending, bool unique, kvr::BoundedArray<double>& result, int32_t& count) {
    int32_t total = 0;
    for (const Run& r : runs) total += length(r);
    if (total < 1) return;
    result.redim(1, total);
    auto comesFirst = [&](double a, double b) { return ascending ? a < b : a > b; };
    for (;;) {
        Run* best = nullptr;
        for (Run& r : runs) {
            if (r.used()) continue;
            if (!best || comesFirst(r.head(), best->head())) best = &r;
        }
        if (!best) break;
        const double v = best->head();
        best->pos += best->step;
        if (unique && count > 0 && v == result.at(count)) continue;
        ++count;
        result.at(count) = v;
    }
}

}  // namespace

void MergeSortedArrays(const kvr::BoundedArray2<double>& A, int32_t aFirst, int32_t aLast, int32_t aKeyRow,
                       const kvr::BoundedArray2<double>& B, int32_t bFirst, int32_t bLast, int32_t bKeyRow,
                       int16_t twoOnly, const kvr::BoundedArray2<double>& C, int32_t cFirst, int32_t cLast,
                       int32_t cKeyRow, int16_t ascending, int16_t unique, kvr::BoundedArray<double>& result,
                       int32_t& count) {
    count = 0;
    auto rowOk = [](const kvr::BoundedArray2<double>& m, int32_t row) {
        return row >= m.lower1() && row <= m.upper1();
    };
    if (!rowOk(A, aKeyRow) || !rowOk(B, bKeyRow) || (!twoOnly && !rowOk(C, cKeyRow))) return;
    auto run = [&](const kvr::BoundedArray2<double>& m, int32_t first, int32_t last, int32_t row) {
        return makeRun([&m, row](int32_t col) { return m.at(row, col); }, first, last, m.lower2(), m.upper2(),
                       ascending != 0);
    };
    std::vector<Run> runs{run(A, aFirst, aLast, aKeyRow), run(B, bFirst, bLast, bKeyRow)};
    if (!twoOnly) runs.push_back(run(C, cFirst, cLast, cKeyRow));
    merge(runs, ascending != 0, unique != 0, result, count);
}

void MergeTwoSortedArrays(const kvr::BoundedArray<double>& A, int32_t aFirst, int32_t aLast,
                          const kvr::BoundedArray<double>& B, int32_t bFirst, int32_t bLast, int16_t ascending,
                          int16_t unique, kvr::BoundedArray<double>& result, int32_t& count) {
    count = 0;
    auto run = [&](const kvr::BoundedArray<double>& v, int32_t first, int32_t last) {
        return makeRun([&v](int32_t i) { return v.at(i); }, first, last, v.lower(), v.upper(), ascending != 0);
    };
    std::vector<Run> runs{run(A, aFirst, aLast), run(B, bFirst, bLast)};
    merge(runs, ascending != 0, unique != 0, result, count);
}

int32_t FindString(const std::string& text, const kvr::BoundedArray<std::string>& array, int32_t last,
                   int32_t first) {
    const QString wanted = QString::fromUtf8(text);
    for (int32_t i = first; i <= last; ++i)
        if (QString::fromUtf8(array.at(i)).compare(wanted, Qt::CaseInsensitive) == 0) return i;
    return -1;
}

}  // namespace LIB_ARAY
