#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "PagedArray.h"
#include "ShortText.h"

using kvr::ShortText;

TEST(ShortText, HoldsEveryLengthAndSurvivesCopiesMovesAndGrowth) {
    // Either side of the seven characters held in place, and bytes that are not ASCII.
    const std::vector<std::string> texts{"", "1", "1234567", "12345678", std::string("a\0b", 3), "\xC3\xA9t\xC3\xA9",
                                         std::string(300, 'x')};
    for (const std::string& t : texts) {
        SCOPED_TRACE(t.size());
        ShortText s(t);
        EXPECT_EQ(s.view(), t);
        EXPECT_EQ(s.size(), t.size());
        EXPECT_EQ(s.empty(), t.empty());
        EXPECT_EQ(std::string(s), t);

        ShortText copy(s);
        ShortText assigned;
        assigned = copy;
        ShortText moved(std::move(copy));
        EXPECT_TRUE(copy.empty());
        EXPECT_EQ(assigned, s);
        EXPECT_EQ(moved, t);

        assigned = assigned;                    // itself
        assigned = assigned.view().substr(1 < t.size() ? 1 : 0);  // a part of itself
        EXPECT_EQ(assigned, t.substr(1 < t.size() ? 1 : 0));
        moved.clear();
        EXPECT_EQ(moved, "");
    }

    // A paged array of them keeps every text when it grows and when it is copied.
    kvr::PagedArray<ShortText> a(0);
    for (int i = 1; i <= 450; ++i) {
        a.ensureElement(i);
        a[i] = (i % 2 ? "P" : "A LONGER LABEL ") + std::to_string(i);
    }
    const kvr::PagedArray<ShortText> b = a;
    for (int i = 1; i <= 450; ++i) ASSERT_EQ(b[i], (i % 2 ? "P" : "A LONGER LABEL ") + std::to_string(i)) << i;
    EXPECT_TRUE(b[0].empty());
}
