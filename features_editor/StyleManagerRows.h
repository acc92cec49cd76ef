#pragma once
// What the Line and Point Styles Manager lists and does, apart from its
// window: every line style and point symbol of the feature symbol file, the
// CAD point file and the CAD line-style file under one numbering, their
// kinds, the filters (the "used" ones over the loaded model's feature
// items), type-ahead and the deletion of a style from the file it lives in.
#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "FeatureDefs.h"
#include "FeatureItems.h"
#include "FeatureSymbols.h"

namespace features_editor {

// Kinds of listed styles and the texts of the Type column.
enum StyleKind : int32_t {
    OtherStyle = 0,
    WindowsLineStyle = 1,
    KvrPointStyle = 2,
    ComplexLineStyle = 3,
    CadLineStyle = 4,
    CadBlock = 5,
};
std::string kindText(int32_t kind);
// The kind of symbol-file definition `number`: "-" names are built-in
// Windows styles below number 6 and complex styles from 6 on; "." names are
// point styles; anything else kind 0.
int32_t symbolKind(const std::string& name, int number);
// Line samples for kinds 1, 3 and 4; point samples for the others.
inline bool drawnAsLine(int32_t kind) { return kind == WindowsLineStyle || kind == ComplexLineStyle || kind == CadLineStyle; }

struct StyleListEntry {
    int32_t tableNumber = 0;  // in the combined numbering: symbol file 1..n, CAD points, CAD lines
    int32_t sourceIndex = 0;  // definition number in the symbol file, position from 0 in a CAD file
    std::string name;         // as stored, first character included
    int32_t kind = 0;
};

// The filter list, in order.
inline constexpr std::array<const char*, 8> FilterTexts{
    "Show All Line & Point Styles", "Show All Line Styles",         "Show All Point Styles",
    "Show All Used Line Styles",    "Show All Used Point Styles",   "Show All Windows Line Styles",
    "Show All Complex Line Styles", "Show All CAD Line Styles"};
enum StyleFilter { AllStyles, LineStyles, PointStyles, UsedLineStyles, UsedPointStyles, WindowsStyles, ComplexStyles, CadLines };

// The styles of the three files under one numbering. `combined` holds the
// definitions of all three (the symbol file's, then the CAD point file's,
// then the CAD line file's), so every entry is drawn from its own strokes.
struct StyleListing {
    FeatFile::FeatureSymbolTables combined;
    std::vector<StyleListEntry> entries;
    std::vector<std::string> symbolNames;  // 1-based
    int symbolCount = 0;
    std::vector<std::string> cadBlockNames;
    int32_t cadBlockLast = -1;
    std::vector<std::string> cadLineStyleNames;
    int32_t cadLineStyleLast = -1;
};
// Reads the symbol file (a missing one is reported by the reader), then
// the CAD files that exist.
StyleListing listStyles(const std::string& featFile, const std::string& cadPointFile, const std::string& cadLineFile);

// The distinct trimmed symbol names of the point definitions that the
// items use (exact comparison, first use first); the same for the line
// styles of the line items. Items whose definition index is 0 or less, or
// past the definitions, are passed over.
std::vector<std::string> collectUsedPointStyles(const feature_Render::FeatureItemTables& items,
                                                const FeatFile::PointFeatureDefTable& defs, int defCount);
std::vector<std::string> collectUsedLineStyles(const feature_Render::FeatureItemTables& items,
                                               const FeatFile::LineFeatureDefTable& defs, int defCount);

// The loaded model's feature items (null when no model is loaded); the main
// window registers where they are found.
using LoadedItemsSource = std::function<const feature_Render::FeatureItemTables*()>;
void setLoadedItemsSource(LoadedItemsSource source);
const feature_Render::FeatureItemTables* loadedFeatureItems();

// Whether a row shows under a filter: its kind and its listed (lower-case) name.
bool rowShown(int filter, int32_t kind, const std::string& name, const std::vector<std::string>& usedLineStyles,
              const std::vector<std::string>& usedPointStyles);

// The manager's type-ahead: `find(prefix, startRow)` is the grid's
// findRowByFirstLetter for the typed character. The nearer of the next rows
// whose names begin with "." and with "-" followed by the character after the
// active row; when neither follows, the same from row 1. -1 when none.
int typeAheadRow(const std::function<int(const char* prefix, int startRow)>& find, int activeRow);

// The file a listed entry belongs to, by its number in the combined numbering.
enum class StyleSource { SymbolFile, CadPointFile, CadLineFile, None };
StyleSource sourceOf(const StyleListing& listing, int32_t tableNumber);

// Deletes an entry's definition from its file, without asking: a symbol-file
// definition through Delete_FeatData and Save_FeatData (only the file's own
// definitions are written back, never the five built-ins); a CAD entry by
// reading the file again with the reader that listed it and taking out the
// chosen entry's bytes, every other byte kept (names, descriptions and the
// entries the listing passes over). The new CAD file replaces the old one
// only once it reads back as the old entries less the chosen one. The file
// is written only when the removal succeeded. False when nothing was written.
bool deleteStyle(const StyleListing& listing, const StyleListEntry& entry, const std::string& featFile,
                 const std::string& cadPointFile, const std::string& cadLineFile);

// The colour whose text shows on a background: white minus each component.
uint32_t contrastColour(uint32_t background);

}  // namespace features_editor
