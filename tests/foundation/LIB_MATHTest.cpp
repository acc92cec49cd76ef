#include <gtest/gtest.h>

#include <cmath>

#include "LIB_MATH.h"
#include "RtDate.h"
#include "TestSupport.h"

using kvr::test::errorNumberOf;

using kvr::rt::Variant;

TEST(LibMath, RealModIsRobustAgainstRounding) {
    const struct {
        double x, d, r;
    } cases[] = {
        {0.3, 0.1, 0}, {-7, 2, -1}, {7, 2, 1}, {7, -2, 1}, {6.28318530717958 * 3, 6.28318530717958, 0},
        {10.5, 3, 1.5}, {0, 5, 0}, {500000.25, 100, 0.25},
    };
    for (const auto& c : cases) EXPECT_NEAR(LIB_MATH::realMod(c.x, c.d), c.r, 1e-9) << c.x << " mod " << c.d;
    EXPECT_EQ(errorNumberOf([] { LIB_MATH::realMod(1, 0); }), 11);
    EXPECT_EQ(errorNumberOf([] { LIB_MATH::realMod(0, 0); }), 6);
}

TEST(LibMath, MaxMinGiveTheSecondOnATie) {
    EXPECT_EQ(LIB_MATH::maxOf(Variant("abc"), Variant("ABC")).text(), "ABC");
    EXPECT_EQ(LIB_MATH::minOf(Variant("abc"), Variant("ABC")).text(), "ABC");
    EXPECT_EQ(LIB_MATH::maxOf(Variant("b"), Variant("A")).text(), "b");
    EXPECT_EQ(LIB_MATH::minOf(Variant(10), Variant(9)).toNumber(), 9);
    EXPECT_EQ(LIB_MATH::maxOf(Variant(10), Variant("1")).text(), "1");  // a number is below a text
    EXPECT_EQ(LIB_MATH::maxOf(std::string("abc"), std::string("ABC")), "ABC");
    EXPECT_EQ(LIB_MATH::maxOf(3, 7), 7);
    EXPECT_EQ(LIB_MATH::minOf(-2.5, 1.0), -2.5);
}

TEST(LibMath, StepAndSwap) {
    Variant v;
    LIB_MATH::incrementVar(v);
    EXPECT_EQ(v.toNumber(), 1);
    Variant t("41");
    LIB_MATH::incrementVar(t);
    EXPECT_TRUE(t.isNumber());
    EXPECT_EQ(t.toNumber(), 42);
    Variant d = Variant::fromDate(kvr::rt::DateSerial(2001, 2, 28));
    LIB_MATH::incrementVar(d);
    EXPECT_TRUE(d.isDate());
    EXPECT_EQ(kvr::rt::dateParts(d.toDate()).month, 3);
    LIB_MATH::decrementVar(d);
    EXPECT_EQ(kvr::rt::dateParts(d.toDate()).day, 28);
    EXPECT_EQ(errorNumberOf([] {
                  Variant x("abc");
                  LIB_MATH::incrementVar(x);
              }),
              13);

    int16_t n = 32766;
    LIB_MATH::incrementVar(n);
    EXPECT_EQ(n, 32767);
    EXPECT_EQ(errorNumberOf([&] { LIB_MATH::incrementVar(n); }), 6);
    EXPECT_EQ(n, 32767);
    double x = 0.5;
    LIB_MATH::decrementVar(x);
    EXPECT_EQ(x, -0.5);

    Variant a("a"), b(2);
    LIB_MATH::swapVars(a, b);
    EXPECT_EQ(a.toNumber(), 2);
    EXPECT_EQ(b.text(), "a");
    int16_t i = 1, j = 2;
    LIB_MATH::swapIntegers(i, j);
    EXPECT_EQ(i, 2);
    EXPECT_EQ(j, 1);
}
