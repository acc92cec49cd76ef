#include <gtest/gtest.h>

#include "TestSupport.h"
#include "TriangleModelArrays.h"

using kvr::test::errorNumberOf;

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
    EXPECT_EQ(errorNumberOf([&] { m.X.at(200); }), 9);
    m.EdTri.redim(kvr::pageOf(150));
    m.EdTri(150, 3) = 7;
    EXPECT_EQ(m.EdTri.slot(50, 3, 1), 7);
    EXPECT_EQ(errorNumberOf([&] { m.EdTri.at(1, 0); }), 9);
}
