#pragma once
// What the linetype import dialog works on, apart from its window: the
// linetypes of an exchange .lin file or a drawing's linetype table (the left
// list), the registered CAD line styles of a LineCad file (the right list)
// and the commands on them. Questions go through the interaction services.
#include <cstdint>
#include <string>
#include <vector>

#include "LineCadFiles.h"
#include "ListSorting.h"

namespace features_editor {

// One row of the left list.
struct LinetypeRow {
    std::string name;
    std::string description;
    bool ticked = false;
};

// One of the dialog's two lists ("Linetype", "Description") as the
// column-click sort sees it: its header icons and sort state, its rows kept
// in the document's vector, which the sort puts in order.
template <class Row>
class RowsListView final : public Lib_Listview::ListViewState {
public:
    explicit RowsListView(std::vector<Row>& rows) : ListViewState({"Linetype", "Description"}), rows_(&rows) {}
    int itemCount() const override { return static_cast<int>(rows_->size()); }
    std::string itemText(int item, int column) const override {
        const Row& r = (*rows_)[static_cast<size_t>(item)];
        return column == 0 ? r.name : r.description;
    }
    void reorderItems(const std::vector<int>& order) override {
        std::vector<Row> moved;
        moved.reserve(order.size());
        for (int i : order) moved.push_back(std::move((*rows_)[static_cast<size_t>(i)]));
        *rows_ = std::move(moved);
    }

private:
    std::vector<Row>* rows_;
};

class AutocadLinestylesDoc {
public:
    AutocadLinestylesDoc();
    // The lists refer to the document's own rows.
    AutocadLinestylesDoc(const AutocadLinestylesDoc&) = delete;
    AutocadLinestylesDoc& operator=(const AutocadLinestylesDoc&) = delete;

    // The feature symbol file whose definition names a new style must not repeat.
    void setFeat_DataFile(const std::string& file);
    // The LineCad file to save to (empty: the presentation's CAD line file);
    // when it exists, the right list is filled from it and sorted by name.
    void setFile_Name(const std::string& file);
    bool OK_Pressed() const { return okPressed_; }
    bool stylesChanged() const { return stylesChanged_; }
    const std::string& cadFileName() const { return cadFileName_; }

    // Reads a ".lin" file or a drawing's (".dxf") linetypes into the left
    // list, sorted by name; any other file only empties the table.
    void FillList(const std::string& file);

    // Adds the ticked rows (or, when none was tried, the selected row
    // `selected`, -1 for none) as registered styles. Returns whether the Add
    // button stays enabled.
    bool addLinestyles(int selected, bool addEnabled);
    // One linetype under a proposed name, with the duplicate question.
    bool AddCadLinestyle(const std::string& rowText, const std::string& description, const std::string& proposed);

    // The pop-up commands on right row `row` (0-based).
    void renameStyle(int row);
    void renameDescription(int row);
    void deleteStyle(int row);
    // The Delete button: asks first.
    void deleteWithQuestion(int row);

    // The Close button and File > Close: asks to save when something
    // changed. True when the dialog may hide.
    bool close();

    // A click on the header of column `column` (from 0) of the left or right list.
    void sortLeft(int column);
    void sortRight(int column);

    std::vector<LinetypeRow> left;
    Lib_Autocad::CadStyleTable styles;
    std::vector<std::string> LinetypeHeaders{""};
    std::vector<std::string> LinetypePatterns{""};
    int32_t LinetypeCount = 0;
    // Names of the linetypes of the last file read that hold texts or
    // shapes, which a line style cannot draw: they are not offered.
    std::vector<std::string> leftOut;
    // What the window tells the user about them; empty when none was left out.
    std::string leftOutMessage() const;
    std::vector<std::string> DefinitionNames;
    RowsListView<LinetypeRow> leftList{left};
    RowsListView<Lib_Autocad::CadStyleRow> rightList{styles.rows};

private:
    bool save();

    std::string cadFileName_;
    bool okPressed_ = true;
    bool stylesChanged_ = false;
};

}  // namespace features_editor
