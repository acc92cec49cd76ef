#pragma once
// Ordering the definitions by code, the default layer of a code, and the
// English names of colours for the printed list of feature codes.
#include <cstdint>
#include <string>

#include "FeatureDefs.h"

namespace FeatFile {

// Sorts lines 1..lineCount, then points 1..pointCount, by their 32-character
// codes upper-cased (blanks and NULs included), stably: equal codes keep their
// order and every field moves with its record. Entries past a count stay.
// A count beyond its table is reported ("SortFeatureDefs") and leaves that
// table unsorted.
void SortFeatureDefs(LineFeatureDefTable& lines, int lineCount, PointFeatureDefTable& points, int pointCount);

// The sort key comparison, for lookups that search the sorted tables by halves.
bool codeLess(const Fixed32& a, const Fixed32& b);

// The layer of a code from section "defaults" of "deffeats.ini" in the
// program folder, trailing "#" removed from the code first; "Miscellaneous"
// when the file, section or key is missing or the value is empty or
// "Not Found".
std::string LayerNameForCode(const std::string& code);

// An English colour name of 0x00BBGGRR; "System Defined" for a negative value;
// empty when no name fits.
std::string DescribeColour(int32_t colour);

}  // namespace FeatFile
