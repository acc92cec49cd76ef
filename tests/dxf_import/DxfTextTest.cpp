#include "DxfText.h"

#include <gtest/gtest.h>

#include <vector>

#include "DXFEntityRecord.h"

using kvr::dxf::DxfText;

// Copies share one string; each holder keeps it alive on its own, and a
// moved-from or emptied holder reads as an empty string.
TEST(DxfText, CopiesShareAndOutliveTheirSource) {
    std::vector<DxfText> held;
    {
        DxfText name(std::string("CONTINUOUS"));
        for (int i = 0; i < 3; ++i) held.push_back(name);
        EXPECT_EQ(&held[0].str(), &held[2].str()) << "one string between the copies";
        DxfText moved(std::move(name));
        EXPECT_TRUE(name.empty());
        EXPECT_EQ(name, "");
        held[1] = moved;
        held[1] = held[1];
    }
    for (const DxfText& t : held) EXPECT_EQ(t, "CONTINUOUS");
    held[0] = DxfText("DASHED");
    EXPECT_EQ(held[0], "DASHED");
    EXPECT_EQ(held[2], std::string("CONTINUOUS"));
    EXPECT_FALSE(held[0] == held[2]);
    EXPECT_TRUE(DxfText() == DxfText(""));
    EXPECT_EQ(DxfText().c_str(), std::string());
}

// Entries taken from a list with room reserved keep their strings when the
// list grows past the room and moves.
TEST(DxfText, EntriesKeepTheirStringsWhenTheListMoves) {
    kvr::dxf::DXFEntityLists lists;
    lists.reserveFor(40);
    for (int i = 0; i < 100; ++i) {
        auto& e = lists.add();
        e.setText("T" + std::to_string(i));
        e.setFont("Arial");
    }
    ASSERT_EQ(lists.No_Entities, 100);
    ASSERT_EQ(lists.EntityList.size(), 101u);
    EXPECT_TRUE(lists.EntityList[0].Text().empty()) << "entry 0 is never used";
    for (int i = 1; i <= 100; ++i) EXPECT_EQ(lists.EntityList[size_t(i)].Text(), "T" + std::to_string(i - 1)) << i;
    EXPECT_EQ(lists.EntityList[100].Font(), "Arial");
}

// Entries share their strings and rarer numbers until one of them changes
// its own: the others keep what they held.
TEST(DxfText, ACopiedEntryChangesAloneAndASharedOneStaysAsTheOtherHeldIt) {
    kvr::dxf::DXFEntityRecord a;
    a.setLineType("DASHED");
    a.setText("Door");
    a.setHeightOrScaleX(2.5f);
    kvr::dxf::DXFEntityRecord b = a;
    b.setText("Window");
    b.setScaleY(3);
    EXPECT_EQ(a.Text(), "Door");
    EXPECT_EQ(a.ScaleY(), 0.0f);
    EXPECT_EQ(b.Text(), "Window");
    EXPECT_EQ(b.LineType(), "DASHED");
    EXPECT_EQ(b.HeightOrScaleX(), 2.5f);
    kvr::dxf::DXFEntityRecord c;
    c.X = 4;
    c.shareDetailsOf(b);
    a = std::move(b);
    a.setFont("Arial");
    EXPECT_EQ(c.Text(), "Window");
    EXPECT_TRUE(c.Font().empty());
    EXPECT_EQ(a.Font(), "Arial");
    EXPECT_EQ(c.X, 4.0f);
    EXPECT_TRUE(kvr::dxf::DXFEntityRecord().LineType().empty());
}
