#pragma once
// The symbol editor's document: the entries of one feature symbol file (name,
// kind, first stroke slot, stroke count) and the stroke store that all entries
// share. An entry's strokes are the slots firstStroke to firstStroke +
// strokeCount - 1; ranges never overlap. The tail is the entry whose slots end
// last: every slot after it is free. An entry that grows moves to the free end
// unless it is the tail; slots left behind by moved or deleted entries keep
// stale values that nothing reads, and the store is compacted only by saving
// and reading the file. Indices are 32-bit inside; the file keeps counts to
// 0..32767.
#include <cstdint>
#include <string>
#include <vector>

namespace symbol_editor {

// An entry's kind, as the symbol list holds it.
inline constexpr int LineStyleKind = -1;
inline constexpr int PointSymbolKind = 0;

struct Stroke {
    double x1 = 0, y1 = 0, x2 = 0, y2 = 0;
    bool operator==(const Stroke&) const = default;
};

// A complete row of the segment table: its four values as singles.
struct RowValues {
    float x1 = 0, y1 = 0, x2 = 0, y2 = 0;
};

class EditorDocument {
public:
    EditorDocument() { makeEmpty(); }

    // The new-document state: no entries, no tail, nothing shown, a store of
    // slots 0 to 500 and entry arrays of indices 0 to 50, all zero.
    void makeEmpty();

    int entryCount() const { return static_cast<int>(names.size()); }
    bool isLine(int i) const { return kinds[size_t(i)] != PointSymbolKind; }
    // The strokes of entry i in slot order.
    std::vector<Stroke> strokesOf(int i) const;
    // The first free slot: after the tail's strokes, 0 without entries.
    int32_t nextFreeSlot() const;

    // Appends an entry (name as given, kind) at `first` with no strokes and
    // makes it the tail; its index. The per-entry arrays grow by 20.
    int appendEntry(const std::string& name, int kind, int32_t first);
    // Grows the stroke store (keeping its contents) so that slot `slot` exists.
    void ensureSlot(int32_t slot, int32_t extra);

    // Storing the table into entry p (negative does nothing): its complete
    // rows, in order, as widened singles; an entry that needs more slots than
    // it has and is not the tail moves to the free end and becomes the tail.
    // The kind is set when p names an entry.
    void storeRows(int p, const std::vector<RowValues>& rows, bool lineKind);

    // Copies complete rows into the new entry k made by an add (Save As).
    void copyRowsInto(int k, const std::vector<RowValues>& rows);

    // Removes entry d: later entries move down one index, no stroke moves;
    // the tail follows its entry or, when d was the tail, becomes the entry
    // whose slots end last (-1 when none remains). False for a bad index.
    bool removeEntry(int d);

    // The entry whose name equals `text` without regard to case, blanks
    // around both trimmed; -1 when none.
    int findEntry(const std::string& text) const;

    // Checks the invariants (tests and the fuzz target): ranges inside the
    // store, no overlap, the tail ending last, counts not negative.
    bool consistent() const;

    // The symbol list (names without their kind prefix) and kinds.
    std::vector<std::string> names;
    std::vector<int> kinds;
    // Per-entry arrays (capacity may exceed the entry count).
    std::vector<int32_t> firstStroke;
    std::vector<int32_t> strokeCount;
    // The stroke store.
    std::vector<double> strokeX1, strokeY1, strokeX2, strokeY2;
    int tailFeature = -1;
    int shownFeature = -1;

    int32_t storeSize() const { return static_cast<int32_t>(strokeX1.size()); }
    void resizeStore(size_t slots);
    void resizeEntryArrays(size_t n);
};

}  // namespace symbol_editor
