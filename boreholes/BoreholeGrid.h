#pragma once
// What the borehole editor's layer grid shows of a borehole and how its rows
// go back into the borehole table. A row is one layer: its material name,
// its index (blank for 0) and its depth, the top of the layer below the top of
// the borehole, as in the file and the 3D column. The borehole's total depth
// is shown and edited apart, so a borehole viewed without edits stores back
// unchanged.
#include <cstdint>
#include <string>
#include <vector>

#include "BoreholeTable.h"
#include "RtError.h"

namespace boreholes {

struct GridRow {
    std::string material, index, depth;
    friend bool operator==(const GridRow&, const GridRow&) = default;
};

// A material of the grid's drop-down list: the database's excavation
// materials, with their colours.
struct GridMaterial {
    std::string name;
    int32_t colour = 0;
};

// The rows of table row i (one empty row for a borehole without layers).
std::vector<GridRow> gridRowsFor(const BoreholeTable& t, const std::vector<MaterialItem>& materials, int32_t i);

// The depth as the grid writes it (the general number format).
std::string depthText(double depth);

// Stores the rows into table row i: each row with a material and a depth (or
// the first row) becomes the next layer; a material the list does not hold is
// appended to it. The stratum depths and thicknesses of an unchanged
// material and index follow a changed depth. The total depth is set from
// `totalDepth` (kept when empty).
void storeGridRows(BoreholeTable& t, std::vector<MaterialItem>& materials, int32_t i, const std::vector<GridRow>& rows,
                   const std::string& totalDepth);

// The two displays of the Depth column: each layer's top below the top of
// the borehole, or each layer's thickness (the last one down to the total depth).
enum class DepthDisplay { FromTop = 0, OfMaterial = 1 };
// The Depth column's texts of rows 1 to R (`depths`, R at least 1) switched
// into the display `to` from the other one. To thicknesses: row r gets
// top(r + 1) - top(r), the first top taken as 0, and row R the total depth
// less top(R). Back to tops: row 1 blank (the top of the borehole), row
// r + 1 the sum of the thicknesses of rows 1 to r. Blank texts read 0.
std::vector<std::string> switchDepthColumn(const std::vector<std::string>& depths, DepthDisplay to,
                                           double totalDepth);

// The depth of the last row with a depth (0 when none has one).
double lastDepth(const std::vector<GridRow>& rows);
// Why a total depth typed into the editor is refused ("" when it is taken):
// not a number, negative, or above none of the layers' tops.
std::string totalDepthProblem(const std::string& text, double lastDepth);

// One box of the column picture: from `top` down to `bottom`, in a 0x00BBGGRR colour.
struct PictureBox {
    double top = 0, bottom = 0;
    int32_t colour = 0;
    friend bool operator==(const PictureBox&, const PictureBox&) = default;
};
// The boxes of the column picture: each counted row from its depth down to the
// next one's, the last down to the total depth; a material outside the grid's
// list is black. Empty when no row counts.
std::vector<PictureBox> columnPicture(const std::vector<GridRow>& rows, const std::vector<GridMaterial>& list,
                                      double totalDepth);

// The grid's material list from the materials database: the materials whose
// value holds "Excavation" (this letter case), in file order, with colours.
std::vector<GridMaterial> excavationMaterials(const std::string& databaseFile);

// The colour part of a materials database value: the number after the first
// ";", rounded; 0 without ";" or beyond a 32-bit number. A colour too large
// for any number (1E999) raises error 321, the file not being in the
// correct format.
int32_t colourOfValue(const std::string& value);

// The error number of a materials database that is not in the correct format.
inline constexpr int32_t BadDatabaseFormat = 321;

// The colour of entry `key` of a section of the materials database: as
// colourOfValue, with error 321 naming the file and the line of the entry.
int32_t colourOfEntry(const std::string& file, const std::string& section, const std::string& key,
                      const std::string& value);

// Raises `e` again with the file and the line of entry `key` added to its description.
[[noreturn]] void raiseAtEntry(const kvr::rt::Error& e, const std::string& file, const std::string& section,
                               const std::string& key);

// Line number (from 1) of the first line of `key` in `section` of an INI
// file, names compared without regard to case; 0 when none is found.
int32_t lineOfIniKey(const std::string& file, const std::string& section, const std::string& key);

}  // namespace boreholes
