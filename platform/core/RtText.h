#pragma once
// Text operations of the program, on UTF-8 text: trimming
// removes spaces only (not tabs), and the "text" comparison ignores letter
// case. Positions are byte offsets into the UTF-8 text.
#include <cstddef>
#include <string>
#include <string_view>

namespace kvr::rt {

// Leading and trailing spaces removed (tabs stay).
std::string_view trimView(std::string_view text);
std::string Trim(std::string_view text);
std::string LTrim(std::string_view text);
std::string RTrim(std::string_view text);

// Upper and lower case of every letter (not only ASCII).
std::string UCase(std::string_view text);
std::string LCase(std::string_view text);

// Byte offset of the first occurrence of `what` at or after byte `from`,
// letter case ignored; npos when there is none. An empty `what` is found at
// `from` itself (when `from` is within the text or just past its end).
size_t findNoCase(std::string_view text, std::string_view what, size_t from = 0);

// Comparison without regard to letter case: <0, 0 or >0.
int compareNoCase(std::string_view a, std::string_view b);
inline bool equalsNoCase(std::string_view a, std::string_view b) { return compareNoCase(a, b) == 0; }

// Length in 16-bit characters, as the suite's files count text (a character
// beyond the basic plane counts twice).
size_t utf16Length(std::string_view text);
// Bytes of the UTF-8 character that starts at byte `at` (1 for a stray byte).
size_t charBytes(std::string_view text, size_t at);

}  // namespace kvr::rt

namespace kvr::rt {

// Character-based slices of UTF-8 text (positions from 1, in characters).
size_t Len(std::string_view text);
std::string Mid(std::string_view text, size_t start, size_t length = std::string_view::npos);
std::string Left(std::string_view text, size_t length);
std::string Right(std::string_view text, size_t length);

}  // namespace kvr::rt
