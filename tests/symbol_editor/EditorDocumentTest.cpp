// The stroke store shared by all entries: scenarios of growing, shrinking,
// adding and deleting entries keep every entry's strokes, the tail on the
// entry whose slots end last, and save compactly.
#include <gtest/gtest.h>

#include <functional>

#include "EditorDocument.h"
#include "SymbolFile.h"

using namespace symbol_editor;

namespace {

// Row i of n is {base+i, base, base+i, base+1}; rowsOf(2, 10) gives {10,10,10,11} and
// {11,10,11,11}, so entries built with different bases have distinct strokes.
std::vector<RowValues> rowsOf(int n, float base) {
    std::vector<RowValues> r;
    for (int i = 0; i < n; ++i) r.push_back({base + i, base, base + i, base + 1});
    return r;
}

// Maps rows field for field to strokes, for comparison with what the document returns.
std::vector<Stroke> strokesOf(const std::vector<RowValues>& rows) {
    std::vector<Stroke> s;
    for (const RowValues& r : rows) s.push_back({r.x1, r.y1, r.x2, r.y2});
    return s;
}

// Three entries A (2 strokes), B (1), C (3), in slot order.
struct Fixture {
    EditorDocument doc;
    // Mirrors, entry by entry, the rows the document must hold; every change goes through both.
    std::vector<std::vector<RowValues>> want;
    // After construction A holds slots 0-1, B slot 2 and C slots 3-5, so the next free slot is 6.
    Fixture() {
        for (int i = 0; i < 3; ++i) {
            const int k = doc.appendEntry(std::string(1, char('A' + i)), PointSymbolKind, doc.nextFreeSlot());
            want.push_back(rowsOf(i == 0 ? 2 : i == 1 ? 1 : 3, float(10 * (i + 1))));
            doc.storeRows(k, want.back(), false);
        }
    }
    void store(int p, int n, float base) {
        want[size_t(p)] = rowsOf(n, base);
        doc.storeRows(p, want[size_t(p)], false);
    }
    // Checks the document's own consistency and each entry's strokes against want, then saves and
    // re-reads: in the read-back each entry's first slot is the sum of the counts before it, for
    // example 0, 2, 3 for A, B, C.
    void check() const {
        ASSERT_TRUE(doc.consistent());
        ASSERT_EQ(doc.entryCount(), int(want.size()));
        for (int i = 0; i < doc.entryCount(); ++i) EXPECT_EQ(doc.strokesOf(i), strokesOf(want[size_t(i)])) << i;
        // Saving compacts: what is read back holds the same entries in fresh slots.
        EditorDocument back;
        parseSymbolFile(formatSymbolFile(doc), back);
        ASSERT_EQ(back.entryCount(), doc.entryCount());
        int32_t slot = 0;
        for (int i = 0; i < back.entryCount(); ++i) {
            EXPECT_EQ(back.firstStroke[size_t(i)], slot);
            slot += back.strokeCount[size_t(i)];
            EXPECT_EQ(back.strokesOf(i), doc.strokesOf(i));
        }
    }
};

}  // namespace

