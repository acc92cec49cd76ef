#pragma once
// The defaults of the three shapes drawn without a definition (REC, SQR and
// C) as the Default Feature Styles dialog shows them, and read back. Layers
// are layer numbers into the editor's layer names (entries 1 to count).
#include <array>
#include <cstdint>
#include <string>

#include "FeatureDefs.h"

namespace features_editor {

struct ShapeRow {
    int32_t colour = 1;
    std::string thickness;
    std::string layer;
    bool operator==(const ShapeRow&) const = default;
};
using ShapeRows = std::array<ShapeRow, 3>;

// Colour 0 is shown (and so stored after OK) as 1; a layer number outside
// the names shows an empty layer.
ShapeRows shapeRows(const FeatFile::StandardSymbolSettings& styles, const FeatFile::StandardSymbolLayers& layers,
                    const FeatFile::FeatureLayerList& layerNames, int layerCount);

// Writes the rows back: thickness from its leading number, and a layer that
// the names lack is added to them.
void readShapeRows(const ShapeRows& rows, FeatFile::StandardSymbolSettings& styles,
                   FeatFile::StandardSymbolLayers& layers, FeatFile::FeatureLayerList& layerNames, int& layerCount);

}  // namespace features_editor
