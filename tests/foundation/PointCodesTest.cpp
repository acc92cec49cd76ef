#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "PagedArray.h"
#include "PointCodes.h"
#include "RtError.h"

using kvr::PagedArray;
using kvr::PointCodes;
using kvr::PointCodesView;

namespace {

// Every element of the store, and of a view of either form, against the array.
void expectSameTexts(const PagedArray<std::string>& plain, const PointCodes& codes, int64_t count) {
    ASSERT_EQ(codes.capacity(), count);
    const PointCodesView ofPlain(plain), ofCodes(codes);
    EXPECT_EQ(ofPlain.capacity(), plain.capacity());
    EXPECT_EQ(ofCodes.capacity(), count);
    for (int64_t n = 0; n < count; ++n) {
        const std::string& want = n < plain.capacity() ? plain[n] : std::string();
        ASSERT_EQ(codes.at(n), want) << n;
        ASSERT_EQ(codes[n], want) << n;
        ASSERT_EQ(ofCodes.at(n), want) << n;
        if (n < plain.capacity()) ASSERT_EQ(ofPlain[n], want) << n;
    }
}

}  // namespace

TEST(PointCodes, AnswersEveryElementAsTheArrayAndHoldsEachRepeatedTextOnce) {
    // Runs of survey codes, texts that differ only past their first bytes,
    // NULs, bytes that are not ASCII, long texts, and points left empty.
    const std::vector<std::string> pool{"TP", "EP", "KB", "TP1", "TP ", std::string("TP\0", 3), "\xC3\xA9T",
                                        std::string(40, 'L'), std::string(40, 'L') + "x", ""};
    std::mt19937 random(7);
    PagedArray<std::string> plain(kvr::pageOf(1234));
    for (int64_t n = 1; n <= 1234; ++n) {
        if (random() % 3 == 0) continue;  // the text of the point before, or empty
        plain[n] = pool[random() % pool.size()];
    }
    for (int64_t n = 1; n <= 1234; ++n)
        if (plain[n].empty() && n % 5 != 0) plain[n] = plain[n - 1];
    plain[0] = "ZERO";

    for (const int64_t minimum : {int64_t(0), int64_t(1300), int64_t(1301)}) {
        SCOPED_TRACE(minimum);
        const PointCodes codes(plain, minimum);
        expectSameTexts(plain, codes, std::max(plain.capacity(), minimum));
        EXPECT_EQ(codes.textCount(), pool.size() + 1);  // the pool and "ZERO"; "" is one of the pool
    }

    const PointCodes codes(plain);
    EXPECT_THROW(codes.at(plain.capacity()), kvr::rt::Error);
    EXPECT_THROW(codes.at(-1), kvr::rt::Error);
    const PointCodes none;
    EXPECT_EQ(none.capacity(), 0);
    EXPECT_THROW(none.at(0), kvr::rt::Error);
}

TEST(PointCodes, PastTheSharedLimitKeepsEveryTextAndNoMoreThanOnePerPoint) {
    // More distinct texts than the lookup shares, each given twice apart and
    // twice in a row: every element still reads back, texts already shared
    // stay shared, and later ones cost at most a text per change.
    const int64_t distinct = int64_t(PointCodes::SharedLimit) + 500;
    const int64_t count = 4 * distinct;
    PagedArray<std::string> plain(kvr::pageOf(count));
    for (int64_t i = 0; i < distinct; ++i) {
        const std::string text = "C" + std::to_string(i);
        plain[1 + 2 * i] = plain[2 + 2 * i] = text;  // a run of two
        plain[1 + 2 * distinct + i] = text;          // and once again later
    }
    const PointCodes codes(plain);
    expectSameTexts(plain, codes, plain.capacity());
    // Shared: the empty text and SharedLimit - 1 others; each of the rest
    // once in its run and once again later.
    EXPECT_EQ(codes.textCount(), size_t(PointCodes::SharedLimit) + 2 * (distinct - (PointCodes::SharedLimit - 1)));
}
