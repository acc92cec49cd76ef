/*
 * Maps between the feature picker's numbers and plan-feature names. startingChoice finds the
 * number the picker opens on, and pickedStyleName turns a picked number back into a name.
 * styleToWrite then weighs that name against the row's current plan feature and its kind to decide
 * whether anything is written.
 */
#include "StylePictureChoice.h"

#include "Interaction.h"
#include "RtText.h"

namespace features_editor {

namespace {
// The symbol table always starts with five built-in line styles; a point takes none of them.
constexpr int BuiltInLineStyles = 5;
}  // namespace

int startingChoice(const FeatFile::FeatureSymbolTables& symbols, const std::string& planFeature) {
    // The loop stops at lastfeat or at the end of FeatureDefNames, whichever comes first, so a
    // name list shorter than lastfeat is never read past its end.
    for (int n = 1; n <= symbols.lastfeat && n < static_cast<int>(symbols.FeatureDefNames.size()); ++n)
        if (kvr::rt::equalsNoCase(symbols.FeatureDefNames[size_t(n)], planFeature)) return n;
    return 1;
}

std::string pickedStyleName(const FeatFile::FeatureSymbolTables& symbols, int number) {
    if (number >= 1 && number <= symbols.lastfeat && number < static_cast<int>(symbols.FeatureDefNames.size()))
        return symbols.FeatureDefNames[size_t(number)];
    // These are tested only once the definition range has failed; with lastfeat 20, number 21
    // gives ".POINT" and 22 gives ".CIRCLE".
    if (number == symbols.lastfeat + 1) return ".POINT";
    if (number == symbols.lastfeat + 2) return ".CIRCLE";
    return {};
}

std::optional<std::string> styleToWrite(const FeatFile::FeatureSymbolTables& symbols, const std::string& planFeature,
                                        bool points, int number) {
    const std::string name = pickedStyleName(symbols, number);
    // Re-picking the row's own style returns before the kind check, so no message is shown for it;
    // an empty name never matches here.
    if (!name.empty() && kvr::rt::equalsNoCase(name, planFeature)) return std::nullopt;
    // With lastfeat 20, a point row accepts 6 to 22 (the five built-in line styles excluded, both
    // extra points included) and a line row accepts 1 to 20.
    const bool allowed = points ? number > BuiltInLineStyles && number <= symbols.lastfeat + 2
                                : number >= 1 && number <= symbols.lastfeat;
    if (!allowed || name.empty()) {
        kvr::ui::msgBox(points ? "Cannot assign this style to a Point feature."
                               : "Cannot assign this style to a Line feature.");
        return std::nullopt;
    }
    return name;
}

}  // namespace features_editor
