#include <gtest/gtest.h>

#include "PagedArray.h"

using kvr::PagedArray;
using kvr::PagedArray3;

TEST(PagedArray, ElementsLieAtSlotAndPageAndGrowKeepingData) {
    PagedArray<double> a;
    EXPECT_EQ(a.lastPage(), 0);
    for (int n = 1; n <= 250; ++n) {
        a.ensureElement(n);
        a.at(n) = n * 0.5;
    }
    EXPECT_EQ(a.lastPage(), 2);
    EXPECT_DOUBLE_EQ(a.slot(50, 2), 125.0);  // element 250
    EXPECT_DOUBLE_EQ(a.slot(99, 0), 49.5);
    for (int n = 1; n <= 250; ++n) ASSERT_DOUBLE_EQ(a[n], n * 0.5);
    EXPECT_THROW(a.at(300), kvr::rt::Error);
    try {
        a.at(-1);
    } catch (const kvr::rt::Error& e) {
        EXPECT_EQ(e.number(), 9);
    }
}

TEST(PagedArray, ThreeColumnArrayKeepsColumnsPerPage) {
    PagedArray3<int32_t> t;
    for (int n = 1; n <= 201; ++n) {
        t.ensureElement(n);
        for (int c = 1; c <= 3; ++c) t(n, c) = n * 10 + c;
    }
    EXPECT_EQ(t.lastPage(), 2);
    EXPECT_EQ(t.slot(1, 3, 2), 2013);
    for (int n = 1; n <= 201; ++n)
        for (int c = 1; c <= 3; ++c) ASSERT_EQ(t.at(n, c), n * 10 + c);
    EXPECT_THROW(t.at(5, 4), kvr::rt::Error);
    t.redim(0);
    EXPECT_EQ(t(5, 1), 0);
}
