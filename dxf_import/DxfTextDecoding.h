#pragma once
// Texts of a drawing into the program's text. Drawings of release 2007
// (AC1021) and later hold UTF-8; earlier ones hold Windows-1252 bytes. Both
// may write a character as the escape \U+XXXX (four hex digits). Inside the
// program text is UTF-8 of the characters Windows-1252 has: every other
// character becomes "?". The program's block files are Windows-1252 and
// written with blockFileText().
#include <string>
#include <string_view>

namespace kvr::dxf {

// True for a drawing version ($ACADVER) whose texts are UTF-8.
bool utf8Version(std::string_view acadver);

// The program's text (UTF-8) of a drawing's text value.
std::string drawingText(std::string_view value, bool utf8Drawing);

// A drawing's line as it goes into a block file: Windows-1252, escapes
// decoded; a plain ASCII line without an escape stays as it is.
std::string blockFileText(std::string_view line, bool utf8Drawing);

// True when drawingText() would change the value (a byte above 127 or an escape).
bool needsDecoding(std::string_view value);

}  // namespace kvr::dxf
