#pragma once
// Finding the definition a surveyed code belongs to, and the order of a grid
// sorted by one column.
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "FeatureDefs.h"
#include "FeatureGridRows.h"

namespace features_editor {

// A text against a pattern, letter case ignored: "?" any one character, "*"
// any run, "#" one digit, "[...]" one character of the set ("[!...]" one
// outside it; ranges as "a-z").
bool likeMatch(std::string_view text, std::string_view pattern);

// The definition of a code: its number and 1 for a point definition, 0 for a
// line definition; {0, 0} when none matches. Points are searched first, each
// table in order; a definition matches when its code equals the code
// (trimmed, case ignored) or, with wildcards, the code matches the definition's
// code followed by its "?" marks.
struct FeatureIndex {
    int number = 0;
    int isPoint = 0;
    bool operator==(const FeatureIndex&) const = default;
};
FeatureIndex indexOf(const std::string& code, const FeatFile::PointFeatureDefTable& points, int pointCount,
                     const FeatFile::LineFeatureDefTable& lines, int lineCount);

// The text without a leading "-" or ".".
std::string stripStylePrefix(const std::string& text);

// The sort columns of the Settings menu's entries 0 to 2; any other entry sorts by field code.
int sortColumnOfEntry(int entry);

// The stable ascending order of the rows by one column (leading "-" and "."
// ignored, letter case ignored): entry i is the old position of new row i.
std::vector<size_t> sortOrder(const std::vector<GridRow>& rows, int column);

// Puts a table's entries into that order; `table` is 1-based (entry i + 1 goes with row i).
template <class T>
void applyOrder(std::vector<T>& table, const std::vector<size_t>& order) {
    std::vector<T> moved;
    moved.reserve(order.size());
    for (size_t i : order) moved.push_back(std::move(table[i + 1]));
    for (size_t i = 0; i < order.size(); ++i) table[i + 1] = std::move(moved[i]);
}

}  // namespace features_editor
