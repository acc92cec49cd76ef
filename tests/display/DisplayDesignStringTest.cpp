// The design string a display keeps for its drive-through: copied out of a
// slot of the string table, replaced whole by the next string, and copied
// back into slot 0 after a section calculation has reused that slot.
#include <gtest/gtest.h>

#include "DisplayDesignString.h"
#include "RtError.h"
#include "StringTable.h"

using DesignStrings::DesignStringTable;

namespace {

// Fills slot `slot` of the table with `n` elements whose values tell column,
// element and a seed apart.
void fill(DesignStringTable& t, int slot, int32_t n, double seed, const std::string& name) {
    t.horizontal.growTo(std::max(n, t.horizontal.upper()));
    auto& h = t.horizontal;
    for (int32_t i = 1; i <= n; ++i) {
        int c = 0;
        for (auto* col : {&h.chainStart, &h.chainOrigin, &h.eOrigin, &h.nOrigin, &h.Borigin, &h.sRad, &h.sRL})
            (*col)(slot, i) = seed + 100 * ++c + i;
    }
    t.horizontalElementCount[size_t(slot)] = n;
    t.stringName[size_t(slot)] = name;
}

double value(const DesignStringTable& t, int slot, int column, int32_t i) {
    const auto& h = t.horizontal;
    const DesignStrings::RowArray<double>* cols[] = {&h.chainStart, &h.chainOrigin, &h.eOrigin, &h.nOrigin,
                                                     &h.Borigin,    &h.sRad,        &h.sRL};
    return (*cols[column])(slot, i);
}

}  // namespace

TEST(DisplayDesignString, KeepsItsOwnCopyAndPutsItBackIntoSlotZero) {
    DesignStringTable t;
    fill(t, 3, 12, 0.5, "A1");
    DisplayDesignString d;
    d.setStringNumber(3);
    d.setupString(t.horizontal, t.stringName[3], t.horizontalElementCount[3], 3);
    EXPECT_EQ(d.StringNumber(), 3);
    EXPECT_EQ(d.NumberOfStringElements(), 12);
    EXPECT_EQ(d.stringName(), "A1");

    // A section calculation reuses slots 3 and 0; the display's copy stays.
    fill(t, 3, 4, 9000, "SECTION");
    fill(t, 0, 20, 7000, "OTHER");
    d.GetString(t.horizontal, t.stringName[0], t.horizontalElementCount[0], 0);
    EXPECT_EQ(t.stringName[0], "A1");
    EXPECT_EQ(t.horizontalElementCount[0], 12);
    for (int c = 0; c < 7; ++c)
        for (int32_t i = 1; i <= 12; ++i) ASSERT_DOUBLE_EQ(value(t, 0, c, i), 0.5 + 100 * (c + 1) + i) << c << " " << i;
}

TEST(DisplayDesignString, AShorterStringReplacesTheWholeCopy) {
    DesignStringTable t;
    fill(t, 1, 30, 0, "LONG");
    fill(t, 2, 3, 5000, "SHORT");
    DisplayDesignString d;
    d.setupString(t.horizontal, "LONG", 30, 1);
    d.setupString(t.horizontal, "SHORT", 3, 2);
    EXPECT_EQ(d.NumberOfStringElements(), 3);
    EXPECT_THROW((void)d.element(0, 4), std::out_of_range) << "no element of the longer string is left";
    EXPECT_DOUBLE_EQ(d.element(6, 3), 5000 + 700 + 3);

    // An empty string: element 0 only, nothing copied either way.
    DesignStringTable empty;
    d.setupString(empty.horizontal, "NONE", 0, 0);
    EXPECT_EQ(d.NumberOfStringElements(), 0);
    std::string name;
    int32_t count = 99;
    fill(t, 4, 2, 1, "KEEP");
    d.GetString(t.horizontal, name, count, 4);
    EXPECT_EQ(count, 0);
    EXPECT_EQ(name, "NONE");
    EXPECT_DOUBLE_EQ(value(t, 4, 0, 1), 1 + 100 + 1);
}

TEST(DisplayDesignString, CopiesIntoColumnsTooShortForItAndRefusesBadSlots) {
    DesignStringTable t;
    fill(t, 0, 40, 0, "S");
    DisplayDesignString d;
    d.setupString(t.horizontal, "S", 40, 0);
    DesignStringTable fresh;  // columns of the starting size only
    ASSERT_LT(fresh.horizontal.upper(), 40);
    int32_t count = 0;
    std::string name;
    d.GetString(fresh.horizontal, name, count, 0);
    EXPECT_DOUBLE_EQ(value(fresh, 0, 0, 40), 100 + 40);
    for (int bad : {-1, 5}) {
        try {
            d.setupString(t.horizontal, "S", 1, bad);
            ADD_FAILURE() << bad;
        } catch (const kvr::rt::Error& e) {
            EXPECT_EQ(e.number(), 9);
        }
    }
}
