#pragma once
// Feature symbols and line styles: each is a list of straight strokes. The
// tables are parallel, one entry per definition (1..lastfeat): its name
// (first character "-" for a line style, "." for a point symbol), its stroke
// count, and its strokes, laid out definition after definition from row 1 of
// the stroke table (row 0 unused), so the strokes of definition k follow the
// sum of the counts before it.
#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace FeatFile {

// One stroke: X1, Y1, X2, Y2.
using SymbolStroke = std::array<float, 4>;

struct FeatureSymbolTables {
    std::vector<std::string> FeatureDefNames;     // 1-based
    std::vector<int16_t> LinesPerFeatureDef;      // 1-based
    std::vector<SymbolStroke> FeatureDefLines;    // rows from 0
    int lastfeat = 0;

    // The first row of definition k (rows run to firstRow(k) + count - 1).
    int firstRow(int k) const;
    // The first definition whose trimmed name equals `name` (letter case
    // ignored); 0 when none.
    int find(const std::string& name) const;
};

// The program-wide symbol tables.
extern FeatureSymbolTables FeatureSymbols;

// Reads a symbol file into the tables: the five built-in line styles
// ("-SOLID", "-THIN", "-DOT", "-DASH", "-DOTDASH") first, then the file's
// definitions (a name, optionally quoted; a stroke count; count strokes of
// four numbers; fields separated by commas or line ends). An empty or
// missing file name means "FEATDATA.DAT" in the program folder; when that is
// missing too the user is told and the tables are left as they were. A
// definition with a blank name or a count of 0 or less is dropped with its
// strokes; the end of the file inside the strokes gives zero strokes; the end
// of the file inside a name or count, or a count too large, is reported as
// "Reading Feature Definitions" (with the file named), keeping what was read.
void ReadFeatDataFile(const std::string& file, FeatureSymbolTables& tables);

}  // namespace FeatFile
