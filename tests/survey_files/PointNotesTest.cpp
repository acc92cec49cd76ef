#include <gtest/gtest.h>

#include <random>

#include "PointNotes.h"

using BIGGPFIN::GetPointNote;
using BIGPDFIN::RemoveNoteEntry;
using BIGPDFIN::SetPointNote;
using DirectXHelper::PointNoteEntry;
using DirectXHelper::PointNoteTable;

namespace {

// A model's note table with its count.
struct Notes {
    PointNoteTable table;
    int32_t count = 0;
    void set(int32_t point, const std::string& text, int32_t n) { SetPointNote(table, count, point, text, n); }
    std::string get(int32_t point, int32_t n) const { return GetPointNote(table, count, point, n); }
};

// The operations as a plain reading of their rules, finding a point's first
// note by scanning the table: the reference the indexed ones must match.
struct Reference {
    std::vector<PointNoteEntry> e{PointNoteEntry{}};
    int32_t count = 0;

    int32_t first(int32_t p) const {
        for (int32_t i = 1; i <= count; ++i)
            if (e[i].notePtindex == p) return i;
        return 0;
    }
    std::string get(int32_t p, int32_t n) const {
        if (p < 1 || count < 1) return "";
        int32_t i = first(p);
        if (!i) return "";
        for (int32_t k = 2; k <= n; ++k) {
            i = e[i].noteNextptr;
            if (i < 0) return "";
        }
        return e[i].noteLabel;
    }
    void remove(int32_t x) {
        for (int32_t i = 1; i <= count; ++i)
            if (e[i].noteNextptr > x) --e[i].noteNextptr;
        for (int32_t i = x; i < count; ++i) e[i] = e[i + 1];
        --count;
    }
    void set(int32_t p, const std::string& text, int32_t n) {
        if (p < 1) return;
        std::vector<int32_t> chain;
        if (int32_t i = first(p)) {
            chain.push_back(i);
            while (static_cast<int32_t>(chain.size()) < n && e[chain.back()].noteNextptr >= 0)
                chain.push_back(e[chain.back()].noteNextptr);
        }
        if (static_cast<int32_t>(chain.size()) == n) {
            int32_t t = chain.back();
            if (!text.empty()) e[t].noteLabel = text;
            else if (e[t].noteNextptr > 0) e[t].noteLabel.clear();
            else {
                for (int32_t k = n - 1; k >= 1; --k) {
                    const int32_t x = chain[k - 1];
                    if (!e[x].noteLabel.empty()) {
                        e[x].noteNextptr = -1;
                        break;
                    }
                    remove(x);
                    if (t > x) --t;
                }
                remove(t);
            }
            return;
        }
        if (text.empty()) return;
        if (!chain.empty()) e[chain.back()].noteNextptr = count + 1;
        for (int32_t k = static_cast<int32_t>(chain.size()) + 1; k <= n; ++k) {
            ++count;
            if (count >= static_cast<int32_t>(e.size())) e.resize(count + 101);
            e[count] = {k == n ? text : "", p, k == n ? -1 : count + 1};
        }
    }
};

}  // namespace

TEST(PointNotes, StoringBeyondTheChainAddsEmptyNotesAndClearingRemovesThem) {
    Notes notes;
    notes.set(5, "kerb", 1);  // another point's note before
    notes.set(2, "third", 3);
    EXPECT_EQ(notes.count, 4);
    EXPECT_EQ(notes.get(2, 1), "");
    EXPECT_EQ(notes.get(2, 2), "");
    EXPECT_EQ(notes.get(2, 3), "third");
    EXPECT_EQ(notes.get(2, 4), "");
    EXPECT_EQ(notes.get(2, 0), "");  // note 0 reads note 1

    notes.set(2, "", 3);  // all three entries go
    EXPECT_EQ(notes.count, 1);
    EXPECT_EQ(notes.get(2, 3), "");
    EXPECT_EQ(notes.get(5, 1), "kerb");
}

TEST(PointNotes, ClearingKeepsTheChainAsItShould) {
    Notes notes;
    notes.set(1, "a", 1);
    notes.set(1, "b", 3);  // a, empty, b
    notes.set(9, "other", 1);
    notes.set(1, "", 3);  // notes 3 and 2 go, a is the last note
    EXPECT_EQ(notes.count, 2);
    EXPECT_EQ(notes.get(1, 1), "a");
    EXPECT_EQ(notes.get(1, 2), "");
    EXPECT_EQ(notes.table.at(1).noteNextptr, -1);
    EXPECT_EQ(notes.get(9, 1), "other");

    notes.set(3, "x", 1);
    notes.set(3, "y", 2);
    notes.set(3, "", 1);  // not the last note: only emptied
    EXPECT_EQ(notes.get(3, 1), "");
    EXPECT_EQ(notes.get(3, 2), "y");
    notes.set(3, "z", 2);  // replacing changes only the text
    EXPECT_EQ(notes.get(3, 2), "z");
    EXPECT_EQ(notes.count, 4);

    const int32_t before = notes.count;
    notes.set(0, "ignored", 1);
    notes.set(4, "", 2);  // clearing a note that does not exist
    EXPECT_EQ(notes.count, before);
    EXPECT_THROW(notes.set(4, "x", 0), kvr::rt::Error);
}

