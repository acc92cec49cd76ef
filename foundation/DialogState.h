#pragma once
// The state the shared modal dialogs hand back to their callers, and the
// texts every dialog formats with:
// - DialogOK: the answer of the shared dialogs (message, option, selector,
//   multi-select, printer set-up, new-user): cleared when such a dialog
//   loads and by its Cancel, set true (-1) by its OK; the caller reads it
//   once the modal show has returned.
// - HostForm: the window that owns the colour and printer dialogs a shared
//   dialog opens (their parent); a window that calls them sets it to itself.
// - NumberFormat: the pattern a dialog shows numbers with; nothing assigns it,
//   so numbers show in the general number form.
// - ChainageWord: the word captions and column names use for chainage;
//   nothing assigns it, so it is empty.
// - NorthingFirst: shows the northing before the easting where set (the grid
//   set-up lists its North spacing first); nothing sets it, so it is false.
// Reset for tests to false, no window, an empty pattern and an empty word.
#include <cstdint>
#include <string>

class QWidget;

namespace kvr {

extern int16_t DialogOK;
extern QWidget* HostForm;
extern std::string NumberFormat;
extern std::string ChainageWord;
extern int16_t NorthingFirst;

inline constexpr int16_t vbTrue = -1;
inline constexpr int16_t vbFalse = 0;

}  // namespace kvr
