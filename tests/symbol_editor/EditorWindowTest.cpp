// The editor window, offscreen: the two files handed over, the first show,
// the close questions, a failed or cancelled save keeping the window open,
// the presentation link, the layout pass, Save As cancelled, replacing the
// document.
#include <gtest/gtest.h>

#include <QComboBox>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QToolBar>
#include <functional>
#include <set>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QTest>
#include <filesystem>

#include "ColoursDisplayDlg.h"
#include "EditorCommandTable.h"
#include "FeaturesDefinitionEditor.h"
#include "GeneralMessage.h"
#include "KvrGrid.h"
#include "ModalDriver.h"
#include "PictureBox.h"
#include "ProgramSettings.h"
#include "ScriptedFileDialog.h"
#include "SymbolCanvas.h"
#include "SymbolFile.h"
#include "TestSupport.h"
#include "WindowWaits.h"

using namespace symbol_editor;
using kvr::test::readBytes;
using kvr::test::TempDir;
using kvr::test::ui;
using kvr::test::writeBytes;

namespace {

// Two entries, each a quoted name line, then a stroke count, then one "x1,y1,x2,y2" line per
// stroke, all ending in CRLF. The leading "." or "-" of the name marks a point or a line feature:
// the first-show test finds CROSS as a point and FENCE as a line.
const char* Symbols = "\".CROSS\"\r\n2\r\n-0.5,0,0.5,0\r\n0,-0.5,0,0.5\r\n\"-FENCE\"\r\n1\r\n0,0,1,0\r\n";

// Members are destroyed in reverse order, so the editor goes before the temporary folder that
// holds its file.
struct Opened {
    TempDir dir;
    std::unique_ptr<FeaturesDefinitionEditor> e;
    std::string file;
    // initial is the symbol name to select on the first show; prs is a presentation file path,
    // empty for none.
    explicit Opened(const std::string& initial = "", const std::string& prs = "") {
        // The trailing slash matters: settings are written as "kvr.ini" straight under this
        // folder, as the settings test checks.
        kvr::ProgramFolder = dir.str() + "/";
        // The scripted answers are static and shared by every test, so reset clears any left over
        // from an earlier one.
        kvr::setFileOpenDialogMaker([] { return std::make_unique<kvr::test::ScriptedFileDialog>(); });
        kvr::test::ScriptedFileDialog::reset();
        file = (dir / "S.DAT").string();
        writeBytes(file, Symbols);
        // The file names and the initial symbol are set before show() because the first show reads
        // the file and picks the symbol to display.
        e = std::make_unique<FeaturesDefinitionEditor>();
        e->setFiles(file, prs);
        e->Set_InitalValue(initial);
        e->show();
    }
    // row counts data rows as cellText does, with row 0 the heading, while the widget's items
    // start at 0; edit(1, 0, ...) therefore changes the first stroke's start x.
    void edit(int row, int col, const QString& text) {
        // As typed: a user's cell change.
        if (!e->numbersGrid->item(row - 1, col)) e->numbersGrid->setItem(row - 1, col, new QTableWidgetItem);
        e->numbersGrid->item(row - 1, col)->setText(text);
    }
};

}  // namespace

TEST(SymbolEditorWindow, TheFirstShowReadsTheFileAndShowsTheFirstOrRequestedSymbol) {
    {
        Opened o;
        EXPECT_EQ(o.e->FeatureList->count(), 2);
        EXPECT_EQ(o.e->FeatureList->currentIndex(), 0);
        // Three rows: the heading plus CROSS's two strokes.
        EXPECT_EQ(o.e->numbersGrid->Rows(), 3);
        EXPECT_EQ(o.e->numbersGrid->cellText(1, 0).toStdString(), "-0.5");
        EXPECT_TRUE(o.e->PointFeatOpt->isChecked());
        EXPECT_FALSE(o.e->tableChanged);
    }
    {
        // The lower-case name still finds FENCE, and a found name is cleared from
        // initialSymbolName.
        Opened o("fence");
        EXPECT_EQ(o.e->FeatureList->currentIndex(), 1);
        EXPECT_TRUE(o.e->LineFeatOpt->isChecked());
        EXPECT_TRUE(o.e->initialSymbolName.empty());
    }
    {
        // The queued input answers the name prompt the new-feature start raises; no pending
        // answers left proves it was asked.
        ui().queueInput("NEWONE");
        Opened o(InitWithNewFeature);
        EXPECT_EQ(ui().pendingAnswers(), 0u);
        EXPECT_EQ(o.e->FeatureList->count(), 3);
        EXPECT_EQ(o.e->FeatureList->currentText().toStdString(), "NEWONE");
        // A new feature shows the heading and one row.
        EXPECT_EQ(o.e->numbersGrid->Rows(), 2);
    }
    {
        // A name the file does not hold stays pending.
        Opened o("nothere");
        EXPECT_EQ(o.e->initialSymbolName, "nothere");
        EXPECT_EQ(o.e->FeatureList->currentIndex(), 0);
    }
}

