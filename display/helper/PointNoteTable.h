#pragma once
// A note table: the growable list of note entries of one model (or one
// borehole set), indexed from 0; entry 0 is never used and entries 1 to the
// note count, which the caller keeps beside the table, hold notes. Each point's
// notes form a chain: its first note is the lowest-numbered entry that names
// the point, the next one is the entry that note's noteNextptr names.
//
// Finding a point's first entry is the one search every note operation makes.
// The table keeps an index of first entries so that the search does not scan
// the table: it is built on the first search for a given note count, kept up
// to date as entries are appended, and dropped by any change it cannot follow
// (a change of an entry's point, a removal, an edit through entryForEdit).
#include <cstdint>
#include <unordered_map>
#include <vector>

#include "DirectXHelperRecords.h"

namespace DirectXHelper {

class PointNoteTable {
public:
    // A fresh table holds entry 0 only.
    PointNoteTable() : entries_(1) {}
    explicit PointNoteTable(int32_t upperBound) { redim(upperBound); }

    int32_t upperBound() const { return static_cast<int32_t>(entries_.size()) - 1; }

    // Lays the table out as entries 0 to upperBound, discarding its contents.
    void redim(int32_t upperBound);
    // Enlarges or shrinks to entries 0 to upperBound keeping the entries that remain.
    void redimPreserve(int32_t upperBound);
    // Makes room for entries up to upperBound without changing the table (a
    // reader that can estimate how many notes are coming saves the copies).
    void reserve(int32_t upperBound) { entries_.reserve(static_cast<size_t>(upperBound) + 1); }

    // Entry i; raises subscript error 9 outside 0 to upperBound().
    const PointNoteEntry& at(int32_t i) const;
    const PointNoteEntry& operator[](int32_t i) const { return entries_[static_cast<size_t>(i)]; }

    // Changes that leave every entry's point as it was (the index stays).
    void setText(int32_t i, std::string text);
    void setNext(int32_t i, int32_t next);
    // Replaces entry i whole.
    void setEntry(int32_t i, PointNoteEntry entry);
    // Any other change: the caller may edit the entry freely (the index is dropped).
    PointNoteEntry& entryForEdit(int32_t i);
    // Moves entries first+1 to last down one place each (entry first is
    // overwritten, entry last keeps a copy) and lowers every noteNextptr
    // above `first` in entries 1 to last by 1.
    void removeAndRenumber(int32_t first, int32_t last);

    // The lowest entry number from 1 to count whose point is `point`, or 0
    // when there is none (also for points below 1 and counts below 1).
    int32_t firstEntryOf(int32_t point, int32_t count) const;

private:
    void dropIndex() const { indexed_ = false; }
    void buildIndex(int32_t count) const;
    void indexAppend(int32_t entry, int32_t point) const;
    int32_t lookup(int32_t point) const;
    void record(int32_t point, int32_t entry) const;

    std::vector<PointNoteEntry> entries_;

    // The index: first entry per point for entries 1 to indexCount_. Dense by
    // point number while the numbers stay within reach, a hash table otherwise.
    mutable bool indexed_ = false;
    mutable int32_t indexCount_ = 0;
    mutable bool dense_ = true;
    mutable std::vector<int32_t> denseFirst_;
    mutable std::unordered_map<int32_t, int32_t> sparseFirst_;
};

}  // namespace DirectXHelper
