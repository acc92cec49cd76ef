#pragma once
// Finding a symbol definition by its name for the printed codes report.
#include <string>

#include "FeatureSymbols.h"

namespace Lib_FeatBits {

// The number (1 to lastfeat) of the first definition whose name equals
// `name`, both trimmed of spaces, letter case counting; `first` and `last`
// receive its first and last stroke row. 0 when no name matches (first and
// last then mean nothing).
int FindFeatureDefinition(const FeatFile::FeatureSymbolTables& symbols, const std::string& name, int& first,
                          int& last);

}  // namespace Lib_FeatBits
