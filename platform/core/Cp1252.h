#pragma once
// The suite's files are Windows-1252; inside the program text is UTF-8.
// Decoding then encoding gives back the same bytes for every byte value: the
// five bytes Windows-1252 leaves unassigned map to the C1 controls of the same
// number.
#include <string>
#include <string_view>

namespace kvr::cp1252 {

// Windows-1252 bytes to UTF-8.
std::string toUtf8(std::string_view bytes);
// UTF-8 to Windows-1252; a character the code page lacks becomes "?".
// Invalid UTF-8 bytes are taken as Windows-1252 bytes already.
std::string fromUtf8(std::string_view utf8);
// True when every byte is below 0x80 (nothing to convert either way).
bool isAscii(std::string_view text);

}  // namespace kvr::cp1252
