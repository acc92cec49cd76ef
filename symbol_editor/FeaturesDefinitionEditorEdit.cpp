// The editor window's Edit menu: the table's cell commands with their
// single-level undo, the quarter turns, Rescale Feature and Shift Points.
#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QLineEdit>
#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QMenu>
#include <QPushButton>

#include "FeaturesDefinitionEditor.h"
#include "Interaction.h"
#include "KvrGrid.h"
#include "RtFormat.h"
#include "RtNumber.h"
#include "ShiftPoints.h"
#include "SymbolCanvas.h"
#include "SymbolFile.h"
#include "TwipsGeometry.h"
#include "DialogState.h"
#include "frmRescaleDialog.h"

namespace symbol_editor {

namespace {

// A single-precision value in a column's format: the general form has the
// single's own digits.
std::string formattedSingle(float v, const std::string& pattern) {
    return pattern.empty() ? kvr::rt::CStrSingle(v) : kvr::rt::Format(v, pattern);
}

}  // namespace

// Builds the Edit menu. Each command that calls a plain member handler goes through the local
// helper, and a shortcut is set only when its key text is not empty, so Clear, Shift Points and
// Rescale Feature have none. The two quarter turns call Mnu_Temp_Click directly: 0 for clockwise
// and 1 for anti clockwise.
void FeaturesDefinitionEditor::buildEditMenu(QMenu* edit) {
    auto add = [&](const char* text, const char* key, void (FeaturesDefinitionEditor::*handler)()) {
        // The member pointer is captured by value, so each action calls its own handler after the
        // helper has returned.
        QAction* a = edit->addAction(QString::fromLatin1(text), this, [this, handler] { (this->*handler)(); });
        if (*key) a->setShortcut(QKeySequence(QString::fromLatin1(key)));
        return a;
    };
    MNU_Edit_Undo = add("&Undo", "Ctrl+Z", &FeaturesDefinitionEditor::MNU_Edit_Undo_Click);
    edit->addSeparator();
    MNU_Edit_Cut = add("Cu&t", "Ctrl+X", &FeaturesDefinitionEditor::MNU_Edit_Cut_Click);
    MNU_Edit_Copy = add("&Copy", "Ctrl+C", &FeaturesDefinitionEditor::MNU_Edit_Copy_Click);
    MNU_Edit_Paste = add("&Paste", "Ctrl+V", &FeaturesDefinitionEditor::MNU_Edit_Paste_Click);
    MNU_Edit_Clear = add("C&lear", "", &FeaturesDefinitionEditor::MNU_Edit_Clear_Click);
    MNU_Edit_SelectAll = add("Select &All", "Ctrl+A", &FeaturesDefinitionEditor::MNU_Edit_SelectAll_Click);
    edit->addSeparator();
    Mnu_Temp[0] = edit->addAction(QStringLiteral("Rotate 90 Clockwise"), this, [this] { Mnu_Temp_Click(0); });
    Mnu_Temp[1] = edit->addAction(QStringLiteral("Rotate 90 Anti Clockwise"), this, [this] { Mnu_Temp_Click(1); });
    edit->addSeparator();
    MNU_Edit_Insert = add("&Insert Line", "Ctrl+I", &FeaturesDefinitionEditor::MNU_Edit_Insert_Click);
    MNU_Edit_Delete = add("&Delete Line", "Ctrl+D", &FeaturesDefinitionEditor::MNU_Edit_Delete_Click);
    edit->addSeparator();
    MNU_Edit_Shift = add("Shift Points", "", &FeaturesDefinitionEditor::MNU_Edit_Shift_Click);
    edit->addSeparator();
    MNU_Norm = add("Rescale Feature", "", &FeaturesDefinitionEditor::MNU_Norm_Click);
    // The table's own keys stay the table's while it has the focus: the
    // menu's shortcuts reach the window only.
    for (QAction* a : edit->actions()) a->setShortcutContext(Qt::WindowShortcut);
}

// True when the focus is on the grid or on any widget inside it, such as the cell editor while a
// cell is typed in. Cut, Clear, Paste and Column Format do nothing without it, but Copy does not
// check it.
bool FeaturesDefinitionEditor::tableHasFocus() const {
    const QWidget* f = QApplication::focusWidget();
    return f && (f == numbersGrid || numbersGrid->isAncestorOf(f));
}

// Gives one array for each selected row from SelStartRow to SelEndRow, always covering all four
// columns whatever columns are selected. A cell that fieldValue cannot parse ends the row like an
// empty one. For example, cells "1", "", "3", "4" save as {1, 0, 0, 0}.
std::vector<std::array<float, 4>> FeaturesDefinitionEditor::savedSelectionRows() const {
    std::vector<std::array<float, 4>> out;
    for (int r = numbersGrid->SelStartRow(); r <= numbersGrid->SelEndRow(); ++r) {
        std::array<float, 4> v{};
        // Read from the left up to the first empty cell: it and those right of it save as 0.
        for (int c = 0; c < 4; ++c) {
            const QString text = numbersGrid->cellText(r, c);
            if (text.isEmpty()) break;
            try {
                v[size_t(c)] = float(fieldValue(text.toStdString()));
            } catch (...) {
                break;
            }
        }
        out.push_back(v);
    }
    return out;
}

// Writes columns firstCol..lastCol, capped at column 3, each in its column's number format.
void FeaturesDefinitionEditor::writeRowValues(int row, int firstCol, int lastCol, const std::array<float, 4>& v) {
    for (int c = firstCol; c <= lastCol && c < 4; ++c)
        numbersGrid->setCellText(row, c,
                                 QString::fromStdString(formattedSingle(v[size_t(c)], numbersGrid->ColumnNumberFormat(c))));
}

void FeaturesDefinitionEditor::MNU_Edit_Cut_Click() {
    if (!tableHasFocus()) return;
    // The values are read before the cut because the cut empties the cells. If cutSelection fails,
    // neither the table nor the undo record changes.
    const auto saved = savedSelectionRows();
    if (!numbersGrid->cutSelection()) return;
    tableChanged = true;
    RedrawCanvas();
    // Cleared makes Undo write back only the record's columns. Entry i of values belongs to row
    // firstRow + i.
    undo.kind = UndoRecord::Cleared;
    undo.reserveRows(saved.size());
    undo.firstRow = numbersGrid->SelStartRow();
    undo.lastRow = numbersGrid->SelEndRow();
    undo.firstCol = int16_t(numbersGrid->SelStartCol());
    undo.lastCol = int16_t(numbersGrid->SelEndCol());
    undo.addedRows = 0;
    // Only the selected columns are copied into the record; its other columns are not written
    // here.
    for (size_t i = 0; i < saved.size(); ++i)
        for (int c = undo.firstCol; c <= undo.lastCol; ++c) undo.values[i][size_t(c)] = saved[i][size_t(c)];
}

// Works like Cut and leaves the same kind of record, so Undo treats a clear and a cut the same
// way.
void FeaturesDefinitionEditor::MNU_Edit_Clear_Click() {
    if (!tableHasFocus()) return;
    const auto saved = savedSelectionRows();
    if (!numbersGrid->clearSelectedCells()) return;
    tableChanged = true;
    RedrawCanvas();
    undo.kind = UndoRecord::Cleared;
    undo.reserveRows(saved.size());
    undo.firstRow = numbersGrid->SelStartRow();
    undo.lastRow = numbersGrid->SelEndRow();
    undo.firstCol = int16_t(numbersGrid->SelStartCol());
    undo.lastCol = int16_t(numbersGrid->SelEndCol());
    undo.addedRows = 0;
    for (size_t i = 0; i < saved.size(); ++i)
        for (int c = undo.firstCol; c <= undo.lastCol; ++c) undo.values[i][size_t(c)] = saved[i][size_t(c)];
}

// Copy changes neither the table nor the undo record, so it works without the focus check.
void FeaturesDefinitionEditor::MNU_Edit_Copy_Click() { numbersGrid->copySelection(); }

void FeaturesDefinitionEditor::MNU_Edit_Paste_Click() {
    if (!tableHasFocus()) return;
    const QClipboard* clip = QGuiApplication::clipboard();
    if (!clip) return;
    // The block is limited to the columns from the start column to the last one. For example,
    // starting in column 2 allows at most two columns. Text that gives no block ends the paste.
    const auto block = parsePastedCells(clip->text().toStdString(), 4 - numbersGrid->SelStartCol());
    if (!block) return;
    // The rows the block will cover are saved, so that Undo gives all of them
    // back; rows the paste adds at the end are removed again by Undo.
    const int r0 = numbersGrid->Rows() > 1 ? numbersGrid->SelStartRow() : 1;
    // Row 0 is the header, so this is the last data row.
    const int lastExisting = numbersGrid->Rows() - 1;
    const int blockLast = r0 + block->rows() - 1;
    std::vector<std::array<float, 4>> saved;
    // Only rows that already exist are saved. With Rows() = 5, r0 = 3 and a four-row block,
    // blockLast is 6, rows 3..4 are saved, and addedRows later becomes 2.
    if (lastExisting >= r0) {
        const int c0 = numbersGrid->SelStartCol();
        // The selection is narrowed to the covered rows so that savedSelectionRows reads exactly
        // those rows.
        numbersGrid->setSelection(c0, r0, c0, std::min(blockLast, lastExisting));
        saved = savedSelectionRows();
    }
    std::vector<std::vector<QString>> cells;
    cells.reserve(size_t(block->rows()));
    for (const auto& row : block->cells) {
        std::vector<QString>& out = cells.emplace_back();
        for (const std::string& c : row) out.push_back(QString::fromStdString(c));
    }
    // A failed paste returns before the undo record is touched.
    if (!numbersGrid->pasteBlock(cells)) return;
    tableChanged = true;
    RedrawCanvas();
    undo.kind = UndoRecord::Pasted;
    undo.reserveRows(saved.size());
    undo.firstRow = numbersGrid->SelStartRow();
    // lastRow counts only the saved rows, so Undo writes back only those. With none saved, lastRow
    // is r0 - 1 and no row is written.
    undo.lastRow = r0 + int(saved.size()) - 1;
    undo.firstCol = int16_t(numbersGrid->SelStartCol());
    undo.lastCol = int16_t(numbersGrid->SelEndCol());
    undo.addedRows = std::max(0, blockLast - lastExisting);
    for (size_t i = 0; i < saved.size(); ++i)
        for (int c = undo.firstCol; c <= undo.lastCol; ++c) undo.values[i][size_t(c)] = saved[i][size_t(c)];
}

// Selects columns 0 to 3 of every data row and leaves out header row 0.
void FeaturesDefinitionEditor::MNU_Edit_SelectAll_Click() {
    numbersGrid->setSelection(0, 1, 3, numbersGrid->Rows() - 1);
}

// Insert does not set tableChanged or redraw. Its record holds only the new row's position, which
// Undo deletes again.
void FeaturesDefinitionEditor::MNU_Edit_Insert_Click() {
    if (!numbersGrid->insertRowAtSelection()) return;
    undo.kind = UndoRecord::Inserted;
    undo.firstRow = numbersGrid->SelStartRow();
    undo.addedRows = 0;
}

void FeaturesDefinitionEditor::MNU_Edit_Delete_Click() {
    // The values and the range are read first because the rows are gone once deleted. This command
    // has no focus check, so the canvas's delete tool can also call it.
    const auto saved = savedSelectionRows();
    const int first = numbersGrid->SelStartRow(), last = numbersGrid->SelEndRow();
    if (!numbersGrid->deleteSelectedRows()) return;
    tableChanged = true;
    RedrawCanvas();
    undo.kind = UndoRecord::Deleted;
    undo.firstRow = first;
    undo.lastRow = last;
    undo.addedRows = 0;
    undo.reserveRows(saved.size());
    for (size_t i = 0; i < saved.size(); ++i) undo.values[i] = saved[i];
}

// Reverses the single recorded step and then puts the selection back on the cell that was current
// beforehand. For a kind not listed below, it only marks the table changed and redraws.
void FeaturesDefinitionEditor::MNU_Edit_Undo_Click() {
    const int col = numbersGrid->SelStartCol(), row = numbersGrid->SelStartRow();
    switch (undo.kind) {
    case UndoRecord::Inserted:
        numbersGrid->setSelection(0, undo.firstRow, 3, undo.firstRow);
        numbersGrid->deleteSelectedRows();
        break;
    case UndoRecord::Deleted: {
        const int n = undo.lastRow - undo.firstRow + 1;
        // The deleted rows come back as empty rows and then get all four columns back from the
        // record.
        numbersGrid->insertEmptyRows(undo.firstRow, n);
        numbersGrid->setSelection(0, undo.firstRow, 3, undo.lastRow);
        for (int i = 0; i < n && size_t(i) < undo.values.size(); ++i)
            writeRowValues(undo.firstRow + i, 0, 3, undo.values[size_t(i)]);
        break;
    }
    case UndoRecord::Cleared:
    case UndoRecord::Pasted: {
        // The rows the paste added at the end go in one step.
        if (undo.addedRows > 0) numbersGrid->setRows(std::max(1, numbersGrid->Rows() - undo.addedRows));
        numbersGrid->setSelection(undo.firstCol, undo.firstRow, undo.lastCol, undo.lastRow);
        for (int i = 0; undo.firstRow + i <= undo.lastRow && size_t(i) < undo.values.size(); ++i)
            writeRowValues(undo.firstRow + i, undo.firstCol, undo.lastCol, undo.values[size_t(i)]);
        break;
    }
    default:
        break;
    }
    tableChanged = true;
    numbersGrid->setSelection(col, row, col, row);
    RedrawCanvas();
    // Once undone the record is spent: a second Undo would hit other rows.
    undo.clear();
}

// Turns the selected entry a quarter turn in the direction given by index. Unsaved table edits are
// stored into the shown feature first, so they are turned along with it.
void FeaturesDefinitionEditor::Mnu_Temp_Click(int index) {
    const int selected = FeatureList->currentIndex();
    if (selected < 0 || selected >= doc.entryCount()) return;
    if (tableChanged) StoreTableInFeature(doc.shownFeature);
    rotateEntry(doc, selected, index);
    fileModified = true;
    // Refilling the table as selecting the entry does also closes with the
    // Select tool, row 1 selected, the extents fitted and the undo record cleared.
    tableChanged = false;
    FeatureList_Click();
}

void FeaturesDefinitionEditor::MNU_Norm_Click() {
    // The dialog opens with the target range -1 to 1, and the factor comes from the complete rows
    // and the typed bounds.
    frmRescaleDialog dialog(this);
    dialog.valbox[0]->setText(QStringLiteral("-1"));
    dialog.valbox[1]->setText(QStringLiteral("1"));
    dialog.exec();
    if (!dialog.OK_Pressed()) return;
    const double lo = kvr::rt::Val(dialog.valbox[0]->text().toStdString());
    const double hi = kvr::rt::Val(dialog.valbox[1]->text().toStdString());
    const double s = rescaleFactor(completeRows(), lo, hi);
    // The record is cleared before any change, so a later Undo cannot write unscaled values over
    // scaled rows.
    undo.clear();
    // A factor of exactly 1 leaves the table untouched.
    if (s == 1) return;
    RowValues v;
    for (int r = 1; r < numbersGrid->Rows(); ++r) {
        // Rows that ReadTableRow cannot read are skipped and keep their text. With s = 0.5, the
        // row (2, 4, -2, 0) becomes (1, 2, -1, 0). These cells are written with CStrSingle, not in
        // the column format.
        if (!ReadTableRow(r, v)) continue;
        const float out[4] = {float(v.x1 * s), float(v.y1 * s), float(v.x2 * s), float(v.y2 * s)};
        for (int c = 0; c < 4; ++c) numbersGrid->setCellText(r, c, QString::fromStdString(kvr::rt::CStrSingle(out[c])));
    }
    tableChanged = true;
    // The cells written count as the table's changes: the canvas follows them.
    RedrawCanvas();
}

// Reuses the Shift Points dialog with only two offset fields, hiding the rest and laying it out
// again in twips. The last offsets used are offered as defaults.
void FeaturesDefinitionEditor::MNU_Edit_Shift_Click() {
    ShiftPoints dialog(this);
    dialog.Frame2->hide();
    dialog.Frame3->hide();
    dialog.level->hide();
    dialog.Label3->hide();
    dialog.primaryList->hide();
    dialog.OtherModelCheck->hide();
    dialog.SpecifiedCheck->hide();
    dialog.NullCheck->hide();
    dialog.setHeightTwips(dialog.Frame1, 850);
    dialog.setHeightTwips(dialog.Frame3, 915);
    dialog.setTopTwips(dialog.OKButton, 1200);
    dialog.setTopTwips(dialog.CancelButton, 1200);
    dialog.resize(dialog.width(), kvr::twips::toPixelsY(2325 - kvr::twips::FrameHeight));
    dialog.Label1->setText(QStringLiteral("Shift X by"));
    dialog.Label2->setText(QStringLiteral("Shift Y by"));
    dialog.east->setText(QString::fromStdString(kvr::rt::Format(shiftByX, "0.000")));
    dialog.north->setText(QString::fromStdString(kvr::rt::Format(shiftByY, "0.000")));
    // DialogOK is reset first, so a dialog closed without OK counts as cancelled.
    kvr::DialogOK = 0;
    dialog.exec();
    if (kvr::DialogOK) {
        tableChanged = true;
        shiftByX = kvr::rt::Val(dialog.east->text().toStdString());
        shiftByY = kvr::rt::Val(dialog.north->text().toStdString());
        // These start values are replaced by the first shifted end that is read.
        double minX = 1e38, maxX = -1e38, minY = 1e38, maxY = -1e38;
        RowValues v;
        for (int r = 1; r < numbersGrid->Rows(); ++r) {
            if (!ReadTableRow(r, v)) continue;
            // Every readable row is shifted at both ends. With offsets (1, -2), the row (0, 0, 3,
            // 4) becomes (1, -2, 4, 2), written in the column formats.
            const std::array<float, 4> out{float(v.x1 + shiftByX), float(v.y1 + shiftByY), float(v.x2 + shiftByX),
                                           float(v.y2 + shiftByY)};
            writeRowValues(r, 0, 3, out);
            for (float x : {out[0], out[2]}) {
                if (x < float(minX)) minX = x;
                if (x > float(maxX)) maxX = x;
            }
            for (float y : {out[1], out[3]}) {
                if (y < float(minY)) minY = y;
                if (y > float(maxY)) maxY = y;
            }
        }
        // If no row was read, minX keeps its start value and the extents fall back to -1..1.
        if (minX >= 1e10) minX = minY = -1, maxX = maxY = 1;
        canvas->extentsMinX = minX;
        canvas->extentsMaxX = maxX;
        canvas->extentsMinY = minY;
        canvas->extentsMaxY = maxY;
        undo.clear();
    }
    // Whether the dialog was confirmed or cancelled, the zoom window is dropped, row 1 is
    // highlighted and selected, any chain being drawn ends and the Select tool is active.
    canvas->zoomWindowActive = false;
    // Row 1 selected: the highlight goes with it.
    canvas->highlightRow = 1;
    RedrawCanvas();
    endChainDrawing();
    toolMode = 0;
    showSelectTool();
    numbersGrid->setSelection(0, 1, 0, 1);
}

}  // namespace symbol_editor
