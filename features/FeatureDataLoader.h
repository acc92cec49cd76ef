#pragma once
// Loading everything the feature coding of a model needs from the project:
// the symbol file, then the features file, then the older DOS features file
// when the features file gave no definitions.
#include <string>
#include <vector>

#include "FeatureDefs.h"
#include "FeatureSymbols.h"

namespace FeatFile {

// Reads the symbol file into `symbols`; re-creates the point and line tables
// (entries 1 to 100, counts 0) and the annotation texts (entries 0 to 10);
// reads the features file when it or the DOS file exists, and the DOS file
// when the features file gave neither points nor lines; finally cuts the
// layer list to its count. Messages: "No Features file found for this
// project." when neither file exists, "No Features found in file." when both
// readers found nothing.
void ReadFeatureData(const std::string& symbolFile, const std::string& featuresFile, const std::string& dosFile,
                     FeatureSymbolTables& symbols, PointFeatureDefTable& points, int& pointCount,
                     LineFeatureDefTable& lines, int& lineCount, StandardSymbolSettings& standard,
                     StandardSymbolLayers& standardLayers, std::vector<std::string>& annotationTexts,
                     FeatureLayerList& layers, int& layerCount);

// The same into the program-wide tables, for a model whose layer list is
// given; sets FeatureDefsSorted first so that the definitions come sorted.
void ReadProjectFeatureData(const std::string& symbolFile, const std::string& featuresFile,
                            const std::string& dosFile, FeatureLayerList& layers, int& layerCount);

}  // namespace FeatFile
