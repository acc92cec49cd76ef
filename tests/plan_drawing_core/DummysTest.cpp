// The level test of a paged level array.
#include <gtest/gtest.h>

#include <limits>

#include "Dummys.h"
#include "RtError.h"

namespace {

TEST(IsLevelKnown, MinusNineNineNineWithinTheToleranceIsNoLevel) {
    const double nan = std::numeric_limits<double>::quiet_NaN();
    struct Case {
        double z;
        bool known;
    } cases[] = {{-999, false},   {-999.00005, false}, {-998.99995, false}, {-999.001, true}, {-998.9, true},
                 {0, true},       {123.456, true},     {nan, false},        {std::numeric_limits<double>::infinity(), false}};
    kvr::PagedArray<double> Z(1);
    for (size_t i = 0; i < std::size(cases); ++i) Z[static_cast<int64_t>(i) + 101] = cases[i].z;
    for (size_t i = 0; i < std::size(cases); ++i)
        EXPECT_EQ(Dummys::isLevelKnown(Z, static_cast<int32_t>(i) + 101), cases[i].known) << cases[i].z;
}

TEST(IsLevelKnown, PointBeyondTheArrayIsSubscriptError) {
    kvr::PagedArray<double> Z(0);
    try {
        Dummys::isLevelKnown(Z, 100);
        FAIL() << "no error";
    } catch (const kvr::rt::Error& e) {
        EXPECT_EQ(e.number(), 9);
    }
}

}  // namespace
