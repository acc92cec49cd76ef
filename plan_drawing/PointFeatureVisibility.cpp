/*
 * Two separate plan helpers. drawPointHighlight picks colours from the point styles and the
 * drawing context, then draws two point-style markers through drawPointSymbol.
 * pointFeatureLayerVisible finds a feature's layer either through the CAD entity map or by the
 * layer's Index.
 */
#include "PointFeatureVisibility.h"

#include "PlanDrawContext.h"
#include "PlanPointStyles.h"
#include "drawCon32.h"

namespace feature_Render {

void drawPointHighlight(kvr::ui::DrawingSurface& picture, double x, double y, bool highlight, bool erase) {
    const uint32_t back = picture.BackColor();
    uint32_t plain = PlanPointStyles[0].colour, lit = PlanPointStyles[1].colour;
    // Grey wins over the override, which wins over erasing. When grey or the override is on, erase
    // changes nothing.
    if (PlanDrawContext.greyDrawing) plain = lit = 0xC0C0C0;
    else if (PlanDrawContext.colourOverride) plain = lit = PlanDrawContext.overrideColour;
    else if (erase) plain = lit = back;
    // The window of a picture whose vertical scale runs upward, edges included.
    const double left = picture.ScaleLeft(), top = picture.ScaleTop();
    if (!(x >= left && x <= left + picture.ScaleWidth() && y >= top + picture.ScaleHeight() && y <= top)) return;
    auto draw = [&](int entry, uint32_t colour) {
        const PlanPointStyle& s = PlanPointStyles[static_cast<size_t>(entry)];
        drawCon32::drawPointSymbol(&picture, s.symbolKind, PlanPointSizes[static_cast<size_t>(entry)], s.penWidth,
                                   colour, x, y);
    };
    // The unwanted marker is drawn first in the background colour, clearing it before the wanted
    // marker is drawn over it.
    if (highlight) {
        draw(0, back);
        draw(1, lit);
    } else {
        draw(1, back);
        draw(0, plain);
    }
}

bool pointFeatureLayerVisible(const FeatFile::PointFeatureDefTable& defs, const PointFeatureItem& item,
                              const CadEntityLayers& entities,
                              const std::optional<Lib_CADLayers::LayerTable>& layers) {
    // Definition index 0 is rejected as well, so definitions count from 1.
    if (item.DefIndex < 1 || static_cast<size_t>(item.DefIndex) >= defs.size()) return false;
    const FeatFile::PointFeatureDef& def = defs[static_cast<size_t>(item.DefIndex)];
    if (def.CadBlockFlag == -1) {
        const size_t cut = item.Suffix.rfind('_');
        // Example: suffix "AB_12F" gives the key "INSERT12F".
        const std::string key = "INSERT" + (cut == std::string::npos ? item.Suffix : item.Suffix.substr(cut + 1));
        const auto entity = entities.find(key);
        if (entity == entities.end() || !layers) return false;
        for (const auto& [layerKey, layer] : layers->items())
            if (layerKey == entity->second) return layer.Visible;
        return true;
    }
    if (!layers) return false;
    for (const auto& entry : layers->items())
        if (entry.second.Index == def.LayerNo) return entry.second.Visible;
    return false;
}

}  // namespace feature_Render