TEST(EditorDocument, StrokeStoreScenarios) {
    struct Case {
        const char* name;
        std::function<void(Fixture&)> steps;
        int tail;
        std::vector<int32_t> first;
    };
    // Each case starts from a fresh fixture and gives the expected tail entry and first slots; for
    // example A growing to 3 strokes cannot stay in slots 0-1, moves to 6 after C's 3-5, and
    // becomes the tail.
    const std::vector<Case> cases = {
        {"a growing entry moves to the end", [](Fixture& f) { f.store(0, 3, 50); }, 0, {6, 2, 3}},
        {"the growing tail stays in place", [](Fixture& f) { f.store(2, 5, 60); }, 2, {0, 2, 3}},
        {"a shrinking entry keeps its first slot", [](Fixture& f) { f.store(1, 0, 0); }, 2, {0, 2, 3}},
        {"delete before the tail", [](Fixture& f) {
             f.doc.removeEntry(0);
             f.want.erase(f.want.begin());
         }, 1, {2, 3}},
        {"delete the tail: the entry ending last takes over", [](Fixture& f) {
             // With C gone, B ends at slot 2 and A at slot 1, so B, now index 1, becomes the tail.
             f.doc.removeEntry(2);
             f.want.pop_back();
         }, 1, {0, 2}},
        {"delete after the tail", [](Fixture& f) {
             f.store(0, 4, 70);  // A moves to the end: tail 0
             f.doc.removeEntry(2);
             f.want.pop_back();
         }, 0, {6, 2}},
        {"add after deleting the tail goes after the new tail", [](Fixture& f) {
             f.store(0, 4, 70);
             // A moved to 6-9 and is then deleted; C, ending at 5, is the tail again, so D gets
             // slot 6 right after it rather than 10.
             f.doc.removeEntry(0);
             f.want.erase(f.want.begin());
             const int k = f.doc.appendEntry("D", PointSymbolKind, f.doc.nextFreeSlot());
             f.want.push_back(rowsOf(2, 90));
             f.doc.storeRows(k, f.want.back(), false);
         }, 2, {2, 3, 6}},
        {"a new entry's table stored while another moves behind it", [](Fixture& f) {
             // D is added empty at slot 6; B's two strokes outgrow slot 2 and take 6-7, then D's
             // one stroke goes to 8 and D, index 3, is the tail.
             const int k = f.doc.appendEntry("D", PointSymbolKind, f.doc.nextFreeSlot());
             f.want.push_back({});
             f.store(1, 2, 40);  // B grows after D was added empty: it goes to D's slot
             f.store(k, 1, 80);  // D grows: not the tail any more, it moves after B
         }, 3, {0, 6, 3, 8}},
        {"Save As copies the rows into a new entry at the end", [](Fixture& f) {
             // COPY is appended at slot 6 and filled with B's one stroke through copyRowsInto.
             const int k = f.doc.appendEntry("COPY", PointSymbolKind, f.doc.nextFreeSlot());
             f.want.push_back(f.want[1]);
             f.doc.copyRowsInto(k, f.want[1]);
         }, 3, {0, 2, 3, 6}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Fixture f;
        c.steps(f);
        f.check();
        EXPECT_EQ(f.doc.tailFeature, c.tail);
        // Only as many first slots as the case lists are compared.
        for (size_t i = 0; i < c.first.size(); ++i) EXPECT_EQ(f.doc.firstStroke[i], c.first[i]) << i;
    }
}

TEST(EditorDocument, IndicesGoBeyondSixteenBits) {
    EditorDocument doc;
    const int a = doc.appendEntry("A", PointSymbolKind, 0);
    // Both entries start empty at slot 0; round r stores r rows into A on odd rounds and B on even
    // ones, and the row counts alone sum to 45150, above 32767.
    const int b = doc.appendEntry("B", PointSymbolKind, 0);
    // Alternate growth leaves holes; the slots pass 32767 without wrapping.
    for (int round = 1; round <= 300; ++round) doc.storeRows(round % 2 ? a : b, rowsOf(round, 1), false);
    EXPECT_GT(doc.nextFreeSlot(), 32767);
    EXPECT_TRUE(doc.consistent());
    // Round 300 is even, so B holds the last 300 rows.
    EXPECT_EQ(doc.strokesOf(b).size(), 300u);
}

TEST(EditorDocument, StoredRowsPassThroughSinglesAndSetTheKind) {
    EditorDocument doc;
    const int k = doc.appendEntry("A", PointSymbolKind, 0);
    // Values pass through float: the stored x1 equals double(0.1f), not 0.1; passing true makes
    // the entry a line style.
    doc.storeRows(k, {{0.1f, 0, 0, 0}}, true);
    EXPECT_EQ(doc.strokeX1[0], double(0.1f));
    EXPECT_EQ(doc.kinds[0], LineStyleKind);
    doc.storeRows(-1, {{1, 1, 1, 1}}, true);  // a negative entry stores nothing
    EXPECT_EQ(doc.strokeCount[0], 1);
}

TEST(EditorDocument, FindEntryIgnoresCaseAndBlanks) {
    EditorDocument doc;
    doc.appendEntry(" Tree ", PointSymbolKind, 0);
    doc.appendEntry("FENCE", LineStyleKind, 0);
    // Both the stored names and the query are compared without regard to case or surrounding
    // blanks; no match gives -1.
    EXPECT_EQ(doc.findEntry("tree"), 0);
    EXPECT_EQ(doc.findEntry(" fence"), 1);
    EXPECT_EQ(doc.findEntry("bank"), -1);
}
