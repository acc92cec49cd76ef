#pragma once
// The feature symbol file as the symbol editor reads, writes and merges it.
// An entry is a name line (a double quote, "-" for a line style or "." for a
// point symbol, the name, a double quote), a count line and that many stroke
// lines "X1,Y1,X2,Y2"; lines end in CR LF, the text is Windows-1252, and a
// document without entries is a file of 0 bytes.
//
// Reading is lenient: blank lines and empty items are skipped, a name
// without a prefix is a point symbol, a count larger than the lines left
// keeps the strokes up to the end, a stroke field reads as its leading
// number (0 when it has none; the runtime's "&H" and "&O" forms are not
// numbers here, since no writer of the format makes them) and a missing
// field as 0. A file that ends after a name line, or a count that is no
// 16-bit number, is a read error: the entries before it stay.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "EditorDocument.h"

namespace symbol_editor {

inline constexpr const char* EditorTitle = "Feature Definition Editor";

// How a read ended: 0, or the runtime's error number (62 past the end of
// the file, 6 a number out of range) with its description.
struct ReadOutcome {
    int32_t error = 0;
    std::string description;
};

// Replaces the document's entries with those of `bytes` (the file as it is
// on disk). The document is emptied first; shownFeature becomes -1.
ReadOutcome parseSymbolFile(std::string_view bytes, EditorDocument& doc);

// The value of one stroke field: its leading number, 0 when there is none.
// Raises overflow (6) for a number beyond the double range.
double fieldValue(std::string_view field);

// The file's bytes for the document's entries in list order (Windows-1252,
// CR LF), only the strokes that belong to entries; "" without entries.
std::string formatSymbolFile(const EditorDocument& doc);

// The names of the entries of a file as it holds them, each without its
// leading "-" or ".".
std::vector<std::string> namesInFile(std::string_view bytes);

// Merging: `current` followed by every entry of `other` whose name (without
// its prefix) equals none of the names in `current` nor one appended before
// it, letter case ignored, no trimming. Appended entries are in the writer's
// form, their count being the strokes actually present. `appended` receives
// their number.
std::string mergedSymbolFile(std::string_view current, std::string_view other, int* appended = nullptr);

// Whether a typed name may be stored: no double quote, no control character.
bool isStorableName(std::string_view name);

// ---- File operations (errors through the file-error box, title
// "Feature Definition Editor") ----

// Reads `file` into the document. False when it could not be read or the
// read ended early (what was read stays).
bool readFeatureFile(const std::string& file, EditorDocument& doc);
// Writes the document to `file` through a temporary file renamed over it:
// a failure leaves the old file whole. True once written.
bool saveFeatureFile(const std::string& file, const EditorDocument& doc);
// Appends the new entries of `other` to `file` (replacing it whole). True
// once written; false when either file could not be read or the write failed.
bool mergeFeatureFile(const std::string& file, const std::string& other);

}  // namespace symbol_editor
