#pragma once
// What the "Layers" window does, without widgets: it fills its grid from the
// program's layer table (all layers) or the table of the layers in use,
// toggles a layer's visibility and model flags (one row or a selected block),
// takes line types, colours, widths and descriptions into the layer records
// at once, sorts by a heading, offers the right-click menus, adds layers and
// deletes them. A row is tied to its layer by the layer key of the name in
// its first column; every action looks the layer up in CadLayerTable.
#include <optional>
#include <string>
#include <vector>

#include "CadDialogGrid.h"
#include "Lib_CADLayers.h"

namespace dwg_import {

class LayerDialogLogic {
public:
    // Grid columns.
    enum Column { ColName = 1, ColVisible = 2, ColModel = 3, ColLineType = 4, ColColour = 5, ColWidth = 6, ColDescription = 7 };

    LayerDialogLogic(CadDialogGrid& grid, CadDialogUi& ui) : grid_(grid), ui_(ui) {}

    // Loading: the OK flag false, the grid's sheet, columns and headings, the
    // line-type list, the view of ShowLayersInUseOnly and an empty list of
    // deleted names (one empty element).
    void load();
    // The grid made from a layer table, in the table's order; nothing for an absent table.
    void FillGRid(const std::optional<Lib_CADLayers::LayerTable>& table);

    // The grid's notifications.
    void click(int col, int row);
    void comboSelChange(int col, int row);
    void change(int col, int row);
    void rightClick(int col, int row);
    // A toolbar button by its key: "all", "inuse", "add", "del".
    void toolbar(const std::string& key);

    // Asks for the name of a new layer and adds it to CadLayerTable; the name,
    // or none when the user gave none. A name whose key is taken gives
    // "Layer already exists"; one without a letter or digit is refused too.
    std::optional<std::string> AskNewLayer();
    // Removes the layer under the key of `name` from CadLayerTable and from
    // the table of the layers in use.
    void RemoveLayer(const std::string& name);

    void ok() { okPressed_ = true; }
    void cancel() { okPressed_ = false; }
    bool OK_Pressed() const { return okPressed_; }
    // Index 0 empty, then the deleted names in the order of deletion.
    const std::vector<std::string>& DeletedLayers() const { return deleted_; }
    const std::vector<std::string>& lineTypeList() const { return lineTypes_; }

    // The layer of a row (its record in CadLayerTable), null when none.
    static Lib_CADLayers::KVR_Layers* layerOfName(const std::string& name);
    Lib_CADLayers::KVR_Layers* rowLayer(int row) const;

    // The right-click menu for a selected block and the clicked column.
    static std::vector<MenuEntry> rightClickMenu(const GridBlock& block, int col);

private:
    void setLayerVisible(int row, bool value);
    void setLayerInModel(int row, bool value);
    // The record's changes reach the in-use table's copy, then the tables are updated.
    void layerEdited(const std::string& name);
    void sortByHeading(int col);
    GridBlock selectedBlock() const;
    void runView(bool inUse);

    CadDialogGrid& grid_;
    CadDialogUi& ui_;
    bool okPressed_ = false;
    std::vector<std::string> deleted_{std::string()};
    std::vector<std::string> lineTypes_;
};

}  // namespace dwg_import
