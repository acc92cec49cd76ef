#pragma once
// LineCad files: text files of CAD line styles, each a quoted name line
// (kind marker, name, a comma and the description), a stroke count and one
// line of x1, y1, x2, y2 per stroke. Appending a file's styles to feature
// symbol tables, and the working set of the linetype import dialog: loading
// it from a file, writing it back and deleting one style.
#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "FeatureSymbols.h"

namespace Lib_Autocad {

// Appends the styles of a LineCad file to the symbol tables (names keep
// their marker); styleNames gets the appended names from index 0 and
// lastStyle the index of the last one (-1 when none). Entries with a count
// of 0 or a blank name are dropped with their strokes.
void ReadCadLineStyles(const std::string& fileName, std::vector<std::string>& styleNames, int32_t& lastStyle,
                       FeatFile::FeatureSymbolTables& tables);

// One entry of a LineCad file as ReadCadLineStyles reads it.
struct LineCadEntry {
    std::string name;  // the name line's text before its first comma, marker included
    int16_t count = 0;  // the stroke count as read
    std::vector<std::array<float, 4>> strokes;  // x1, y1, x2, y2; missing ones at the file's end are 0
    size_t begin = 0, end = 0;  // the bytes of the file the entry spans
    bool kept = false;  // false for a count of 0 or less or a blank name: not listed
};
// Every entry of a LineCad file in file order, kept or not, with the bytes
// of the file; the reader the listing of ReadCadLineStyles comes from. False
// (entries empty) for a missing file or a read error, which is reported
// under "Reading Cad Feature Definitions".
bool ReadLineCadEntries(const std::string& fileName, std::vector<LineCadEntry>& entries, std::string& bytes);

// One row of the registered-styles list.
struct CadStyleRow {
    std::string name;
    std::string description;
};

// The registered styles: the rows as listed (their order is the order in
// which they are written) and the entries the rows are matched to by name.
struct CadStyleTable {
    std::vector<CadStyleRow> rows;
    int descriptionWidth = 4950;

    std::vector<std::string> StyleHeaders = std::vector<std::string>(6);  // marker, name, ",", description
    std::vector<int16_t> StyleFirstStroke = std::vector<int16_t>(6);
    std::vector<int16_t> StyleStrokeCount = std::vector<int16_t>(6);
    std::vector<double> StrokeX1 = std::vector<double>(101);
    std::vector<double> StrokeY1 = std::vector<double>(101);
    std::vector<double> StrokeX2 = std::vector<double>(101);
    std::vector<double> StrokeY2 = std::vector<double>(101);
    int16_t LastStyleIndex = 0;

    // The first entry (0 to LastStyleIndex) whose name is exactly `name`;
    // -1 when none. With `skipEmpty`, entries with an empty header are passed over.
    int entryOf(const std::string& name, bool skipEmpty = false) const;
    // Sets the description column width by the row count (4950 below 11 rows, else 4750).
    void updateDescriptionWidth();
};

// The name of a header: from the second character to the first comma, or to
// the end without a comma. The description: after the first comma.
std::string headerName(const std::string& header);
std::string headerDescription(const std::string& header);

// Replaces the rows and fills the entries from a LineCad file. Errors go to
// the file-error box under "Read KVR LineCad File"; leaving gives false.
bool ReadLineCadFile(const std::string& fileName, CadStyleTable& table);
// Why `text` cannot be a style's name (isName) or description in a LineCad
// file, whose name line is one quoted field (no quote can be inside it, and
// no line break) split at its first comma (so a name holds none) in the
// Windows-1252 code page; empty when it can.
std::string unstorableReason(const std::string& text, bool isName);

// Writes the rows in their order (rows without an entry are left out). The
// old file becomes fileName + ".bak" and the new one takes its place in one
// commit (FileSet.h), once the new file has been read back and holds exactly
// the rows; a failure at any point leaves the file and its old back-up as
// they were. A name or description the file cannot hold is refused with a
// message before anything is written. False for an empty name, a refusal or
// a failed write (reported under "Save KVR LineCad File"). With `keepMarkers`
// each style keeps the kind marker of its header (a CAD point file's ".")
// instead of the line-style marker "-".
bool SaveLineCadFile(const std::string& fileName, CadStyleTable& table, bool keepMarkers = false);
// Removes row itemIndex (1-based) and its entry; the entry's stroke rows
// stay as an unused gap. False for an index below 1 or a row without entry.
bool DeleteLineCadEntry(int32_t itemIndex, CadStyleTable& table);

}  // namespace Lib_Autocad
