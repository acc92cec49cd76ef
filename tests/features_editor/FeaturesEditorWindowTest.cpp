/*
 * Drives the features editor window through Qt test events, checking how it loads, sorts, edits,
 * previews, saves, closes and lays out its grids. The fixture writes a features file, a
 * presentation file and a style data file into a temporary program folder, and each test opens a
 * fresh window with a load request before acting on its grids, menus and dialogs. Modal dialogs
 * are answered by callbacks registered with onModal before the action that opens them, and message
 * boxes by answers queued on ui(). ui().shown() keeps every message shown, so tests check both
 * text and order, and some tests also set the job settings globals.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QColorDialog>
#include <QComboBox>
#include <QHeaderView>
#include <QLabel>
#include <QPixmap>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTableWidget>
#include <QTest>
#include <QToolButton>
#include <QTreeWidget>
#include <filesystem>
#include <map>

#include "FeaturesEditor.h"
#include "DialogState.h"
#include "FileOpenDialog.h"
#include "GeneralMessage.h"
#include "JobSettings.h"
#include "LayoutCheck.h"
#include "LIB_API.h"
#include "DefFeaturesDlg.h"
#include "GlobalSwitch.h"
#include <QListWidget>
#include <QMenu>
#include <QMenuBar>
#include "DefaultFeatureAttributes.h"
#include "ModalDriver.h"
#include "PrivateProfile.h"
#include "ProgramSettings.h"
#include "ScriptedFileDialog.h"
#include "TestSupport.h"
#include "frmAutocad_Linestyles.h"
#include "WindowWaits.h"

using namespace features_editor;
using kvr::test::readBytes;
using kvr::test::ui;
using kvr::test::writeBytes;
namespace fs = std::filesystem;

namespace {

// Answers the file-exists question with "replace" and counts the times asked.
class ReplaceAnswer : public kvr::FileExistsQuestion {
public:
    // Keeps a reference to the caller's counter, so the counter must outlive every question this
    // maker hands out.
    explicit ReplaceAnswer(int& asked) : asked_(asked) {}
    void setFileName(const std::string&) override {}
    void setOptionVisible(int, bool) override {}
    // Each showing adds one to the count and leaves DialogOK set to vbTrue, the value the import
    // reads as an accepted dialog.
    void showModal() override {
        ++asked_;
        kvr::DialogOK = kvr::vbTrue;
    }
    int selectedOption() const override { return 1; }

private:
    // A reference member makes each count land in the test's own variable and makes the class
    // non-assignable.
    int& asked_;
};

// CRLF INI text with three point codes in the order MH, GY, AB, whose styles and layers differ so
// each sort order gives a distinct row order. WALL appears as both a line and a break line for the
// break-line check, and the [standard] section supplies the style list's first heading.
const char* const Features =
    "[Points]\r\n"
    "MH=SQR,255,1,-1,0,0,0.5,0,0,0.6,0.6,0.2,0,\"\",Drainage,3,Arial,,0,0,,0,1,,0,\r\n"
    "GY=.CIRCLE,0,1,-1,0,0,0.5,0,0,0.45,0.3,0.25,0,\"\",Walls,3,Arial,,0,0,,0,0,,0,\r\n"
    "AB=-DASH,65535,1,0,0,0,0.5,0,0,0.3,0.3,2,0,\"\",Trees,3,Arial,,0,0,,0,0,,0,\r\n"
    "[Lines]\r\n"
    "FE#=-DASH,8421504,1,-1,0,0,0.5,0,0,0,0,0,0,0.2,0,\"\",Fences,3,Arial,0,0,0,,1.2,,,0,,,0,0\r\n"
    "WALL=-SOLID,255,1,-1,0,0,0.5,0,0,0,0,0,0,0.2,0,\"\",Walls,3,Arial,0,0,0,,0,,,0,,,0,0\r\n"
    "[Break Lines]\r\n"
    "WALL=-SOLID,255,1,-1,0,0,0.5,0,0,0,0,0,1,0,0.2,0,\"\",Walls,3,Arial,0,0,0,,0,,,0,,,0,0\r\n"
    "[standard]\r\nREC=255,0.2,Symbols\r\nSQR=255,0.2,Symbols\r\nC=255,0.2,Symbols\r\n";

// Each test gets a fresh temporary folder that serves as the program folder, so settings such as
// the stored sort never carry over from one test to the next.
class FeaturesEditorWindow : public ::testing::Test {
protected:
    void SetUp() override {
        // The trailing slash matters because callers append file names directly, as the sort test
        // does with QUORVEL.INI.
        kvr::ProgramFolder = dir.str() + "/";
        // FEATDATA.DAT supplies two shapes for the style lists and the preview.
        writeBytes(dir / "FEATDATA.DAT", "\".TREE\"\r\n1\r\n0,0,1,1\r\n\"-FENCE\"\r\n1\r\n0,0,1,0\r\n");
        features = (dir / "features.ini").string();
        writeBytes(features, Features);
        presentation = (dir / "job.prs").string();
        // The presentation file starts with only an empty [Features] section, so any Features File
        // entry found later was written by the editor.
        writeBytes(presentation, "[Features]\r\n");
    }
    // Each call destroys the previous editor before building a new one, so a test can reopen the
    // same files several times. The load request goes in before show, and the activation handler
    // is called by hand once the window is exposed, so the grids are filled when the helper
    // returns.
    void open(const std::string& request) {
        e = std::make_unique<FeaturesEditor>();
        e->setLoadRequest(LoadRequest::parse(request));
        e->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(e.get(), kvr::test::WindowSafetyNetMs));
        e->Form_Activate();
    }
    // The comma separates the features file from the presentation file; the spaces around each
    // part are trimmed, as the request test shows.
    void open() { open(features + ", " + presentation); }
    // A cell with no item reads as an empty string, so an absent cell compares equal to "".
    std::string cellAt(int tab, int row, int col) const {
        auto* it = e->grids[size_t(tab)]->item(row, col);
        return it ? it->text().toStdString() : std::string();
    }
    // Double-clicks a cell of the grid on show.
    void doubleClick(int tab, int row, int col) {
        // The tab is switched and the cell made current first, so the clicks reach the grid that
        // is shown and the editor opens on the intended cell. Both clicks land on the centre of
        // the cell's visual rectangle.
        QTableWidget* g = e->grids[size_t(tab)];
        e->gridsTab->setCurrentIndex(tab);
        g->setFocus();
        g->setCurrentCell(row, col);
        const QRect r = g->visualRect(g->model()->index(row, col));
        QTest::mouseClick(g->viewport(), Qt::LeftButton, {}, r.center());
        QTest::mouseDClick(g->viewport(), Qt::LeftButton, {}, r.center());
    }
    kvr::test::TempDir dir;
    std::string features, presentation;
    // Members are destroyed in reverse order, so the editor goes before the strings and before dir
    // removes the folder.
    std::unique_ptr<FeaturesEditor> e;
};

}  // namespace

// The cases check that each part is trimmed, that a text with no comma leaves the presentation
// empty, that only the first comma splits ("a,b" stays whole), and that a text naming an existing
// file keeps its comma unsplit. Presentation names need a base name and a .prs extension in any
// letter case.
TEST(FeaturesEditorRequest, LoadRequestSplitsAtTheFirstCommaUnlessThePathExists) {
    kvr::test::TempDir d;
    const std::string withComma = (d / "a,b.ini").string();
    // Creating the file is what stops the parser from splitting this path at its comma.
    writeBytes(withComma, "");
    struct Case {
        std::string text, features, presentation;
    } cases[] = {{"  f.ini ,  job.prs  ", "f.ini", "job.prs"},
                 {"f.ini", "f.ini", ""},
                 {"f.ini,a,b", "f.ini", "a,b"},
                 {" " + withComma + " ", withComma, ""}};
    for (const auto& c : cases) {
        const LoadRequest r = LoadRequest::parse(c.text);
        EXPECT_EQ(r.featuresFile, c.features) << c.text;
        EXPECT_EQ(r.presentationFile, c.presentation) << c.text;
    }
    EXPECT_TRUE(isPresentationName("x.Prs"));
    EXPECT_FALSE(isPresentationName(".prs"));
    EXPECT_FALSE(isPresentationName("job.txt"));
}

// Each case writes the Sort entry before opening, and nothing removes it afterwards, so the case
// with no stored entry has to run first. A value of 7 gives the same order as no entry at all.
TEST_F(FeaturesEditorWindow, OpensWithBothGridsAndTheStoredSort) {
    struct Case {
        const char* stored;
        std::vector<std::string> pointCodes;
    } cases[] = {{nullptr, {"AB", "GY", "MH"}},
                 {"1", {"GY", "AB", "MH"}},  // .CIRCLE, -DASH, SQR
                 {"2", {"MH", "AB", "GY"}},  // Drainage, Trees, Walls
                 {"7", {"AB", "GY", "MH"}}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.stored ? c.stored : "none");
        if (c.stored) kvr::ini::WritePrivateProfileString("Features", "Sort", c.stored, kvr::ProgramFolder + "QUORVEL.INI");
        open();
        EXPECT_EQ(e->windowTitle().toStdString(), "Features - " + features);
        // Opening shows the points tab, which is index 1; the lines grid is index 0.
        EXPECT_EQ(e->gridsTab->currentIndex(), 1);
        std::vector<std::string> codes;
        for (int r = 0; r < 3; ++r) codes.push_back(cellAt(1, r, 0));
        EXPECT_EQ(codes, c.pointCodes);
        // Records move with their rows.
        for (int r = 0; r < 3; ++r) EXPECT_EQ(e->doc().pointDefs[size_t(r) + 1].Code.value(), codes[size_t(r)]);
        // The navigator lists the codes in the same order as the grid.
        EXPECT_EQ(e->FieldCodeCombo[1]->count(), 3);
        EXPECT_EQ(e->FieldCodeCombo[1]->itemText(0).toStdString(), codes[0]);
    }
    // Lines: codes with their marks, the break-line kind, black painted as 1.
    EXPECT_EQ(e->grids[0]->rowCount(), 3);
    EXPECT_EQ(cellAt(0, 0, 0), "FE#");
    EXPECT_EQ(cellAt(0, 0, 3), "Fences");
    EXPECT_EQ(cellAt(0, 2, 5), "Break Line");
    // indexOf finds "GY" from "gy", and its number is one-based, hence the subtraction.
    const int gy = e->indexOf("gy").number;
    EXPECT_EQ(e->gridRows(1)[size_t(gy) - 1].colour, 1);
    // Layers: the defaults first, then the file's own.
    EXPECT_EQ(e->layerList[0]->itemText(0).toStdString(), "Points");
    EXPECT_EQ(e->layerList[1]->itemText(21).toStdString(), "Drainage");
    // Style lists: headings and the points section on the points tab only.
    EXPECT_EQ(e->codeList[0]->itemText(0).toStdString(), " ======= Standard ======= ");
    // .CIRCLE comes from the points section, so it ends the points tab's style list but not the
    // lines tab's.
    EXPECT_EQ(e->codeList[1]->itemText(e->codeList[1]->count() - 1).toStdString(), ".CIRCLE");
    EXPECT_NE(e->codeList[0]->itemText(e->codeList[0]->count() - 1).toStdString(), ".CIRCLE");
    EXPECT_FALSE(e->doc().dataChanged);
    // The columns stay equal when the window is resized.
    ASSERT_TRUE(kvr::test::resizeShown(e.get(), QSize(900, 500)));
    EXPECT_EQ(e->grids[1]->columnWidth(0), e->grids[1]->columnWidth(5));
}

// The map keys each menu entry by its caption, so the count check only proves that at least one
// entry has that caption. Open must be hidden, the others visible, and every one of them disabled
// with a status tip saying why.
TEST_F(FeaturesEditorWindow, EntriesItDoesNotOfferAreDisabledAndSaySo) {
    open();
    std::map<QString, QAction*> entries;
    for (QAction* m : e->menuBar()->actions())
        if (m->menu())
            for (QAction* a : m->menu()->actions()) entries[a->text()] = a;
    struct Case {
        const char* caption;
        bool visible;
    } cases[] = {{"&Open", false}, {"&Merge...", true}, {"Print &Legend...", true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.caption);
        ASSERT_EQ(entries.count(c.caption), 1u);
        QAction* a = entries[c.caption];
        EXPECT_EQ(a->isVisible(), c.visible);
        EXPECT_FALSE(a->isEnabled());
        const QString tip = a->statusTip();
        EXPECT_TRUE(tip.endsWith(" is not offered") || tip.endsWith(" is not available")) << tip.toStdString();
    }
}

TEST_F(FeaturesEditorWindow, EditsInPlaceFollowTheCommitRules) {
    open();
    QTableWidget* p = e->grids[1];
    // Typing starts the text editor with the character; Esc drops it.
    e->gridsTab->setCurrentIndex(1);
    p->setFocus();
    p->setCurrentCell(0, 0);
    // A plain key press types a lowercase letter, so the editor opens holding "x".
    QTest::keyClick(p, Qt::Key_X);
    ASSERT_TRUE(e->EditBox[1]->isVisible());
    EXPECT_EQ(e->EditBox[1]->text().toStdString(), "x");
    // Esc drops the typed text without committing, so the code and the changed flag stay as they
    // were.
    QTest::keyClick(e->EditBox[1], Qt::Key_Escape);
    EXPECT_FALSE(e->EditBox[1]->isVisible());
    EXPECT_EQ(cellAt(1, 0, 0), "AB");
    EXPECT_FALSE(e->doc().dataChanged);

    // A code that repeats another is refused; a letter-case change is kept and counts.
    doubleClick(1, 0, 0);
    ASSERT_TRUE(e->EditBox[1]->isVisible());
    EXPECT_EQ(e->EditBox[1]->text().toStdString(), "AB");
    e->EditBox[1]->setText("gy");
    // The duplicate check ignores letter case, so "gy" clashes with GY; the refusal keeps the
    // editor open for another try.
    QTest::keyClick(e->EditBox[1], Qt::Key_Return);
    ASSERT_EQ(ui().shown().size(), 1u);
    EXPECT_EQ(ui().shown()[0].text, "gy already exists.");
    EXPECT_TRUE(e->EditBox[1]->isVisible());
    // Changing only the case of the row's own code is not a clash, and it counts as a change.
    e->EditBox[1]->setText("ab");
    QTest::keyClick(e->EditBox[1], Qt::Key_Return);
    EXPECT_EQ(cellAt(1, 0, 0), "ab");
    EXPECT_TRUE(e->doc().dataChanged);

    // Width: refused values keep the editor open, with the messages in order.
    doubleClick(1, 1, 4);
    // The message count is cumulative: one message from the code refusal, then two more for the
    // comma decimal, in this order.
    e->EditBox[1]->setText("0,5");
    QTest::keyClick(e->EditBox[1], Qt::Key_Return);
    ASSERT_EQ(ui().shown().size(), 3u);
    EXPECT_EQ(ui().shown()[1].text, "0,5 is not a valid number.");
    EXPECT_EQ(ui().shown()[2].text, "The line thickness must a number");
    // The answer is queued before the commit because the question is answered from the queue as
    // soon as it is shown; No keeps the editor open.
    ui().queueAnswer(kvr::ui::vbNo);
    e->EditBox[1]->setText("12");
    QTest::keyClick(e->EditBox[1], Qt::Key_Return);
    EXPECT_EQ(ui().shown().back().text, "Are you sure you want a line thickness of 12 mm (unscaled)?");
    EXPECT_TRUE(e->EditBox[1]->isVisible());
    e->EditBox[1]->setText("0.35");
    QTest::keyClick(e->EditBox[1], Qt::Key_Down);  // commits and moves down
    EXPECT_EQ(cellAt(1, 1, 4), "0.35");
    EXPECT_EQ(p->currentRow(), 2);

    // Cycle column by double-click and by key.
    doubleClick(1, 2, 5);
    EXPECT_EQ(cellAt(1, 2, 5), "No");
    QTest::keyClick(p, Qt::Key_A);
    EXPECT_EQ(cellAt(1, 2, 5), "Yes");

    // Style list: Esc drops the choice; a choice commits into the row it was opened on.
    doubleClick(1, 0, 1);
    ASSERT_TRUE(e->codeList[1]->isVisible());
    e->codeList[1]->setEditText(".POINT");
    // Esc closes the style list and leaves the cell's old style.
    QTest::keyClick(e->codeList[1], Qt::Key_Escape);
    EXPECT_FALSE(e->codeList[1]->isVisible());
    EXPECT_EQ(cellAt(1, 0, 1), "-DASH");
    doubleClick(1, 0, 1);
    e->codeList[1]->setEditText(".POINT");
    QTest::keyClick(e->codeList[1], Qt::Key_Return);
    EXPECT_EQ(cellAt(1, 0, 1), ".POINT");

    // A new layer: refused when it holds a space, else added to both tabs.
    doubleClick(1, 0, 3);
    ASSERT_TRUE(e->layerList[1]->isVisible());
    ui().queueAnswer(kvr::ui::vbYes);
    e->layerList[1]->setEditText("New Layer");
    QTest::keyClick(e->layerList[1], Qt::Key_Return);
    EXPECT_EQ(ui().shown().back().text, "New Layer is not a valid layer name.\r\nIt must not include punctuation or spaces.");
    ui().queueAnswer(kvr::ui::vbYes);
    e->layerList[1]->setEditText("Kerbs2");
    QTest::keyClick(e->layerList[1], Qt::Key_Return);
    EXPECT_EQ(cellAt(1, 0, 3), "Kerbs2");
    // The new layer is added at the end of the lines tab's list as well.
    EXPECT_EQ(e->layerList[0]->itemText(e->layerList[0]->count() - 1).toStdString(), "Kerbs2");
    EXPECT_EQ(ui().pendingAnswers(), 0u);
}

// The kind cell on row 1 (the WALL line) ends as "none" after the refusal message, the first kind
// button is checked, and the document still counts as changed.
TEST_F(FeaturesEditorWindow, LinesGridChecksBreakLineKinds) {
    open();
    // Row 1 "WALL" line, row 2 "WALL" break line: making the line a boundary repeats the break line.
    e->gridsTab->setCurrentIndex(0);
    doubleClick(0, 1, 5);
    EXPECT_EQ(cellAt(0, 1, 5), "none");
    ASSERT_FALSE(ui().shown().empty());
    EXPECT_EQ(ui().shown().back().text, "WALL already exists as a break line.");
    EXPECT_TRUE(e->kindButtons[0]->isChecked());
    EXPECT_TRUE(e->doc().dataChanged);
}

// An empty features file loads no point definitions, yet the grid keeps one row to type into.
TEST_F(FeaturesEditorWindow, SaveWritesTheGridsAndRecordsTheFile) {
    writeBytes(features, "");
    open();  // nothing to show: an empty file
    EXPECT_EQ(e->doc().pointDefCount, 0);
    EXPECT_EQ(e->grids[1]->rowCount(), 1);
    // The editor is destroyed before the file is rewritten, so it cannot hold the old contents
    // while they change.
    e.reset();
    writeBytes(features, Features);
    open();
    e->MNU_File_Save->trigger();
    const std::string written = readBytes(features);
    // Saving also records the features file's path under [Features] in the presentation file.
    EXPECT_EQ(LIB_API::getIniString("Features", "Features File", presentation, "", 300), features);
    // A file this program wrote, opened and saved unchanged, keeps its bytes.
    e.reset();
    open();
    e->MNU_File_Save->trigger();
    EXPECT_EQ(readBytes(features), written);
    EXPECT_TRUE(ui().shown().empty());
}

TEST_F(FeaturesEditorWindow, FailedSaveKeepsTheEditsAndSaysSo) {
    open();
    e->grids[1]->item(0, 4)->setText("3");
    e->doc().dataChanged = true;
    // The features file now points into a folder that does not exist, so the write fails.
    e->doc().featuresFileName = (dir / "missing" / "f.ini").string();
    ui().queueAnswer(kvr::ui::vbCancel);  // the writer's own report
    e->Mnu_File_Save_Click();
    EXPECT_TRUE(e->doc().dataChanged);
    // After the failure the saved name stays the original file and the changed flag stays set, so
    // no edit is taken as saved.
    EXPECT_EQ(e->doc().savedFeaturesFileName, features);
    ASSERT_FALSE(ui().shown().empty());
    EXPECT_NE(ui().shown().back().text.find("were not saved"), std::string::npos);
    // Closing asks again; Cancel keeps the window open.
    ui().queueAnswer(kvr::ui::vbCancel);
    // The close question is asked again because the data is still unsaved, and Cancel makes
    // exitCommand return false.
    EXPECT_FALSE(e->exitCommand());
    EXPECT_TRUE(e->isVisible());
    EXPECT_EQ(ui().shown().back().text, "File not saved. Changes made\nSave File ?");
}

// Four phases share one fixture; each open() replaces the editor, so every phase starts from the
// files as the previous phase left them.
TEST_F(FeaturesEditorWindow, CloseAsksBeforeLossAndWritesTheSettings) {
    const std::string before = readBytes(features);
    // No: closes without writing.
    open();
    e->grids[1]->item(0, 4)->setText("3");
    e->doc().dataChanged = true;
    ui().queueAnswer(kvr::ui::vbNo);
    EXPECT_TRUE(e->exitCommand());
    EXPECT_FALSE(e->isVisible());
    EXPECT_EQ(readBytes(features), before);
    // Yes: writes, then closes.
    open();
    e->grids[1]->item(0, 4)->setText("3");
    e->doc().dataChanged = true;
    ui().queueAnswer(kvr::ui::vbYes);
    EXPECT_TRUE(e->exitCommand());
    EXPECT_NE(readBytes(features), before);

    // Save As, then close: the file-switch question; its first button returns to the old file.
    open();
    const std::string other = (dir / "other.ini").string();
    // Save As writes the new file but keeps savedFeaturesFileName on the old one and marks the
    // switch, which makes closing ask which file to keep.
    e->saveAs(other);
    EXPECT_TRUE(fs::exists(other));
    EXPECT_EQ(e->doc().savedFeaturesFileName, features);
    EXPECT_TRUE(e->doc().featuresFileSwitched);
    // The first button keeps the presentation file pointing at the original features file.
    kvr::test::onModal<GeneralMessage>([](GeneralMessage* m) { m->Button[0]->click(); });
    EXPECT_TRUE(e->exitCommand());
    EXPECT_EQ(LIB_API::getIniString("Features", "Features File", presentation, "", 300), features);

    // With settings saved and no presentation file: the contract's job settings file.
    kvr::SaveSettings = true;
    kvr::JobFolder = dir.str();
    kvr::ContractName = "SITE";
    // A request with no comma has no presentation file, so the closing settings go to the
    // contract's job settings file under [settings].
    open(features);
    EXPECT_TRUE(e->exitCommand());
    EXPECT_EQ(LIB_API::getIniString("settings", "Features File", (dir / "SITE.ini").string(), "", 300), features);
    // The settings file name comes from the contract name; no file named by the extension alone
    // may appear.
    EXPECT_FALSE(fs::exists(dir / ".ini"));
    // Closing also stores the current sort, 0 here, in QUORVEL.INI in the program folder.
    EXPECT_EQ(LIB_API::getIniString("Features", "Sort", kvr::ProgramFolder + "QUORVEL.INI", "", 300), "0");
    // A presentation file not named .PRS is left alone.
    const std::string txt = (dir / "job.txt").string();
    writeBytes(txt, "x\r\n");
    // The second file is not named .PRS, so closing must leave its bytes untouched.
    open(features + "," + txt);
    EXPECT_TRUE(e->exitCommand());
    EXPECT_EQ(readBytes(txt), "x\r\n");
}

namespace {
// Pixels of the style picture that are not the background.
int drawnPixels(const QLabel* pic) {
    // The top-left pixel is taken as the background; a null pixmap gives an empty image and a
    // count of 0.
    const QImage img = pic->pixmap().toImage();
    int n = 0;
    for (int y = 0; y < img.height(); ++y)
        for (int x = 0; x < img.width(); ++x)
            if (img.pixel(x, y) != img.pixel(0, 0)) ++n;
    return n;
}
}  // namespace

// Making a row current redraws the point preview from that row's style.
TEST_F(FeaturesEditorWindow, PreviewAndColourCell) {
    open();
    QTableWidget* p = e->grids[1];
    e->gridsTab->setCurrentIndex(1);
    p->setFocus();
    // GY is ".CIRCLE": a large circle; AB is "-DASH", a line style of the table; MH "SQR" draws nothing.
    struct Case {
        const char* code;
        bool drawn;
    } cases[] = {{"GY", true}, {"AB", true}, {"MH", false}};
    for (const auto& c : cases) {
        p->setCurrentCell(e->indexOf(c.code).number - 1, 0);
        EXPECT_EQ(drawnPixels(e->PointPic) > 0, c.drawn) << c.code;
    }
    // "<none>" leaves the picture empty.
    const int ab = e->indexOf("AB").number - 1;
    p->setCurrentCell(ab, 1);
    // The style text changes without moving the current cell, so the cell is moved away and back
    // to make the preview redraw from the changed row.
    p->item(ab, 1)->setText("<none>");
    p->setCurrentCell(ab, 0);
    p->setCurrentCell(e->indexOf("GY").number - 1, 0);
    p->setCurrentCell(ab, 0);
    EXPECT_EQ(drawnPixels(e->PointPic), 0);

    // The colour cell: Cancel keeps the colour; black is stored as 1.
    const int32_t before = e->gridRows(1)[size_t(ab)].colour;
    // The callback is registered before the double-click because the colour dialog runs modally
    // inside it.
    kvr::test::onModal<QColorDialog>([](QColorDialog* d) { d->reject(); });
    doubleClick(1, ab, 2);
    // Rejecting the dialog leaves both the colour and the changed flag untouched.
    EXPECT_EQ(e->gridRows(1)[size_t(ab)].colour, before);
    EXPECT_FALSE(e->doc().dataChanged);
    kvr::test::onModal<QColorDialog>([](QColorDialog* d) {
        d->setCurrentColor(Qt::black);
        d->accept();
    });
    doubleClick(1, ab, 2);
    EXPECT_EQ(e->gridRows(1)[size_t(ab)].colour, 1);
    EXPECT_TRUE(e->doc().dataChanged);
}

TEST_F(FeaturesEditorWindow, EdgeKeysAndTheNavigatorMoveTheCell) {
    open();
    QTableWidget* p = e->grids[1];
    // Column 4 holds the width; a double-click leaves the caret after its text.
    doubleClick(1, 1, 4);  // the caret after the text
    QLineEdit* box = e->EditBox[1];
    ASSERT_TRUE(box->isVisible());
    QTest::keyClick(box, Qt::Key_Left);  // moves the caret only
    EXPECT_TRUE(box->isVisible());
    box->setCursorPosition(int(box->text().size()));
    // Right at the end of the text commits the edit and moves to column 5.
    QTest::keyClick(box, Qt::Key_Right);  // at the end: the next column
    EXPECT_FALSE(box->isVisible());
    EXPECT_EQ(p->currentColumn(), 5);
    doubleClick(1, 0, 0);
    box->setCursorPosition(0);
    QTest::keyClick(box, Qt::Key_Left);  // at the start of the first column: nowhere to go
    EXPECT_EQ(p->currentColumn(), 0);
    doubleClick(1, 0, 0);
    // Up on the first row has nowhere to go; the unchanged text commits without setting the flag.
    QTest::keyClick(box, Qt::Key_Up);  // the first row: the edit is kept, the row stays
    EXPECT_EQ(p->currentRow(), 0);
    EXPECT_FALSE(e->doc().dataChanged);

    // Choosing a code in the navigator makes its row current.
    QComboBox* nav = e->FieldCodeCombo[1];
    nav->setFocus();
    // End picks the last code in the navigator, which makes its row current in the grid.
    QTest::keyClick(nav, Qt::Key_End);
    EXPECT_EQ(p->currentRow(), nav->count() - 1);
    EXPECT_EQ(cellAt(1, p->currentRow(), 0), nav->currentText().toStdString());
}

TEST_F(FeaturesEditorWindow, ImportedLinetypesJoinTheStyleListsAndGridEditsStay) {
    // The data file starts with one style, so it exists and replacing it needs the file-exists
    // question.
    writeBytes(dir / "kvrline.dat", "\"-OLDCAD,kept\"\r\n1\r\n0,0,1,0\r\n");
    writeBytes(dir / "two.lin", "*DASHED,Dashed\nA,.5,-.25\n*CENTER,Center\nA,1.25,-.25,.25,-.25\n");
    open();
    auto listed = [this] {
        std::vector<std::string> out;
        for (int i = 0; i < e->codeList[0]->count(); ++i) out.push_back(e->codeList[0]->itemText(i).toStdString());
        return out;
    };
    const auto before = listed();
    const auto heading = std::find(before.begin(), before.end(), " ==== CAD LineStyles ==== ");
    ASSERT_NE(heading, before.end());
    EXPECT_EQ(*(heading + 1), "-OLDCAD");

    e->grids[0]->item(0, 0)->setText("EDITED");
    // The whole import runs inside this callback: list the .lin file, tick every style, add them,
    // confirm, pick kvrline.dat as the target, then close the dialog.
    kvr::test::onModal<frmAutocad_Linestyles>([this](frmAutocad_Linestyles* d) {
        d->FillList((dir / "two.lin").string());
        for (int i = 0; i < d->Lines_ListView->topLevelItemCount(); ++i)
            d->Lines_ListView->topLevelItem(i)->setCheckState(0, Qt::Checked);
        d->Add_LineStyles_Click();
        ui().queueAnswer(kvr::ui::vbYes);
        kvr::test::ScriptedFileDialog::answers = {(dir / "kvrline.dat").string()};
        d->CancelButton->click();
    });
    kvr::setFileOpenDialogMaker([] { return std::make_unique<kvr::test::ScriptedFileDialog>(); });
    // The reset comes before the trigger, and the callback fills the answers only during the
    // trigger, so the reset cannot clear them.
    kvr::test::ScriptedFileDialog::reset();
    int replaceAsked = 0;
    const auto oldQuestion =
        kvr::setFileExistsQuestionMaker([&replaceAsked] { return std::make_unique<ReplaceAnswer>(replaceAsked); });
    e->MNU_File_ImportLinetypes->trigger();
    // The previous maker is put back so later tests get the normal question.
    kvr::setFileExistsQuestionMaker(oldQuestion);
    EXPECT_EQ(replaceAsked, 1);  // the existing file is replaced only after asking
    const auto after = listed();
    const auto at = std::find(after.begin(), after.end(), " ==== CAD LineStyles ==== ");
    ASSERT_NE(at, after.end());
    // After the import the CAD heading is followed by just the two new styles in name order;
    // -OLDCAD is gone because the file was replaced, and its old contents went to the .bak file.
    EXPECT_EQ(std::vector<std::string>(at + 1, after.end()), (std::vector<std::string>{"-CENTER", "-DASHED"}));
    EXPECT_EQ(readBytes(dir / "kvrline.dat.bak").substr(0, 9), "\"-OLDCAD,");
    // The grid edit made before the import survives the reload of the style lists.
    EXPECT_EQ(cellAt(0, 0, 0), "EDITED");
}

TEST_F(FeaturesEditorWindow, AttributesWriteTheCurrentCodeAndSignalOnOkOnly) {
    open();
    struct Signalled {
        QString code;
        double size = 0;
        int count = 0;
    } point, line;
    // Each signal stores its code and size and adds one to that signal's count.
    QObject::connect(e.get(), &FeaturesEditor::PointFeatureChanged, [&](const QString& c, const QString&, int, double,
                                                                         double size) { point = {c, size, point.count + 1}; });
    QObject::connect(e.get(), &FeaturesEditor::LineFeatureChanged, [&](const QString& c, const QString&, double,
                                                                        double size, bool) { line = {c, size, line.count + 1}; });
    // No definition: nothing is shown and nothing is signalled.
    e->showDefaultAttributes(0, 1);
    EXPECT_EQ(point.count + line.count, 0);

    const FeatureIndex mh = e->indexOf("MH");
    ASSERT_EQ(mh.isPoint, 1);
    e->gridsTab->setCurrentIndex(1);
    e->grids[1]->setCurrentCell(mh.number - 1, 0);
    // Cancel changes nothing.
    kvr::test::onModal<DefaultFeatureAttributes>([](DefaultFeatureAttributes* d) {
        d->DefaultSize[0]->setText("1.5");
        d->CancelButton->click();
    });
    e->MNU_Edit_Attributes->trigger();
    EXPECT_EQ(point.count, 0);
    // Cancel leaves the record as loaded, 0.6 in the file, and the flag clear.
    EXPECT_FLOAT_EQ(e->doc().pointDefs[size_t(mh.number)].SizeX, 0.6f);
    EXPECT_FALSE(e->doc().dataChanged);

    kvr::test::onModal<DefaultFeatureAttributes>([](DefaultFeatureAttributes* d) {
        EXPECT_EQ(d->FeatureCode->text(), "MH");
        d->DefaultSize[0]->setText("1.5");
        d->OKButton->click();
    });
    e->DefaultAttributes->click();
    EXPECT_EQ(point.count, 1);
    // The signalled code is trimmed before the check because the test compares codes without their
    // padding.
    EXPECT_EQ(point.code.trimmed(), "MH");
    EXPECT_DOUBLE_EQ(point.size, 1.5);
    EXPECT_FLOAT_EQ(e->doc().pointDefs[size_t(mh.number)].SizeY, 1.5f);
    EXPECT_TRUE(e->doc().dataChanged);

    // A line code: OK unchanged still signals, and leaves the flag as it was.
    e->doc().dataChanged = false;
    const FeatureIndex wall = e->indexOf("WALL");
    ASSERT_EQ(wall.isPoint, 0);
    kvr::test::onModal<DefaultFeatureAttributes>([](DefaultFeatureAttributes* d) { d->OKButton->click(); });
    e->showDefaultAttributes(wall.number, wall.isPoint);
    EXPECT_EQ(line.count, 1);
    EXPECT_EQ(line.code.trimmed(), "WALL");
    EXPECT_FALSE(e->doc().dataChanged);
    EXPECT_TRUE(ui().shown().empty());
}

TEST_F(FeaturesEditorWindow, FindShowsTheTabAndSelectsTheCode) {
    open();
    e->gridsTab->setCurrentIndex(1);
    // The queued text answers the find prompt; partial lowercase text finds WALL on the lines tab
    // even though the points tab was current.
    ui().queueInput("wa");
    e->MNU_Edit_Find->trigger();
    EXPECT_EQ(e->gridsTab->currentIndex(), 0);
    ASSERT_GE(e->grids[0]->currentRow(), 0);
    EXPECT_EQ(cellAt(0, e->grids[0]->currentRow(), 0), "WALL");
    EXPECT_EQ(e->FieldCodeCombo[0]->currentText().trimmed(), "WALL");
}

TEST_F(FeaturesEditorWindow, DefaultFeaturesWriteTheShapesAndANewLayerJoinsBothLists) {
    open();
    kvr::test::onModal<DefFeaturesDlg>([](DefFeaturesDlg* d) {
        d->setRow(2, 0, "0.5", "Kerbs");
        d->OKButton->click();
    });
    e->MNU_Edit_DefaultFeatures->trigger();
    EXPECT_TRUE(e->doc().dataChanged);
    for (QComboBox* list : e->layerList) EXPECT_GE(list->findText("Kerbs"), 0);
    // defaultShapeLayers holds an index into layerNames, and it now points at the new layer.
    EXPECT_EQ(e->doc().layerNames[size_t(e->doc().defaultShapeLayers[1])], "Kerbs");

    e->doc().dataChanged = false;
    kvr::test::onModal<DefFeaturesDlg>([](DefFeaturesDlg* d) { d->CancelButton->click(); });
    e->MNU_Edit_DefaultFeatures->trigger();
    EXPECT_FALSE(e->doc().dataChanged);
}

TEST_F(FeaturesEditorWindow, GlobalWritesEachTickedCodesOwnRowAndFlagsEvenAfterCancel) {
    open();
    e->gridsTab->setCurrentIndex(1);
    const FeatureIndex gy = e->indexOf("GY");
    const int row = gy.number - 1;
    // Picks some row other than GY's, to show that only ticked codes change.
    const std::string otherWidth = cellAt(1, row == 0 ? 1 : 0, WidthCol);
    kvr::test::onModal<GlobalSwitch>([row](GlobalSwitch* d) {
        // The switch dialog lists the codes in grid order, so GY's grid row is also its row in the
        // list.
        EXPECT_EQ(d->FeatList->item(row)->text().trimmed(), "GY");
        d->FeatList->item(row)->setCheckState(Qt::Checked);
        d->WidthBox->setText("3");
        d->FeatCombo[3]->setCurrentText("No");
        d->OKButton->click();
    });
    e->GlobalButton->click();
    EXPECT_EQ(cellAt(1, row, WidthCol), "3");
    EXPECT_EQ(cellAt(1, row, KindCol), "No");
    EXPECT_EQ(cellAt(1, row == 0 ? 1 : 0, WidthCol), otherWidth);
    EXPECT_TRUE(e->doc().dataChanged);

    // With the flag cleared, Cancel leaves the width at 3 but still sets the flag.
    e->doc().dataChanged = false;
    kvr::test::onModal<GlobalSwitch>([row](GlobalSwitch* d) {
        d->FeatList->item(row)->setCheckState(Qt::Checked);
        d->WidthBox->setText("5");
        d->CancelButton->click();
    });
    e->GlobalButton->click();
    EXPECT_EQ(cellAt(1, row, WidthCol), "3");
    EXPECT_TRUE(e->doc().dataChanged);
}

// The selected colour cell shows its own colour, framed in the highlight,
// and so does a cell no longer selected.
TEST_F(FeaturesEditorWindow, ASelectedColourCellShowsItsColour) {
    open();
    QTableWidget* p = e->grids[1];
    e->gridsTab->setCurrentIndex(1);
    p->setFocus();
    const int ab = e->indexOf("AB").number - 1;  // colour 65535, yellow
    const QColor yellow(255, 255, 0);
    for (int row : {ab, 0}) {
        p->setCurrentCell(row, ColourCol);
        // Events are processed so the new selection is painted before the viewport is grabbed.
        QApplication::processEvents();
        const QImage shot = p->viewport()->grab().toImage();
        const QRect r = p->visualRect(p->model()->index(ab, ColourCol));
        EXPECT_EQ(shot.pixelColor(r.center()), yellow) << row;
        EXPECT_EQ(shot.pixelColor(r.center() + QPoint(r.width() / 3, 0)), yellow) << row;
        // The pixel just inside the left edge shows the highlight frame exactly when AB's cell is
        // the selected one.
        EXPECT_EQ(shot.pixelColor(r.left() + 1, r.center().y()) == p->palette().color(QPalette::Highlight), row == ab);
    }
}

// In a narrow window no heading or code of the grids is cut: the columns
// keep the width their texts need and the grid scrolls.
TEST_F(FeaturesEditorWindow, ANarrowWindowCutsNoHeadingOrText) {
    open();
    ASSERT_TRUE(kvr::test::resizeShown(e.get(), QSize(560, 420)));
    for (int tab : {0, 1}) {
        e->gridsTab->setCurrentIndex(tab);
        // The short wait lets the newly shown tab finish its layout before the widths are read.
        QTest::qWait(20);
        QTableWidget* g = e->grids[size_t(tab)];
        for (int c = 0; c < g->columnCount(); ++c) {
            // Each column must be at least as wide as its header's size hint and as its widest
            // text plus two pixels.
            EXPECT_GE(g->columnWidth(c), g->horizontalHeader()->sectionSizeHint(c)) << tab << " " << c;
            for (int r = 0; r < g->rowCount(); ++r)
                if (const QTableWidgetItem* it = g->item(r, c))
                    EXPECT_GE(g->columnWidth(c), QFontMetrics(it->font()).horizontalAdvance(it->text()) + 2)
                        << it->text().toStdString();
        }
        // Each fault reported by the layout check becomes a separate failure.
        for (const std::string& fault : kvr::test::layoutFaults(g)) ADD_FAILURE() << fault;
    }
}