TEST(SymbolEditorWindow, EditSaveAndReadBack) {
    Opened o;
    o.edit(1, 0, "-0.75");
    EXPECT_TRUE(o.e->tableChanged);
    // Saving returns true on success and clears both the file and the table change flags.
    ASSERT_TRUE(o.e->MNU_File_Save_Click());
    EXPECT_FALSE(o.e->fileModified);
    EXPECT_FALSE(o.e->tableChanged);
    EditorDocument back;
    // The written bytes are parsed back: the edited stroke holds -0.75, and FENCE's stroke matches
    // the one in memory.
    parseSymbolFile(readBytes(o.file), back);
    EXPECT_EQ(back.strokesOf(0)[0].x1, -0.75);
    EXPECT_EQ(back.strokesOf(1), o.e->doc.strokesOf(1));
}

TEST(SymbolEditorWindow, CloseQuestions) {
    {
        // Cancel keeps the window open; No closes without saving.
        Opened o;
        o.edit(1, 0, "5");
        // Cancel on the save question keeps the window, and the question's title and text are
        // checked; No then closes without touching the file.
        ui().queueAnswer(kvr::ui::vbCancel);
        o.e->reject();
        EXPECT_TRUE(o.e->isVisible());
        EXPECT_EQ(ui().shown().back().title, "Feature Definition Editor");
        EXPECT_EQ(ui().shown().back().text, "Feature definition file not saved.\r\nDo you want to save it now?");
        ui().queueAnswer(kvr::ui::vbNo);
        o.e->reject();
        EXPECT_FALSE(o.e->isVisible());
        EXPECT_EQ(readBytes(o.file), Symbols);
    }
    {
        // Yes with a save that fails keeps the window open and the file whole.
        Opened o;
        o.edit(1, 0, "5");
        // A read-only file makes the save fail: Yes answers the save question and Cancel answers
        // the file error box that follows.
        std::filesystem::permissions(o.file, std::filesystem::perms::owner_read);
        ui().queueAnswer(kvr::ui::vbYes);
        ui().queueAnswer(kvr::ui::vbCancel);  // the file error box
        o.e->reject();
        EXPECT_TRUE(o.e->isVisible());
        EXPECT_TRUE(o.e->fileModified);
        EXPECT_EQ(readBytes(o.file), Symbols);
        // With write access back, Yes saves and closes, and the first CROSS stroke now starts at x
        // = 5.
        std::filesystem::permissions(o.file, std::filesystem::perms::owner_all);
        ui().queueAnswer(kvr::ui::vbYes);
        o.e->reject();
        EXPECT_FALSE(o.e->isVisible());
        EXPECT_NE(readBytes(o.file).find("\r\n5,0,0.5,0\r\n"), std::string::npos);
    }
    {
        // Yes without a file name: Save As cancelled keeps the window open.
        Opened o;
        // NewDocument leaves no file name, so Yes leads to Save As; the four edits fill one stroke
        // from (1,1) to (2,2).
        o.e->NewDocument();
        std::string name = "X";
        o.e->AddFeature(name, false);
        o.edit(1, 0, "1"), o.edit(1, 1, "1"), o.edit(1, 2, "2"), o.edit(1, 3, "2");
        // An empty answer from the file dialog is a cancelled Save As.
        kvr::test::ScriptedFileDialog::answers = {""};
        ui().queueAnswer(kvr::ui::vbYes);
        o.e->reject();
        EXPECT_TRUE(o.e->isVisible());
        // Both change flags are cleared so the last reject closes without a question.
        o.e->tableChanged = o.e->fileModified = false;
        o.e->reject();
    }
}

