/*
 * Carries out the Layers window's behaviour through the abstract CadDialogGrid and CadDialogUi,
 * with no widgets of its own. load sets up the columns and the line-type combo, then fills the
 * grid from one of the two global tables. Each grid notification finds the row's record in
 * CadLayerTable by the key of its name cell, writes to it, and calls layerEdited to copy it into
 * the in-use table. Most work runs in Errors::StepRunner steps, and a step that returns false
 * stops the rest of that action.
 */
#include "LayerDialogLogic.h"

#include "Errors.h"
#include "FeatureDefs.h"
#include "Interaction.h"
#include "LIB_STRG.h"
#include "RtError.h"
#include "RtNumber.h"
#include "RtText.h"

namespace dwg_import {

using Lib_CADLayers::CadLayerTable;
using Lib_CADLayers::GenerateLayerKey;
using Lib_CADLayers::KVR_Layers;
using Lib_CADLayers::LayersInUseTable;
using kvr::grid::CellType;
using kvr::grid::SortOrder;

namespace {

QString q(const std::string& s) { return QString::fromStdString(s); }

// One entry per Column value, in enum order from ColName, each a heading and the number
// setUpColumns takes with it.
constexpr GridColumn Columns[] = {{"Layer Name", 25}, {"Visible", 6},  {"Model", 6},        {"LineType", 15},
                                  {"Colour", 4},      {"Linewidth", 8}, {"Description", 10}};

// Indexed by menu id: the empty texts at 4, 8 and 11 are separators, and index 0 is the id
// rightClick treats as no choice.
const char* const MenuTexts[] = {"",
                                 "Set Visiblity for All ON",
                                 "Set Visiblity for All Off",
                                 "Invert Visiblity Selection",
                                 "",
                                 "Set All Models ON",
                                 "Set All Models OFF",
                                 "Invert Models Selection",
                                 "",
                                 "Set Selected Layers ON",
                                 "Set Selected Layers Off",
                                 "",
                                 "Set Selected Models ON",
                                 "Set Selected Models Off"};

MenuEntry entry(int id) {
    MenuEntry e;
    e.id = id;
    e.text = MenuTexts[id];
    e.separator = id == 4 || id == 8 || id == 11;
    return e;
}

std::vector<MenuEntry> entries(std::initializer_list<int> ids) {
    std::vector<MenuEntry> out;
    for (int id : ids) out.push_back(entry(id));
    return out;
}

// A width as typed: a number, else a type mismatch (the record keeps its width).
double widthOf(const QString& text) {
    const std::string t = text.toStdString();
    // The raise ends the enclosing step, so the record's assignment and any layerEdited later in
    // that step are skipped.
    if (!kvr::rt::IsNumeric(t)) kvr::rt::raise(kvr::rt::TypeMismatch);
    return kvr::rt::Val(t);
}

}  // namespace

KVR_Layers* LayerDialogLogic::layerOfName(const std::string& name) {
    if (!CadLayerTable) return nullptr;
    const std::string key = GenerateLayerKey(name);
    // A name that yields an empty key never matches a record, and with no CadLayerTable every
    // lookup is null.
    return key.empty() ? nullptr : CadLayerTable->find(key);
}

KVR_Layers* LayerDialogLogic::rowLayer(int row) const {
    // Row 0 (the headings) and rows past MaxRows have no layer, so actions on them fall through.
    if (row < 1 || row > grid_.MaxRows()) return nullptr;
    return layerOfName(grid_.Text(ColName, row).toStdString());
}

void LayerDialogLogic::load() {
    okPressed_ = false;
    Errors::StepRunner run("LayersDialog");
    run.step([&] {
        grid_.setSheetCount(1);
        grid_.setSheetName(1, QStringLiteral("Simple"));
    });
    run.step([&] {
        setUpColumns(grid_, Columns);
        grid_.setCellType(ColName, -1, CellType::StaticText);
        grid_.setCellType(ColVisible, -1, CellType::Picture);
        grid_.setCellType(ColModel, -1, CellType::Picture);
        grid_.setPictureScaledColumn(ColVisible, true);
        grid_.setPictureScaledColumn(ColModel, true);
        grid_.setCellType(ColColour, -1, CellType::StaticText);
        grid_.setNumberColumn(ColWidth);
        grid_.setFreeTextColumn(ColDescription);
    });
    // When run.left() is true here or after the next step, load returns before the line types, the
    // view and the reset of deleted_.
    if (run.left()) return;
    run.step([&] {
        lineTypes_.clear();
        QStringList list;
        // Index 0 of LineFeatureDefs is not listed, and both the count and the vector size bound
        // the loop: with a count of 5 and a size of 4, only entries 1 to 3 are read.
        for (int i = 1; i <= FeatFile::LineFeatureDefCount && i < static_cast<int>(FeatFile::LineFeatureDefs.size()); ++i) {
            lineTypes_.push_back(LIB_STRG::cutAtNullAndTrim(FeatFile::LineFeatureDefs[static_cast<size_t>(i)].Code.raw()));
            list << q(lineTypes_.back());
        }
        grid_.setComboColumn(ColLineType, list);
    });
    if (run.left()) return;
    run.step([&] { runView(Lib_CADLayers::ShowLayersInUseOnly); });
    // One empty element keeps the deleted names starting at index 1.
    deleted_.assign(1, std::string());
}

void LayerDialogLogic::runView(bool inUse) {
    Lib_CADLayers::ShowLayersInUseOnly = inUse;
    // The choice is stored before this check, so asking for the in-use view with no in-use table
    // records the choice but leaves the grid as it was.
    if (inUse && !LayersInUseTable) return;
    grid_.setReDraw(false);
    FillGRid(inUse ? LayersInUseTable : CadLayerTable);
    if (!inUse) grid_.setActiveCell(1, 1);
    grid_.setReDraw(true);
}

void LayerDialogLogic::FillGRid(const std::optional<Lib_CADLayers::LayerTable>& table) {
    if (!table) return;
    Errors::StepRunner run("FillGRid");
    // The row count comes from the table first, and rows are numbered from 1 in the table's own
    // order. Any failing step ends the fill and leaves the later rows untouched.
    if (!run.step([&] { grid_.setMaxRows(static_cast<int>(table->size())); })) return;
    int r = 1;
    for (const auto& [key, layer] : table->items()) {
        const int row = r++;
        const QString texts[7] = {q(layer.Name), QString(), QString(), q(layer.LineType), QString(),
                                  q(kvr::rt::CStr(layer.LineWidth)), q(layer.Decription)};
        // Read outside the steps: a lambda may not capture a structured binding (clang 14).
        const bool visible = layer.Visible, inModel = layer.IncModel;
        const auto colour = layer.Colour;
        if (!run.step([&] { grid_.setRowTexts(row, texts, 7); })) return;
        if (!run.step([&] { grid_.setPicture(ColVisible, row, customPicture(visible ? "BULBON" : "BULBOFF")); }))
            return;
        if (!run.step([&] { grid_.setPicture(ColModel, row, customPicture(inModel ? "MODELON" : "MODELOFF")); }))
            return;
        if (!run.step([&] { grid_.setBackColor(ColColour, row, gridColour(colour)); })) return;
    }
}

void LayerDialogLogic::layerEdited(const std::string& name) {
    const std::string key = GenerateLayerKey(name);
    const KVR_Layers* held = CadLayerTable ? CadLayerTable->find(key) : nullptr;
    // The whole record is copied into the in-use copy under the same key. A layer found in only
    // one table gets no copy, but the dictionaries are still updated.
    if (held && LayersInUseTable)
        if (KVR_Layers* copy = LayersInUseTable->find(key)) *copy = *held;
    Lib_CADLayers::UpdateLayerDictionanries(CadLayerTable, LayersInUseTable);
}

void LayerDialogLogic::setLayerVisible(int row, bool value) {
    // Rows without a record are ignored; otherwise the record, the row's picture and the in-use
    // copy change together.
    KVR_Layers* layer = rowLayer(row);
    if (!layer) return;
    layer->Visible = value;
    grid_.setPicture(ColVisible, row, customPicture(value ? "BULBON" : "BULBOFF"));
    layerEdited(layer->Name);
}

void LayerDialogLogic::setLayerInModel(int row, bool value) {
    KVR_Layers* layer = rowLayer(row);
    if (!layer) return;
    layer->IncModel = value;
    grid_.setPicture(ColModel, row, customPicture(value ? "MODELON" : "MODELOFF"));
    layerEdited(layer->Name);
}

GridBlock LayerDialogLogic::selectedBlock() const {
    GridBlock b{grid_.SelBlockCol(), grid_.SelBlockRow(), grid_.SelBlockCol2(), grid_.SelBlockRow2()};
    // A row of -1 at either end means the selection names no rows, and the block then covers every
    // row from 1 to MaxRows.
    if (b.row1 == -1 || b.row2 == -1) {
        b.row1 = 1;
        b.row2 = grid_.MaxRows();
    }
    return b;
}

void LayerDialogLogic::sortByHeading(int col) {
    // Each heading click reverses the last sort order, and any order that is not ascending becomes
    // ascending.
    const SortOrder order = grid_.SortKeyOrder() == SortOrder::Ascending ? SortOrder::Descending : SortOrder::Ascending;
    grid_.sortAllRows(col, order);
    grid_.setActiveCell(1, 1);
}

void LayerDialogLogic::click(int col, int row) {
    Errors::StepRunner run("fpSpread1_Click");
    // Row 0 is the heading row, and a click there sorts by the clicked column instead of editing.
    if (row == 0) {
        run.step([&] { sortByHeading(col); });
        return;
    }
    KVR_Layers* layer = rowLayer(row);
    if (!layer) return;
    std::optional<bool> flag;
    const QString text = grid_.Text(col, row);
    switch (col) {
    case ColVisible:
        if (!run.step([&] {
                flag = !layer->Visible;
                setLayerVisible(row, *flag);
            }))
            return;
        break;
    case ColModel:
        if (!run.step([&] {
                flag = !layer->IncModel;
                setLayerInModel(row, *flag);
            }))
            return;
        break;
    case ColLineType:
        run.step([&] {
            layer->LineType = text.toStdString();
            layerEdited(layer->Name);
        });
        return;
    case ColColour:
        run.step([&] {
            // A negative colour opens the chooser at White, and a chooser closed without a choice
            // leaves the record and cell alone.
            const std::optional<int32_t> chosen = ui_.chooseColour(layer->Colour < 0 ? White : layer->Colour);
            if (!chosen) return;
            layer->Colour = *chosen;
            grid_.setBackColor(ColColour, row, gridColour(*chosen));
            layerEdited(layer->Name);
        });
        return;
    case ColWidth:
        run.step([&] {
            layer->LineWidth = widthOf(text);
            layerEdited(layer->Name);
        });
        return;
    case ColDescription:
        run.step([&] {
            layer->Decription = text.toStdString();
            layerEdited(layer->Name);
        });
        return;
    default: return;
    }
    // A flag set on a block of one column: every row of it takes the clicked row's new state.
    const GridBlock block = selectedBlock();
    // Only a toggle spreads, and only in a one-column block of more than one row. Clicking row 4
    // inside a Visible block of rows 3 to 6 gives rows 3 to 6 row 4's single new state rather than
    // toggling each row.
    if (!flag || block.col1 != block.col2 || block.row1 == block.row2) return;
    for (int r = std::min(block.row1, block.row2); r <= std::max(block.row1, block.row2); ++r)
        if (!run.step([&] { col == ColVisible ? setLayerVisible(r, *flag) : setLayerInModel(r, *flag); })) return;
}

void LayerDialogLogic::comboSelChange(int col, int row) {
    if (col != ColLineType) return;
    Errors::StepRunner run("Show Layers Dialog");
    KVR_Layers* layer = rowLayer(row);
    if (!layer) return;
    run.step([&] {
        layer->LineType = grid_.Text(col, row).toStdString();
        layerEdited(layer->Name);
    });
}

void LayerDialogLogic::change(int col, int row) {
    Errors::StepRunner run("Show Layers Dialog");
    KVR_Layers* layer = rowLayer(row);
    if (!layer) return;
    const QString text = grid_.Text(col, row);
    run.step([&] {
        if (col == ColLineType) layer->LineType = text.toStdString();
        else if (col == ColWidth) layer->LineWidth = widthOf(text);
        else if (col == ColDescription) layer->Decription = text.toStdString();
    });
    // layerEdited runs in a step of its own, so it runs even when a non-numeric width failed the
    // first step.
    run.step([&] { layerEdited(layer->Name); });
}

std::vector<MenuEntry> LayerDialogLogic::rightClickMenu(const GridBlock& block, int col) {
    // A block of rows 2 to 5 in the Visible column counts as one column, so it gets ids 1, 2, 3,
    // 8, 9 and 10, with 8 drawn as a separator. A block over several columns gets every entry,
    // whatever column was clicked.
    const bool oneRow = block.row1 == block.row2 && block.row1 != -1;
    const bool oneCol = block.col1 == block.col2;
    if (oneRow) {
        if (col == ColVisible) return entries({1, 2, 3});
        if (col == ColModel) return entries({5, 6, 7});
        return {};
    }
    if (oneCol) {
        if (col == ColVisible) return entries({1, 2, 3, 8, 9, 10});
        if (col == ColModel) return entries({5, 6, 7, 11, 12, 13});
        return {};
    }
    return entries({1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13});
}

void LayerDialogLogic::rightClick(int col, int row) {
    if (row < 1) return;
    Errors::StepRunner run("LayerDialog fpSpread1_RightClick");
    const GridBlock block = selectedBlock();
    const std::vector<MenuEntry> menu = rightClickMenu(block, col);
    if (menu.empty()) return;
    int id = 0;
    // An id of 0 ends the action without a change.
    if (!run.step([&] { id = ui_.popupMenu(menu); }) || id == 0) return;
    // everyRow walks every grid row that has a record and ends at the first failing step; that
    // return leaves only everyRow, not rightClick.
    const auto everyRow = [&](auto act) {
        for (int r = 1; r <= grid_.MaxRows(); ++r)
            if (KVR_Layers* layer = rowLayer(r))
                if (!run.step([&] { act(r, *layer); })) return;
    };
    const auto blockRows = [&](auto act) {
        for (int r = std::min(block.row1, block.row2); r <= std::max(block.row1, block.row2); ++r)
            if (rowLayer(r))
                if (!run.step([&] { act(r); })) return;
    };
    switch (id) {
    case 1: everyRow([&](int r, KVR_Layers&) { setLayerVisible(r, true); }); break;
    case 2: everyRow([&](int r, KVR_Layers&) { setLayerVisible(r, false); }); break;
    // Inverting works per layer, with each row taking the opposite of its own flag.
    case 3: everyRow([&](int r, KVR_Layers& l) { setLayerVisible(r, !l.Visible); }); break;
    case 5: everyRow([&](int r, KVR_Layers&) { setLayerInModel(r, true); }); break;
    case 6: everyRow([&](int r, KVR_Layers&) { setLayerInModel(r, false); }); break;
    case 7: everyRow([&](int r, KVR_Layers& l) { setLayerInModel(r, !l.IncModel); }); break;
    case 9: blockRows([&](int r) { setLayerVisible(r, true); }); break;
    case 10: blockRows([&](int r) { setLayerVisible(r, false); }); break;
    case 12: blockRows([&](int r) { setLayerInModel(r, true); }); break;
    case 13: blockRows([&](int r) { setLayerInModel(r, false); }); break;
    default: break;
    }
}

std::optional<std::string> LayerDialogLogic::AskNewLayer() {
    // The loop asks again after each refused name. It ends when a name is accepted, when the input
    // is empty or blank, or when the user answers the message with anything but OK.
    for (;;) {
        const std::optional<std::string> typed =
            kvr::ui::interaction().inputBox("Add New Layer", "Add New Layer", std::string());
        const std::string name = typed ? kvr::rt::Trim(*typed) : std::string();
        if (name.empty()) return std::nullopt;
        // Names whose keys collide (Road-1, ROAD 1, road_1) are one layer.
        const std::string key = GenerateLayerKey(name);
        std::string message;
        if (key.empty()) message = "A layer name needs at least one letter or digit";
        else if (CadLayerTable && CadLayerTable->contains(key)) message = "Layer already exists";
        if (message.empty()) {
            // The new layer goes into CadLayerTable only, not into the in-use table.
            Lib_CADLayers::Add_Layer_To_Dictionary(CadLayerTable, name, 0, "CONTINUOUS");
            return name;
        }
        if (kvr::ui::msgBox(message, kvr::ui::vbOKCancel | kvr::ui::vbInformation) != kvr::ui::vbOK)
            return std::nullopt;
    }
}

void LayerDialogLogic::RemoveLayer(const std::string& name) {
    const std::string key = GenerateLayerKey(name);
    if (key.empty()) return;
    if (CadLayerTable) CadLayerTable->remove(key);
    if (LayersInUseTable) LayersInUseTable->remove(key);
}

void LayerDialogLogic::toolbar(const std::string& key) {
    Errors::StepRunner run("LayersDialog");
    if (key == "all") {
        run.step([&] { runView(false); });
    } else if (key == "inuse") {
        run.step([&] { runView(true); });
    } else if (key == "add") {
        std::optional<std::string> name;
        if (!run.step([&] { name = AskNewLayer(); }) || !name) return;
        run.step([&] {
            // The new layer is not in the in-use table, so the view switches to all layers before
            // the refill. found is below 1 when the search misses, and the cursor then stays where
            // the fill left it.
            Lib_CADLayers::ShowLayersInUseOnly = false;
            FillGRid(CadLayerTable);
            const int found = grid_.SearchCol(ColName, 1, -1, q(*name), 0);
            if (found < 1) return;
            grid_.setReDraw(false);
            grid_.showCellCentred(ColName, found);
            grid_.setReDraw(true);
            grid_.setActiveCell(ColName, found);
        });
    } else if (key == "del") {
        // The layer leaves the table, so that the grid and the deleted names agree.
        const int row = grid_.ActiveRow();
        const KVR_Layers* layer = rowLayer(row);
        if (!layer) return;
        const std::string name = grid_.Text(ColName, row).toStdString();
        run.step([&] {
            // The name is read from the grid cell and recorded before the removal, so it is listed
            // even if a later part of the step fails.
            deleted_.push_back(name);
            RemoveLayer(name);
            const bool inUse = Lib_CADLayers::ShowLayersInUseOnly;
            grid_.setReDraw(false);
            FillGRid(inUse ? LayersInUseTable : CadLayerTable);
            // The active row stays at the deleted row's number but is pulled back to the last row.
            // Deleting row 5 of 5 leaves 4 rows and selects row 4, and emptying the grid selects
            // row 1.
            grid_.setActiveCell(ColName, std::min(row, std::max(1, grid_.MaxRows())));
            grid_.setReDraw(true);
        });
    }
}

}  // namespace dwg_import
