#pragma once
// A features file saved again keeps its own layout: its sections and the
// codes within each section stay in the order the file had them (a section or
// a code new to the file goes after the ones it had), and a definition whose
// values are unchanged keeps its line as it stood. The "Layer No." field is
// never read (a definition's layer is the one its layer name gives), so it
// plays no part in telling whether a definition changed.
#include <string>
#include <string_view>

namespace FeatFile {

// `fresh` as the writer formed it (Windows-1252, CR LF), arranged after
// `old`, the bytes the file held before; `fresh` itself when `old` is empty.
std::string keepFeaturesFileLayout(std::string_view old, std::string_view fresh);

}  // namespace FeatFile
