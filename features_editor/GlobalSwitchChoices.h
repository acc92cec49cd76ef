#pragma once
// What the Global Switches dialog asks to change, apart from the window, and
// how it lands on each ticked code's definition. Grid cells (plan feature,
// colour, layer, width, break line, use) are given only when their control
// does not read "No Change"; each lower group only when its "No Change" box
// is cleared.
#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "FeatureDefs.h"
#include "FeatureDialogTexts.h"

namespace features_editor {

struct GlobalChoices {
    std::optional<std::string> planFeature, layer, width, breakLine, use;
    std::optional<int32_t> colour;

    bool annotation = false;
    std::array<bool, 3> anno{};
    std::string textSize, offsetX, offsetY, decimalPlaces, font;

    bool size = false;
    std::string sizeX, sizeY;

    bool additional = false;
    std::string text;
    TextPlacement placement;

    bool lineSwitches = false;
    bool scale = false, aspect = false, firstOnly = false;
    std::array<bool, 3> parallel{};
};

// The slot of a run's new additional text: point codes of one run share it,
// line codes take one each.
struct GlobalRun {
    int pointSlot = -1;
};

void applyGlobalChoices(const GlobalChoices& c, FeatFile::LineFeatureDef& def, std::vector<std::string>& texts,
                        GlobalRun& run);
void applyGlobalChoices(const GlobalChoices& c, FeatFile::PointFeatureDef& def, std::vector<std::string>& texts,
                        GlobalRun& run);

}  // namespace features_editor
