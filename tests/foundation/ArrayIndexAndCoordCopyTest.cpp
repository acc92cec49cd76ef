#include <gtest/gtest.h>

#include "RtError.h"
#include "arrayidx.h"
#include "coordconv.h"

TEST(ArrayIdx, SlotAndPageTable) {
    struct Row {
        int32_t n, pageSize, slot, page;
    };
    const Row rows[] = {{0, 100, 0, 0},      {99, 100, 99, 0},        {100, 100, 0, 1},   {101, 100, 1, 1},
                        {3276799, 100, 99, 32767}, {3276800, 100, 0, 32768} /*beyond 16 bits*/,
                        {2000000, 100, 0, 20000},  {1999, 1000, 999, 1}};
    for (const Row& r : rows) {
        int32_t slot = -1, page = -1;
        arrayidx::CONVERTLONGARRAYINDEX(r.n, r.pageSize, slot, page);
        EXPECT_EQ(slot, r.slot) << r.n;
        EXPECT_EQ(page, r.page) << r.n;
    }
    int32_t slot, page;
    EXPECT_THROW(arrayidx::CONVERTLONGARRAYINDEX(5, 0, slot, page), kvr::rt::Error);
}

TEST(CoordConv, CopiesPagedCoordinatesIntoFlatOnesUpToTheCount) {
    for (int32_t count : {0, 99, 100, 101}) {
        SCOPED_TRACE(count);
        kvr::PagedArray<double> X(kvr::pageOf(count)), Y(kvr::pageOf(count)), Z(kvr::pageOf(count));
        for (int32_t n = 1; n <= count; ++n) {
            X[n] = 500000 + n * 0.001;
            Y[n] = 6000000 - n * 0.001;
            Z[n] = n == 50 ? -999 : 100 + n;
        }
        kvr::FlatArray<double> fx(count), fy(count), fz(count);
        coordconv::CONVERTCOORDSTO32BIT(X, Y, Z, fx, fy, fz, count);
        for (int32_t n = 0; n <= count; ++n) {
            ASSERT_EQ(fx[n], X[n]);
            ASSERT_EQ(fy[n], Y[n]);
            ASSERT_EQ(fz[n], Z[n]);
        }
        // Flat arrays sized one short fail before anything is copied.
        kvr::FlatArray<double> sx(count - 1), sy(count), sz(count);
        EXPECT_THROW(coordconv::CONVERTCOORDSTO32BIT(X, Y, Z, sx, sy, sz, count), kvr::rt::Error);
        EXPECT_EQ(sy[count], 0.0);
    }
}
