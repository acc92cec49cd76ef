#include <gtest/gtest.h>

#include <vector>

#include "LIB_ARAY.h"

namespace {

// A two-dimensional array whose key row 2 holds the values in columns 1..n
// (row 1 holds rubbish).
kvr::BoundedArray2<double> keyRow(const std::vector<double>& values) {
    kvr::BoundedArray2<double> a(1, 2, 1, static_cast<int32_t>(values.size()));
    for (size_t i = 0; i < values.size(); ++i) {
        a.at(1, static_cast<int32_t>(i + 1)) = -1234;
        a.at(2, static_cast<int32_t>(i + 1)) = values[i];
    }
    return a;
}

std::vector<double> filled(const kvr::BoundedArray<double>& r, int32_t count) {
    std::vector<double> v;
    for (int32_t i = 1; i <= count; ++i) v.push_back(r.at(i));
    return v;
}

}  // namespace

TEST(LibAray, MergeSortedArraysTable) {
    struct Row {
        const char* what;
        std::vector<double> a;
        int32_t aFirst, aLast;
        std::vector<double> b;
        int32_t bFirst, bLast;
        bool twoOnly;
        std::vector<double> c;
        int32_t cFirst, cLast;
        bool ascending, unique;
        std::vector<double> expected;
        int32_t length;  // the result's upper bound
    };
    const Row rows[] = {
        {"ascending with descending", {1, 3, 5}, 1, 3, {6, 4, 2}, 1, 3, true, {}, 1, 0, true, false, {1, 2, 3, 4, 5, 6}, 6},
        {"descending result", {1, 3, 5}, 1, 3, {6, 4, 2}, 1, 3, true, {}, 1, 0, false, false, {6, 5, 4, 3, 2, 1}, 6},
        {"repeats dropped", {1, 2, 2}, 1, 3, {2, 3}, 1, 2, true, {}, 1, 0, true, true, {1, 2, 3}, 5},
        {"repeats kept", {1, 2, 2}, 1, 3, {2, 3}, 1, 2, true, {}, 1, 0, true, false, {1, 2, 2, 2, 3}, 5},
        {"a range given backwards", {9, 1, 2, 3, 4, 9}, 5, 2, {0}, 1, 1, true, {}, 1, 0, true, false, {0, 1, 2, 3, 4}, 5},
        {"a range past the last column is cut", {1, 2}, 1, 9, {3}, 1, 1, true, {}, 1, 0, true, false, {1, 2, 3}, 3},
        {"a range wholly outside the columns is empty", {1, 2}, 5, 9, {3}, 1, 1, true, {}, 1, 0, true, false, {3}, 1},
        {"three runs", {1, 4}, 1, 2, {6, 2}, 1, 2, false, {3, 5, 7}, 1, 3, true, true, {1, 2, 3, 4, 5, 6, 7}, 7},
        {"a run of equal values counts as descending", {2, 2}, 1, 2, {1, 3}, 1, 2, true, {}, 1, 0, true, false,
         {1, 2, 2, 3}, 4},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.what);
        const auto A = keyRow(r.a), B = keyRow(r.b), C = keyRow(r.c);
        kvr::BoundedArray<double> result;
        int32_t count = -1;
        LIB_ARAY::MergeSortedArrays(A, r.aFirst, r.aLast, 2, B, r.bFirst, r.bLast, 2, r.twoOnly ? -1 : 0, C, r.cFirst,
                                    r.cLast, 2, r.ascending ? -1 : 0, r.unique ? -1 : 0, result, count);
        EXPECT_EQ(filled(result, count), r.expected);
        EXPECT_EQ(result.lower(), 1);
        EXPECT_EQ(result.upper(), r.length);
        for (int32_t i = count + 1; i <= result.upper(); ++i) EXPECT_EQ(result.at(i), 0);
    }
    // A key row outside the rows: count 0, result untouched.
    const auto A = keyRow({1, 2}), B = keyRow({3});
    kvr::BoundedArray<double> result(1, 1);
    result.at(1) = 42;
    int32_t count = -1;
    LIB_ARAY::MergeSortedArrays(A, 1, 2, 3, B, 1, 1, 2, -1, A, 1, 1, 2, -1, 0, result, count);
    EXPECT_EQ(count, 0);
    EXPECT_EQ(result.at(1), 42);
    // With two-only, C's key row is never looked at.
    LIB_ARAY::MergeSortedArrays(A, 1, 2, 2, B, 1, 1, 2, -1, A, 1, 1, 99, -1, 0, result, count);
    EXPECT_EQ(count, 3);
}

TEST(LibAray, MergeTwoSortedArraysAndFindStringTable) {
    const kvr::BoundedArray<double> A(0, {5, 3, 1}), B(1, {2, 4, 6, 8});
    kvr::BoundedArray<double> result;
    int32_t count = 0;
    LIB_ARAY::MergeTwoSortedArrays(A, 0, 2, B, 1, 3, -1, 0, result, count);
    EXPECT_EQ(filled(result, count), (std::vector<double>{1, 2, 3, 4, 5, 6}));
    LIB_ARAY::MergeTwoSortedArrays(A, 2, 0, B, 1, 9, 0, 0, result, count);
    EXPECT_EQ(filled(result, count), (std::vector<double>{8, 6, 5, 4, 3, 2, 1}));

    const kvr::BoundedArray<std::string> names(1, {"abc", "ABC", "Straße", "x"});
    struct Row {
        std::string text;
        int32_t last, first, index;
    };
    const Row rows[] = {{"ABC", 4, 1, 1}, {"abc", 4, 2, 2}, {"STRASSE", 4, 1, -1}, {"STRAßE", 4, 1, 3},
                        {"x", 3, 1, -1},  {"abc", 1, 2, -1} /*first after last*/};
    for (const Row& r : rows) EXPECT_EQ(LIB_ARAY::FindString(r.text, names, r.last, r.first), r.index) << r.text;
}
