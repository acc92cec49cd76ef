#pragma once
// Feature-code lookup straight over the definition tables: the lines are
// searched last to first (by halves when the tables are sorted), then the
// points first to last, with numeric and text suffixes, the marker codes and
// the codes that come from a CAD drawing. The interpreter's own lookup goes
// through a prepared index instead; this one needs no preparation and follows
// the table order rules of the drawing side.
#include <string_view>

#include "FeatureCodeLookup.h"
#include "FeatureDefs.h"

namespace feature_Render {

// Looks `code` up in definitions 1..lineCount and 1..pointCount. `sorted`
// says whether both tables are in ascending code order (FeatureDefsSorted).
// The result is reset first. A numeric suffix is held in 32 bits; one that
// does not fit there is not a number, so its definition does not match.
void lookupFeatureCode(std::string_view code, const FeatFile::LineFeatureDefTable& lines, int lineCount,
                       const FeatFile::PointFeatureDefTable& points, int pointCount, bool sorted,
                       FeatureCodeMatch& result, const CadCodeResolver* cad = nullptr);

}  // namespace feature_Render