TEST(PointNotes, AFullTableGrowsToAHundredPlacesBeyondTheNewEntry) {
    Notes notes;  // entries 0 to 0
    notes.set(1, "a", 1);
    EXPECT_EQ(notes.table.upperBound(), 101);
    for (int p = 2; p <= 101; ++p) notes.set(p, "n", 1);
    EXPECT_EQ(notes.table.upperBound(), 101);
    notes.set(102, "n", 1);
    EXPECT_EQ(notes.table.upperBound(), 202);
    EXPECT_EQ(notes.get(1, 1), "a");
}

TEST(PointNotes, RemovingAnEntryKeepsEveryOtherPointsNotes) {
    Notes notes;
    notes.set(1, "1a", 1);
    notes.set(2, "2a", 1);
    notes.set(1, "1b", 2);
    notes.set(3, "3a", 1);
    notes.set(2, "2b", 2);
    RemoveNoteEntry(3, notes.table, notes.count);  // 1b
    EXPECT_EQ(notes.count, 4);
    EXPECT_EQ(notes.get(1, 1), "1a");
    EXPECT_EQ(notes.get(2, 1), "2a");
    EXPECT_EQ(notes.get(2, 2), "2b");
    EXPECT_EQ(notes.get(3, 1), "3a");
}

TEST(PointNotes, IndexedOperationsMatchTheTableScanOverRandomEdits) {
    std::mt19937 rng(12345);
    Notes notes, withCursor;
    BIGPDFIN::NoteChainCursor cursor;  // kept across every edit: it must notice when it is stale
    Reference ref;
    const std::vector<std::string> texts{"", "", "a", "b", "long note text beyond sixteen"};
    for (int step = 0; step < 4000; ++step) {
        const int32_t p = static_cast<int32_t>(rng() % 40);  // point 0 included
        const int32_t n = 1 + static_cast<int32_t>(rng() % 5);
        const std::string& t = texts[rng() % texts.size()];
        if (rng() % 50 == 0 && ref.count > 0) {
            const int32_t x = 1 + static_cast<int32_t>(rng() % ref.count);
            ref.remove(x);
            RemoveNoteEntry(x, notes.table, notes.count);
            RemoveNoteEntry(x, withCursor.table, withCursor.count);
        } else {
            ref.set(p, t, n);
            notes.set(p, t, n);
            SetPointNote(withCursor.table, withCursor.count, p, t, n, &cursor);
        }
        ASSERT_EQ(withCursor.count, ref.count) << "step " << step;
        for (int32_t i = 1; i <= ref.count; ++i) ASSERT_EQ(withCursor.table.at(i), ref.e[i]) << "step " << step;
        ASSERT_EQ(notes.count, ref.count) << "step " << step;
        for (int32_t i = 1; i <= ref.count; ++i) ASSERT_EQ(notes.table.at(i), ref.e[i]) << "step " << step;
        for (int32_t q = 1; q < 40; q += 7) ASSERT_EQ(notes.get(q, 1 + step % 4), ref.get(q, 1 + step % 4));
    }
}

TEST(PointNotes, NotesSetInRisingNumbersThroughACursorMatchThePlainWay) {
    // One point with many notes (a wide line), between notes of other points.
    Notes plain, fast;
    BIGPDFIN::NoteChainCursor cursor;
    for (Notes* n : {&plain, &fast}) n->set(9, "other", 2);
    for (int32_t k = 1; k <= 3000; ++k) {
        const std::string text = k % 3 == 0 ? std::string() : "n" + std::to_string(k);
        plain.set(4, text, k);
        SetPointNote(fast.table, fast.count, 4, text, k, &cursor);
    }
    for (Notes* n : {&plain, &fast}) n->set(9, "later", 5);
    ASSERT_EQ(fast.count, plain.count);
    for (int32_t i = 1; i <= plain.count; ++i) ASSERT_EQ(fast.table.at(i), plain.table.at(i)) << i;
    EXPECT_EQ(fast.get(4, 2999), "n2999");
    EXPECT_EQ(fast.get(4, 3000), "");
    EXPECT_EQ(fast.get(4, 2997), "");
}
