/*
 * Registers, through a caller-supplied Add, one pair of callbacks per editor command: the first
 * puts the editor in a known state (a symbol shown, grid cells focused, answers queued, a modal
 * dialog scripted), the second asserts the command's effect. The fill methods only register
 * entries; apart from fillFileAndTools reading the current file name and the SaveSettings flag at
 * registration, nothing runs until the caller does. Values a check compares against (rows,
 * entries, shown, strokes) are written by the matching preparing callback. Several entries rely on
 * running in the order added: Undo expects the row Insert added, most tool checks name the tool
 * added before, and the window is closed last.
 */
#pragma once
// The expected effects of the symbol editor's tool buttons and of its Edit,
// Settings and File items for drawing and editing symbols, for the tables of
// enabled entries that the editor's own window test and the main window's
// end-to-end test trigger one by one. The editor shows a symbol file with a
// symbol named CROSS; `dxf` is a drawing with the blocks CROSS and A"B.
#include <gtest/gtest.h>

#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QGuiApplication>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <functional>
#include <string>

#include "FeaturesDefinitionEditor.h"
#include "GridSetup.h"
#include "KvrGrid.h"
#include "ModalDriver.h"
#include "NTisShit.h"
#include "PrintFeaturesDlg.h"
#include "PrinterSetup.h"
#include "ProgramSettings.h"
#include "ScriptedFileDialog.h"
#include "ShiftPoints.h"
#include "TestSupport.h"
#include "frmRescaleDialog.h"
#include "frmShowDXFBlocks.h"

namespace symbol_editor::test {

struct EditorCommandTable {
    // Copy, Cut and Paste go through the shared X clipboard.
    kvr::test::ClipboardTurn clipboardTurn;
    using Add = std::function<void(QAction*, std::function<void()>, std::function<void()>)>;
    // Nothing here deletes it; every callback dereferences it, so it must be set before the fill
    // methods are called and stay valid while the callbacks run.
    FeaturesDefinitionEditor* e = nullptr;
    // Path given as the answer to the Import DXF file dialog.
    std::string dxf;
    // Scratch values each set by a preparing callback and read by its check: rows is the grid's
    // row count, entries the symbol list's length, and shown either whether an expected dialog
    // appeared or a tick's state before its toggle.
    int rows = 0;
    int entries = 0;
    bool shown = false;
    // The shown symbol's strokes before a turn, for comparison afterwards.
    std::vector<Stroke> strokes;

