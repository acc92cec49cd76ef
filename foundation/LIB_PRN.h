#pragma once
// The five report text styles (filled by the fonts dialog of the printing
// windows) and giving the printer the font of one of them. Reset for tests
// to no font chosen.
#include <array>
#include <cstdint>
#include <string>

namespace kvr {

extern std::array<std::string, 5> PrintFontNames;
extern std::array<float, 5> PrintFontSizes;  // points; 0 means no font chosen
extern std::array<int16_t, 5> PrintFontBold;
extern std::array<int16_t, 5> PrintFontItalic;

}  // namespace kvr

namespace LIB_PRN {

// The printer's font becomes that of the style (0 to 4): size, name, size
// again, bold and italic; "Courier New" 10 when the style has no font. A style
// number outside 0 to 4 gives "Courier New" 10 and false; otherwise true.
bool setPrinterFont(int16_t style);

}  // namespace LIB_PRN