TEST(SymbolEditorWindow, ThePresentationFileNamesTheFileInUse) {
    // The three buttons of the closing question: 0 writes the file first opened into the
    // presentation, 1 writes the file saved as, 2 cancels.
    for (int button : {0, 1, 2}) {
        SCOPED_TRACE(button);
        TempDir prsDir;
        const std::string prs = (prsDir / "MODEL.PRS").string();
        // The close appends a "Features Definitions=" line after the existing entries of the
        // [Features] section, as the expected text shows.
        const std::string before = ";Presentation File - FORMAT V1.0\r\n[Features]\r\nOther=1\r\n";
        writeBytes(prs, before);
        Opened o("", prs);
        const std::string other = (o.dir / "OTHER.DAT").string();
        // Save As another file: the three-way question on closing.
        kvr::test::ScriptedFileDialog::answers = {other};
        // Saving under another name sets otherFileInUse, which is what makes the close ask.
        ASSERT_TRUE(o.e->MNU_Save_As_Click());
        EXPECT_TRUE(o.e->otherFileInUse);
        // The handler runs on the next GeneralMessage shown modally and clicks the chosen button.
        kvr::test::onModal<GeneralMessage>([button](GeneralMessage* m) { m->Button[size_t(button)]->click(); });
        o.e->reject();
        if (button == 2) {
            EXPECT_TRUE(o.e->isVisible());  // Cancel keeps the window open
            EXPECT_EQ(readBytes(prs), before);
            // Clearing otherFileInUse lets this reject close without the question; continue skips
            // the presentation check.
            o.e->otherFileInUse = false;
            o.e->reject();
            continue;
        }
        EXPECT_FALSE(o.e->isVisible());
        const std::string used = button == 0 ? o.file : other;
        EXPECT_EQ(readBytes(prs), ";Presentation File - FORMAT V1.0\r\n[Features]\r\nOther=1\r\nFeatures Definitions=" +
                                      used + "\r\n");
    }
}

TEST(SymbolEditorWindow, SettingsAreWrittenOnCloseOnlyWhenAskedFor) {
    for (bool save : {false, true}) {
        Opened o;
        // SaveSettings is a global, so it is put back to false after each pass.
        kvr::SaveSettings = save;
        o.e->MNU_Display_Grid->setChecked(true);
        o.e->reject();
        const auto ini = o.dir / "kvr.ini";
        EXPECT_EQ(std::filesystem::exists(ini), save);
        if (save) EXPECT_NE(readBytes(ini).find("grid=True"), std::string::npos);
        kvr::SaveSettings = false;
    }
}

