#pragma once
// The feature codes as the editor's two grids show them: one row of cell
// texts and a colour per definition, built from the definitions and read back
// into them, the style and layer lists the list cells choose from, and the
// rules an edited cell must pass before it is kept.
#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "FeatureDefs.h"
#include "FeatureSymbols.h"

namespace features_editor {

// Grid columns; the points grid has no break-line column, its "Draw" is column 5.
enum Column : int { CodeCol = 0, StyleCol = 1, ColourCol = 2, LayerCol = 3, WidthCol = 4, KindCol = 5, LineDrawCol = 6 };

// Cell editor kind of each column: text, list, colour dialog, list, text, cycle, cycle.
inline constexpr std::array<int16_t, 7> columnEditKinds{0, 10, 11, 10, 2, 12, 12};
enum EditKind : int16_t { TextKind = 0, ListKind = 10, ColourKind = 11, CycleKind = 12 };

extern const std::vector<std::string> breakKindNames;  // "None", "Break Line", "Boundary L", "Boundary R"
extern const std::vector<std::string> yesNoNames;      // "Yes", "No"
extern const std::vector<std::string> linesGridTitles;
extern const std::vector<std::string> pointsGridTitles;
// The 21 layers every layer list starts with.
extern const std::vector<std::string> defaultLayerNames;

// One grid row: the cell texts (the colour cell's text is empty) and the
// colour painted in the colour cell.
struct GridRow {
    std::vector<std::string> cells;
    int32_t colour = 1;
};

// The colour a cell paints: 0 is painted as 1, since 0 means the grid's own colour.
inline int32_t paintedColour(int32_t colour) { return colour == 0 ? 1 : colour; }

// The code as column 0 shows it: the code, then HashCount "#", then QueryCount "?".
std::string codeCellText(const std::string& code, int32_t hashCount, int32_t queryCount);

// Layer names are the reader's list: entry 0 unused, layers 1 to count. The
// layer lists of the window hold entries 1 to count in order.
std::string layerCellText(const FeatFile::FeatureLayerList& layers, int layerCount, int layerNo);

GridRow pointRow(const FeatFile::PointFeatureDef& d, const FeatFile::FeatureLayerList& layers, int layerCount);
GridRow lineRow(const FeatFile::LineFeatureDef& d, const FeatFile::FeatureLayerList& layers, int layerCount);

// Rows for definitions 1 to count.
std::vector<GridRow> pointRows(const FeatFile::PointFeatureDefTable& defs, int count,
                               const FeatFile::FeatureLayerList& layers, int layerCount);
std::vector<GridRow> lineRows(const FeatFile::LineFeatureDefTable& defs, int count,
                              const FeatFile::FeatureLayerList& layers, int layerCount);

// Reads a row back into its definition: code (a cell holding "#" or "?"
// marks keeps them in the code, the writer puts them at the end again),
// style, colour, layer (the position among the layer names, -1 when absent),
// width (the leading number, 0 when none), break-line kind and draw switch.
// Every other field keeps its value.
void readPointRow(const GridRow& row, const FeatFile::FeatureLayerList& layers, int layerCount,
                  FeatFile::PointFeatureDef& d);
void readLineRow(const GridRow& row, const FeatFile::FeatureLayerList& layers, int layerCount,
                 FeatFile::LineFeatureDef& d);

// The position of `name` among layers 1..count (trimmed, case ignored); -1 when absent.
int findLayer(const FeatFile::FeatureLayerList& layers, int layerCount, const std::string& name);

// A fresh layer list holding the default layers: entries 1 to 21, count 21.
void fillDefaultLayers(FeatFile::FeatureLayerList& layers, int& layerCount);

// An entry of a style list; headings open its sections and choose nothing.
struct StyleEntry {
    std::string text;
    bool heading = false;
};
// The style list of the lines tab (forPoints false) or the points tab: the
// Standard and Complex sections from the symbol table, the CAD section when
// any CAD line style is known, and for points the Points section.
std::vector<StyleEntry> styleList(const FeatFile::FeatureSymbolTables& symbols,
                                  const std::vector<std::string>& cadLineStyleNames, bool forPoints);

// The entry after `text` in the cycle list (exact comparison); the first
// entry when `text` is the last one or none of them.
std::string nextCycleValue(const std::vector<std::string>& values, const std::string& text);

// What the width check of a "Width" edit found.
enum class WidthVerdict { Accept, NotANumber, NotPositive, AskLarge };
WidthVerdict checkWidth(const std::string& text);
// Runs the width check with its messages (title "Features Manager"); true
// when the text may be kept, false when the editor is to keep the focus.
bool confirmWidth(const std::string& text);

// Why an edited field code is refused; empty when it may be kept. `others`
// are the codes of the other rows of the same grid, as their cells show them.
std::string fieldCodeProblem(const std::string& code, const std::vector<std::string>& others);

// True when a new layer name can be an INI value name and holds no space.
bool isValidLayerName(const std::string& name);

// Pen width in pixels of a style preview: the larger of 1 and the width in
// millimetres at `twipsPerPixel`, rounded half to even.
int previewPenWidth(const std::string& widthText, double twipsPerPixel);

// The break-line kind a row takes when its code also stands in another row,
// with the message to show; nothing when the row's kind may stay.
struct BreakKindFix {
    std::string message;
    std::string newKind;
};
std::optional<BreakKindFix> checkBreakLineKind(const std::vector<GridRow>& rows, size_t current);
// The toolbar button (0 to 3) that shows a break-line kind text; -1 for another text.
int breakKindButton(const std::string& kindText);

}  // namespace features_editor
