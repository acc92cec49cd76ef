#pragma once
// Writing a symbol table back to a symbol file and taking one definition out
// of a table in memory: the two operations behind the styles manager's
// Delete. A symbol file is, per definition, its name in double quotes, its
// stroke count and one line "x1,y1,x2,y2" per stroke, every line ended by
// CR LF, numbers with a full stop.
#include <string>

#include "FeatureSymbols.h"

namespace features_editor {

// Writes definitions `firstDefinition` to lastfeat of the table as the file
// `fileName` (the reader's five built-in line styles are left out by passing
// 6). The old file is replaced only once the new one is completely written;
// a write-protected file is refused before anything changes. Errors go to the
// file-error box under "Save Featdata File": Retry repeats the step, Ignore
// leaves the failing definition out, anything else leaves with false and the
// old file as it was. A definition whose count is negative or whose strokes
// lie past the table is such an error (subscript out of range). False at once
// for an empty name.
bool Save_FeatData(const std::string& fileName, const FeatFile::FeatureSymbolTables& table, int firstDefinition = 1);

// Removes definition `number` (1 to lastfeat): the later definitions move one
// place down and their strokes down by the removed definition's count; the
// arrays keep their sizes. False, the table untouched, for a number outside
// 1 to lastfeat. Errors go to "Delete FeatData Entry": Retry repeats the
// step, Ignore leaves the failing definition out too, anything else gives
// false with the table as it was.
bool Delete_FeatData(int number, FeatFile::FeatureSymbolTables& table);

}  // namespace features_editor
