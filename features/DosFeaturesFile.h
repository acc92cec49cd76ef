#pragma once
// The older DOS features file: a text file of feature codes ("FEATURES.DAT")
// with an attribute file of the same name and the extension "MOR".
#include <string>

#include "FeatureDefs.h"

namespace FeatFile {

// Reads the DOS features file into point and line definitions: line 1 the
// number N of definition lines (code, pen, colour index 0..15, symbol, use),
// then M and M break-line lines (code, kind, use). A symbol beginning with
// "." makes a point, "-" a line; a definition code beginning with "#" is
// skipped. The attribute file's sections "POINTS", "LINES" and "BRKLINES"
// add colours, layers, annotation and sizes per code. Both counts start at 0;
// a missing file reads nothing. Errors (fewer lines than announced, a colour
// index outside 0..15) are reported as "Reading DOS Features" with the file
// and line named; the tables keep what was read. With FeatureDefsSorted the
// tables are sorted unless the user chose to leave.
void ReadDosFeaturesFile(const std::string& file, PointFeatureDefTable& points, int& pointCount,
                         LineFeatureDefTable& lines, int& lineCount, FeatureLayerList& layers, int& layerCount);

// The attribute file of a DOS features file: the path up to and including its
// last "." followed by "MOR"; a path without "." gets ".MOR" appended.
std::string dosAttributeFile(const std::string& file);

// Colour index 0..15 of the DOS file as 0x00BBGGRR; other indices raise 9.
int32_t dosStandardColour(int index);

}  // namespace FeatFile
