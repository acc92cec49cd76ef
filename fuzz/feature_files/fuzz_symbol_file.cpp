// Fuzz target of the symbol file reader: the stroke rows of every kept
// definition follow one another, so each definition finds its own strokes.
#include "FeatureFuzzSupport.h"
#include "FeatureSymbols.h"
#include "RtText.h"

using namespace FeatFile;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string file =
        kvr::fuzz::beginWithFile("symbols.dat", std::string_view(reinterpret_cast<const char*>(data), size));
    FeatureSymbolTables t;
    ReadFeatDataFile(file, t);
    using kvr::fuzz::require;
    require(t.lastfeat >= 5, "the built-in line styles are kept");
    require(t.lastfeat < static_cast<int>(t.FeatureDefNames.size()), "count within the name table");
    require(t.FeatureDefNames.size() == t.LinesPerFeatureDef.size(), "parallel tables");
    long rows = 0;
    for (int k = 1; k <= t.lastfeat; ++k) {
        require(t.LinesPerFeatureDef[static_cast<size_t>(k)] > 0, "every kept definition has strokes");
        require(!kvr::rt::Trim(t.FeatureDefNames[static_cast<size_t>(k)]).empty(), "every kept definition has a name");
        rows += t.LinesPerFeatureDef[static_cast<size_t>(k)];
    }
    require(rows < static_cast<long>(t.FeatureDefLines.size()), "strokes within the stroke table");
    return 0;
}
