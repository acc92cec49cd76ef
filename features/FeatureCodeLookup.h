#pragma once
// Finding the definition of a feature code: the code, trimmed and upper-cased,
// is matched against the line definitions and then the point definitions,
// exactly, as a definition's code followed by a numeric suffix of HashCount
// digits (its value is the string number), by a text suffix of QueryCount
// characters, or by any text suffix for a code written with "*". Among several
// definitions that match, the first in table order is taken.
#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "FeatureDefs.h"

namespace feature_Render {

// Line index of a code that the CAD resolution knows as a line.
inline constexpr int32_t CadLineIndex = -999;

// The resolution of codes derived from a CAD drawing ("CAD_..."), filled by
// the CAD import. True when it knows the code: as a point definition
// (pointIndex) or as a CAD line (isLine).
class CadCodeResolver {
public:
    virtual ~CadCodeResolver() = default;
    virtual bool resolve(const std::string& code, int32_t& pointIndex, bool& isLine) const = 0;
};

struct FeatureCodeMatch {
    int32_t pointIndex = 0;  // > 0 a point definition; -3 undefined "DUM"; -4 undefined "CIRCLE"
    int32_t lineIndex = 0;   // > 0 a line definition; -1 undefined "REC"; -2 undefined "SQR"; -999 a CAD line
    int32_t stringNo = 0;
    std::string suffix;
};

// The definitions' codes by their upper-case text, prepared once for many
// lookups. The tables must stay as they were when it was made.
class FeatureCodeIndex {
public:
    FeatureCodeIndex(const FeatFile::LineFeatureDefTable& lines, int lineCount,
                     const FeatFile::PointFeatureDefTable& points, int pointCount,
                     const CadCodeResolver* cad = nullptr);
    FeatureCodeMatch lookup(std::string_view code) const;

private:
    struct Entry {
        int32_t index;
        bool line;
        int32_t hashCount;
        int32_t queryCount;
    };
    std::unordered_map<std::string, std::vector<Entry>> byCode_;
    size_t longest_ = 0;
    const CadCodeResolver* cad_;
};

// One lookup over the tables as they stand (the interpreter's callers use an
// index made once).
void lookupFeatureCode(std::string_view code, const FeatFile::LineFeatureDefTable& lines, int lineCount,
                       const FeatFile::PointFeatureDefTable& points, int pointCount, int32_t& pointIndex,
                       int32_t& lineIndex, int32_t& stringNo, std::string& suffix,
                       const CadCodeResolver* cad = nullptr);

}  // namespace feature_Render
