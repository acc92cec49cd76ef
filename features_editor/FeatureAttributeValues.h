#pragma once
// One feature code's drawing switches as the attributes dialog shows them:
// filled from a point or line definition, and read back into it after OK.
// The texts are the boxes' texts; reading back writes every field and tells
// whether any written field (or annotation text) changed, compared exactly.
#include <array>
#include <string>
#include <vector>

#include "FeatureDefs.h"
#include "FeatureDialogTexts.h"

namespace features_editor {

struct AttributeValues {
    bool line = false;
    std::string code;
    std::array<bool, 3> anno{};               // easting, northing, level
    std::array<std::string, 3> sizes;         // SizeX, SizeY (lines), Height
    std::string textSize, offsetX, offsetY;
    std::string additionalText;
    TextPlacement placement;
    std::string decimalPlaces = "3";
    std::string font = "Times New Roman";
    // Points: "None" and the note columns; the chosen entry (-1 for a typed text).
    std::vector<std::string> notesEntries = {"None"};
    int notesIndex = 0;
    // Lines.
    int smoothing = 0;
    bool scale = false, aspect = false, firstOnly = false;
    std::array<bool, 3> parallel{};  // parallel, reverse parallel, 90 degrees
};

// The values shown for a definition. `notesColumns` is the model's number of
// note columns; `numberFormat` decides the decimal places of a negative setting.
AttributeValues pointAttributes(const FeatFile::PointFeatureDef& def, const std::vector<std::string>& texts,
                                int notesColumns, const std::string& numberFormat);
AttributeValues lineAttributes(const FeatFile::LineFeatureDef& def, const std::vector<std::string>& texts,
                               const std::string& numberFormat);

// Writes the values back; true when the definition or the texts changed.
// A new additional text takes a free slot of `texts` (which may grow).
bool readPointAttributes(const AttributeValues& v, FeatFile::PointFeatureDef& def, std::vector<std::string>& texts);
bool readLineAttributes(const AttributeValues& v, FeatFile::LineFeatureDef& def, std::vector<std::string>& texts);

}  // namespace features_editor
