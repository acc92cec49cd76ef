#pragma once
// What the "CAD Entity Editor" window does, without widgets: its four lists,
// the grid of one row per record of CadEntityEditTable headed by the
// entity's CAD feature code, and the editing of that grid: sorting by a
// heading, a cell's value taken into the record, a drop-down choice copied to
// the edited row and every selected row, the colour chooser, and the
// right-click menus for the layer, the line type, the by-layer colour and the
// break-line role of one row or a block of rows. A row is tied to its record
// by the key made from its first column's text, so sorting keeps the tie.
//
// Turning "ByLayer" off keeps a real colour; an entity that had the layer's
// colour (-1) takes the colour of its layer (0 when the layer has none), and
// the "Colour" cell shows "ByLayer" exactly while the record is by layer.
#include <cstdint>
#include <string>
#include <vector>

#include "CadDialogGrid.h"
#include "Lib_CADLayers.h"

namespace dwg_import {

class CADEntityGridLogic {
public:
    enum Column {
        ColName = 1, ColType = 2, ColHandle = 3, ColLayer = 4, ColLineType = 5, ColColour = 6, ColByLayer = 7, ColBreak = 8
    };

    CADEntityGridLogic(CadDialogGrid& grid, CadDialogUi& ui) : grid_(grid), ui_(ui) {}

    // Loading: the OK flag false, the grid's sheet, columns and headings, the
    // four lists, and the grid filled from CadEntityEditTable.
    void load();
    // The lists, each emptied first: by-layer, break-line, line-type, layer.
    void fillLists();
    void FillGRid(const std::optional<Lib_CADLayers::EntityTable>& table);

    // The grid's notifications.
    void click(int col, int row);
    void dblClick(int col, int row);
    void comboSelChange(int col, int row);
    void rightClick(int col, int row);

    void ok() { okPressed_ = true; }
    void cancel() { okPressed_ = false; }
    bool OK_Pressed() const { return okPressed_; }

    // The record of a row in CadEntityEditTable under the row key of its first
    // column's text (given back through `key`); null when there is none.
    Lib_CADLayers::CAD_Layer_Data* ReturnRowEntity(int col, int row, std::string& key) const;
    Lib_CADLayers::CAD_Layer_Data* rowEntity(int row) const {
        std::string key;
        return ReturnRowEntity(ColName, row, key);
    }

    const std::vector<std::string>& byLayerList() const { return byLayer_; }
    const std::vector<std::string>& breakList() const { return breaks_; }
    const std::vector<std::string>& lineTypeList() const { return lineTypes_; }
    const std::vector<std::string>& layerList() const { return layers_; }

    // The break-line role as a column text and back ("Break" 1, "Break Left"
    // 2, "Break Right" 3, "Exclude from model" 4, anything else 0 "None").
    static std::string breakText(int value);
    static int16_t breakValue(const std::string& text);
    // The colour an entity gets when "ByLayer" is turned off.
    static int32_t colourOff(const Lib_CADLayers::CAD_Layer_Data& record);

private:
    void sortByHeading(int col);
    // The record's colour and the row's "Colour" and "ByLayer Colour" cells.
    void setColour(int row, Lib_CADLayers::CAD_Layer_Data& record, int32_t colour, bool setByLayerText);
    bool selectionExists() const;

    CadDialogGrid& grid_;
    CadDialogUi& ui_;
    bool okPressed_ = false;
    std::vector<std::string> byLayer_, breaks_, lineTypes_, layers_;
};

}  // namespace dwg_import
