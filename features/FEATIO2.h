#pragma once
// Writing a set of feature definitions as a features file.
#include <filesystem>
#include <string>
#include <vector>

#include "FeatureDefs.h"

namespace FEATIO2 {

// The header lines written under key "Code" of the header sections; they
// name the columns for people reading the file and are never read.
extern const char* const PointHeaderLine;
extern const char* const LineHeaderLine;
extern const char* const BreakLineHeaderLine;

// The whole features file for the definitions, as it is written (UTF-8; CR LF
// line ends): "Points Header", "Points", then "Lines Header" with "Lines" and
// "Breaklines Header" with "Break Lines" in the order their first definition
// comes in the line table, then "standard". Each key is the code with its
// wildcard suffix put back ("TP#", "EDGE*", "TR??"), so codes that differ
// only in their suffix stay distinct; two definitions of the same key in one
// section leave one line, under the first key, with the later value.
// Records get QueryCount recomputed where the code itself holds "?" or "*",
// and a LayerNo beyond the layer list becomes 0. Errors in a definition
// (an annotation index outside its table) are reported as "Saving Features";
// false when the user chose to leave.
bool buildFeaturesFile(FeatFile::PointFeatureDefTable& points, int pointCount, FeatFile::LineFeatureDefTable& lines,
                       int lineCount, const FeatFile::StandardSymbolSettings& standard,
                       const FeatFile::StandardSymbolLayers& standardLayers,
                       const std::vector<std::string>& annotationTexts, const FeatFile::FeatureLayerList& layers,
                       std::string& text);

// Writes the features file: the new content goes to a fresh hidden file in
// the target's folder, which is renamed over the target only when it is whole
// on disk, so a failure at any step leaves the old file as it was. Failures
// (a missing folder, a read-only target, a full disk) are reported as
// "Saving Features" (Retry tries again). True when the target holds the new file.
// `withFiles` (a file and its whole new content each) are replaced together
// with the features file, all or none (FileSet.h).
using FileContents = std::vector<std::pair<std::filesystem::path, std::string>>;
bool saveFeatureDefinitions(const std::string& file, FeatFile::PointFeatureDefTable& points, int pointCount,
                            FeatFile::LineFeatureDefTable& lines, int lineCount,
                            const FeatFile::StandardSymbolSettings& standard,
                            const FeatFile::StandardSymbolLayers& standardLayers,
                            const std::vector<std::string>& annotationTexts, const FeatFile::FeatureLayerList& layers,
                            const FileContents& withFiles = {});

}  // namespace FEATIO2
