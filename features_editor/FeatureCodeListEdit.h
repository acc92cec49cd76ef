#pragma once
// Adding and deleting feature codes on one tab of the features editor, apart
// from the window: the questions asked (through the program's input and
// message boxes), the checks a new code must pass, the row a new code gets,
// and how the definitions, the grid rows and the field-code navigator change.
// The window applies the same steps to its grid and navigator.
#include <optional>
#include <string>
#include <vector>

#include "FeatureDefs.h"
#include "FeatureGridRows.h"

namespace features_editor {

// The longest code a definition holds (its fixed text), wildcard marks not counted.
inline constexpr size_t MaxCodeLength = 32;

// Why a text cannot be a field code, as a message; empty when it can. The
// wildcard marks "#", "?" and "*" are allowed; a code that the features file
// could not hold as its key (blank, or holding a double quote, ";", "=", "["
// or "]") or longer than a definition holds is refused.
std::string codeTextProblem(const std::string& code);

// The cells of a new code's row: the code, no style, colour 1, layer
// "Miscellaneous", width ".2", then for lines the break-line kind and "Yes",
// for points "Yes".
GridRow newCodeRow(bool points, const std::string& code, const std::string& breakKind = "None");

// Steps 1 to 3 of adding a code: asks for it ("New Reference"), refuses an
// invalid code with a message, checks the tab's rows for the code (letter
// case ignored) and on the lines tab offers a second row of the other
// break-line kind. The new row, or nothing when the command ends.
std::optional<GridRow> askNewCode(bool points, const std::vector<GridRow>& rows);

// The question before a code is deleted; true when the answer is Yes.
bool confirmDeleteCode(const std::string& code);

// One more definition at the end: the count rises by one, a table whose last
// element is passed grows to count + 20 elements (element 0 unused, the
// others kept), and the element at the new count starts empty.
void appendDefinition(FeatFile::PointFeatureDefTable& defs, int& count);
void appendDefinition(FeatFile::LineFeatureDefTable& defs, int& count);
// Definition `number` (1 to count) goes: the count falls by one and the
// definitions after it move up one place. Other numbers change nothing.
void removeDefinition(FeatFile::PointFeatureDefTable& defs, int& count, int number);
void removeDefinition(FeatFile::LineFeatureDefTable& defs, int& count, int number);

// The row a points grid shows after row `deleted` (0-based) went, with
// `remaining` codes left: the same row when codes follow it (it is entered
// again), else the navigator's entry before the last one when the deleted
// row was at least the second, else nothing (-1): the grid stays where it is.
int pointRowAfterDelete(int deleted, int remaining);

// One tab's codes without a window: the definitions with their count, the
// grid rows (row i shows definition i + 1) and the navigator's entries.
template <class Table>
struct CodeList {
    bool points = true;
    Table& defs;
    int& count;
    std::vector<GridRow>& rows;
    std::vector<std::string>& navigator;
};

// The commands on such a tab; true when something changed (dataChanged).
bool addCode(CodeList<FeatFile::PointFeatureDefTable> tab);
bool addCode(CodeList<FeatFile::LineFeatureDefTable> tab);
// Deletes the code of row `row` (0-based) after the question.
bool deleteCode(CodeList<FeatFile::PointFeatureDefTable> tab, int row);
bool deleteCode(CodeList<FeatFile::LineFeatureDefTable> tab, int row);

}  // namespace features_editor
