// The editor window's file and document commands: reading, saving and
// merging the symbol file, showing an entry in the table, storing the table
// back, adding and deleting entries, and the two entry properties.
#include <QComboBox>
#include <QLineEdit>
#include <QRadioButton>
#include <QSignalBlocker>
#include <filesystem>

#include "FILEOPS_Dialogs.h"
#include "FeaturesDefinitionEditor.h"
#include "Interaction.h"
#include "KvrGrid.h"
#include "LIB_STRG.h"
#include "RenderEngineFeatureFiles.h"
#include "RtFile.h"
#include "RtFormat.h"
#include "RtNumber.h"
#include "RtText.h"
#include "SymbolCanvas.h"
#include "SymbolFile.h"

namespace symbol_editor {

namespace {

// Wraps a std::string as a QString for the combo box items and the table cells.
QString q(const std::string& s) { return QString::fromStdString(s); }

// A column with an empty number format pattern gets the plain CStr text of the value, otherwise
// the value is formatted with that pattern; FeatureList_Click uses this for each cell it fills.
std::string formatted(double v, const std::string& pattern) {
    return pattern.empty() ? kvr::rt::CStr(v) : kvr::rt::Format(v, pattern);
}

}  // namespace

// ---- Entry ----

void FeaturesDefinitionEditor::setFiles(const std::string& symbolFile, const std::string& presentation) {
    // Only the paths are stored here; pendingOpen_ marks the file as still unread, and
    // ApplyInitialValue waits while it is set.
    currentFile = symbolFile;
    presentationFile = presentation;
    pendingOpen_ = true;
    // A path with no symbol file: the program's default one.
    if (currentFile.empty()) {
        std::string features, list;
        // FindFeatureFiles fills currentFile from the presentation file; the features and list
        // results are not used here.
        RenderEngine::FindFeatureFiles(presentationFile, currentFile, features, list);
    }
}

// Before the first show, pendingOpen_ makes ApplyInitialValue return at once, so the name stays
// stored until the file has been read.
void FeaturesDefinitionEditor::Set_InitalValue(const std::string& value) {
    initialSymbolName = value;
    ApplyInitialValue();
}

void FeaturesDefinitionEditor::ApplyInitialValue() {
    if (pendingOpen_ || initialSymbolName.empty()) return;
    // The special text is compared case-insensitively. It is cleared before AddFeature runs, so
    // the request is acted on only once, and the empty name makes AddFeature ask for one.
    if (kvr::rt::LCase(initialSymbolName) == kvr::rt::LCase(InitWithNewFeature)) {
        initialSymbolName.clear();
        std::string name;
        AddFeature(name, false);
        return;
    }
    // A name that is not found stays in initialSymbolName, so a later call can try it again; a
    // found name is cleared once it is shown.
    const int found = doc.findEntry(initialSymbolName);
    if (found >= 0) {
        selectEntry(found);
        initialSymbolName.clear();
    }
}

void FeaturesDefinitionEditor::Set_featDataFile(const std::string& path) {
    std::error_code ec;
    // The path is resolved before the test, and the error_code overload makes a filesystem error
    // count as "not a file" instead of throwing.
    if (!path.empty() && std::filesystem::is_regular_file(kvr::rt::resolvePath(path), ec)) {
        // Replacing the document asks about its unsaved changes first.
        if (!NewDocument()) {
            LayoutPass();
            return;
        }
        currentFile = path;
        ReadFeatureFile();
        refreshFeatureList();
    }
    LayoutPass();
}

// ---- File ----

bool FeaturesDefinitionEditor::ReadFeatureFile() {
    // The list is rebuilt from whatever the document holds even when the read fails; the caller
    // gets the read's result.
    const bool ok = readFeatureFile(currentFile, doc);
    refreshFeatureList();
    return ok;
}

bool FeaturesDefinitionEditor::MNU_File_Save_Click() {
    // With no file name yet, Save As picks one and then comes back here.
    if (currentFile.empty()) return MNU_Save_As_Click();
    // Pending table edits go into the shown entry first, so the written file holds them.
    if (tableChanged) StoreTableInFeature(doc.shownFeature);
    // A failed write leaves fileModified set.
    if (!saveFeatureFile(currentFile, doc)) return false;
    fileModified = false;
    return true;
}

bool FeaturesDefinitionEditor::MNU_Save_As_Click() {
    int16_t existing = 0;
    const std::string chosen = FILEOPS::SaveFileAs("dat", currentFile,
                                                   "Feature Definition Files (*.dat)|*.dat|All Files|*.*", false,
                                                   existing, 0, "", "");
    // An empty result means the dialog was cancelled, and the current file name is kept.
    if (chosen.empty()) return false;
    currentFile = chosen;
    otherFileInUse = true;
    return MNU_File_Save_Click();
}

void FeaturesDefinitionEditor::emptyTable() {
    // filling_ stays true while the code rewrites the table.
    filling_ = true;
    // Row 0 is the header, so two rows leave one empty stroke row; columns 0 to 3 of row 1 are
    // selected and cleared.
    numbersGrid->setRows(2);
    numbersGrid->setSelection(0, 1, 3, 1);
    numbersGrid->setSelText(QString());
    filling_ = false;
}

bool FeaturesDefinitionEditor::NewDocument() {
    // Answering No cancels the replacement here, not the save: false goes back and callers such as
    // Open stop. After Yes the document is emptied whatever the save returned.
    if (fileModified) {
        const int answer = kvr::ui::msgBox("Feature definitions file " + currentFile + " has changed. \r\n" +
                                               "Do you want to save the changes?",
                                           kvr::ui::vbYesNo, "Feature Definitions");
        if (answer != kvr::ui::vbYes) return false;
        MNU_File_Save_Click();
    }
    doc.makeEmpty();
    undo.clear();
    refreshFeatureList();
    emptyTable();
    // The empty document's extents are the square from -1 to 1 on both axes.
    canvas->extentsMinX = canvas->extentsMinY = -1;
    canvas->extentsMaxX = canvas->extentsMaxY = 1;
    canvas->zoomWindowActive = false;
    canvas->clear();
    drawing->update();
    tableChanged = false;
    fileModified = false;
    // With no file name, the next Save goes through Save As.
    currentFile.clear();
    return true;
}

void FeaturesDefinitionEditor::MNU_File_Open_Click() {
    // The document is emptied before the dialog, so cancelling the dialog leaves an empty document
    // with no file name.
    if (!NewDocument()) return;
    const std::string chosen = FILEOPS::OpenFile("dat", "", "File Open", "");
    if (chosen.empty()) return;
    otherFileInUse = true;
    currentFile = chosen;
    ReadFeatureFile();
}

void FeaturesDefinitionEditor::MNU_File_Merge_Click() {
    // Merging works on the file on disk, so answering No goes on and drops the unsaved changes
    // when the file is read again.
    if (fileModified) {
        const int answer = kvr::ui::msgBox("The feature definitions file has changed. These changes will be lost in "
                                           "the merge process." +
                                               LIB_STRG::LineBreak + LIB_STRG::LineBreak +
                                               "Do you want to save the changes now?",
                                           kvr::ui::vbYesNoCancel, "Merge Feature Definitions");
        if (answer == kvr::ui::vbCancel) return;
        if (answer == kvr::ui::vbYes) MNU_File_Save_Click();
    }
    // The shown symbol's name is kept so it can be selected again after the re-read.
    const std::string remembered = FeatureList->currentText().toStdString();
    const std::string chosen = FILEOPS::OpenFile("dat", "", "Merge File", "");
    if (chosen.empty()) return;
    // mergeFeatureFile writes into currentFile. Setting shownFeature to -1 and clearing
    // tableChanged afterwards keeps the old table from being stored into the re-read document.
    if (!mergeFeatureFile(currentFile, chosen)) return;
    undo.clear();
    doc.shownFeature = -1;
    tableChanged = false;
    ReadFeatureFile();
    emptyTable();
    const int found = doc.findEntry(remembered);
    if (found >= 0) selectEntry(found);
}

// ---- The symbol list ----

void FeaturesDefinitionEditor::refreshFeatureList() {
    // Signals are blocked while the list is rebuilt; each item carries its entry's kind as item
    // data, and the list ends with no selection and empty edit text.
    const QSignalBlocker block(FeatureList);
    FeatureList->clear();
    for (int i = 0; i < doc.entryCount(); ++i) FeatureList->addItem(q(doc.names[size_t(i)]), doc.kinds[size_t(i)]);
    FeatureList->setCurrentIndex(-1);
    FeatureList->setEditText(QString());
}

void FeaturesDefinitionEditor::selectEntry(int index) {
    {
        // The index is set silently and FeatureList_Click is called exactly once, directly.
        const QSignalBlocker block(FeatureList);
        FeatureList->setCurrentIndex(index);
    }
    FeatureList_Click();
}

void FeaturesDefinitionEditor::setKindButtons(bool line) {
    // The menu checks and the radio buttons are kept in step.
    MNU_Feature_Line->setChecked(line);
    MNU_Feature_Point->setChecked(!line);
    LineFeatOpt->setChecked(line);
    PointFeatOpt->setChecked(!line);
}

void FeaturesDefinitionEditor::FeatureList_Click() {
    const int a = FeatureList->currentIndex();
    // -1 (nothing selected) and indexes past the document are ignored.
    if (a < 0 || a >= doc.entryCount()) return;
    // The edits of the entry shown before are stored before the table is refilled.
    if (doc.shownFeature >= 0 && tableChanged) StoreTableInFeature(doc.shownFeature);
    doc.shownFeature = a;
    // The undo record's rows belong to the table of the symbol shown before.
    undo.clear();
    {
        const kvr::ui::HourglassCursor hourglass;
        setKindButtons(doc.isLine(a));
        filling_ = true;
        const std::vector<Stroke> strokes = doc.strokesOf(a);
        if (!strokes.empty()) {
            // Stroke r goes to table row r + 1 in the columns x1, y1, x2, y2; for example, 3
            // strokes need 4 rows, with stroke 0 in row 1.
            numbersGrid->setRows(int(strokes.size()) + 1);
            std::string f[4];
            for (int c = 0; c < 4; ++c) f[c] = numbersGrid->ColumnNumberFormat(c);
            for (size_t r = 0; r < strokes.size(); ++r) {
                const Stroke& s = strokes[r];
                const double v[4] = {s.x1, s.y1, s.x2, s.y2};
                for (int c = 0; c < 4; ++c) numbersGrid->setCellText(int(r) + 1, c, q(formatted(v[c], f[c])));
            }
        } else {
            // With no strokes the table is set up the same way as emptyTable does it.
            numbersGrid->setRows(2);
            numbersGrid->setSelection(0, 1, 3, 1);
            numbersGrid->setSelText(QString());
        }
        filling_ = false;
    }
    // Extents come from the freshly filled rows, any zoom window is dropped, and row 1 (the first
    // stroke) is highlighted.
    canvas->computeExtents(*rows_);
    canvas->zoomWindowActive = false;
    canvas->highlightRow = 1;
    SelectButton->setChecked(true);
    for (QAction* b : {ZoomButton, ZoomRealTime, Pan, AddButton, delteButton}) b->setChecked(false);
    filling_ = true;
    // The selection moves to row 1, column 0 without counting as an edit.
    numbersGrid->setSelection(0, 1, 0, 1);
    filling_ = false;
    RedrawCanvas();
    // Refilling the table is not an edit, so the flag is cleared last.
    tableChanged = false;
}

std::vector<RowValues> FeaturesDefinitionEditor::completeRows() const {
    std::vector<RowValues> out;
    RowValues v;
    // Row 0, the header, is skipped, and rows that readRow rejects are left out.
    for (int r = 1; r < numbersGrid->Rows(); ++r)
        if (ReadTableRow(r, v)) out.push_back(v);
    return out;
}

bool FeaturesDefinitionEditor::ReadTableRow(int row, RowValues& values) const { return rows_->readRow(row, values); }

void FeaturesDefinitionEditor::StoreTableInFeature(int p) {
    if (p < 0) return;
    // The selection start is saved around the store and put back afterwards.
    const auto keep = rows_->selectionStart();
    // The entry's kind comes from the Line radio button.
    doc.storeRows(p, completeRows(), LineFeatOpt->isChecked());
    rows_->setSelectionStart(keep);
    tableChanged = false;
    fileModified = true;
}

void FeaturesDefinitionEditor::AddFeature(std::string& name, bool saveAsMode) {
    // With no name given, the user is asked; cancelling or an empty answer returns before anything
    // changes.
    if (name.empty()) {
        const auto typed = kvr::ui::interaction().inputBox("Name of the new feature:",
                                                           saveAsMode ? "Save Feature As" : "New Feature", "");
        if (!typed || typed->empty()) return;
        name = *typed;
    }
    // A double quote or a control character would break the file's name line.
    if (!isStorableName(name)) {
        kvr::ui::msgBox("\"" + name + "\" cannot be a feature name: it must not hold a double quote or a control "
                        "character.",
                        kvr::ui::vbExclamation, EditorTitle);
        return;
    }
    // Save As copies the table's complete rows only while an entry is selected; they are read
    // before the new entry is appended.
    const bool fromTable = saveAsMode && FeatureList->currentIndex() >= 0;
    const std::vector<RowValues> copied = fromTable ? completeRows() : std::vector<RowValues>{};
    // A new entry always starts as a point symbol in the next free slot; k is its index.
    const int k = doc.appendEntry(name, PointSymbolKind, doc.nextFreeSlot());
    {
        const QSignalBlocker block(FeatureList);
        FeatureList->addItem(q(name), PointSymbolKind);
    }
    if (fromTable) {
        const auto keep = rows_->selectionStart();
        // In Save As the table's edits go into the copy, and the shown entry keeps the strokes it
        // had stored.
        doc.copyRowsInto(k, copied);
        rows_->setSelectionStart(keep);
    } else if (tableChanged) {
        // The selected entry's edits are stored first (it may move after the new, empty entry).
        const int selected = doc.shownFeature;
        StoreTableInFeature(selected);
    }
    // The table's edits now belong to the stored entry, not to the new one.
    tableChanged = false;
    // tableChanged is false here, so FeatureList_Click does not store the table again before
    // showing the new entry.
    selectEntry(k);
}

void FeaturesDefinitionEditor::MNU_Feature_SaveAs_Click() {
    // The pending edits stay pending until the copy has been made.
    const bool pending = tableChanged;
    const int entries = doc.entryCount();
    std::string name;
    AddFeature(name, true);
    // An unchanged count means the name was cancelled or refused, so the earlier edit flag is
    // restored.
    if (doc.entryCount() == entries) {
        tableChanged = pending;
        return;
    }
    fileModified = true;
}

void FeaturesDefinitionEditor::MNU_Feature_Delete_Click() {
    const int d = FeatureList->currentIndex();
    if (d < 0 || d >= doc.entryCount()) return;
    // vbDefaultButton2 makes No the default answer.
    if (kvr::ui::msgBox("Delete " + FeatureList->currentText().toStdString(),
                        kvr::ui::vbYesNo | kvr::ui::vbQuestion | kvr::ui::vbDefaultButton2, "Confirm") != kvr::ui::vbYes)
        return;
    // The table's edits are dropped, and shownFeature is set to -1, so selecting the next entry
    // does not store the deleted entry's rows into it.
    tableChanged = false;
    doc.shownFeature = -1;
    doc.removeEntry(d);
    {
        const QSignalBlocker block(FeatureList);
        FeatureList->removeItem(d);
    }
    fileModified = true;
    // When the last entry goes, the canvas, the table and the list are all emptied.
    if (doc.entryCount() == 0) {
        undo.clear();
        canvas->clear();
        drawing->update();
        emptyTable();
        refreshFeatureList();
        return;
    }
    // The entry that moved into index d is shown, or the one before it when the last entry was
    // removed; for example, deleting index 4 of 5 shows index 3.
    selectEntry(d < doc.entryCount() ? d : d - 1);
}

void FeaturesDefinitionEditor::FeatureList_LostFocus() {
    const std::string text = FeatureList->currentText().toStdString();
    if (text.empty()) return;
    const int index = FeatureList->currentIndex();
    // Text that matches the selected item needs nothing.
    if (index >= 0 && FeatureList->itemText(index).toStdString() == text) return;
    const int found = doc.findEntry(text);
    if (found >= 0) {
        selectEntry(found);
        return;
    }
    // Text that names no entry can become a new entry with exactly the typed name, if the user
    // agrees.
    if (kvr::ui::msgBox(text + " does not exist." + LIB_STRG::LineBreak + "Do you want to create it?",
                        kvr::ui::vbYesNo | kvr::ui::vbQuestion, EditorTitle) == kvr::ui::vbYes) {
        std::string name = text;
        AddFeature(name, false);
    }
}

}  // namespace symbol_editor
