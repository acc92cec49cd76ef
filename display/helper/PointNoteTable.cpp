#include "PointNoteTable.h"

#include <algorithm>
#include <utility>

#include "RtError.h"

namespace DirectXHelper {

namespace {

// Point numbers up to this many beyond the note count stay in the dense index.
constexpr int64_t DenseSlack = 1 << 16;

}  // namespace

void PointNoteTable::redim(int32_t upperBound) {
    if (upperBound < 0) kvr::rt::raise(kvr::rt::SubscriptOutOfRange);
    entries_.clear();
    entries_.shrink_to_fit();
    entries_.resize(static_cast<size_t>(upperBound) + 1);
    dropIndex();
}

void PointNoteTable::redimPreserve(int32_t upperBound) {
    if (upperBound < 0) kvr::rt::raise(kvr::rt::SubscriptOutOfRange);
    const size_t want = static_cast<size_t>(upperBound) + 1;
    // Geometric capacity underneath: the table grows 100 entries at a time.
    if (want > entries_.capacity()) entries_.reserve(std::max(want, entries_.capacity() * 2));
    if (want < entries_.size()) dropIndex();
    entries_.resize(want);
}

const PointNoteEntry& PointNoteTable::at(int32_t i) const {
    if (i < 0 || i > upperBound()) kvr::rt::raise(kvr::rt::SubscriptOutOfRange);
    return entries_[static_cast<size_t>(i)];
}

void PointNoteTable::setText(int32_t i, std::string text) {
    if (i < 0 || i > upperBound()) kvr::rt::raise(kvr::rt::SubscriptOutOfRange);
    entries_[static_cast<size_t>(i)].noteLabel = std::move(text);
}

void PointNoteTable::setNext(int32_t i, int32_t next) {
    if (i < 0 || i > upperBound()) kvr::rt::raise(kvr::rt::SubscriptOutOfRange);
    entries_[static_cast<size_t>(i)].noteNextptr = next;
}

void PointNoteTable::setEntry(int32_t i, PointNoteEntry entry) {
    if (i < 0 || i > upperBound()) kvr::rt::raise(kvr::rt::SubscriptOutOfRange);
    PointNoteEntry& e = entries_[static_cast<size_t>(i)];
    if (indexed_) {
        if (i == indexCount_ + 1) {
            indexAppend(i, entry.notePtindex);
        } else if (i >= 1 && i <= indexCount_ && e.notePtindex != entry.notePtindex) {
            dropIndex();
        }
    }
    e = std::move(entry);
}

PointNoteEntry& PointNoteTable::entryForEdit(int32_t i) {
    if (i < 0 || i > upperBound()) kvr::rt::raise(kvr::rt::SubscriptOutOfRange);
    dropIndex();
    return entries_[static_cast<size_t>(i)];
}

void PointNoteTable::removeAndRenumber(int32_t first, int32_t last) {
    if (first < 0 || first > upperBound() || last > upperBound()) kvr::rt::raise(kvr::rt::SubscriptOutOfRange);
    dropIndex();
    for (int32_t i = 1; i <= last; ++i) {
        int32_t& next = entries_[static_cast<size_t>(i)].noteNextptr;
        if (next > first) --next;
    }
    // The place of `last` is left beyond the lowered count and is never read.
    for (int32_t i = first; i < last; ++i)
        entries_[static_cast<size_t>(i)] = std::move(entries_[static_cast<size_t>(i) + 1]);
}

int32_t PointNoteTable::firstEntryOf(int32_t point, int32_t count) const {
    if (point < 1 || count < 1) return 0;
    if (count > upperBound()) kvr::rt::raise(kvr::rt::SubscriptOutOfRange);
    if (!indexed_ || indexCount_ != count) buildIndex(count);
    return lookup(point);
}

void PointNoteTable::buildIndex(int32_t count) const {
    int32_t maxPoint = 0;
    for (int32_t i = 1; i <= count; ++i) maxPoint = std::max(maxPoint, entries_[static_cast<size_t>(i)].notePtindex);
    dense_ = maxPoint <= static_cast<int64_t>(count) * 4 + DenseSlack;
    denseFirst_.clear();
    sparseFirst_.clear();
    if (dense_) denseFirst_.assign(static_cast<size_t>(maxPoint) + 1, 0);
    // Walk downwards so that the lowest entry of each point is the one kept.
    for (int32_t i = count; i >= 1; --i) {
        const int32_t p = entries_[static_cast<size_t>(i)].notePtindex;
        if (p >= 1) record(p, i);
    }
    indexCount_ = count;
    indexed_ = true;
}

void PointNoteTable::indexAppend(int32_t entry, int32_t point) const {
    // The appended entry is the highest: it is the point's first only when the
    // point had none.
    if (point >= 1 && lookup(point) == 0) record(point, entry);
    indexCount_ = entry;
}

int32_t PointNoteTable::lookup(int32_t point) const {
    if (dense_) return static_cast<size_t>(point) < denseFirst_.size() ? denseFirst_[static_cast<size_t>(point)] : 0;
    auto it = sparseFirst_.find(point);
    return it == sparseFirst_.end() ? 0 : it->second;
}

void PointNoteTable::record(int32_t point, int32_t entry) const {
    if (dense_ && static_cast<size_t>(point) >= denseFirst_.size()) {
        if (point <= static_cast<int64_t>(indexCount_ + 1) * 4 + DenseSlack) {
            size_t want = std::max(static_cast<size_t>(point) + 1, denseFirst_.size() * 2);
            denseFirst_.resize(want, 0);
        } else {
            // Too sparse for a dense index: move what it holds into the hash table.
            for (size_t p = 1; p < denseFirst_.size(); ++p)
                if (denseFirst_[p] != 0) sparseFirst_.emplace(static_cast<int32_t>(p), denseFirst_[p]);
            denseFirst_.clear();
            denseFirst_.shrink_to_fit();
            dense_ = false;
        }
    }
    if (dense_) denseFirst_[static_cast<size_t>(point)] = entry;
    else sparseFirst_[point] = entry;
}

}  // namespace DirectXHelper
