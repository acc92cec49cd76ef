// Scratch arrays on large pages: big rooms start on a 2 MB boundary, and an
// array keeps its elements as it grows across the size where its room moves
// onto large pages and as it is copied and shrunk.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "LargePages.h"

namespace {

using Vector = std::vector<int32_t, kvr::files::LargePageAllocator<int32_t>>;
constexpr size_t Large = size_t{2} << 20;

TEST(LargePageAllocator, ArraysKeepTheirElementsAcrossTheLargePageSize) {
    Vector v;
    std::vector<int32_t> plain;
    for (int32_t i = 0; i < 3'000'000; ++i) {
        v.push_back(i * 7 + 1);
        plain.push_back(i * 7 + 1);
    }
    EXPECT_EQ(reinterpret_cast<uintptr_t>(v.data()) % Large, 0u);
    EXPECT_TRUE(std::equal(v.begin(), v.end(), plain.begin(), plain.end()));
    Vector copy = v;
    v.resize(100);
    v.shrink_to_fit();
    EXPECT_TRUE(std::equal(v.begin(), v.end(), plain.begin(), plain.begin() + 100));
    EXPECT_TRUE(std::equal(copy.begin(), copy.end(), plain.begin(), plain.end()));
    // A room of a whole number of large pages and one just past it.
    for (size_t n : {Large / 4, Large / 4 + 1, 5 * Large / 4 - 1}) {
        Vector w(n);
        w.back() = 42;
        w.front() = 41;
        EXPECT_EQ(reinterpret_cast<uintptr_t>(w.data()) % Large, 0u) << n;
        EXPECT_EQ(w.front() + w.back(), 83);
    }
}

}  // namespace
