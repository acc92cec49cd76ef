#pragma once
// Plan helpers of point features: the highlight marker of a point on a
// picture, and whether a point feature's layer is switched on.
#include <cstdint>
#include <optional>
#include <string>
#include <unordered_map>

#include "DrawingSurface.h"
#include "FeatureDefs.h"
#include "FeatureItems.h"
#include "Lib_CADLayers.h"

namespace feature_Render {

// The CAD entities by key (entity kind followed by handle, such as
// "INSERT" and a block reference) with the key of their layer. The CAD
// import fills it; an entity that is not in it holds no object.
using CadEntityLayers = std::unordered_map<std::string, std::string>;

// Shows (highlight) or clears the highlight marker of world point (x, y):
// the marker not wanted is drawn in the background colour, then the wanted
// one in its style colour (grey when drawing grey, the override colour when
// one is on, the background colour when erasing). A point outside the
// picture's window gets nothing.
void drawPointHighlight(kvr::ui::DrawingSurface& picture, double x, double y, bool highlight, bool erase);

// Whether the layer of a point feature is on. A definition that stands for a
// CAD block (its CadBlockFlag is -1) takes the layer of the entity "INSERT" followed by
// the item's suffix after its last "_": hidden when there is no such entity
// or no layer table, shown when the table lacks that layer. Any other
// definition takes the first layer whose Index is its layer number, hidden
// when there is none or no layer table. An item whose definition index is
// outside the definitions is hidden.
bool pointFeatureLayerVisible(const FeatFile::PointFeatureDefTable& defs, const PointFeatureItem& item,
                              const CadEntityLayers& entities,
                              const std::optional<Lib_CADLayers::LayerTable>& layers);

}  // namespace feature_Render
