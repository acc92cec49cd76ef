#pragma once
// The three operations on a note table: read note n of a point, store,
// replace or clear note n of a point, and take one entry out of the table.
// The note count (entries 1 to count are in use) is kept by the caller.
#include <cstdint>
#include <string>

#include "PointNoteTable.h"

namespace BIGGPFIN {

using DirectXHelper::PointNoteTable;

// Note n of the point (n of 1 or less gives note 1); empty text when the point
// has no such note.
std::string GetPointNote(const PointNoteTable& table, int32_t noteCount, int32_t point, int32_t noteNumber);

// The same without copying the text: the note's text, or nullptr when the
// point has no such note.
const std::string* FindPointNote(const PointNoteTable& table, int32_t noteCount, int32_t point, int32_t noteNumber);

}  // namespace BIGGPFIN

namespace BIGPDFIN {

using DirectXHelper::PointNoteTable;

// Stores text as note n (from 1) of the point; empty text clears the note.
// A point below 1 changes nothing. A note number below 1 raises error 9.
// New notes go to the end of the table, which grows to 100 places beyond the
// new entry when it is full; clearing a point's last note also removes the
// empty notes directly before it.
//
// A reader that sets a point's notes in rising numbers passes a cursor: it
// remembers where the point's chain ends, so that each note is appended
// without walking the chain again (time linear in the notes of a line).
// The cursor is only trusted while it still names the end of that chain.
struct NoteChainCursor {
    int32_t point = 0;
    int32_t noteNumber = 0;  // the number of the chain's last note
    int32_t entry = 0;       // that note's entry
};
void SetPointNote(PointNoteTable& table, int32_t& noteCount, int32_t point, std::string text,
                  int32_t noteNumber, NoteChainCursor* cursor = nullptr);

// Takes entry e out of the table: later entries move down one place, every
// next-entry number above e is lowered by 1 and the count drops by 1.
void RemoveNoteEntry(int32_t entry, PointNoteTable& table, int32_t& noteCount);

}  // namespace BIGPDFIN
