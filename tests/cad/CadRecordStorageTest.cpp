// The compact storage of the CAD entity record: interned texts, the point
// lists in one block, and records built in place in their keyed table.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstring>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include "CadPointLists.h"
#include "CadText.h"
#include "KeyedTable.h"
#include "Mod_DWG.h"
#include "PoisonCheck.h"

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

// Lists cut from an arena behave as lists of their own: records placed in
// it, in a table that grows and closes up, and outside it, are written,
// grown, fitted, copied, moved and swapped at random; every record reads as
// its plain vectors throughout, also after the arena's first holder let go
// and after the table went (the records moved out of it keep their points).
TEST(CadPointArena, ListsReadAsPlainVectorsThroughCopiesMovesAndGrowth) {
    using kvr::cad::CadPointArenaRef;
    using Plain = std::array<std::vector<double>, 3>;
    const Plain fresh = {std::vector<double>{0.0}, {0.0}, {0.0}};
    std::mt19937 rng(931);
    for (int trial = 0; trial < 60; ++trial) {
        std::optional<CadPointArenaRef> arena(std::in_place);
        std::vector<CadPointLists> table, outside(6);
        std::vector<Plain> tablePlain, outsidePlain(6, fresh);
        auto check = [&](const char* when) {
            for (size_t i = 0; i < table.size(); ++i)
                for (int k = 0; k < 3; ++k) ASSERT_EQ(table[i].list(k), tablePlain[i][k]) << when << " table " << i;
            for (size_t i = 0; i < outside.size(); ++i)
                for (int k = 0; k < 3; ++k) ASSERT_EQ(outside[i].list(k), outsidePlain[i][k]) << when << " outside " << i;
        };
        auto write = [&](CadPointLists& lists, Plain& plain) {
            const int k = int(rng() % 3);
            switch (rng() % 5) {
            case 0: {
                std::vector<double> v(rng() % 40);
                for (double& x : v) x = double(rng() % 1000) / 7;
                lists.set(k, v);
                plain[k] = v;
                break;
            }
            case 1: {
                const size_t n = rng() % 30, room = rng() % 8;
                lists.assignAll(n, room);
                for (auto& p : plain) p.assign(n, 0.0);
                break;
            }
            case 2: {
                const size_t n = rng() % 60;
                lists.resizeAll(n);
                for (auto& p : plain) p.resize(n);
                break;
            }
            case 3: {  // appending, as converters add points
                const size_t i = plain[k].empty() ? 0 : rng() % plain[k].size();
                const double v = double(rng() % 100);
                lists.put(k, i, v);
                if (i < plain[k].size()) plain[k][i] = v;
                break;
            }
            default:
                if (plain[k].empty()) break;
                const size_t i = rng() % plain[k].size();
                lists.edit(k)[i] = plain[k][i] = double(rng() % 100) + 0.5;
            }
        };
        for (int step = 0; step < 300; ++step) {
            const size_t o = rng() % outside.size();
            const size_t t = table.empty() ? 0 : rng() % table.size();
            switch (rng() % 9) {
            case 0:
            case 1:  // a new record of the table (the table may move every record)
                table.emplace_back().placeIn(arena->get());
                tablePlain.push_back(fresh);
                break;
            case 2:  // the newest record written a few times, as its converter does
                if (table.empty()) break;
                for (int n = int(rng() % 4); n >= 0; --n) write(table.back(), tablePlain.back());
                write(table[t], tablePlain[t]);
                break;
            case 3:
                write(outside[o], outsidePlain[o]);
                break;
            case 4:
                if (!table.empty()) table[t].fit();
                break;
            case 5:  // copied out, by construction or assignment
                if (table.empty()) break;
                if (rng() % 2) {
                    CadPointLists copy(table[t]);
                    outside[o] = std::move(copy);
                } else {
                    outside[o] = table[t];
                }
                outsidePlain[o] = tablePlain[t];
                break;
            case 6:  // moved out; the place left is refilled
                if (table.empty()) break;
                outside[o] = std::move(table[t]);
                outsidePlain[o] = tablePlain[t];
                table[t] = CadPointLists();
                table[t].placeIn(arena->get());
                tablePlain[t] = fresh;
                break;
            case 7:  // copied or moved in
                if (table.empty()) break;
                tablePlain[t] = outsidePlain[o];
                if (rng() % 2) {
                    table[t] = outside[o];
                } else {
                    table[t] = std::move(outside[o]);
                    outside[o] = CadPointLists();
                    outsidePlain[o] = fresh;
                }
                break;
            default:  // a record taken out of the table, the rest closing up
                if (table.empty()) break;
                table.erase(table.begin() + std::ptrdiff_t(t));
                tablePlain.erase(tablePlain.begin() + std::ptrdiff_t(t));
            }
            check("step");
        }
        arena.reset();
        check("arena let go");
        for (size_t i = 0; i < table.size(); ++i) write(table[i], tablePlain[i]);
        check("written after");
        table.clear();
        check("table gone");
        for (size_t i = 0; i < outside.size(); ++i) write(outside[i], outsidePlain[i]);
        check("outside written");
    }
}

