/*
 * Converts the standard styles and layers of the three undefined shapes, in the fixed order REC,
 * SQR, C, to the dialog's text rows and back.
 */
#include "DefaultShapes.h"

#include "FeatureDialogTexts.h"
#include "FeatureGridRows.h"
#include "RtNumber.h"

namespace features_editor {

ShapeRows shapeRows(const FeatFile::StandardSymbolSettings& styles, const FeatFile::StandardSymbolLayers& layers,
                    const FeatFile::FeatureLayerList& layerNames, int layerCount) {
    ShapeRows rows;
    for (size_t i = 0; i < 3; ++i) {
        rows[i].colour = paintedColour(styles[i].Colour);
        // The thickness is shown as the text form of the stored single.
        rows[i].thickness = kvr::rt::CStrSingle(styles[i].Size);
        rows[i].layer = layerCellText(layerNames, layerCount, layers[i]);
    }
    return rows;
}

void readShapeRows(const ShapeRows& rows, FeatFile::StandardSymbolSettings& styles,
                   FeatFile::StandardSymbolLayers& layers, FeatFile::FeatureLayerList& layerNames, int& layerCount) {
    for (size_t i = 0; i < 3; ++i) {
        styles[i].Colour = rows[i].colour;
        styles[i].Size = numberFromText(rows[i].thickness);
        // An empty layer cell stores layer 0; a named one may add that name and raise layerCount.
        layers[i] = rows[i].layer.empty()
                        ? int16_t{0}
                        : static_cast<int16_t>(FeatFile::findOrAddLayer(layerNames, layerCount, rows[i].layer));
    }
}

}  // namespace features_editor
