// The compact storage of the CAD entity record: interned texts, the point
// lists in one block, and records built in place in their keyed table.
#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "CadPointLists.h"
#include "CadText.h"
#include "KeyedTable.h"
#include "Mod_DWG.h"

namespace {

using kvr::cad::CadPointLists;
using kvr::cad::CadText;

TEST(CadText, EqualTextsAreOneAndReadAsTheirString) {
    const std::string kerb = "KERB";
    const CadText a(kerb), b(std::string("KER") + "B"), c("FENCE"), none;
    EXPECT_EQ(&a.str(), &b.str()) << "one copy of a text";
    EXPECT_TRUE(a == b);
    EXPECT_FALSE(a == c);
    EXPECT_TRUE(a == "KERB");
    EXPECT_TRUE(a == kerb);
    EXPECT_TRUE("KERB" == a);
    EXPECT_TRUE(a != "kerb") << "letter case counts";
    EXPECT_TRUE(none.empty());
    EXPECT_TRUE(none == "");
    EXPECT_EQ(a.size(), 4u);
    EXPECT_EQ(a + "/ST", "KERB/ST");
    const std::string& asString = a;
    EXPECT_EQ(asString, "KERB");
    CadText d = c;
    d = kerb;
    EXPECT_TRUE(d == a);
    d.clear();
    EXPECT_TRUE(d == none);
}

// Three lists of one block behave as three vectors: random writes, sizes,
// growth and copies against plain vectors.
TEST(CadPointLists, BehaveAsThreeVectors) {
    std::mt19937 rng(93);
    for (int trial = 0; trial < 200; ++trial) {
        CadPointLists lists;
        std::vector<double> plain[3] = {{0.0}, {0.0}, {0.0}};  // a fresh list is slot 0
        for (int step = 0; step < 40; ++step) {
            switch (rng() % 4) {
            case 0: {
                const int k = int(rng() % 3);
                std::vector<double> v(rng() % 30);
                for (double& x : v) x = double(rng() % 1000) / 7;
                lists.set(k, v);
                plain[k] = v;
                break;
            }
            case 1: {
                const size_t n = rng() % 40;
                lists.assignAll(n);
                for (auto& p : plain) p.assign(n, 0.0);
                break;
            }
            case 2: {
                const size_t n = rng() % 50;
                lists.resizeAll(n);
                for (auto& p : plain) p.resize(n);
                break;
            }
            default: {
                const int k = int(rng() % 3);
                if (plain[k].empty()) break;
                const size_t i = rng() % plain[k].size();
                lists.edit(k)[i] = plain[k][i] = double(rng() % 100);
                break;
            }
            }
            const CadPointLists copy = lists;
            CadPointLists assigned;
            assigned = copy;
            for (int k = 0; k < 3; ++k) {
                ASSERT_EQ(lists.list(k), plain[k]);
                ASSERT_EQ(copy.list(k), plain[k]);
                ASSERT_EQ(assigned.list(k), plain[k]);
            }
        }
    }
}

TEST(CadPointLists, ARecordsPointsGrowAndKeepTheirSlots) {
    Mod_DWG r;
    r.sizePointLists(2);
    EXPECT_EQ(r.All_X_Data().size(), 13u);
    for (int i = 1; i <= 30; ++i) r.appendPoint(i, 2.0 * i, 3.0 * i);
    EXPECT_EQ(r.NoPoints, 30);
    // 13 slots, then grown to 10 past the point that found no slot: 23, 33.
    EXPECT_EQ(r.All_X_Data().size(), 33u);
    for (int i = 1; i <= 30; ++i) {
        EXPECT_EQ(r.X_Data(i), i);
        EXPECT_EQ(r.Y_Data(i), 2.0 * i);
        EXPECT_EQ(r.All_Z_Data()[size_t(i)], 3.0 * i);
    }
    EXPECT_EQ(r.X_Data(32), 0);
    EXPECT_THROW((void)r.X_Data(33), std::out_of_range);
    const std::vector<double> xs = r.All_X_Data();
    EXPECT_EQ(xs.size(), 33u);
}

// The slots past a record's last point read 0 without being held, through
// every way the lists are read; an iterator stays valid after the view it
// came from is gone; a copy reads the same.
TEST(CadPointLists, SlotsPastTheLastPointReadZeroEveryWay) {
    Mod_DWG r;
    r.sizePointLists(3);
    r.appendPoint(5, 6, 7);
    r.appendPoint(8, 9, 10);
    const std::vector<double> want = {0, 5, 8, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0};
    ASSERT_EQ(r.All_X_Data().size(), want.size());
    const auto first = r.All_X_Data().begin();  // its view is gone at the semicolon
    std::vector<double> read(first, first + std::ptrdiff_t(want.size()));
    EXPECT_EQ(read, want);
    EXPECT_EQ(first[2], 8);
    EXPECT_EQ(std::vector<double>(r.All_X_Data()), want);
    EXPECT_TRUE(r.All_X_Data() == want);
    for (size_t i = 0; i < want.size(); ++i) EXPECT_EQ(r.X_Data(int32_t(i)), want[i]) << i;
    const Mod_DWG copy = r;
    EXPECT_EQ(std::vector<double>(copy.All_Y_Data()), (std::vector<double>{0, 6, 9, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}));
    EXPECT_EQ(copy.Z_Data(13), 0);
    EXPECT_THROW((void)copy.Z_Data(14), std::out_of_range);
}

// A record built in place at the end of its table is kept under a new key,
// dropped under a held one (the first record stays), or taken away; the
// table then looks its keys up as one filled with addFirst.
TEST(KeyedTablePending, KeepsNewKeysOnlyAsAddFirstWould) {
    std::mt19937 rng(7);
    Lib_CADLayers::KeyedTable<int> built, plain;
    for (int i = 0; i < 5000; ++i) {
        const std::string key = std::to_string(rng() % 3000);
        const int value = int(rng());
        if (rng() % 5 == 0) {
            built.startLast() = value;
            built.dropLast();
            continue;
        }
        built.startLast() = value;
        EXPECT_EQ(built.keepLast(key), plain.addFirst(key, value));
    }
    EXPECT_TRUE(built == plain);
    for (int i = 0; i < 3000; ++i) {
        const std::string key = std::to_string(i);
        const int* a = built.find(key);
        const int* b = plain.find(key);
        ASSERT_EQ(a == nullptr, b == nullptr) << key;
        if (a) EXPECT_EQ(*a, *b) << key;
    }
}

}  // namespace
