/*
 * Adds and deletes feature codes on one tab without the window. It asks for the new code and
 * checks it. It builds the new grid row. It then keeps three lists in step: the definitions table,
 * the grid rows and the navigator entries. Row i of the grid shows definition i + 1. The
 * definitions table is numbered from 1 and holds `count` used entries. CodeList carries
 * references, so the commands change the caller's containers even though it is passed by value.
 */
#include "FeatureCodeListEdit.h"

#include <algorithm>

#include "Interaction.h"
#include "LIB_API.h"
#include "LIB_STRG.h"
#include "RtText.h"

namespace features_editor {

using kvr::rt::equalsNoCase;
using kvr::rt::Trim;

std::string codeTextProblem(const std::string& code) {
    const std::string c = Trim(code);
    if (!LIB_API::isValidIniName(c))
        return "\"" + c + "\" cannot be a field code: it must not be blank nor hold \", ;, =, [ or ].";
    // The length check uses the code without its wildcard marks, so a 32-character code with a
    // trailing "*" still passes.
    if (FeatFile::splitWildcardCode(c).code.size() > MaxCodeLength)
        return "\"" + c + "\" cannot be a field code: it must not be longer than " + std::to_string(MaxCodeLength) +
               " characters.";
    return {};
}

GridRow newCodeRow(bool points, const std::string& code, const std::string& breakKind) {
    GridRow row;
    if (points) row.cells = {code, "", "", "Miscellaneous", ".2", "Yes"};
    else row.cells = {code, "", "", "Miscellaneous", ".2", breakKind, "Yes"};
    // Every new row starts with colour 1.
    row.colour = 1;
    return row;
}

std::optional<GridRow> askNewCode(bool points, const std::vector<GridRow>& rows) {
    using namespace kvr::ui;
    const auto answer =
        interaction().inputBox(points ? "New point code:" : "New line code", "New Reference", "");
    // Cancel or an empty answer ends the command quietly. A blank answer reaches codeTextProblem
    // after trimming and is refused there.
    if (!answer || answer->empty()) return std::nullopt;
    const std::string code = Trim(*answer);
    if (const std::string problem = codeTextProblem(code); !problem.empty()) {
        msgBox(problem, vbExclamation, "New Reference");
        return std::nullopt;
    }
    // Existing codes are compared trimmed and without letter case, so " abc" matches "ABC".
    auto same = [&](const GridRow& r) { return equalsNoCase(Trim(r.cells[CodeCol]), code); };
    if (points) {
        if (std::any_of(rows.begin(), rows.end(), same)) {
            msgBox("This Point style already exists.", vbOKOnly);
            return std::nullopt;
        }
        return newCodeRow(true, code);
    }
    // For lines, a code may already stand once; a second existing row refuses it below.
    const auto first = std::find_if(rows.begin(), rows.end(), same);
    if (first == rows.end()) return newCodeRow(false, code);
    if (std::find_if(first + 1, rows.end(), same) != rows.end()) {
        msgBox("This Line style already exists.", vbOKOnly);
        return std::nullopt;
    }
    // A line code may stand twice: once as a plain line, once as a break line.
    const bool plain = equalsNoCase(Trim(first->cells[KindCol]), "none");
    const std::string question = plain ? "This Line style already exists." + LIB_STRG::LineBreak +
                                             "Create it as a Break line"
                                       : "This Line style already exists as a Break line." + LIB_STRG::LineBreak +
                                             "Create it as a non Break line";
    if (msgBox(question, vbQuestion | vbYesNo) != vbYes) return std::nullopt;
    return newCodeRow(false, code, plain ? "Break Line" : "None");
}

bool confirmDeleteCode(const std::string& code) {
    using namespace kvr::ui;
    return msgBox("Do you really want to delete the feature code " + LIB_STRG::LineBreak + code + "?",
                  vbQuestion | vbYesNo, "Delete Code") == vbYes;
}

namespace {

template <class Table>
void append(Table& defs, int& count) {
    ++count;
    // The table is 1-based, so `count` must be a valid index. For example, with 5 elements (0 to
    // 4) and count raised to 5, the table grows to 26 elements.
    if (count > static_cast<int>(defs.size()) - 1) defs.resize(static_cast<size_t>(count) + 21);
    // The element is reset because it may still hold what an earlier removal left past the count.
    defs[static_cast<size_t>(count)] = {};
}

template <class Table>
void remove(Table& defs, int& count, int number) {
    // The check on the table size ensures that element count + 1 exists, because the move below
    // reads up to the old count.
    if (number < 1 || number > count || count >= static_cast<int>(defs.size())) return;
    --count;
    // For example, with count 5 and number 2, the count becomes 4 and elements 3 to 5 move to 2 to
    // 4; element 5 keeps a moved-from value.
    std::move(defs.begin() + number + 1, defs.begin() + count + 2, defs.begin() + number);
}

template <class Table>
bool add(CodeList<Table> tab) {
    const std::optional<GridRow> row = askNewCode(tab.points, tab.rows);
    if (!row) return false;
    // The navigator, definitions and rows each gain one entry, which keeps row i matched to
    // definition i + 1.
    tab.navigator.push_back(row->cells[CodeCol]);
    append(tab.defs, tab.count);
    tab.rows.push_back(*row);
    return true;
}

template <class Table>
bool erase(CodeList<Table> tab, int row) {
    // Rows beyond the definition count are refused, so a row without a definition is never
    // deleted.
    if (row < 0 || row >= tab.count || row >= static_cast<int>(tab.rows.size())) return false;
    if (!confirmDeleteCode(tab.rows[static_cast<size_t>(row)].cells[CodeCol])) return false;
    // Definitions are numbered from 1, hence row + 1.
    remove(tab.defs, tab.count, row + 1);
    tab.rows.erase(tab.rows.begin() + row);
    // The navigator is only shortened where it has an entry for this row.
    if (row < static_cast<int>(tab.navigator.size())) tab.navigator.erase(tab.navigator.begin() + row);
    return true;
}

}  // namespace

void appendDefinition(FeatFile::PointFeatureDefTable& defs, int& count) { append(defs, count); }
void appendDefinition(FeatFile::LineFeatureDefTable& defs, int& count) { append(defs, count); }
void removeDefinition(FeatFile::PointFeatureDefTable& defs, int& count, int number) { remove(defs, count, number); }
void removeDefinition(FeatFile::LineFeatureDefTable& defs, int& count, int number) { remove(defs, count, number); }

int pointRowAfterDelete(int deleted, int remaining) {
    // For example, after deleting row 2 with 5 codes left, d is 3 and row 2 stays selected. After
    // deleting row 4 with 4 left, row 3 is selected. After deleting row 0 with none left, the
    // result is -1.
    const int d = deleted + 1;
    if (d < remaining) return deleted;
    if (d >= 2) return d - 2;
    return -1;
}

bool addCode(CodeList<FeatFile::PointFeatureDefTable> tab) { return add(tab); }
bool addCode(CodeList<FeatFile::LineFeatureDefTable> tab) { return add(tab); }
bool deleteCode(CodeList<FeatFile::PointFeatureDefTable> tab, int row) { return erase(tab, row); }
bool deleteCode(CodeList<FeatFile::LineFeatureDefTable> tab, int row) { return erase(tab, row); }

}  // namespace features_editor
