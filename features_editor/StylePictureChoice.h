#pragma once
// Choosing a code's plan feature by its picture: the definition the picker
// opens on, and what the number the user picked writes into the row's
// "Plan Feature" cell. The picker's two extra point entries stand for the
// editor's built-in point shapes: ".Circle" (the small circle) is ".POINT",
// ".Ellipse" (the large one) is ".CIRCLE".
#include <optional>
#include <string>

#include "FeatureSymbols.h"

namespace features_editor {

// The picker's number for a row's plan feature: the first definition whose
// name equals it (letter case ignored); 1 when there is none.
int startingChoice(const FeatFile::FeatureSymbolTables& symbols, const std::string& planFeature);

// The plan-feature name of a picker number: a definition's name for 1 to
// lastfeat, ".POINT" for lastfeat + 1, ".CIRCLE" for lastfeat + 2; empty
// text for any other number.
std::string pickedStyleName(const FeatFile::FeatureSymbolTables& symbols, int number);

// The name to write after the user picked `number` for a row whose plan
// feature is `planFeature`. Nothing when the row keeps its plan feature:
// the same name picked again (letter case ignored), or a number the row's
// kind cannot take, which is told ("Cannot assign this style to a Point
// feature." for the built-in line styles 1 to 5 and numbers past the extra
// points, "... to a Line feature." for numbers past the table).
std::optional<std::string> styleToWrite(const FeatFile::FeatureSymbolTables& symbols, const std::string& planFeature,
                                        bool points, int number);

}  // namespace features_editor
