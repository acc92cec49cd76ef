/*
 * Fills and edits the entity grid of the CAD Entity Editor. load sets up the sheet and columns,
 * fillLists builds the combo and menu lists from the linetype, line feature and layer tables, and
 * FillGRid writes one row per record of CadEntityEditTable. Clicks, combo changes, double clicks
 * and right-click menus then write straight into the record that a row's Entity Name text leads
 * to, for one row or a block of rows. Steps run through an Errors::StepRunner; a step returning
 * false ends the action, except in the last loop of rightClick.
 */
#include "CADEntityGridLogic.h"

#include <algorithm>
#include <set>

#include "CadEntityData.h"
#include "CadEntityEditTable.h"
#include "CadXmlCache.h"
#include "Errors.h"
#include "FeatureDefs.h"
#include "LIB_STRG.h"
#include "RtText.h"

namespace dwg_import {

using Lib_CADLayers::CAD_Layer_Data;
using Lib_CADLayers::CadEntityEditTable;
using kvr::grid::CellType;
using kvr::grid::SortOrder;

namespace {

QString q(const std::string& s) { return QString::fromStdString(s); }

constexpr GridColumn Columns[] = {{"Entity Name", 18}, {"Type", 10},   {"Handle", 10},         {"Layer", 35},
                                  {"Linetype", 15},    {"Colour", 6},  {"ByLayer Colour", 10}, {"Breakline", 10}};

// A text's index is its Break value, 0 to 4; the menu texts word the same values differently.
const char* const BreakTexts[] = {"None", "Break", "Break Left", "Break Right", "Exclude from model"};
const char* const BreakMenuTexts[] = {"None", "Break Line", "Boundary L", "Boundary R", "Exclude from model"};
// Break menu ids are this plus the Break value, 121 to 125, so they never clash with the 1-based
// ids of the layer and linetype menus.
constexpr int FirstBreakId = 121;

QStringList listOf(const std::vector<std::string>& entries) {
    QStringList out;
    for (const auto& e : entries) out << q(e);
    return out;
}

bool breakMenuKind(const QString& type) {
    return type == QLatin1String("POLYLINE") || type == QLatin1String("LINE") || type == QLatin1String("INSERT") ||
           type.isEmpty();
}

}  // namespace

std::string CADEntityGridLogic::breakText(int value) {
    // Any value outside 1 to 4 reads as "None". breakValue gives 0 for any text it does not know,
    // "None" included.
    return value >= 1 && value <= 4 ? BreakTexts[value] : BreakTexts[0];
}

int16_t CADEntityGridLogic::breakValue(const std::string& text) {
    for (int16_t v = 1; v <= 4; ++v)
        if (text == BreakTexts[v]) return v;
    return 0;
}

int32_t CADEntityGridLogic::colourOff(const CAD_Layer_Data& record) {
    // A record with its own colour keeps it. A ByLayer record (-1) takes its layer's colour, or 0
    // when the layer is unknown or has no colour. Example: Colour -1 on a layer of colour 3 gives
    // 3.
    if (record.Colour >= 0) return record.Colour;
    const Lib_CADLayers::KVR_Layers* layer =
        Lib_CADLayers::CadLayerTable ? Lib_CADLayers::CadLayerTable->find(Lib_CADLayers::GenerateLayerKey(record.layerName))
                                     : nullptr;
    return layer && layer->Colour >= 0 ? layer->Colour : 0;
}

void CADEntityGridLogic::load() {
    okPressed_ = false;
    Errors::StepRunner run("LayersDialog");
    run.step([&] {
        grid_.setSheetCount(1);
        grid_.setSheetName(1, QStringLiteral("Simple"));
    });
    run.step([&] {
        setUpColumns(grid_, Columns);
        // The name, type, handle and colour columns are read-only; the colour changes only through
        // double click or the menu.
        for (int c : {ColName, ColType, ColHandle, ColColour}) grid_.setCellType(c, -1, CellType::StaticText);
    });
    if (run.left()) return;
    run.step([&] { fillLists(); });
    if (run.left()) return;
    FillGRid(CadEntityEditTable);
}

void CADEntityGridLogic::fillLists() {
    byLayer_ = {"On", "Off"};
    breaks_.assign(std::begin(BreakTexts), std::end(BreakTexts));
    lineTypes_.assign(1, "BYLAYER");
    // BYLAYER comes first, then linetype names, then line feature codes, all in upper case, with
    // duplicates kept. rightClick numbers its menu from these lists, so menu id i+1 is list entry
    // i.
    if (Lib_DWGImport::CadLinetypeTable)
        for (const auto& [key, linetype] : Lib_DWGImport::CadLinetypeTable->items())
            if (!linetype.Name().empty()) lineTypes_.push_back(kvr::rt::UCase(linetype.Name()));
    // Feature definitions are read from index 1, and no further than both the count and the vector
    // allow.
    for (int i = 1; i <= FeatFile::LineFeatureDefCount && i < static_cast<int>(FeatFile::LineFeatureDefs.size()); ++i) {
        const std::string code = LIB_STRG::cutAtNullAndTrim(FeatFile::LineFeatureDefs[static_cast<size_t>(i)].Code.raw());
        if (!code.empty()) lineTypes_.push_back(kvr::rt::UCase(code));
    }
    layers_.clear();
    if (Lib_CADLayers::CadLayerTable)
        for (const auto& [key, layer] : Lib_CADLayers::CadLayerTable->items())
            if (!layer.Name.empty()) layers_.push_back(kvr::rt::UCase(layer.Name));
    grid_.setComboColumn(ColByLayer, listOf(byLayer_));
    grid_.setComboColumn(ColBreak, listOf(breaks_));
    grid_.setComboColumn(ColLineType, listOf(lineTypes_));
    grid_.setComboColumn(ColLayer, listOf(layers_));
}

void CADEntityGridLogic::FillGRid(const std::optional<Lib_CADLayers::EntityTable>& table) {
    if (!table) return;
    Errors::StepRunner run("FillGRid");
    if (!run.step([&] { grid_.setMaxRows(static_cast<int>(table->size())); })) return;
    // Rows run from 1 in the table's iteration order. A record is later found by its row's Entity
    // Name text, not by position, so sorting keeps rows tied to their records.
    int r = 1;
    for (const auto& [key, e] : table->items()) {
        const int row = r++;
        // A negative Colour means ByLayer: the Colour cell reads "ByLayer" on white and the
        // ByLayer column reads "On". Otherwise the cell is blank, with the entity's colour as its
        // background.
        const bool byLayer = e.Colour < 0;
        const QString texts[8] = {q(Lib_CADLayers::cadFeatureCode(e.KeyType, e.Handle)),
                                  q(kvr::rt::UCase(e.KeyType)),
                                  q(e.Handle),
                                  q(kvr::rt::UCase(e.layerName)),
                                  q(kvr::rt::UCase(e.LineType)),
                                  byLayer ? QStringLiteral("ByLayer") : QString(),
                                  byLayer ? QStringLiteral("On") : QStringLiteral("Off"),
                                  q(breakText(e.Break))};
        // Read outside the step: a lambda may not capture a structured binding (clang 14).
        const auto colour = byLayer ? White : e.Colour;
        if (!run.step([&] {
                grid_.setRowTexts(row, texts, 8);
                grid_.setBackColor(ColColour, row, gridColour(colour));
            }))
            return;
    }
}

CAD_Layer_Data* CADEntityGridLogic::ReturnRowEntity(int, int row, std::string& key) const {
    key.clear();
    // Rows outside 1 to MaxRows give null and an empty key. The column argument is not read.
    if (row < 1 || row > grid_.MaxRows()) return nullptr;
    key = Lib_CADLayers::rowKeyFromCode(grid_.Text(ColName, row).toStdString());
    return CadEntityEditTable ? CadEntityEditTable->find(key) : nullptr;
}

void CADEntityGridLogic::sortByHeading(int col) {
    // The new order is the opposite of the grid's current one, so each heading click flips it,
    // whichever column was sorted last.
    const SortOrder order = grid_.SortKeyOrder() == SortOrder::Ascending ? SortOrder::Descending : SortOrder::Ascending;
    grid_.sortAllRows(col, order);
}

void CADEntityGridLogic::setColour(int row, CAD_Layer_Data& record, int32_t colour, bool setByLayerText) {
    // Any negative colour is stored as -1, ByLayer. setByLayerText is false where the ByLayer cell
    // made the change itself and already shows it.
    record.Colour = colour < 0 ? -1 : colour;
    grid_.setBackColor(ColColour, row, gridColour(colour < 0 ? White : colour));
    grid_.setText(ColColour, row, colour < 0 ? QStringLiteral("ByLayer") : QString());
    if (setByLayerText) grid_.setText(ColByLayer, row, colour < 0 ? QStringLiteral("On") : QStringLiteral("Off"));
}

bool CADEntityGridLogic::selectionExists() const {
    // The active cell alone is no selection: only a block of more than one cell is.
    for (int i = 0; i < grid_.SelectionCount(); ++i) {
        int c1 = 0, r1 = 0, c2 = 0, r2 = 0;
        // A row of -1 counts as a block, matching the rest of this file, where -1 rows stand for
        // every row.
        if (grid_.GetSelection(i, c1, r1, c2, r2) && (c1 != c2 || r1 != r2 || r1 == -1)) return true;
    }
    return false;
}

void CADEntityGridLogic::click(int col, int row) {
    Errors::StepRunner run("fpSpread1_Click");
    if (row == 0) {
        run.step([&] { sortByHeading(col); });
        return;
    }
    // The record takes the cell's current text for the four editable columns. A row without a
    // record skips this but still reaches the block copy below.
    if (CAD_Layer_Data* record = rowEntity(row)) {
        const QString text = grid_.Text(col, row);
        const bool goOn = run.step([&] {
            switch (col) {
            case ColLayer: record->layerName = text.toStdString(); break;
            case ColLineType: record->LineType = text.toStdString(); break;
            case ColByLayer:
                setColour(row, *record, text == QLatin1String("On") ? -1 : colourOff(*record), false);
                break;
            case ColBreak: record->Break = breakValue(text.toStdString()); break;
            default: break;
            }
        });
        if (!goOn) return;
    }
    // A block of the Layer column: each row's layer text reaches its record of the CAD entity table.
    const int c1 = grid_.SelBlockCol(), c2 = grid_.SelBlockCol2();
    int r1 = grid_.SelBlockRow(), r2 = grid_.SelBlockRow2();
    if (r1 == -1 || r2 == -1) {
        r1 = 1;
        r2 = grid_.MaxRows();
    }
    // Only a single-column block of the Layer column spanning more than one row is copied, and it
    // goes into Lib_DWGImport::CadEntityTable, not the table this grid edits.
    if (col != ColLayer || c1 != c2 || r1 == r2 || !Lib_DWGImport::CadEntityTable) return;
    for (int r = std::min(r1, r2); r <= std::max(r1, r2); ++r) {
        if (!run.step([&] {
                std::string code = grid_.Text(ColName, r).toStdString();
                // Every "CAD_" is removed, and the search resumes where the cut was made, so
                // "CAD_CAD_X" becomes "X".
                for (size_t at = code.find("CAD_"); at != std::string::npos; at = code.find("CAD_", at)) code.erase(at, 4);
                if (CAD_Layer_Data* entity = Lib_DWGImport::CadEntityTable->find(Lib_CADLayers::GenerateLayerKey(code))) {
                    entity->layerName = grid_.Text(ColLayer, r).toStdString();
                    // LayerKey is rebuilt so that the key follows the new layer name.
                    entity->LayerKey = Lib_CADLayers::GenerateLayerKey(entity->layerName);
                }
            }))
            return;
    }
}

void CADEntityGridLogic::dblClick(int col, int row) {
    Errors::StepRunner run("fpSpread1_Click");
    if (row == 0) {
        run.step([&] { sortByHeading(col); });
        return;
    }
    if (col != ColColour) return;
    CAD_Layer_Data* record = rowEntity(row);
    // Only rows with their own colour are recoloured here; ByLayer rows change through the ByLayer
    // column. A cancelled chooser leaves the colour as it was.
    if (!record || record->Colour < 0) return;
    run.step([&] {
        if (const std::optional<int32_t> chosen = ui_.chooseColour(record->Colour)) setColour(row, *record, *chosen, false);
    });
}

void CADEntityGridLogic::comboSelChange(int col, int row) {
    Errors::StepRunner run("Show Layers Dialog");
    int first = grid_.SelBlockRow(), last = grid_.SelBlockRow2();
    if (first == -1 || last == -1) {
        first = 1;
        last = grid_.MaxRows();
    }
    if (last <= 0) last = first;
    if (!rowEntity(row)) return;
    const QString value = grid_.Text(col, row);
    const bool byLayer = value == QLatin1String("On");
    // All readings of the edited cell are taken once, and only the one matching the column is
    // used. Example: "Break Left" gives brk 2.
    const int16_t brk = breakValue(value.toStdString());
    // The edited row and every row of the selected block take the choice.
    std::set<int> rows{row};
    // The set holds each row once, and rows below 1 are skipped. With no block reported the range
    // is every row, so the choice reaches all of them.
    for (int r = std::max(1, std::min(first, last)); r <= std::max(first, last); ++r) rows.insert(r);
    for (int r : rows) {
        CAD_Layer_Data* record = rowEntity(r);
        if (!record) continue;
        if (!run.step([&] {
                switch (col) {
                case ColLayer:
                    record->layerName = value.toStdString();
                    grid_.setText(ColLayer, r, value);
                    break;
                case ColLineType:
                    record->LineType = value.toStdString();
                    grid_.setText(ColLineType, r, value);
                    break;
                case ColByLayer: setColour(r, *record, byLayer ? -1 : colourOff(*record), true); break;
                case ColBreak:
                    record->Break = brk;
                    grid_.setText(ColBreak, r, value);
                    break;
                default: break;
                }
            }))
            return;
    }
}

void CADEntityGridLogic::rightClick(int col, int row) {
    if (row < 1) return;
    Errors::StepRunner run("LayersDialog");
    const bool selected = selectionExists();
    GridBlock range{col, row, col, row};
    if (selected) {
        // A selected block shows blue while the menu is open, and closing turns it white again.
        // The colour column keeps its own backgrounds, so it is left alone.
        if (col != ColColour) grid_.setSelBackColor(gridColour(Blue));
        grid_.GetSelection(grid_.SelectionCount() - 1, range.col1, range.row1, range.col2, range.row2);
        if (range.row1 == -1 || range.row2 == -1) {
            range.row1 = 1;
            range.row2 = grid_.MaxRows();
        }
        if (range.row1 > range.row2) std::swap(range.row1, range.row2);
    }
    const auto closing = [&] {
        if (selected && col != ColColour) grid_.setSelBackColor(gridColour(White));
    };
    // Only a range within one column, in a column from Layer to Breakline, gets a menu.
    if (range.col1 != range.col2 || col < ColLayer || col > ColBreak) return closing();
    const bool oneRow = range.row1 == range.row2;
    CAD_Layer_Data* marked = oneRow ? rowEntity(range.row1) : nullptr;
    const auto lower = [](const std::string& s) { return kvr::rt::LCase(s); };

    std::vector<MenuEntry> menu;
    std::optional<int32_t> colour;
    switch (col) {
    case ColLayer:
    case ColLineType: {
        const auto& list = col == ColLayer ? layers_ : lineTypes_;
        for (size_t i = 0; i < list.size(); ++i) {
            const std::string& held = marked ? (col == ColLayer ? marked->layerName : marked->LineType) : std::string();
            // Ids are list positions plus 1. For a single row the entry matching the record is
            // marked, compared without case because the lists are upper case.
            menu.push_back({static_cast<int>(i) + 1, list[i], marked && lower(list[i]) == lower(held), false});
        }
        break;
    }
    case ColByLayer:
        menu = {{1, "ByLayer Colour On", false, false}, {2, "ByLayer Colour Off", false, false}};
        break;
    case ColBreak:
        // Whether the break menu appears depends only on the type of the range's first row.
        if (!breakMenuKind(grid_.Text(ColType, range.row1))) return closing();
        for (int v = 0; v <= 4; ++v) menu.push_back({FirstBreakId + v, BreakMenuTexts[v], marked && marked->Break == v, false});
        break;
    case ColColour:
        // The chooser starts at the clicked cell's background colour; cancelling it ends the
        // action.
        if (!run.step([&] { colour = ui_.chooseColour(programColour(grid_.BackColor(ColColour, row))); }) || !colour)
            return;
        break;
    default: return closing();
    }
    int id = 0;
    if (col != ColColour) {
        if (!run.step([&] { id = ui_.popupMenu(menu); })) return closing();
        if (id == 0) return closing();
    }
    // From here a failing step is passed over and the action goes on.
    for (int r = range.row1; r <= range.row2; ++r) {
        // A single row reuses the record found above, while a block looks up each row and skips
        // rows without a record. An exception drops only that row's change.
        CAD_Layer_Data* record = oneRow ? marked : rowEntity(r);
        if (!record) continue;
        try {
            switch (col) {
            case ColLayer:
            case ColLineType: {
                const auto& list = col == ColLayer ? layers_ : lineTypes_;
                if (id < 1 || id > static_cast<int>(list.size())) break;
                const std::string& chosen = list[static_cast<size_t>(id - 1)];
                (col == ColLayer ? record->layerName : record->LineType) = chosen;
                grid_.setText(col, r, q(chosen));
                break;
            }
            case ColByLayer: setColour(r, *record, id == 1 ? -1 : colourOff(*record), true); break;
            case ColBreak: {
                const std::string kind = kvr::rt::UCase(record->KeyType);
                int16_t value = static_cast<int16_t>(id - FirstBreakId);
                // INSERT and untyped records take only 4 ("Exclude from model") or 0. Other types
                // take id minus 121: "Boundary L", id 123, gives 2, shown as "Break Left".
                if (kind == "INSERT" || kind.empty()) value = id == FirstBreakId + 4 ? 4 : 0;
                record->Break = value;
                grid_.setText(ColBreak, r, q(breakText(value)));
                break;
            }
            case ColColour: setColour(r, *record, *colour, true); break;
            default: break;
            }
        } catch (...) {
        }
    }
    // The highlight is cleared even when some rows failed.
    closing();
}

}  // namespace dwg_import