// Lists too large to share a chunk of their arena get a block of their
// own among the others: the records cut before, beside and after one grow,
// fit, are given back and copied out as every other record, and read right
// after the arena's first holder let go.
TEST(CadPointArena, ListsLargerThanAChunkLiveBesideTheSmallOnes) {
    using kvr::cad::CadPointArenaRef;
    std::optional<CadPointArenaRef> arena(std::in_place);
    std::vector<CadPointLists> records(7);
    std::vector<std::vector<double>> plain(records.size());
    for (size_t i = 0; i < records.size(); ++i) {
        records[i].placeIn(arena->get());
        // Every third a list of 40,000 values (320 kB); the others 3 to 9.
        plain[i].resize(i % 3 == 1 ? 40000 : 3 + i);
        for (size_t j = 0; j < plain[i].size(); ++j) plain[i][j] = double(i * 100000 + j);
        records[i].set(0, plain[i]);
        if (i % 2 == 0) {  // the newest grows in place, then fits
            records[i].put(0, 1, -1.0);
            plain[i][1] = -1.0;
            records[i].resizeAll(plain[i].size() + 20);
            records[i].edit(0)[plain[i].size() + 19] = 7.5;
            plain[i].resize(plain[i].size() + 20);
            plain[i].back() = 7.5;
            records[i].fit();
        }
    }
    records[5] = CadPointLists();  // given back
    plain[5] = {0.0};
    const std::vector<CadPointLists> copies = records;
    const std::vector<std::vector<double>> copiesPlain = plain;
    arena.reset();
    records.erase(records.begin() + 2);
    plain.erase(plain.begin() + 2);
    for (size_t i = 0; i < records.size(); ++i) EXPECT_EQ(records[i].list(0), plain[i]) << i;
    for (size_t i = 0; i < copies.size(); ++i) EXPECT_EQ(copies[i].list(0), copiesPlain[i]) << i;
}

#if KVR_POISONED_ROOM
// Under the address sanitizer the room of an arena's chunks that no piece
// holds is poisoned: the byte just past the last piece cut, a piece given
// back (the last one or another), the end a piece shrank from, the unused end
// of a chunk the arena has moved on from, the end of a record's lists fitted
// to their values. What a piece holds stays addressable (written here).
TEST(CadPointArenaDeathTest, RoomNoPieceHoldsIsPoisoned) {
    using kvr::cad::CadPointArena;
    using kvr::cad::CadPointArenaRef;
    struct Case {
        const char* what;
        // Cuts pieces from the arena; the byte that must be poisoned.
        char* (*poisoned)(CadPointArena& arena, std::vector<CadPointLists>& records);
    };
    static const auto take = [](CadPointArena& arena, size_t bytes) {
        uint32_t home = 0;
        auto* p = static_cast<char*>(arena.take(bytes, home));
        std::fill(p, p + bytes, char(7));
        return p;
    };
    const Case cases[] = {
        {"past a fresh piece", [](CadPointArena& a, auto&) { return take(a, 24) + 24; }},
        {"past the last of several pieces",
         [](CadPointArena& a, auto&) {
             take(a, 16);
             return take(a, 40) + 40;
         }},
        {"a piece given back last",
         [](CadPointArena& a, auto&) {
             take(a, 16);
             char* p = take(a, 32);
             a.giveBack(p, 32);
             return p;
         }},
        {"a piece given back before the last",
         [](CadPointArena& a, auto&) {
             char* p = take(a, 32);
             take(a, 16);
             a.giveBack(p, 32);
             return p + 31;
         }},
        {"the end a piece shrank from",
         [](CadPointArena& a, auto&) {
             char* p = take(a, 64);
             EXPECT_TRUE(a.resizeLast(p, 64, 16));
             return p + 16;
         }},
        {"past a piece grown in place",
         [](CadPointArena& a, auto&) {
             char* p = take(a, 16);
             EXPECT_TRUE(a.resizeLast(p, 16, 48));
             std::fill(p, p + 48, char(9));
             return p + 48;
         }},
        {"the unused end of a chunk the arena moved on from",
         [](CadPointArena& a, auto&) {
             char* p = take(a, 4000);
             take(a, 800);  // past what the first chunk holds
             return p + 4000;
         }},
        {"past a record's lists fitted to their values",
         [](CadPointArena& a, std::vector<CadPointLists>& records) {
             CadPointLists& r = records.emplace_back();
             r.placeIn(&a);
             const std::vector<double> values = {1, 2, 3, 4, 5};
             for (int k = 0; k < 3; ++k) r.set(k, values);
             r.resizeAll(40);  // room past the values, then fitted away
             r.edit(0);
             r.resizeAll(5);
             r.fit();
             for (int k = 0; k < 3; ++k) EXPECT_EQ(r.list(k), values);
             return const_cast<char*>(reinterpret_cast<const char*>(r.list(2).data() + 5));
         }},
    };
    for (const Case& c : cases) {
        const CadPointArenaRef arena;
        std::vector<CadPointLists> records;
        records.reserve(1);
        kvr::test::expectPoisoned(c.poisoned(*arena.get(), records), c.what);
    }
}

