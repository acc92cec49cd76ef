#pragma once
// Giving a job folder a features file when it has none.
#include <string>

namespace FEATIO {

// Gives the folder (ending in "/") a features file when it holds neither
// "Features.ini" nor "Features.Dat": creates the folder when missing (its
// parent must exist), copies the program folder's "Features.Ini" and
// "Features.Dat" into it, and when neither is there writes "Features.Dat"
// holding the built-in default features list.
void CreateDefaultFeaturesFile(const std::string& folder);

}  // namespace FEATIO
