#include <gtest/gtest.h>

#include <functional>

#include "FlatArray.h"
#include "TriangleModelArrays.h"

namespace {

int errorOf(const std::function<void()>& f) {
    try {
        f();
    } catch (const kvr::rt::Error& e) {
        return e.number();
    }
    return 0;
}

}  // namespace

TEST(ModelArrays, AFreshBundleHoldsOneEmptyPageAndIsSizedByTheCountsPage) {
    kvr::TriangleModelArrays m;
    EXPECT_EQ(m.X.lastPage(), 0);
    EXPECT_EQ(m.Labels.lastPage(), 0);
    EXPECT_EQ(m.EdTri.lastPage(), 0);
    EXPECT_EQ(m.EdCon.lastPage(), 0);
    EXPECT_EQ(m.NumPts, 0);
    EXPECT_EQ(m.NumTri, 0);
    // 99 points need page 0 only, 100 need page 1.
    m.X.redim(kvr::pageOf(99));
    EXPECT_EQ(m.X.lastPage(), 0);
    m.X.redim(kvr::pageOf(100));
    EXPECT_EQ(m.X.lastPage(), 1);
    m.X[100] = 500000.0;
    EXPECT_EQ(m.X.slot(0, 1), 500000.0);
    EXPECT_EQ(errorOf([&] { m.X.at(200); }), 9);
    m.EdTri.redim(kvr::pageOf(150));
    m.EdTri(150, 3) = 7;
    EXPECT_EQ(m.EdTri.slot(50, 3, 1), 7);
    EXPECT_EQ(errorOf([&] { m.EdTri.at(1, 0); }), 9);
}

TEST(ModelArrays, FlatLayoutCountsFromZeroWithTheColumnFirst) {
    kvr::FlatArray<double> z;
    EXPECT_EQ(z.upperBound(), 0);
    z.redim(5);
    for (int n = 1; n <= 5; ++n) z[n] = n;
    z.redimPreserve(500);
    EXPECT_EQ(z.at(5), 5.0);
    EXPECT_EQ(z.at(500), 0.0);
    EXPECT_EQ(errorOf([&] { z.at(501); }), 9);

    kvr::FlatArray3<int32_t> t(2);
    t(1, 1) = 11, t(1, 2) = 12, t(1, 3) = 13, t(2, 1) = 21;
    // (column 1 to 3, element 0 to N): the three columns of an element lie together.
    EXPECT_EQ(&t(1, 2) - &t(1, 1), 1);
    EXPECT_EQ(&t(2, 1) - &t(1, 3), 1);
    t.redimPreserve(10);
    EXPECT_EQ(t.at(2, 1), 21);
    EXPECT_EQ(errorOf([&] { t.at(11, 1); }), 9);
    EXPECT_EQ(errorOf([&] { t.at(1, 4); }), 9);
}
