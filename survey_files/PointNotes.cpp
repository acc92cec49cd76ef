#include "PointNotes.h"

#include <utility>
#include <vector>

#include "RtError.h"

namespace BIGGPFIN {

const std::string* FindPointNote(const PointNoteTable& table, int32_t noteCount, int32_t point, int32_t noteNumber) {
    if (point < 1 || noteCount < 1) return nullptr;
    int32_t entry = table.firstEntryOf(point, noteCount);
    if (entry == 0) return nullptr;
    for (int32_t k = 2; k <= noteNumber; ++k) {
        entry = table.at(entry).noteNextptr;
        if (entry < 0) return nullptr;
    }
    return &table.at(entry).noteLabel;
}

std::string GetPointNote(const PointNoteTable& table, int32_t noteCount, int32_t point, int32_t noteNumber) {
    const std::string* text = FindPointNote(table, noteCount, point, noteNumber);
    return text ? *text : std::string();
}

}  // namespace BIGGPFIN

namespace BIGPDFIN {

namespace {

// Appends notes have+1 to noteNumber of the point (empty up to the last, which
// holds the text) after the chain's last entry (0 when the point has none).
void appendNotes(PointNoteTable& table, int32_t& noteCount, int32_t point, std::string text, int32_t lastEntry,
                 int32_t have, int32_t noteNumber) {
    if (lastEntry > 0) table.setNext(lastEntry, noteCount + 1);
    for (int32_t k = have + 1; k <= noteNumber; ++k) {
        ++noteCount;
        if (noteCount > table.upperBound()) table.redimPreserve(noteCount + 100);
        const bool last = k == noteNumber;
        table.setEntry(noteCount, DirectXHelper::PointNoteEntry{last ? std::move(text) : std::string(), point,
                                                                last ? -1 : noteCount + 1});
    }
}

}  // namespace

void RemoveNoteEntry(int32_t entry, PointNoteTable& table, int32_t& noteCount) {
    table.removeAndRenumber(entry, noteCount);
    --noteCount;
}

void SetPointNote(PointNoteTable& table, int32_t& noteCount, int32_t point, std::string text,
                  int32_t noteNumber, NoteChainCursor* cursor) {
    if (point < 1) return;
    if (noteNumber < 1) kvr::rt::raise(kvr::rt::SubscriptOutOfRange);

    // A later note of the point the cursor follows: append after its chain's end.
    if (cursor && cursor->point == point && cursor->noteNumber >= 1 && cursor->noteNumber < noteNumber &&
        cursor->entry >= 1 && cursor->entry <= noteCount && cursor->entry <= table.upperBound() &&
        table.at(cursor->entry).notePtindex == point && table.at(cursor->entry).noteNextptr < 0) {
        if (text.empty()) return;
        appendNotes(table, noteCount, point, std::move(text), cursor->entry, cursor->noteNumber, noteNumber);
        *cursor = {point, noteNumber, noteCount};
        return;
    }
    if (cursor) *cursor = {};

    // Entries of the point's notes 1 to n as far as its chain reaches
    // (chain[k - 1] is note k). Most points have a handful of notes.
    int32_t small[16];
    std::vector<int32_t> large;
    int32_t* chain = small;
    if (noteNumber > 16) {
        large.resize(static_cast<size_t>(noteNumber));
        chain = large.data();
    }
    int32_t have = 0;  // notes found along the chain, up to n
    const int32_t first = table.firstEntryOf(point, noteCount);
    if (first > 0) {
        chain[0] = first;
        have = 1;
        while (have < noteNumber) {
            const int32_t next = table.at(chain[have - 1]).noteNextptr;
            if (next < 0) break;
            chain[have++] = next;
        }
    }

    if (have == noteNumber) {
        int32_t target = chain[noteNumber - 1];
        if (!text.empty()) {
            table.setText(target, std::move(text));
        } else if (table.at(target).noteNextptr > 0) {
            table.setText(target, std::string());
        } else {
            // The point's last note goes, with the empty notes directly before it.
            for (int32_t k = noteNumber - 1; k >= 1; --k) {
                const int32_t e = chain[k - 1];
                if (!table.at(e).noteLabel.empty()) {
                    table.setNext(e, -1);
                    break;
                }
                RemoveNoteEntry(e, table, noteCount);
                if (target > e) --target;
            }
            RemoveNoteEntry(target, table, noteCount);
        }
        return;
    }

    if (text.empty()) return;
    appendNotes(table, noteCount, point, std::move(text), have > 0 ? chain[have - 1] : 0, have, noteNumber);
    if (cursor) *cursor = {point, noteNumber, noteCount};
}

}  // namespace BIGPDFIN