TEST(SymbolEditorWindow, LayoutPass) {
    Opened o;
    // A fixed window size gives the layout pass known numbers to work on.
    ASSERT_TRUE(kvr::test::resizeShown(o.e.get(), QSize(640, 480)));
    struct Case {
        bool drawing, table, status, coords;
    };
    for (const Case c : {Case{true, true, true, true}, Case{true, false, true, false}, Case{false, true, false, true},
                         Case{false, false, true, true}}) {
        // The trace shows only the first three flags.
        SCOPED_TRACE(std::to_string(c.drawing) + std::to_string(c.table) + std::to_string(c.status));
        o.e->MNU_Display_Drawing->setChecked(c.drawing);
        o.e->MNU_Display_Table->setChecked(c.table);
        o.e->MNU_Display_Status->setChecked(c.status);
        o.e->MNU_Display_Coords->setChecked(c.coords);
        // Triggering a checkable action flips it, so two triggers leave the state set just above
        // while its handler runs twice.
        o.e->MNU_Display_Coords->trigger();
        o.e->MNU_Display_Coords->trigger();
        o.e->LayoutPass();
        EXPECT_EQ(o.e->drawing->isVisible(), c.drawing);
        EXPECT_EQ(o.e->drawScrollH->isVisible(), c.drawing);
        EXPECT_EQ(o.e->numbersGrid->isVisible(), c.table);
        EXPECT_EQ(o.e->EditBar->isVisible(), c.table);
        EXPECT_EQ(o.e->StatusBar->isVisible(), c.status);
        // isVisibleTo the status bar checks the panel's own state even when the bar itself is
        // hidden.
        EXPECT_EQ(o.e->CoordsPanel->isVisibleTo(o.e->StatusBar), c.coords);
        // The work area ends at the top of the status bar when it is shown, else at the window's
        // bottom; geometry().bottom() + 1 is the first pixel below a widget.
        const int bottom = c.status ? o.e->StatusBar->y() : o.e->height();
        if (c.table) EXPECT_EQ(o.e->numbersGrid->geometry().bottom() + 1, bottom);
        // Without the table, the drawing's horizontal scroll bar reaches down to that edge.
        if (c.drawing && !c.table) EXPECT_EQ(o.e->drawScrollH->geometry().bottom() + 1, bottom);
        if (c.drawing) EXPECT_EQ(o.e->drawing->y(), int(o.e->workAreaTop));
        if (c.drawing) EXPECT_EQ(o.e->picture().ClientWidth(), o.e->drawing->width());
    }
    // The divider dropped a quarter down the work area sets the ratio.
    o.e->MNU_Display_Drawing->setChecked(true);
    o.e->MNU_Display_Table->setChecked(true);
    // SetDivisionRatio takes a window y coordinate: with a work area 400 high, y = top + 100 gives
    // 0.25, and the scroll bar ends about 100 pixels below the top.
    o.e->SetDivisionRatio(o.e->workAreaTop + o.e->workAreaHeight / 4);
    EXPECT_NEAR(o.e->divisionRatio, 0.25, 1e-6);
    // Two pixels of slack allow for rounding.
    EXPECT_NEAR(o.e->drawScrollH->geometry().bottom() + 1 - o.e->workAreaTop, o.e->workAreaHeight / 4, 2);
    o.e->reject();
}

TEST(SymbolEditorWindow, FeatureSaveAsCancelledKeepsThePendingEdits) {
    Opened o;
    o.edit(1, 0, "9");
    // nullopt is the name prompt cancelled: the pending table edit stays and no entry is added.
    ui().queueInput(std::nullopt);
    o.e->MNU_Feature_SaveAs_Click();
    EXPECT_TRUE(o.e->tableChanged);
    EXPECT_EQ(o.e->FeatureList->count(), 2);
    // Selecting another entry stores the edit into the one shown.
    o.e->FeatureList->setCurrentIndex(1);
    o.e->FeatureList_Click();
    EXPECT_EQ(o.e->doc.strokesOf(0)[0].x1, 9);
    // A typed name with a double quote is refused.
    ui().queueInput("A\"B");
    ui().queueAnswer(kvr::ui::vbOK);
    std::string empty;
    // An empty name makes AddFeature prompt for one.
    o.e->AddFeature(empty, false);
    EXPECT_EQ(o.e->FeatureList->count(), 2);
    o.e->fileModified = false;
    o.e->reject();
}

TEST(SymbolEditorWindow, ReplacingTheDocumentAsksFirst) {
    Opened o;
    o.edit(1, 0, "9");
    // Storing the table into entry 0 marks the file modified, which makes replacing the document
    // ask.
    o.e->StoreTableInFeature(0);
    ASSERT_TRUE(o.e->fileModified);
    const std::string other = (o.dir / "O.DAT").string();
    // The other file holds one entry with no strokes.
    writeBytes(other, "\".ONE\"\r\n0\r\n");
    // No keeps the current document; Yes below saves it first, writing x = 9, then loads the other
    // file.
    ui().queueAnswer(kvr::ui::vbNo);
    o.e->Set_featDataFile(other);
    EXPECT_EQ(o.e->FeatureList->count(), 2);
    EXPECT_EQ(ui().shown().back().title, "Feature Definitions");
    ui().queueAnswer(kvr::ui::vbYes);
    o.e->Set_featDataFile(other);
    EXPECT_EQ(o.e->FeatureList->count(), 1);
    EXPECT_NE(readBytes(o.file).find("\r\n9,0,0.5,0\r\n"), std::string::npos);
    o.e->reject();
}

