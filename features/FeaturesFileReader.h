#pragma once
// Reading a project's features file: an INI file whose sections "Points",
// "Lines" and "Break Lines" hold one key per feature code (wildcard suffix
// included) with a comma list of its attributes, and "standard" the settings
// of the standard symbols "REC", "SQR" and "C".
#include <string>
#include <vector>

#include "FeatureDefs.h"

namespace FeatFile {

class FeaturesIniDoc;

// Reads the file into the tables (counts start at 0; the tables grow as
// needed; entries past the counts stay), the annotation texts (from entry 0),
// the standard symbol settings and their layer positions; the layer list is
// only appended to. Every key line yields one definition, a repeated key the
// value of its first line. With FeatureDefsSorted the tables are sorted by
// code. A missing file or section reads as empty. Errors (a number too large
// for its field) are reported as "Reading Features File" with the file and
// key named; the user's answer skips the field or leaves with what was read.
void ReadFeaturesFile(const std::string& file, PointFeatureDefTable& points, int& pointCount,
                      LineFeatureDefTable& lines, int& lineCount, StandardSymbolSettings& standard,
                      StandardSymbolLayers& standardLayers, std::vector<std::string>& annotationTexts,
                      FeatureLayerList& layers, int& layerCount);

// The same from a document already read (the file name is for messages).
void ReadFeaturesDoc(const FeaturesIniDoc& doc, const std::string& file, PointFeatureDefTable& points,
                     int& pointCount, LineFeatureDefTable& lines, int& lineCount, StandardSymbolSettings& standard,
                     StandardSymbolLayers& standardLayers, std::vector<std::string>& annotationTexts,
                     FeatureLayerList& layers, int& layerCount);

// The default decimal places of a number pattern: the count of "0" right
// after its first "."; 3 when it has none.
int16_t defaultDecimalPlaces(const std::string& pattern);

}  // namespace FeatFile
