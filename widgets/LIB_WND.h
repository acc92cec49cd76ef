#pragma once
// The shared routines that ask the user something in a modal window and hand
// the answer back: a message with caller-given buttons, a list of named
// colours to change, one of several options, and a number.
//
// Captions and colour names may hold one "&" before their access letter
// (typing the letter answers with that item); "&&" is a literal ampersand.
#include <cstdint>
#include <string>
#include <vector>

#include "Variant.h"

namespace LIB_WND {

// Shows `prompt` over a row of `count` buttons captioned captions[0 to
// count - 1] (a column when a row would not fit) and returns the index of
// the button pressed. Enter presses button `defaultIndex`; Escape presses
// button `cancelIndex`, or nothing when it is negative. A count of 0 or less
// shows nothing and returns 0.
int16_t customMessageBox(const std::string& title, const std::string& prompt, int16_t count,
                         const std::vector<std::string>& captions, int32_t helpTopic, int16_t defaultIndex,
                         int16_t cancelIndex);

// Shows names[0 to count - 1] on their colours (0x00BBGGRR); clicking one
// opens the colour dialog (over HostForm) for it. After OK the colours hold
// the user's choices and ok is true; after Cancel ok is false and the colours
// are as they were. A count of 0 or less returns at once, ok untouched.
void chooseColour(const std::string& title, int16_t count, const std::vector<std::string>& names,
                  std::vector<int32_t>& colours, int32_t helpTopic, int16_t& ok);

// Shows `prompt` over options[0 to n] with option `initialIndex` selected
// and returns the index chosen with OK; -1 after Cancel; -2 when the routine
// failed (an initial index outside 0 to n, or fewer options than n + 1),
// before anything is shown.
int16_t chooseOption(const std::string& title, const std::string& prompt, int16_t n,
                     const std::vector<std::string>& options, int16_t initialIndex, int32_t helpTopic);

// Asks for a number in the input box, which opens at the control that has
// the focus, with the default value written "#0" for a whole number and in
// the general number form otherwise. Text that is not a number is refused
// with "<text> is not a valid number." and asked for again; a single blank
// is 0. An empty answer (and Cancel) sets ok false and gives 0. The number
// is read with the full stop as the decimal separator.
double inputNumber(const std::string& prompt, const std::string& title, const kvr::rt::Variant& defaultValue,
                   bool wholeNumber, int16_t& ok);

}  // namespace LIB_WND