// The slots of the interned texts' pages not yet given a text are poisoned:
// a number past the last one given reads poisoned room, not a null text.
TEST(CadTextDeathTest, ASlotNotYetGivenATextIsPoisoned) {
    const CadText latest("a text first interned here " + std::to_string(std::random_device{}()));
    const uint32_t next = latest.id() + 1;
    ASSERT_NE(next % CadText::PageSize, 0u) << "the next number starts a page of its own";
    CadText unmade;
    static_assert(sizeof unmade == sizeof next);
    std::memcpy(static_cast<void*>(&unmade), &next, sizeof next);
    EXPECT_DEATH((void)unmade.size(), "use-after-poison");
    EXPECT_EQ(latest.size(), latest.str().size()) << "the last slot given stays readable";
}
#endif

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

// A record's text lines read as the whole list written (or `count` long,
// the lines past those given empty) every way they are read, through
// copies and lines written over others, while only the lines up to the last
// with text are held.
TEST(CadTextLines, ReadAsTheWholeListWhileHoldingOnlyLinesWithText) {
    using Lines = std::vector<std::string>;
    struct Case {
        Lines given;
        long count;  // -1: written whole with setAll_Text
        Lines want;
        size_t held;
    };
    const Case cases[] = {
        {{"", "A", "", ""}, -1, {"", "A", "", ""}, 2},
        {{}, -1, {}, 0},
        {{"", ""}, -1, {"", ""}, 0},
        {{"", "A", "B"}, 13, {"", "A", "B", "", "", "", "", "", "", "", "", "", ""}, 3},
        {{"", "A", "B"}, 2, {"", "A"}, 2},
        {{"X", "", "Y"}, 4, {"X", "", "Y", ""}, 3},
    };
    // Written over case after case, a block value set after its first lines.
    Mod_DWG again;
    for (const Case& c : cases) {
        Mod_DWG r;
        if (c.count < 0) r.setAll_Text(c.given), again.setAll_Text(c.given);
        else r.setTextLines(c.given, size_t(c.count)), again.setTextLines(c.given, size_t(c.count));
        again.setS_X(1);
        const Mod_DWG copy = r;
        for (const Mod_DWG* m : {static_cast<const Mod_DWG*>(&r), &copy, static_cast<const Mod_DWG*>(&again)}) {
            EXPECT_EQ(m->All_Text(), c.want);
            EXPECT_EQ(m->All_Text().vector(), c.want);
            EXPECT_EQ(Lines(m->All_Text().begin(), m->All_Text().end()), c.want);
            for (size_t i = 0; i < c.want.size(); ++i) EXPECT_EQ(m->Text(int32_t(i)), c.want[i]) << i;
            EXPECT_THROW((void)m->Text(int32_t(c.want.size())), std::out_of_range);
            EXPECT_EQ(m->heldTextLines().size(), c.held);
        }
        if (c.want.empty()) continue;
        const auto last = r.All_Text().end() - 1;  // its run is gone at the semicolon
        EXPECT_EQ(*last, c.want.back());
    }
    const Mod_DWG fresh;
    EXPECT_EQ(fresh.All_Text(), Lines{""});
    EXPECT_TRUE(fresh.heldTextLines().empty());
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
