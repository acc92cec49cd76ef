#pragma once
// Exchange linetype patterns turned into CAD line styles: the pattern line
// ("A", then dashes as positive lengths, gaps as negative ones, 0 a dot)
// becomes strokes along x from the start of one period, appended to the
// registered-styles table.
#include <cstdint>
#include <string>
#include <vector>

#include "LineCadFiles.h"

namespace Lib_Autocad {

// Checks a pattern and gives its items (item 0 the alignment field). A
// pattern holding a bracketed element (shape or text, any letter case) is
// refused; "A" alone becomes "A,1" and an empty pattern ",0", written back.
bool PreparePattern(std::string& pattern, std::vector<std::string>& items);

// The strokes (x1, x2) of the prepared items: a 0 element is a dot of
// length 0.01, gaps add up, a trailing gap ends with a closing dot. Sums are
// kept in single precision.
std::vector<std::pair<float, float>> PatternStrokes(const std::vector<std::string>& items);

// Converts the items and appends the style as entry `slot` after the stroke
// rows of the last entry, and as a new row of the list. False when the
// pattern gives no stroke or the rows would pass the 16-bit limit.
bool StoreLine(const std::string& name, const std::string& description, const std::vector<std::string>& items,
               int32_t slot, CadStyleTable& table);

}  // namespace Lib_Autocad
