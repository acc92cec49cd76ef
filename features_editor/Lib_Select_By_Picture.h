#pragma once
// The small pictures by which a user knows a definition of the symbol table:
// a line style ("-" name) as its dash pattern repeated across a picture, a
// point symbol ("." name) as its shape centred in it; the picker's grid of
// such pictures, one row per definition; and type-ahead over a grid's names.
//
// The stroke drawing itself (fitting, repeating a pattern, pixels) is the
// plan drawing's; this module sets the picture's scale, the box a sample
// fills, the line a pattern runs along, the pattern's length and the colours.
#include <cstdint>
#include <vector>

#include "FeatureSymbols.h"

class QLineEdit;
class QString;

namespace kvr::plan {
class PictureBox;
}
namespace kvr::ui {
class DrawingSurface;
class SpreadGrid;
}  // namespace kvr::ui

namespace Lib_Select_By_Picture {

// The strokes of definition `definition` (counts from index 1): first = 1 +
// the counts before it, last = first + its count - 1 (first - 1 when it has
// none). A definition past the count table raises subscript error 9.
struct StrokeRange {
    int32_t first = 1;
    int32_t last = 0;
};
StrokeRange strokeRangeOf(const std::vector<int16_t>& linesPerFeatureDef, int definition);
// The stroke ranges of every index of the count table at once (index k as
// strokeRangeOf gives for definition k), for callers drawing many samples.
std::vector<StrokeRange> strokeRangesOf(const std::vector<int16_t>& linesPerFeatureDef);

// A line style as its pattern repeated across the picture at mid-height:
// the picture is cleared, its scale fitted to the strokes' extents widened by
// 0.5, and the pattern laid along the whole width, each copy 3/40 of the
// picture's scale width long and `patternHeight` high, in `colour`. Errors go
// to the caller (a definition past the count table: error 9).
void drawLineStyleSample(kvr::plan::PictureBox& picture, int definition,
                         const std::vector<FeatFile::SymbolStroke>& featureDefLines,
                         const std::vector<int16_t>& linesPerFeatureDef, uint32_t colour, float patternHeight);
// The same with the definition's strokes given as their range.
void drawLineStyleSample(kvr::plan::PictureBox& picture, StrokeRange range,
                         const std::vector<FeatFile::SymbolStroke>& featureDefLines, uint32_t colour,
                         float patternHeight);

// A point symbol centred in the picture, its height 0.8 of the picture's and
// its width at the same scale, in `colour`; the picture's scale becomes its
// outer size with the origin at the bottom-left corner. `definition` is the
// number of the style list entry; outside 1 to numberOfDefs nothing happens,
// not even clearing. A failing step is skipped without a word.
void drawSymbolSample(kvr::plan::PictureBox& picture, int definition,
                      const std::vector<FeatFile::SymbolStroke>& featureDefLines,
                      const std::vector<int16_t>& linesPerFeatureDef, int numberOfDefs, uint32_t colour);
// The same with the definition's strokes given as their range.
void drawSymbolSample(kvr::plan::PictureBox& picture, int definition, StrokeRange range,
                      const std::vector<FeatFile::SymbolStroke>& featureDefLines, int numberOfDefs, uint32_t colour);

// The picture shows the box at equal units on both axes, centred, y upward
// (LIB_DRAW::scaleToFit with no margin).
void fitPictureToBox(kvr::ui::DrawingSurface& picture, double minX, double maxX, double minY, double maxY);

// Fills the picker's grid: for every grid row i its number in column 3, in
// column 1 the name of definition i (".Circle" and ".Ellipse" for rows
// numberOfDefs + 1 and + 2; later rows keep their text), and in column 2 a
// picture cell with the sample drawn black on the scratch picture (the extra
// rows: circles of radius 0.1 and 0.425 in its ForeColor). Then sorts the
// rows by column 1 ascending and puts the first line feature code of the
// loaded features file (LineFeatureDefs) into the search box, or empties it.
// With no definitions nothing happens. Errors: overflow passes silently,
// others go to the reporter as "Drawing Features".
void fillFeaturePictureGrid(kvr::plan::PictureBox& scratch, kvr::ui::SpreadGrid& grid, QLineEdit& searchBox,
                            const FeatFile::FeatureSymbolTables& table, int numberOfDefs);

// Type-ahead: the first row from the start row (above 0: itself, else the
// grid's active row; at or past the last row: row 1) whose text in the
// column begins, letter case ignored, with prefix + the character; a start
// row that already matches is passed over, so repeated presses step through
// the matches. With an empty prefix the search wraps to rows 1 to the start
// row. Only the characters 0-9, A-Z and a-z are looked for; -1 when nothing
// matches.
int32_t findRowByFirstLetter(int16_t character, const kvr::ui::SpreadGrid& grid, int32_t column,
                             const QString& prefix, int32_t startRow);

}  // namespace Lib_Select_By_Picture
