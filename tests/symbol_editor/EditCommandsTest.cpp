// The Edit menu on the segment table: a table of undo cases, the record
// cleared where another table takes over and once undone, the quarter turns,
// Rescale Feature through its dialog, and Shift Points through its dialog.
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QClipboard>
#include <QGroupBox>
#include <QLabel>
#include <QComboBox>
#include <QGuiApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <functional>

#include "TestSupport.h"
#include "Interaction.h"
#include "ModalDriver.h"
#include "RescaleValues.h"
#include "ShiftPoints.h"
#include "SymbolEditorFixture.h"
#include "frmRescaleDialog.h"

using namespace symbol_editor;
using symbol_editor::test::Shown;
using kvr::test::ui;

namespace {

// Ten strokes: row r is r, 0, r, 1.
std::string tenStrokes() {
    // The first entry holds ten strokes and a second entry follows it, so a Delete that shortens
    // the first symbol cannot pull in rows from beyond the end of the table.
    std::string s = "\".TEN\"\r\n10\r\n";
    const char* digits[] = {"1", "2", "3", "4", "5", "6", "7", "8", "9", "10"};
    for (const char* d : digits) s += std::string(d) + ",0," + d + ",1\r\n";
    return s + "\".OTHER\"\r\n1\r\n0,0,1,1\r\n";
}

// Builds the text of row r with a single digit, so it only fits r from 0 to 9; the cases below use
// 1 to 8.
std::string row(int r) { return std::string(1, char('0' + r)) + ",0," + char('0' + r) + ",1"; }

}  // namespace

