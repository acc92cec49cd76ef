/*
 * Finds a symbol definition by its trimmed name and works out its stroke rows by adding up the
 * stroke counts of the definitions before it.
 */
#include "Lib_FeatBits.h"

#include <algorithm>

#include "RtText.h"

namespace Lib_FeatBits {

int FindFeatureDefinition(const FeatFile::FeatureSymbolTables& symbols, const std::string& name, int& first,
                          int& last) {
    first = 1;
    last = 1;
    const std::string want = kvr::rt::Trim(name);
    const int count = std::min<int>(symbols.lastfeat, static_cast<int>(symbols.FeatureDefNames.size()) - 1);
    auto strokes = [&](int k) {
        return k < static_cast<int>(symbols.LinesPerFeatureDef.size()) ? symbols.LinesPerFeatureDef[size_t(k)] : 0;
    };
    for (int i = 1; i <= count; ++i) {
        // first runs one past the rows of definitions 1 to i-1; for example, counts 3 and 2 give
        // first = 6 for the third definition. Counts past the table add 0.
        if (i > 1) first += strokes(i - 1);
        if (kvr::rt::Trim(symbols.FeatureDefNames[size_t(i)]) == want) {
            last = first + strokes(i) - 1;
            return i;
        }
    }
    return 0;
}

}  // namespace Lib_FeatBits
