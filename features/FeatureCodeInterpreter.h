#pragma once
// The feature-code interpreter: reads the code string of one surveyed point
// and appends one item for each recognised feature code in it — a point item
// for a point feature, a line item for a vertex of a line feature, and, where
// a vertex carries annotation, a marker point item — completed from the
// word's parameters and the code's definition.
//
// A code string is a list of words separated by blanks, ";" or tabs; a word
// is a code followed by parameters, each after a "/"; a text in angle
// brackets may hold blanks ("TREE/<BIG OAK>/S2").
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "FeatureCodeLookup.h"
#include "FeatureDefs.h"
#include "FeatureItems.h"

namespace feature_Render {

// The pictures of the program's texture folder ("textures" under the
// program folder, and its subfolders), listed once when first asked for.
class TextureFolder {
public:
    // The full path of the ".bmp" picture whose name (before its first ".")
    // is `name`, letter case ignored; empty when there is none.
    std::string find(const std::string& name);

private:
    bool listed_ = false;
    std::vector<std::string> paths_;
};

// What the interpreter reads besides the code string: the definitions, their
// code index and the texture folder. Made once for a build.
class FeatureCodeContext {
public:
    FeatureCodeContext(const FeatFile::PointFeatureDefTable& points, int pointCount,
                       const FeatFile::LineFeatureDefTable& lines, int lineCount,
                       const CadCodeResolver* cad = nullptr);

    const FeatFile::PointFeatureDefTable& points;
    const int pointCount;
    const FeatFile::LineFeatureDefTable& lines;
    const int lineCount;
    const FeatureCodeIndex index;
    // The line definitions' codes, upper-cased, entries 1 to lineCount.
    std::vector<std::string> lineCodes;
    TextureFolder textures;
    int16_t defaultDecimalPlaces;  // from the program's number pattern
};

// Interprets one point's code string into `items`. `pointCodeFlag` is set to
// 0, and to -1 when an "NL" parameter is met. An error (a definition index
// beyond its table, a number too large for its field) is raised to the
// caller; items already appended for the point stay.
void interpretFeatureCode(std::string_view codeString, FeatureCodeContext& ctx, FeatureItemTables& items,
                          int16_t& pointCodeFlag);

}  // namespace feature_Render
