#pragma once
// The rows of the property grid and what an edit of each does to the model:
// colouring (layer colours or one colour, opacity), the model's grid and
// which parts of the model are drawn.
#include <cstdint>
#include <string>
#include <vector>

class KVRModel;

namespace PropertyGridRows {

enum class CellKind { Header, YesNo, Text, Colour };

struct Row {
    int row;  // 1-based
    CellKind kind;
    std::string label;
    std::string value;  // a colour as its decimal number, never 0
};

// The header rows of a filled grid and the number of rows.
inline constexpr int hdrA = 1, hdrB = 5, hdrC = 9, RowCount = 17;

// The names of the 17 rows, in order (headers included).
const std::vector<std::string>& rowLabels();

// The 17 rows for the model, in order.
std::vector<Row> rowsFor(KVRModel& model);

// The rows a group button hides and shows: from the row after its header to
// the row before the next header (the last group to `lastRow`); empty for a
// row that heads no group.
std::vector<int> groupRows(int headerRow, int lastRow = RowCount);

enum class Outcome {
    Applied,        // the model took the value
    AppliedShown,   // the model took a corrected value; `shown` holds the cell's new text
    Refused,        // not a value the row takes; `shown` holds the text to put back
    ModelVisibility,  // row "Model": the display shows or hides the model (`visible`)
    NoRow,          // no row that edits a value
};

struct EditResult {
    Outcome outcome = Outcome::NoRow;
    std::string shown;
    bool visible = false;
};

// Applies the text a cell of `row` was left with to the model. Opacity is
// 0 to 10 (a value above or below is brought to the limit), a grid interval
// above 0; text that is not a number changes nothing and the cell gets back
// the model's value. Yes/No cells compare with "Yes" exactly.
EditResult applyEdit(KVRModel& model, int row, const std::string& text);

// A colour as the grid keeps it: black (0) is stored and shown as 1, which
// looks the same.
inline int32_t swatchColour(int32_t colour) { return colour == 0 ? 1 : colour; }

}  // namespace PropertyGridRows
