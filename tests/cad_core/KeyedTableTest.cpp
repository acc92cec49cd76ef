// The keyed table against a plain list searched from the front: random
// adds, first adds, replacements (whole or in place), removals and lookups,
// also on copies and across the index's growth, give the same records in
// the same order; with std::string keys (also under the layers' short-text
// hash) and with the compact handle keys (short ones held in place, longer
// ones apart).
#include <gtest/gtest.h>

#include <cstdio>
#include <optional>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include "CadHandle.h"
#include "KeyedTable.h"
#include "Lib_CADLayers.h"

namespace {

using Plain = std::vector<std::pair<std::string, int>>;

const std::pair<std::string, int>* findPlain(const Plain& p, const std::string& key) {
    for (const auto& item : p)
        if (item.first == key) return &item;
    return nullptr;
}

template <class Table>
void expectSame(const Table& t, const Plain& p, const std::vector<std::string>& keys) {
    ASSERT_EQ(t.size(), p.size());
    for (size_t i = 0; i < p.size(); ++i) {
        EXPECT_EQ(std::string_view(t.items()[i].first), p[i].first) << i;
        EXPECT_EQ(t.items()[i].second, p[i].second) << i;
    }
    for (const std::string& k : keys) {
        const auto* want = findPlain(p, k);
        const int* got = t.find(k);
        ASSERT_EQ(got != nullptr, want != nullptr) << k;
        if (got) EXPECT_EQ(*got, want->second) << k;
        EXPECT_EQ(t.contains(k), want != nullptr) << k;
    }
}

template <class Table>
void behavesAsAListSearchedFromTheFront(bool handles = false) {
    std::mt19937 rnd(7);
    std::vector<std::string> keys;
    // Short keys, keys past the short-string size, an empty key, near-equal keys.
    for (int i = 0; i < 300; ++i)
        keys.push_back(i % 3 ? "K" + std::to_string(i) : "A LONGER KEY OF SOME LENGTH " + std::to_string(i));
    keys.push_back("");
    keys.push_back("K1 ");
    if (handles) {
        // Hex handles: in a row, far apart at the index's sizes, of the same
        // number in both letter cases or with a leading zero, past 16 digits.
        char h[32];
        for (unsigned i = 0; i < 200; ++i) {
            std::snprintf(h, sizeof h, "%X", 0x100 + i);
            keys.push_back(h);
            std::snprintf(h, sizeof h, "%X", i << 16);
            keys.push_back(h);
        }
        keys.insert(keys.end(), {"1a2B", "1A2B", "01A2B", "FFFFFFFFFFFFFFFF", "1FFFFFFFFFFFFFFFF", "G1"});
    }
    Table t;
    Plain p;
    for (int step = 0; step < 6000; ++step) {
        const std::string& k = keys[rnd() % keys.size()];
        const int v = int(rnd() % 1000);
        switch (rnd() % 5) {
        case 0:
            if (!findPlain(p, k)) {
                t.add(k) = v;
                p.emplace_back(k, v);
            }
            break;
        case 1: {
            const bool added = !findPlain(p, k);
            EXPECT_EQ(t.addFirst(k, v), added);
            if (added) p.emplace_back(k, v);
            break;
        }
        case 2: {
            // Replaced whole, or found (or added) and filled in place.
            if (step % 2) {
                t.put(k, v);
            } else if (step % 4 == 0) {
                t.prefetch(k);
                const auto [record, added] = t.findOrAdd(k);
                EXPECT_EQ(added, findPlain(p, k) == nullptr) << k;
                if (added) EXPECT_EQ(*record, 0) << k;
                *record = v;
            } else {
                // Made whole when new, filled in place when held.
                const auto [record, made] = t.findOrMake(k, Table::hashOf(k), [&] { return v + 1; });
                EXPECT_EQ(made, findPlain(p, k) == nullptr) << k;
                if (made) EXPECT_EQ(*record, v + 1) << k;
                *record = v;
            }
            bool held = false;
            for (auto& item : p)
                if (item.first == k) item.second = v, held = true;
            if (!held) p.emplace_back(k, v);
            break;
        }
        case 3:
            if (rnd() % 8 == 0) {
                const int limit = int(rnd() % 1000);
                const auto drop = [&](std::string_view, int x) { return x < limit / 4; };
                t.removeIf(drop);
                std::erase_if(p, [&](const auto& item) { return drop(item.first, item.second); });
            } else {
                EXPECT_EQ(t.remove(k), findPlain(p, k) != nullptr);
                std::erase_if(p, [&](const auto& item) { return item.first == k; });
            }
            break;
        default: {
            const auto* want = findPlain(p, k);
            ASSERT_EQ(t.find(k) != nullptr, want != nullptr) << k;
            break;
        }
        }
        if (step % 1000 == 999) {
            expectSame(t, p, keys);
            // A copy and a moved-to table answer alike.
            const Table copy = t;
            expectSame(copy, p, keys);
            Table moved = Table(copy);
            expectSame(moved, p, keys);
            std::optional<Table> held = t;
            expectSame(*held, p, keys);
        }
    }
    expectSame(t, p, keys);
    Table reserved;
    reserved.reserve(100000);
    EXPECT_TRUE(reserved.addFirst("X", 1));
    EXPECT_FALSE(reserved.addFirst("X", 2));
    EXPECT_EQ(*reserved.find("X"), 1);
}

TEST(KeyedTable, BehavesAsAListSearchedFromTheFront) {
    behavesAsAListSearchedFromTheFront<Lib_CADLayers::KeyedTable<int>>();
    behavesAsAListSearchedFromTheFront<Lib_CADLayers::KeyedTable<int, std::string, Lib_CADLayers::ShortTextHash>>();
}

TEST(KeyedTable, WithHandleKeysBehavesAsAListSearchedFromTheFront) {
    behavesAsAListSearchedFromTheFront<Lib_CADLayers::KeyedTable<int, kvr::cad::CadHandle>>(true);
    behavesAsAListSearchedFromTheFront<Lib_CADLayers::KeyedTable<int, kvr::cad::CadHandle, kvr::cad::CadHandleHash>>(true);
}

// A handle reads back the text it was given, short or long, through copies,
// moves and assignments (also of a part of its own text), NUL-ended.
TEST(CadHandle, HoldsItsTextThroughCopiesMovesAndSelfAssignment) {
    using kvr::cad::CadHandle;
    for (const std::string& text : std::vector<std::string>{"", "1", "1A2B3C", "1A2B3C4", "BLOCK_7#1234", std::string(300, 'F')}) {
        CadHandle h(text);
        EXPECT_EQ(h, text);
        EXPECT_EQ(std::string(h.c_str()), text);
        EXPECT_EQ(h.size(), text.size());
        CadHandle copy = h;
        CadHandle assigned("X");
        assigned = copy;
        CadHandle moved = std::move(copy);
        EXPECT_EQ(moved, text);
        EXPECT_EQ(assigned, text);
        EXPECT_TRUE(copy.empty());
        const CadHandle& self = assigned;
        assigned = self;
        EXPECT_EQ(assigned, text);
        assigned = assigned.view().substr(text.size() / 2);
        EXPECT_EQ(assigned, text.substr(text.size() / 2));
        moved = std::move(assigned);
        EXPECT_EQ(moved, text.substr(text.size() / 2));
        EXPECT_EQ(moved + "!", text.substr(text.size() / 2) + "!");
    }
    EXPECT_EQ(sizeof(CadHandle), 8u);
}

}  // namespace