    // Falls back to entry 0 when nothing is selected or the selected entry has no strokes, so the
    // commands act on a drawn symbol; an entry that already has strokes stays selected.
    void showFirstSymbol() {
        if (e->FeatureList->currentIndex() < 0 || e->doc.strokeCount[size_t(e->FeatureList->currentIndex())] == 0) {
            e->FeatureList->setCurrentIndex(0);
            // The click handler is called directly so the chosen entry is shown as it would be on
            // a click.
            e->FeatureList_Click();
        }
    }
    // Selects columns col to endCol of one row, endCol below zero meaning col alone: focusCell(1,
    // 0, 3) selects row 1, columns 0 to 3, and focusCell(1, 1) the single cell at row 1, column 1.
    void focusCell(int row, int col, int endCol = -1) {
        showFirstSymbol();
        // The table shown, to take the focus.
        if (!e->MNU_Display_Table->isChecked()) e->MNU_Display_Table->trigger();
        // The window is activated and pending events processed so that the focus change is
        // delivered before the selection is set.
        QApplication::setActiveWindow(e);
        e->numbersGrid->setFocus();
        QApplication::processEvents();
        e->numbersGrid->setSelection(col, row, endCol < 0 ? col : endCol, row);
    }
    void fill(const Add& add) {
        // Each tool entry unchecks its own action and sets toolMode to -1 beforehand, so the check
        // shows the trigger set both the mode and the checked state; zoom, real-time zoom and pan
        // expect modes 1, 69 and 36, while add, delete and select all expect 0.
        auto tool = [&](QAction* a, int mode, std::function<bool()> state) {
            add(a, [this, a] { a->setChecked(false), e->toolMode = -1; },
                [this, a, mode, state] {
                    EXPECT_EQ(e->toolMode, mode);
                    EXPECT_TRUE(state()) << a->text().toStdString();
                });
        };
        // Each predicate also requires another tool, mostly the one added just before, to be
        // unchecked, so these entries depend on running in this order.
        tool(e->ZoomButton, 1, [this] { return e->ZoomButton->isChecked() && !e->SelectButton->isChecked(); });
        tool(e->ZoomRealTime, 69, [this] { return e->ZoomRealTime->isChecked() && !e->ZoomButton->isChecked(); });
        tool(e->Pan, 36, [this] { return e->Pan->isChecked() && !e->ZoomRealTime->isChecked(); });
        tool(e->AddButton, 0, [this] { return e->AddButton->isChecked() && !e->Pan->isChecked() && !e->SelectButton->isChecked(); });
        tool(e->delteButton, 0, [this] { return e->delteButton->isChecked() && !e->AddButton->isChecked(); });
        tool(e->SelectButton, 0, [this] { return e->SelectButton->isChecked() && !e->delteButton->isChecked(); });
        // toolMode 0 beforehand makes the check show that the menu item put the editor into zoom
        // mode 1 and checked the zoom button.
        add(e->MNU_Display_Zoom, [this] { e->toolMode = 0; }, [this] {
            EXPECT_EQ(e->toolMode, 1);
            EXPECT_TRUE(e->ZoomButton->isChecked());
        });
        // The row count is taken after focusing row 1; the check expects one more row and an empty
        // cell at row 1, column 0.
        add(e->MNU_Edit_Insert, [this] { focusCell(1, 0), rows = e->numbersGrid->Rows(); }, [this] {
            EXPECT_EQ(e->numbersGrid->Rows(), rows + 1);
            EXPECT_TRUE(e->numbersGrid->cellText(1, 0).isEmpty());
        });
        // Checked against the Insert just before it: one row fewer and the cell at row 1, column 0
        // filled again.
        add(e->MNU_Edit_Undo, [this] { rows = e->numbersGrid->Rows(); }, [this] {
            EXPECT_EQ(e->numbersGrid->Rows(), rows - 1);
            EXPECT_FALSE(e->numbersGrid->cellText(1, 0).isEmpty());
        });
        // The clipboard must equal the grid's selected text of row 1, columns 0 to 3, and must not
        // be empty, so an empty selection cannot pass.
        add(e->MNU_Edit_Copy, [this] { focusCell(1, 0, 3); }, [this] {
            EXPECT_EQ(QGuiApplication::clipboard()->text(), e->numbersGrid->SelText());
            EXPECT_FALSE(QGuiApplication::clipboard()->text().isEmpty());
        });
        // Cut must empty the cell and leave a Cleared undo record.
        add(e->MNU_Edit_Cut, [this] { focusCell(1, 1); }, [this] {
            EXPECT_TRUE(e->numbersGrid->cellText(1, 1).isEmpty());
            EXPECT_EQ(e->undo.kind, UndoRecord::Cleared);
        });
        // The clipboard is set before the cell is focused; the check compares the cell with that
        // same text.
        add(e->MNU_Edit_Paste, [this] { QGuiApplication::clipboard()->setText("0.25"), focusCell(1, 1); },
            [this] { EXPECT_EQ(e->numbersGrid->cellText(1, 1).toStdString(), "0.25"); });
        add(e->MNU_Edit_Clear, [this] { focusCell(1, 1); },
            [this] { EXPECT_TRUE(e->numbersGrid->cellText(1, 1).isEmpty()); });
        // From row 1, column 0, Select All must cover row 1 (not 0) down to the last row and
        // across to column 3.
        add(e->MNU_Edit_SelectAll, [this] { focusCell(1, 0); }, [this] {
            EXPECT_EQ(e->numbersGrid->SelStartRow(), 1);
            EXPECT_EQ(e->numbersGrid->SelEndRow(), e->numbersGrid->Rows() - 1);
            EXPECT_EQ(e->numbersGrid->SelEndCol(), 3);
        });
        // Delete must remove the focused row and leave a Deleted undo record.
        add(e->MNU_Edit_Delete, [this] { focusCell(1, 0), rows = e->numbersGrid->Rows(); }, [this] {
            EXPECT_EQ(e->numbersGrid->Rows(), rows - 1);
            EXPECT_EQ(e->undo.kind, UndoRecord::Deleted);
        });
        for (QAction* turn : e->Mnu_Temp)
            add(turn,
                [this] {
                    showFirstSymbol();
                    // Table edits not yet stored are written into the shown entry first, so the
                    // captured strokes are the ones the turn acts on.
                    if (e->tableChanged) e->StoreTableInFeature(e->doc.shownFeature);
                    strokes = e->doc.strokesOf(e->FeatureList->currentIndex());
                },
                [this] {
                    const std::vector<Stroke> now = e->doc.strokesOf(e->FeatureList->currentIndex());
                    // The count must stay the same and be non-zero; only the first stroke is
                    // compared, by absolute values with a tolerance of 1e-6, and its x and y must
                    // come back exchanged whatever their signs.
                    ASSERT_EQ(now.size(), strokes.size());
                    ASSERT_FALSE(now.empty());
                    EXPECT_NEAR(std::abs(now[0].x1), std::abs(strokes[0].y1), 1e-6);
                    EXPECT_NEAR(std::abs(now[0].y1), std::abs(strokes[0].x1), 1e-6);
                });
        add(e->MNU_Edit_Shift,
            [this] {
                showFirstSymbol();
                // The scripted dialog enters 1 as the east offset and presses OK; the check
                // expects shiftByX 1 and the table marked changed.
                kvr::test::onModal<ShiftPoints>([](ShiftPoints* d) {
                    d->east->setText("1");
                    d->OKButton->click();
                });
            },
            [this] {
                EXPECT_EQ(e->shiftByX, 1);
                EXPECT_TRUE(e->tableChanged);
            });
        add(e->MNU_Norm,
            [this] {
                shown = false;
                // Only the dialog's appearance is checked; OK is pressed with its fields as they
                // come.
                kvr::test::onModal<frmRescaleDialog>([this](frmRescaleDialog* d) {
                    shown = true;
                    d->OKButton->click();
                });
            },
            [this] { EXPECT_TRUE(shown); });
        add(e->MNU_File_ImportDXF,
            [this] {
                entries = e->FeatureList->count();
                // The file dialog answers with dxf, the queued text CROSS_DXF answers for the
                // taken name CROSS, and every listed block is ticked before OK.
                kvr::test::ScriptedFileDialog::answers = {dxf};
                kvr::test::ui().queueInput("CROSS_DXF");  // CROSS is taken
                kvr::test::onModal<frmShowDXFBlocks>([](frmShowDXFBlocks* d) {
                    for (int i = 0; i < d->List1->count(); ++i) d->List1->item(i)->setCheckState(Qt::Checked);
                    d->btnOK->click();
                });
            },
            [this] {
                // Both blocks are appended in order, CROSS under its new name and A"B as A_B.
                ASSERT_EQ(e->FeatureList->count(), entries + 2);
                EXPECT_EQ(e->FeatureList->itemText(entries).toStdString(), "CROSS_DXF");
                EXPECT_EQ(e->FeatureList->itemText(entries + 1).toStdString(), "A_B");
                EXPECT_TRUE(e->tableChanged);
            });
        add(e->MNU_File_PrintSetup,
            [this] {
                shown = false;
                // The setup form factory is pointed at the system printer driver before the
                // command; the dialog is then cancelled through its handler.
                CM_MENU::setPrinterSetupForm(
                    [] { return kvr::printing::loadPrinterSetupForm(kvr::printing::systemPrinterDriver()); });
                kvr::test::onModal<kvr::printing::NTisShit>(
                    [this](kvr::printing::NTisShit* d) { shown = true, d->CancelButton_Click(); });
            },
            [this] { EXPECT_TRUE(shown); });
        // For each tick, shown holds its state before the trigger and the check expects the
        // opposite.
        for (QAction* tick : {e->MNU_Settings_Snap, e->MNU_Settings_Snap2Grid})
            add(tick, [this, tick] { shown = tick->isChecked(); },
                [this, tick] { EXPECT_NE(tick->isChecked(), shown); });
        // Exact equality: the queued text 0.07 must parse to the same double as the literal.
        add(e->MNU_Settings_Snap_Radius, [] { kvr::test::ui().queueInput("0.07"); },
            [this] { EXPECT_EQ(e->snapRadius, 0.07); });
        // Column 2 is focused at row 1 before the format text is queued; the check reads that
        // column's number format.
        add(e->MNU_Settings_Format, [this] { focusCell(1, 2), kvr::test::ui().queueInput("0.00"); },
            [this] { EXPECT_EQ(e->numbersGrid->ColumnNumberFormat(2), "0.00"); });
    }