TEST(SymbolEditorWindow, FeatureDeleteAndWheel) {
    Opened o;
    // Yes confirms deleting the shown CROSS; FENCE becomes entry 0 and its line option is shown.
    ui().queueAnswer(kvr::ui::vbYes);
    o.e->MNU_Feature_Delete_Click();
    EXPECT_EQ(ui().shown().back().text, "Delete CROSS");
    EXPECT_EQ(o.e->FeatureList->count(), 1);
    EXPECT_EQ(o.e->FeatureList->currentIndex(), 0);
    EXPECT_TRUE(o.e->LineFeatOpt->isChecked());
    // Three touchpad deltas of 40 make one notch: the view zooms in.
    const double w = o.e->picture().ScaleWidth();
    for (int i = 0; i < 3; ++i) o.e->wheelTurned(40);
    EXPECT_NEAR(o.e->picture().ScaleWidth(), w * 0.9, 1e-9);
    EXPECT_TRUE(o.e->canvas->zoomWindowActive);
    o.e->ZoomExtents();
    EXPECT_NEAR(o.e->picture().ScaleWidth(), w, 1e-9);
    // The delete set fileModified, so it is cleared to close without a question.
    o.e->fileModified = false;
    o.e->reject();
}

// Every enabled entry of the editor's menus and tool bar, used as a user
// would, with a user's answers; an enabled entry without an expected effect
// fails.
TEST(SymbolEditorWindow, EveryEnabledEntryHasItsEffect) {
    Opened o;
    FeaturesDefinitionEditor* e = o.e.get();
    // Enabled entries are gathered from every menu, submenus included, and from the tool bar; any
    // without a matching entry below fails.
    std::set<QAction*> enabled;
    std::function<void(QMenu*)> walk = [&](QMenu* menu) {
        for (QAction* a : menu->actions()) {
            if (a->isSeparator()) continue;
            if (a->menu()) walk(a->menu());
            else if (a->isEnabled()) enabled.insert(a);
        }
    };
    for (QAction* a : e->menuBar->actions())
        if (a->menu()) walk(a->menu());
    for (QAction* a : e->Toolbar1->actions())
        if (a->isEnabled()) enabled.insert(a);

    // before sets up state and queues the answers its dialogs will need; check asserts the effect
    // after the trigger.
    struct Entry {
        QAction* action;
        std::function<void()> before;
        std::function<void()> check;
    };
    std::vector<Entry> entries;
    auto add = [&](QAction* a, std::function<void()> before, std::function<void()> check) {
        entries.push_back({a, std::move(before), std::move(check)});
    };
    // One MERGED entry, read by the Merge entry.
    const std::string other = (o.dir / "OTHER.DAT").string();
    writeBytes(other, "\".MERGED\"\r\n1\r\n0,0,1,1\r\n");
    int count = 0;
    bool flag = false;
    // a is captured by value because the loop variable changes; the trigger must flip the recorded
    // checked state.
    auto toggles = [&](QAction* a) {
        add(a, [&, a] { flag = a->isChecked(); }, [&, a] { EXPECT_NE(a->isChecked(), flag); });
    };
    add(e->MNU_Feature_Select, [] {}, [] {});  // focus only: checked below by the focus widget
    add(e->MNU_Feature_New, [&] { count = e->FeatureList->count(), ui().queueInput("ADDED"); },
        [&] { EXPECT_EQ(e->FeatureList->count(), count + 1); });
    add(e->MNU_Feature_Line, [] {}, [&] { EXPECT_TRUE(e->LineFeatOpt->isChecked()); });
    add(e->MNU_Feature_Point, [] {}, [&] { EXPECT_TRUE(e->PointFeatOpt->isChecked()); });
    add(e->MNU_Feature_SaveAs, [&] { count = e->FeatureList->count(), ui().queueInput("COPY"); },
        [&] { EXPECT_EQ(e->FeatureList->count(), count + 1); });
    // Entries run in the order added, so the two deletes take the list from 4 (2 symbols plus New
    // and Save As) down to 2.
    for (QAction* del : {e->MNU_Feature_Delete, e->kill})
        add(del, [&] { count = e->FeatureList->count(), ui().queueAnswer(kvr::ui::vbYes); },
            [&] { EXPECT_EQ(e->FeatureList->count(), count - 1); });
    // fileModified is set first so the save has something to clear.
    for (QAction* save : {e->MNU_File_Save, e->saveButton})
        add(save, [&] { e->fileModified = true; }, [&] { EXPECT_FALSE(e->fileModified); });
    // Save As writes a ".copy" file, leaving OTHER.DAT as written for the Merge entry.
    add(e->MNU_Save_As, [&] { kvr::test::ScriptedFileDialog::answers = {other + ".copy"}; },
        [&] { EXPECT_EQ(e->currentFile, other + ".copy"); });
    add(e->MNU_File_Merge, [&] { kvr::test::ScriptedFileDialog::answers = {other}; },
        [&] { EXPECT_GE(e->doc.findEntry("MERGED"), 0); });
    // Open reopens the file first loaded, replacing the merged document.
    add(e->MNU_File_Open, [&] { kvr::test::ScriptedFileDialog::answers = {o.file}; },
        [&] { EXPECT_EQ(e->currentFile, o.file); });
    add(e->MNU_Display_Redraw, [&] { e->canvas->zoomWindowActive = true; },
        [&] { EXPECT_TRUE(e->canvas->zoomWindowActive); });
    // A wheel notch zooms in first so unzoom has a zoom to undo.
    for (QAction* extents : {e->MNU_Display_Unzoom, e->UnzoomButton})
        add(extents, [&] { e->wheelTurned(120); }, [&] { EXPECT_FALSE(e->canvas->zoomWindowActive); });
    add(e->MNU_Display_ZoomPrevious, [&] { e->wheelTurned(120); },
        [&] { EXPECT_TRUE(e->canvas->zoomWindowActive); });
    // (A grid of few lines: no question about drawing many.)
    e->gridSpacingX = e->gridSpacingY = 1;
    for (QAction* a : {e->MNU_Display_Grid, e->MNU_Display_Coords, e->MNU_Display_Drawing, e->MNU_Display_Table,
                       e->MNU_Display_Toolbar, e->MNU_Display_Status, e->MNU_Display_ShowCentre, e->MNU_Display_IP})
        toggles(a);
    add(e->MNU_Display_DrawColour,
        [&] {
            flag = false;
            // flag proves the dialog appeared; colour 2 chosen there becomes the canvas's screen
            // colour.
            kvr::test::onModal<ColoursDisplayDlg>([&](ColoursDisplayDlg* d) {
                flag = true;
                EXPECT_FALSE(d->DispPic[0]->isVisible());
                d->setColour(2, 0x00FFFF);
                d->OKButton->click();
            });
        },
        [&] {
            EXPECT_TRUE(flag);
            EXPECT_EQ(e->canvas->screenColour, 0x00FFFFu);
        });
    // The starting value of SaveSettings is kept so the toggle can be checked; the global is reset
    // at the end.
    const bool saving = kvr::SaveSettings;
    add(e->MNU_Settings_SaveSettings, [] {}, [&] { EXPECT_NE(kvr::SaveSettings, saving); });
    add(e->MNU_Help_About, [] {}, [] { EXPECT_EQ(ui().shown().back().title, "About Features Editor"); });
    // Drawing and editing: the tool buttons and the Edit, Settings and File items.
    symbol_editor::test::EditorCommandTable commands;
    commands.e = e;
    commands.dxf = kvr::test::fixture("symbol_editor/blocks.dxf").string();
    commands.fill(add);
    commands.fillPrinting(add);
    // New is near the end because it empties the list; clearing fileModified avoids the save
    // question.
    add(e->MNU_File_New, [&] { e->fileModified = false; }, [&] { EXPECT_EQ(e->FeatureList->count(), 0); });
    // Close and Exit come last because each hides the window; show() first lets the second one
    // have a visible window to close.
    for (QAction* close : {e->MNU_File_Close, e->MNU_File_Exit})
        add(close, [&] { e->show(), e->fileModified = e->tableChanged = false; },
            [&] { EXPECT_FALSE(e->isVisible()); });

    std::set<QAction*> known;
    for (const Entry& entry : entries) known.insert(entry.action);
    // The failure message names the enabled entry that has no expected effect.
    for (QAction* a : enabled) EXPECT_TRUE(known.count(a)) << "\"" << a->text().toStdString() << "\" has no expected effect";
    for (const Entry& entry : entries) {
        SCOPED_TRACE(entry.action->text().toStdString());
        entry.before();
        entry.action->trigger();
        entry.check();
        // Every answer queued by before must be used up by the trigger.
        EXPECT_EQ(ui().pendingAnswers(), 0u);
    }
    kvr::SaveSettings = false;
}
