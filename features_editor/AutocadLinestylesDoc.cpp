/*
 * Keeps the state of the linetype import dialog: the linetypes of a chosen .lin or .dxf file in
 * the left list, the program's CAD line styles in styles and the right list, and the feature
 * definition names a new style must not clash with. FillList loads the left side. addLinestyles
 * moves ticked or selected rows across through AddCadLinestyle, and the rename and delete calls
 * edit styles. Every change sets stylesChanged_, which close turns into a save question before the
 * dialog may go.
 */
#include "AutocadLinestylesDoc.h"

#include <algorithm>

#include "AutocadLinFiles.h"
#include "AutocadPatterns.h"
#include "DXF_Blocks.h"
#include "FILEOPS_Dialogs.h"
#include "FeatureSymbols.h"
#include "Interaction.h"
#include "Lib_AutocadText.h"
#include "Lib_Browse.h"
#include "Lib_CADLayers.h"
#include "PresentCadFiles.h"
#include "ProgramSettings.h"
#include "RtText.h"

namespace features_editor {

namespace {

using namespace kvr::ui;

std::string linetypeName(const std::string& header) { return Lib_Autocad::headerName(header); }

}  // namespace

AutocadLinestylesDoc::AutocadLinestylesDoc() {
    // Starts from the styles of the program's current CAD line file when that file exists.
    if (!PRESENT::CadLineFile.empty() && Lib_Browse::doesFileExist(PRESENT::CadLineFile))
        Lib_Autocad::ReadLineCadFile(PRESENT::CadLineFile, styles);
}

void AutocadLinestylesDoc::setFeat_DataFile(const std::string& file) {
    FeatFile::FeatureSymbolTables tables;
    FeatFile::ReadFeatDataFile(file, tables);
    // Takes names 0 to lastfeat, no more than the table holds: lastfeat 9 gives 10 names, and
    // lastfeat 30 with a table of 20 names gives all 20.
    DefinitionNames.assign(tables.FeatureDefNames.begin(),
                           tables.FeatureDefNames.begin() +
                               std::min<ptrdiff_t>(tables.lastfeat + 1, static_cast<ptrdiff_t>(tables.FeatureDefNames.size())));
}

void AutocadLinestylesDoc::setFile_Name(const std::string& file) {
    // An empty name means the program's CAD line file; a file that does not exist leaves the
    // styles as they are.
    cadFileName_ = file.empty() ? PRESENT::CadLineFile : file;
    if (cadFileName_.empty() || !Lib_Browse::doesFileExist(cadFileName_)) return;
    if (Lib_Autocad::ReadLineCadFile(cadFileName_, styles)) {
        sortRight(0);
        sortRight(0);
    }
}

// Names are joined by ", "; two names A and B give "The linetypes A, B are not offered: they draw
// ...".
std::string AutocadLinestylesDoc::leftOutMessage() const {
    if (leftOut.empty()) return {};
    std::string names;
    for (const std::string& n : leftOut) names += (names.empty() ? "" : ", ") + n;
    return (leftOut.size() == 1 ? "The linetype " + names + " is" : "The linetypes " + names + " are") +
           " not offered: " + (leftOut.size() == 1 ? "it draws" : "they draw") +
           " texts or shapes along the line, which a line style cannot hold.";
}

void AutocadLinestylesDoc::FillList(const std::string& file) {
    LinetypeHeaders.assign(1, std::string());
    LinetypePatterns.assign(1, std::string());
    LinetypeCount = 0;
    leftOut.clear();
    // The type comes from the last four characters in lower case, so "X.LIN" counts as .lin; any
    // other type returns with no linetypes and the left rows untouched.
    const std::string ext = kvr::rt::LCase(file.size() >= 4 ? file.substr(file.size() - 4) : file);
    if (ext == ".lin") {
        const HourglassCursor busy;
        std::vector<std::string> complex;
        LinetypeCount = Lib_Autocad::ReadAutocadLinFile(file, LinetypeHeaders, LinetypePatterns, &complex);
        for (const std::string& h : complex) leftOut.push_back(linetypeName(h));
    } else if (ext == ".dxf") {
        const HourglassCursor busy;
        DXF_Blocks reader;
        DXFDrawingLists lists;
        reader.ReadDXFFile(file, lists, nullptr, nullptr);
        // The reader's block files are deleted; only its linetype lists are used.
        reader.DeleteBlockFiles();
        LinetypeHeaders = lists.Linetype_Names;
        LinetypePatterns = lists.Linetype_Patterns;
        // Capped at the header count less entry 0, so indices 1..count stay in range.
        LinetypeCount = std::min<int32_t>(lists.No_Linetypes, static_cast<int32_t>(LinetypeHeaders.size()) - 1);
    } else {
        return;
    }
    // Gives every header a pattern slot.
    LinetypePatterns.resize(LinetypeHeaders.size());
    left.clear();
    for (int32_t k = 1; k <= LinetypeCount; ++k) {
        const std::string& h = LinetypeHeaders[static_cast<size_t>(k)];
        if (!h.empty()) left.push_back({linetypeName(h), Lib_Autocad::headerDescription(h), false});
    }
    sortLeft(0);
    sortLeft(0);
}

bool AutocadLinestylesDoc::AddCadLinestyle(const std::string& rowText, const std::string& description,
                                           const std::string& proposed) {
    int32_t k = 1;
    while (k <= LinetypeCount && linetypeName(LinetypeHeaders[static_cast<size_t>(k)]) != rowText) ++k;
    // The first linetype whose name matches the row is used; when none matches, or PreparePattern
    // rejects the pattern, nothing is added.
    if (k > LinetypeCount) return false;
    std::vector<std::string> items;
    if (!Lib_Autocad::PreparePattern(LinetypePatterns[static_cast<size_t>(k)], items)) return false;
    // The proposed name wins only when it is given and differs from the row's name.
    std::string candidate = !proposed.empty() && proposed != rowText ? proposed : rowText;
    for (bool again = true; again;) {
        again = false;
        for (size_t r = 0; r < styles.rows.size(); ++r) {
            if (styles.rows[r].name != candidate) continue;
            // Yes deletes the clashing style (DeleteLineCadEntry counts from 1) and stores without
            // looking again; No renames and checks the new name from the top; Cancel, or an empty
            // or cancelled rename, adds nothing.
            const int answer = msgBox(candidate + " exists in Existing Linetypes\r\nDelete Existing Linetype ?",
                                      vbYesNoCancel + vbExclamation, "Delete Existing Linetype");
            if (answer == vbYes) {
                Lib_Autocad::DeleteLineCadEntry(static_cast<int32_t>(r) + 1, styles);
            } else if (answer == vbNo) {
                const auto name = interaction().inputBox("Rename New Linetype", "Rename Linetype", candidate);
                if (!name || name->empty()) return false;
                candidate = *name;
                again = true;
            } else {
                return false;
            }
            break;
        }
    }
    return Lib_Autocad::StoreLine(candidate, description, items, static_cast<int32_t>(styles.rows.size()), styles);
}

bool AutocadLinestylesDoc::addLinestyles(int selected, bool addEnabled) {
    // The name checked against the symbol file's definitions; empty when the row is dropped.
    auto definitionChecked = [this](std::string name) {
        // Line style definitions carry a "-" before the name, so the name is tested with it;
        // declining to rename, or giving no name, drops the row.
        while (Lib_Autocad::IsNameInList("-" + name, DefinitionNames)) {
            if (msgBox(name + " alredy exists in Features Definintion file\r\nRename CAD Linetype ?",
                       vbYesNo + vbExclamation, "Rename CAD Linetype") != vbYes)
                return std::string();
            const auto answer = interaction().inputBox("Rename New Linetype", "Rename Linetype", name);
            if (!answer || answer->empty()) return std::string();
            name = *answer;
        }
        return name;
    };
    int attempts = 0;
    // Every ticked row is tried; each stored row is unticked, and one success clears the Add state
    // returned.
    for (LinetypeRow& row : left) {
        if (!row.ticked) continue;
        const std::string name = definitionChecked(row.name);
        if (name.empty()) continue;
        ++attempts;
        if (AddCadLinestyle(row.name, row.description, name)) {
            stylesChanged_ = true;
            addEnabled = false;
            row.ticked = false;
        }
    }
    // The selected row gets its turn only when no ticked row reached AddCadLinestyle; here an
    // accepted name clears the Add state even if storing fails.
    if (attempts == 0 && selected >= 0 && selected < static_cast<int>(left.size())) {
        LinetypeRow& row = left[static_cast<size_t>(selected)];
        const std::string name = definitionChecked(row.name);
        if (!name.empty()) {
            if (AddCadLinestyle(row.name, row.description, name)) {
                stylesChanged_ = true;
                row.ticked = false;
            }
            addEnabled = false;
        }
    }
    return addEnabled;
}

void AutocadLinestylesDoc::renameStyle(int row) {
    if (row < 0 || row >= static_cast<int>(styles.rows.size())) return;
    const std::string old = styles.rows[static_cast<size_t>(row)].name;
    const auto answer = interaction().inputBox("Rename Linestyle", "Rename Linestyle", old);
    // Cancelling, an empty answer or the same name changes nothing.
    if (!answer || answer->empty() || *answer == old) return;
    if (const std::string why = Lib_Autocad::unstorableReason(*answer, true); !why.empty()) {
        msgBox(*answer + " cannot be the name of a CAD Linestyle: " + why + ".", vbOKOnly + vbExclamation,
               "Rename Linestyle");
        return;
    }
    // Two rows of one name would both be saved with the first one's strokes.
    for (const auto& r : styles.rows) {
        if (r.name == *answer) {
            msgBox(*answer + " is already a registered CAD Linestyle", vbOKOnly + vbExclamation, "Rename Linestyle");
            return;
        }
    }
    const int k = styles.entryOf(old);
    // With no entry of the old name, only the row is renamed.
    if (k >= 0) {
        std::string& header = styles.StyleHeaders[static_cast<size_t>(k)];
        const size_t comma = header.find(',');
        // The header keeps its first character and everything from its first comma: "*OLD,dashed"
        // renamed NEW becomes "*NEW,dashed".
        header = header.substr(0, 1) + *answer + (comma == std::string::npos ? std::string() : header.substr(comma));
    }
    styles.rows[static_cast<size_t>(row)].name = *answer;
    stylesChanged_ = true;
}

void AutocadLinestylesDoc::renameDescription(int row) {
    if (row < 0 || row >= static_cast<int>(styles.rows.size())) return;
    // Only the row's description changes; the style's header is left as it is.
    std::string& description = styles.rows[static_cast<size_t>(row)].description;
    const auto answer = interaction().inputBox("Rename Description", "Rename Description", description);
    if (!answer || answer->empty() || *answer == description) return;
    if (const std::string why = Lib_Autocad::unstorableReason(*answer, false); !why.empty()) {
        msgBox(*answer + " cannot be the description of a CAD Linestyle: " + why + ".", vbOKOnly + vbExclamation,
               "Rename Description");
        return;
    }
    description = *answer;
    stylesChanged_ = true;
}

void AutocadLinestylesDoc::deleteStyle(int row) {
    // Rows count from 0 here and from 1 in DeleteLineCadEntry; only a reported deletion marks a
    // change.
    if (Lib_Autocad::DeleteLineCadEntry(row + 1, styles)) stylesChanged_ = true;
}

void AutocadLinestylesDoc::deleteWithQuestion(int row) {
    if (row < 0 || row >= static_cast<int>(styles.rows.size())) return;
    // No is the default button.
    if (msgBox("Delete " + styles.rows[static_cast<size_t>(row)].name, vbYesNo + vbQuestion + vbDefaultButton2,
               "Confirm") == vbYes)
        deleteStyle(row);
}

bool AutocadLinestylesDoc::save() {
    // An empty name falls back to the program's CAD line file, and only then to asking the user.
    if (cadFileName_.empty()) cadFileName_ = PRESENT::CadLineFile;
    if (cadFileName_.empty()) {
        int16_t choice = 0;
        // An existing file is only replaced after the file-exists question:
        // its styles are not in the list being saved.
        cadFileName_ = FILEOPS::SaveFileAs("dat", "kvrline.dat", "KVR LineCad File (*.dat)|*.dat", false, choice, 0,
                                           kvr::ProgramFolder, "Save KVR Cad Linestyles");
        if (cadFileName_.empty()) return false;
    }
    return Lib_Autocad::SaveLineCadFile(cadFileName_, styles);
}

bool AutocadLinestylesDoc::close() {
    // Returns whether the dialog may close: with no change it closes at once, Cancel keeps it
    // open, and No closes with okPressed_ false.
    if (!stylesChanged_) return true;
    const int answer = msgBox("Imported Linetypes have not been saved\r\nSave the File ?", vbYesNoCancel + vbExclamation,
                              "Save KVR Cad Linestyles");
    if (answer == vbCancel) return false;
    if (answer == vbNo) {
        okPressed_ = false;
        return true;
    }
    // A save that did not happen keeps the dialog open with the changes.
    if (!save()) return false;
    okPressed_ = true;
    return true;
}

// The list view call takes columns counted from 1.
void AutocadLinestylesDoc::sortLeft(int column) { Lib_Listview::sortListViewColumn(leftList, column + 1); }

void AutocadLinestylesDoc::sortRight(int column) { Lib_Listview::sortListViewColumn(rightList, column + 1); }

}  // namespace features_editor