    // The rest of the tool bar and of the File and Settings menus, the window
    // closed last: `other` is a symbol file that is not the one shown.
    void fillFileAndTools(const Add& add, const std::string& other) {
        // The wheel is turned by 120 first; the check expects no zoom window active after UnZoom.
        add(e->UnzoomButton, [this] { e->wheelTurned(120); }, [this] { EXPECT_FALSE(e->canvas->zoomWindowActive); });
        // fileModified is forced on so the check shows that saving cleared it.
        for (QAction* save : {e->saveButton, e->MNU_File_Save})
            add(save, [this] { e->fileModified = true; }, [this] { EXPECT_FALSE(e->fileModified); });
        // The queued Yes answers the confirmation; the list must shrink by one.
        add(e->kill, [this] { entries = e->FeatureList->count(), kvr::test::ui().queueAnswer(kvr::ui::vbYes); },
            [this] { EXPECT_EQ(e->FeatureList->count(), entries - 1); });
        // Read at registration, not when the entries run: Save As expects this name plus .copy,
        // and Open, answered with it, must bring the editor back to it.
        const std::string current = e->currentFile;
        // Merge is answered with other; the check only asks that the list is not empty.
        add(e->MNU_File_Merge, [this, other] { e->fileModified = false, kvr::test::ScriptedFileDialog::answers = {other}; },
            [this] { EXPECT_GT(e->FeatureList->count(), 0); });
        // The Save As name is built from currentFile as it is when the entry runs.
        add(e->MNU_Save_As, [this] { kvr::test::ScriptedFileDialog::answers = {e->currentFile + ".copy"}; },
            [this, current] { EXPECT_EQ(e->currentFile, current + ".copy"); });
        add(e->MNU_File_Open, [this, current] { e->fileModified = false, kvr::test::ScriptedFileDialog::answers = {current}; },
            [this, current] { EXPECT_EQ(e->currentFile, current); });
        // Captured at registration; the check expects the Save Settings command to have flipped
        // the flag.
        const bool saving = kvr::SaveSettings;
        add(e->MNU_Settings_SaveSettings, [] {}, [saving] { EXPECT_NE(kvr::SaveSettings, saving); });
        // New must leave the list empty.
        add(e->MNU_File_New, [this] { e->fileModified = false; }, [this] { EXPECT_EQ(e->FeatureList->count(), 0); });
        // Each close entry shows the window again and clears both change flags first, so the
        // second close also starts from a visible window; both must end hidden.
        for (QAction* close : {e->MNU_File_Close, e->MNU_File_Exit})
            add(close, [this] { e->show(), e->fileModified = e->tableChanged = false; },
                [this] { EXPECT_FALSE(e->isVisible()); });
    }

    // File > Print (the choice of symbols; cancelled here) and Display >
    // Grid Setup (a new spacing taken on OK).
    void fillPrinting(const Add& add) {
        add(e->MNU_File_Print,
            [this] {
                shown = false;
                kvr::test::onModal<kvr::printing::PrintFeaturesDlg>([this](kvr::printing::PrintFeaturesDlg* d) {
                    // shown is true only if the print dialog lists exactly as many symbols as the
                    // editor.
                    shown = d->featureList->count() == e->FeatureList->count();
                    d->CancelButton->click();
                });
            },
            [this] { EXPECT_TRUE(shown); });
        add(e->MNU_Display_GridSetup,
            [] {
                // The east and north spacings typed into the dialog must reach gridSpacingX 0.2
                // and gridSpacingY 0.3, compared exactly.
                kvr::test::onModal<kvr::printing::GridSetup>([](kvr::printing::GridSetup* d) {
                    d->EFreq->setText("0.2");
                    d->NFreq->setText("0.3");
                    d->OKButton->click();
                });
            },
            [this] {
                EXPECT_EQ(e->gridSpacingX, 0.2);
                EXPECT_EQ(e->gridSpacingY, 0.3);
            });
    }
};

}  // namespace symbol_editor::test