// Each case gets a fresh ten-row document, runs one Edit command, and checks the first five rows,
// the undo kind and the pending change. It then checks that one Undo brings all ten rows back and
// spends the record.
TEST(SymbolEditorEdit, UndoCases) {
    const kvr::test::ClipboardTurn clipboard;  // the test reads back what it puts there
    struct Case {
        const char* what;
        std::function<void(Shown&)> act;
        std::vector<std::string> after;  // rows 1 to 5 after the command (empty: unchecked)
        int16_t kind;
        // Left empty when Undo should bring back the starting five rows.
        std::vector<std::string> undone;  // rows 1 to 5 after Undo
    };
    const std::vector<std::string> start = {row(1), row(2), row(3), row(4), row(5)};
    const std::vector<Case> cases = {
        {"Delete Line of rows 3 to 5",
         [](Shown& s) {
             // setSelection takes start column, start row, end column, end row, so this covers all
             // four columns of rows 3 to 5; rows 6 to 8 then move up into 3 to 5.
             s.e->numbersGrid->setSelection(0, 3, 3, 5);
             s.e->MNU_Edit_Delete->trigger();
         },
         {row(1), row(2), row(6), row(7), row(8)}, UndoRecord::Deleted, {}},
        {"Delete Line of a row with an empty Start Y",
         [](Shown& s) {
             // Column 1 is Start Y. After Undo this row comes back as "2,0,0,0", not with its
             // blank cell.
             s.edit(2, 1, "");
             s.e->numbersGrid->setSelection(0, 2, 0, 2);
             s.e->MNU_Edit_Delete->trigger();
         },
         {row(1), row(3), row(4), row(5), row(6)}, UndoRecord::Deleted, {row(1), "2,0,0,0", row(3), row(4), row(5)}},
        {"Cut of columns 2 and 3 of rows 4 and 5",
         [](Shown& s) {
             s.focusTable();
             s.e->numbersGrid->setSelection(2, 4, 3, 5);
             s.e->MNU_Edit_Cut->trigger();
             // Only End X and End Y of rows 4 and 5 are copied: cells split by tabs, rows by a
             // newline, no newline at the end.
             EXPECT_EQ(QGuiApplication::clipboard()->text().toStdString(), "4\t1\n5\t1");
         },
         {row(1), row(2), row(3), "4,0,,", "5,0,,"}, UndoRecord::Cleared, {}},
        {"Clear of row 1",
         [](Shown& s) {
             s.focusTable();
             s.e->numbersGrid->setSelection(0, 1, 3, 1);
             s.e->MNU_Edit_Clear->trigger();
         },
         {",,,", row(2), row(3), row(4), row(5)}, UndoRecord::Cleared, {}},
        {"Paste of two by two at row 2, column 1",
         [](Shown& s) {
             // A two-by-two block at column 1 overwrites Start Y and End X, so row 2, "2,0,2,1",
             // becomes "2,7,8,1".
             QGuiApplication::clipboard()->setText("7\t8\n9\t10\n");
             s.focusTable();
             s.e->numbersGrid->setSelection(1, 2, 1, 2);
             s.e->MNU_Edit_Paste->trigger();
         },
         {row(1), "2,7,8,1", "3,9,10,1", row(4), row(5)}, UndoRecord::Pasted, {}},
        {"Insert Line at row 3",
         [](Shown& s) {
             s.e->numbersGrid->setSelection(0, 3, 0, 3);
             // The rows from 3 onwards move down one, so row 5 now shows the old row 4.
             s.e->MNU_Edit_Insert->trigger();
         },
         {row(1), row(2), ",,,", row(3), row(4)}, UndoRecord::Inserted, {}},
        {"Cut with the focus outside the table does nothing",
         [](Shown& s) {
             // With the focus on the symbol list, Cut neither touches the table nor records
             // anything.
             s.e->FeatureList->setFocus();
             s.e->numbersGrid->setSelection(0, 1, 3, 1);
             s.e->MNU_Edit_Cut->trigger();
         },
         start, UndoRecord::Nothing, {}},
        {"Paste of letters does nothing",
         [](Shown& s) {
             // A clipboard cell that is not a number rejects the whole paste.
             QGuiApplication::clipboard()->setText("1\tx\n");
             s.focusTable();
             s.e->MNU_Edit_Paste->trigger();
         },
         start, UndoRecord::Nothing, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Shown s(tenStrokes());
        ASSERT_EQ(s.rows().size(), 10u);
        c.act(s);
        std::vector<std::string> rows = s.rows();
        // Only rows 1 to 5 are compared, because Delete leaves seven rows.
        rows.resize(5);
        EXPECT_EQ(rows, c.after);
        EXPECT_EQ(s.e->undo.kind, c.kind);
        // Every recorded kind except Inserted marks the table as changed.
        EXPECT_EQ(s.e->tableChanged, c.kind != UndoRecord::Nothing && c.kind != UndoRecord::Inserted);
        s.e->MNU_Edit_Undo->trigger();
        rows = s.rows();
        // Undo also restores the row count, so the three deleted rows come back.
        EXPECT_EQ(rows.size(), 10u);
        rows.resize(5);
        EXPECT_EQ(rows, c.undone.empty() ? start : c.undone);
        EXPECT_EQ(s.e->undo.kind, UndoRecord::Nothing) << "spent once undone";
        // A second Undo changes no cell.
        s.e->MNU_Edit_Undo->trigger();
        std::vector<std::string> again = s.rows();
        again.resize(5);
        EXPECT_EQ(again, rows);
    }
}

// Three rows pasted at row 2 of a two-row table overwrite row 2 and append rows 3 and 4. Undo then
// shrinks the table back to two rows with their old values.
TEST(SymbolEditorEdit, PasteBeyondTheEndAndItsUndoSelectAllAndCopy) {
    const kvr::test::ClipboardTurn clipboard;  // the test reads back what it puts there
    Shown s;
    QGuiApplication::clipboard()->setText("1\t2\t3\t4\n5\t6\t7\t8\n9\t10\t11\t12");
    s.focusTable();
    s.e->numbersGrid->setSelection(0, 2, 0, 2);
    s.e->MNU_Edit_Paste->trigger();
    EXPECT_EQ(s.rows(), (std::vector<std::string>{"-0.5,0,0.5,0", "1,2,3,4", "5,6,7,8", "9,10,11,12"}));
    s.e->MNU_Edit_Undo->trigger();
    EXPECT_EQ(s.rows(), (std::vector<std::string>{"-0.5,0,0.5,0", "0,-0.5,0,0.5"}));
    // Select All covers every stroke row, 1 to 2, across columns 0 to 3.
    s.e->MNU_Edit_SelectAll->trigger();
    EXPECT_EQ(s.e->numbersGrid->SelStartRow(), 1);
    EXPECT_EQ(s.e->numbersGrid->SelEndRow(), 2);
    EXPECT_EQ(s.e->numbersGrid->SelEndCol(), 3);
    s.e->FeatureList->setFocus();
    s.e->tableChanged = false;
    s.e->MNU_Edit_Copy->trigger();  // no focus test
    // Copy takes the selection left by Select All, whole rows joined by tabs and newlines, and
    // marks nothing as changed.
    EXPECT_EQ(QGuiApplication::clipboard()->text().toStdString(), "-0.5\t0\t0.5\t0\n0\t-0.5\t0\t0.5");
    EXPECT_FALSE(s.e->tableChanged);
}

TEST(SymbolEditorEdit, TheUndoRecordIsClearedWhenAnotherTableTakesOver) {
    struct Case {
        const char* what;
        std::function<void(Shown&)> act;
    };
    // A one-entry symbol file for the Merge case.
    const std::string other = "\".MERGED\"\r\n1\r\n0,0,1,1\r\n";
    for (const Case& c : std::vector<Case>{
             {"another symbol", [](Shown& s) { s.e->FeatureList->setCurrentIndex(1), s.e->FeatureList_Click(); }},
             {"New", [](Shown& s) { s.e->MNU_File_New->trigger(); }},
             {"Open",
              [](Shown& s) {
                  kvr::test::ScriptedFileDialog::answers = {s.file};
                  s.e->MNU_File_Open->trigger();
              }},
             {"Merge",
              [&](Shown& s) {
                  const std::string m = (s.dir / "M.DAT").string();
                  kvr::test::writeBytes(m, other);
                  kvr::test::ScriptedFileDialog::answers = {m};
                  s.e->MNU_File_Merge->trigger();
              }},
             {"Rotate", [](Shown& s) { s.e->Mnu_Temp[0]->trigger(); }},
             {"Shift",
              [](Shown& s) {
                  // onModal answers the next dialog opened, here by accepting its defaults with
                  // OK.
                  kvr::test::onModal<ShiftPoints>([](ShiftPoints* d) { d->OKButton->click(); });
                  s.e->MNU_Edit_Shift->trigger();
              }},
             {"Rescale",
              [](Shown& s) {
                  kvr::test::onModal<frmRescaleDialog>([](frmRescaleDialog* d) { d->OKButton->click(); });
                  s.e->MNU_Norm->trigger();
              }},
         }) {
        SCOPED_TRACE(c.what);
        Shown s;
        s.e->numbersGrid->setSelection(0, 1, 0, 1);
        // Insert Line gives every case a record to clear; the pending-change flag is then reset so
        // the act starts from an unchanged table.
        s.e->MNU_Edit_Insert->trigger();
        ASSERT_EQ(s.e->undo.kind, UndoRecord::Inserted);
        s.e->tableChanged = false;
        c.act(s);
        EXPECT_EQ(s.e->undo.kind, UndoRecord::Nothing);
    }
}

// Row 1 is edited to 1,0,0,1 but not stored. The turn first stores the table, clearing
// tableChanged and setting fileModified. It then maps (x, y) to (y, -x), so (1, 0) goes to (0, -1)
// and (0, 1) goes to (1, 0).
TEST(SymbolEditorEdit, RotateTurnsTheSymbolWithItsUnstoredStrokes) {
    Shown s;
    s.e->MNU_Settings_Snap->setChecked(false);
    s.edit(1, 0, "1");
    s.edit(1, 1, "0");
    s.edit(1, 2, "0");
    s.edit(1, 3, "1");
    ASSERT_TRUE(s.e->tableChanged);
    s.e->Mnu_Temp[0]->trigger();
    EXPECT_FALSE(s.e->tableChanged);
    EXPECT_TRUE(s.e->fileModified);
    const std::vector<Stroke> turned = s.e->doc.strokesOf(0);
    ASSERT_EQ(turned.size(), 2u);
    EXPECT_NEAR(turned[0].x1, 0, 1e-7);
    EXPECT_NEAR(turned[0].y1, -1, 1e-7);
    EXPECT_NEAR(turned[0].x2, 1, 1e-7);
    EXPECT_NEAR(turned[0].y2, 0, 1e-7);
    EXPECT_EQ(s.rows().size(), 2u);
    EXPECT_TRUE(s.e->SelectButton->isChecked());
    // The other quarter turn maps (0, -1) back to (1, 0), restoring x1 = 1.
    s.e->Mnu_Temp[1]->trigger();
    EXPECT_NEAR(s.e->doc.strokesOf(0)[0].x1, 1, 1e-7);
    // No symbol selected: nothing turns.
    s.e->FeatureList->setCurrentIndex(-1);
    const auto before = s.e->doc.strokesOf(0);
    s.e->Mnu_Temp[0]->trigger();
    EXPECT_EQ(s.e->doc.strokesOf(0), before);
}

// The defaults rescale into -1 to 1. The centred case is scaled by 2. The positive case has its
// largest value, 2, brought to 1, so it is halved. The 0 to 10 case is scaled by 5: 0.5 becomes
// 2.5 and 2 becomes 10.
TEST(SymbolEditorEdit, RescaleThroughItsDialog) {
    struct Case {
        const char* what;
        std::string symbols;
        std::string lo, hi;
        std::vector<std::string> rows;
    };
    for (const Case& c : std::vector<Case>{
             {"centred, the defaults", "\".C\"\r\n1\r\n-0.5,-0.25,0.5,0.25\r\n", "", "", {"-1,-0.5,1,0.5"}},
             {"wholly positive: shrunk, not mirrored", "\".P\"\r\n1\r\n0.5,0.5,2,1\r\n", "", "", {"0.25,0.25,1,0.5"}},
             {"into 0 to 10", "\".P\"\r\n1\r\n0.5,0.5,2,1\r\n", "0", "10", {"2.5,2.5,10,5"}},
         }) {
        SCOPED_TRACE(c.what);
        Shown s(c.symbols);
        bool defaults = false;
        kvr::test::onModal<frmRescaleDialog>([&](frmRescaleDialog* d) {
            defaults = d->valbox[0]->text() == "-1" && d->valbox[1]->text() == "1";
            if (!c.lo.empty()) d->valbox[0]->setText(QString::fromStdString(c.lo));
            if (!c.hi.empty()) d->valbox[1]->setText(QString::fromStdString(c.hi));
            d->OKButton->click();
        });
        s.e->MNU_Norm->trigger();
        EXPECT_TRUE(defaults);
        EXPECT_EQ(s.rows(), c.rows);
        EXPECT_TRUE(s.e->tableChanged);
    }
    // The dialog's refusals are its own messages; Cancel changes nothing.
    for (const auto& bounds : std::vector<std::pair<std::string, std::string>>{{"abc", "1"}, {"2", "2"}}) {
        const std::string& lo = bounds.first;
        const std::string& hi = bounds.second;
        Shown s;
        // The expected text comes from checkRescaleValues itself. "abc" is not a number, and "2"
        // to "2" is an empty range.
        const std::string message = features_editor::checkRescaleValues(lo, hi).message;
        ASSERT_FALSE(message.empty());
        kvr::test::onModal<frmRescaleDialog>([&](frmRescaleDialog* d) {
            d->valbox[0]->setText(QString::fromStdString(lo));
            d->valbox[1]->setText(QString::fromStdString(hi));
            d->OKButton->click();
            // A refused OK keeps the dialog open, so Cancel is needed to close it.
            EXPECT_TRUE(d->isVisible());
            d->CancelButton->click();
        });
        s.e->MNU_Norm->trigger();
        EXPECT_EQ(ui().shown().back().text, message);
        EXPECT_EQ(s.rows(), (std::vector<std::string>{"-0.5,0,0.5,0", "0,-0.5,0,0.5"}));
        EXPECT_FALSE(s.e->tableChanged);
    }
}

TEST(SymbolEditorEdit, ShiftPointsShiftsEveryCompleteRowAndRemembersTheAmounts) {
    Shown s("\".S\"\r\n2\r\n0,0,1,1\r\n2,2,3,3\r\n");
    // Row 2's Start Y is emptied, so that row is not complete and is not shifted.
    s.edit(2, 1, "");
    bool firstUse = false;
    kvr::test::onModal<ShiftPoints>([&](ShiftPoints* d) {
        firstUse = d->east->text() == "0.000" && d->north->text() == "0.000" && d->Label1->text() == "Shift X by" &&
                   d->Label2->text() == "Shift Y by" && !d->level->isVisible() && !d->Frame2->isVisible() &&
                   !d->NullCheck->isVisible();
        // Letters are refused as they are typed.
        d->east->clear();
        // Letters are dropped as they are typed, leaving "1.5".
        QTest::keyClicks(d->east, "1a.b5");
        EXPECT_EQ(d->east->text(), "1.5");
        d->north->setText("-0.25");
        d->OKButton->click();
    });
    s.e->MNU_Edit_Shift->trigger();
    EXPECT_TRUE(firstUse);
    // Row 1 shifted by (1.5, -0.25): 0 becomes 1.5, 0 becomes -0.25, 1 becomes 2.5, 1 becomes
    // 0.75.
    EXPECT_EQ(s.rows(), (std::vector<std::string>{"1.5,-0.25,2.5,0.75", "2,,3,3"}));
    EXPECT_TRUE(s.e->tableChanged);
    EXPECT_EQ(s.e->shiftByX, 1.5);
    // The next use shows the amounts formatted; a box left holding letters is refused.
    std::string shown;
    kvr::test::onModal<ShiftPoints>([&](ShiftPoints* d) {
        shown = d->east->text().toStdString() + " " + d->north->text().toStdString();
        d->east->setText("abc");
        // checkNumeric refuses the letters when the focus moves on to north. It lets them pass
        // when the next control is Cancel, so a Cancel click can still close the dialog.
        EXPECT_FALSE(d->checkNumeric(d->east, "East", d->north));
        EXPECT_TRUE(d->checkNumeric(d->east, "East", d->CancelButton));
        d->CancelButton->click();
    });
    s.e->MNU_Edit_Shift->trigger();
    // The remembered amounts come back with three decimals.
    EXPECT_EQ(shown, "1.500 -0.250");
    EXPECT_EQ(ui().shown().back().text, "East must be numeric");
    // Cancel keeps the remembered amount and the rows as they were.
    EXPECT_EQ(s.e->shiftByX, 1.5);
    EXPECT_EQ(s.rows(), (std::vector<std::string>{"1.5,-0.25,2.5,0.75", "2,,3,3"}));
}
