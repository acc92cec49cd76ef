/*
 * Tests the feature picker, built from a symbol table into its grid fpSpread1 with one row per
 * definition: a hidden name column, a picture column and a hidden number column. The search box
 * txtSearch, setChosen_Feature, the arrow and letter keys, and clicks on rows all move one
 * selected row and the chosen number together, and the box's text follows the selected name.
 * Header clicks re-sort the rows. OK, Cancel, Escape and a close request hide the dialog and set
 * both OK_Pressed and the global kvr::DialogOK. The first line feature code in the global FeatFile
 * tables is read when the dialog is built.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QCloseEvent>
#include <QHeaderView>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QtTest/qtestspontaneevent.h>

#include "DialogState.h"
#include "FeatureDefs.h"
#include "FeatureSymbols.h"
#include "ModalDriver.h"
#include "SelectFeatureDlg.h"
#include "SpreadGrid.h"

using kvr::test::onModal;
using kvr::ui::SpreadGrid;

namespace {

// Entry 0 of the names is an empty placeholder and FeatureDefLines starts with one empty stroke,
// so the strokes are counted from 1. The counts 1, 2, 4, 1, 2 and 1 use up the 11 strokes below,
// and lastfeat is the last of the six definitions.
FeatFile::FeatureSymbolTables symbolTable() {
    FeatFile::FeatureSymbolTables t;
    t.FeatureDefNames = {"", "-SOLID", "-DASH", ".Box", "-dot", ".dart", ".tree"};
    t.LinesPerFeatureDef = {0, 1, 2, 4, 1, 2, 1};
    t.FeatureDefLines.assign(1, FeatFile::SymbolStroke{});
    const std::vector<FeatFile::SymbolStroke> strokes{
        {0, 0, 1, 0},                                                  // -SOLID
        {0, 0, 0.4f, 0},      {0.6f, 0, 1, 0},                         // -DASH
        {0, 0, 1, 0},         {1, 0, 1, 1}, {1, 1, 0, 1}, {0, 1, 0, 0},  // .Box
        {0, 0, 0.1f, 0},                                               // -dot
        {0, 0, 1, 0.5f},      {1, 0.5f, 0, 1},                         // .dart
        {0.5f, 0, 0.5f, 1},                                            // .tree
    };
    t.FeatureDefLines.insert(t.FeatureDefLines.end(), strokes.begin(), strokes.end());
    t.lastfeat = 6;
    return t;
}

struct Picker : ::testing::Test {
    void SetUp() override {
        // The globals are set before the dialog is built, since its constructor puts the first
        // line code ("WALL") into the search box.
        FeatFile::LineFeatureDefs.resize(2);
        FeatFile::LineFeatureDefs[1].Code = "WALL";
        FeatFile::LineFeatureDefCount = 1;
        dlg = std::make_unique<SelectFeatureDlg>(symbolTable());
        grid = dlg->fpSpread1;
    }
    std::vector<QString> names() const {
        std::vector<QString> out;
        for (int r = 1; r <= grid->MaxRows(); ++r) out.push_back(grid->Text(1, r));
        return out;
    }
    // Gives -1 unless exactly one row is selected, so a lost or doubled selection fails the
    // comparisons.
    int selectedRow() const {
        const auto rows = grid->selectedRowNumbers();
        return rows.size() == 1 ? rows[0] : -1;
    }
    void leaveSearchBox() {
        // The focus events are sent straight to the box, so no shown window or real focus is
        // needed.
        QFocusEvent in(QEvent::FocusIn), out(QEvent::FocusOut);
        QApplication::sendEvent(dlg->txtSearch, &in);
        QApplication::sendEvent(dlg->txtSearch, &out);
    }
    std::unique_ptr<SelectFeatureDlg> dlg;
    SpreadGrid* grid = nullptr;
};

// The rows come sorted with case ignored: "-" before ".", and "dot" between "DASH" and "SOLID".
const std::vector<QString> sortedNames{"-DASH", "-dot", "-SOLID", ".Box", ".dart", ".tree"};

}  // namespace

TEST_F(Picker, LoadsOnePictureRowPerDefinitionSortedByNameWithNothingChosen) {
    EXPECT_EQ(dlg->windowTitle(), "Feature");
    EXPECT_EQ(grid->MaxCols(), 3);
    EXPECT_EQ(names(), sortedNames);
    EXPECT_EQ(grid->Text(1, 0), "Ref");
    EXPECT_TRUE(grid->ColHidden(1));
    EXPECT_FALSE(grid->ColHidden(2));
    // Only the picture column is shown; the names and numbers stay in hidden columns, where
    // searches and tests read them.
    EXPECT_TRUE(grid->ColHidden(3));
    EXPECT_EQ(grid->cellType(2, 1), SpreadGrid::CellType::Picture);
    EXPECT_FALSE(grid->Picture(2, 1).isNull());
    EXPECT_NEAR(grid->RowHeight(1), 25, 1);
    EXPECT_EQ(dlg->txtSearch->text(), "WALL");
    // "WALL" is no prefix of any name, so nothing is chosen.
    EXPECT_EQ(dlg->Chosen_Feature(), 0);
    EXPECT_FALSE(dlg->OK_Pressed());
    // The first line code runs the prefix search, but nothing counts as chosen.
    FeatFile::LineFeatureDefs[1].Code = "-d";
    SelectFeatureDlg again(symbolTable());
    // "-d" selects -DASH in row 1, yet the chosen number stays 0.
    EXPECT_EQ(again.fpSpread1->selectedRowNumbers(), std::vector<int>{1});
    EXPECT_EQ(again.Chosen_Feature(), 0);
}

TEST_F(Picker, ChosenFeatureChoosesTheRowHoldingTheNumber) {
    // 0 is taken as 1, -SOLID, which sorts to row 3.
    dlg->setChosen_Feature(0);
    EXPECT_EQ(dlg->Chosen_Feature(), 1);
    EXPECT_EQ(selectedRow(), 3);
    EXPECT_EQ(grid->ActiveRow(), 3);
    EXPECT_EQ(dlg->txtSearch->text(), "-SOLID");
    dlg->setChosen_Feature(5);
    EXPECT_EQ(selectedRow(), 5);
    EXPECT_EQ(dlg->txtSearch->text(), ".dart");
    // A number no row holds: kept, nothing selected anew.
    dlg->setChosen_Feature(99);
    EXPECT_EQ(dlg->Chosen_Feature(), 99);
    EXPECT_EQ(selectedRow(), 5);
    EXPECT_EQ(dlg->txtSearch->text(), ".dart");
}

// The extra points .Circle (7) and .Ellipse (8) sort in among the definitions, with their numbers
// in column 3.
TEST_F(Picker, ExtraPointsFollowTheDefinitionsAndSortAmongThem) {
    dlg->setAddExtraPoints(true);
    EXPECT_EQ(names(), (std::vector<QString>{"-DASH", "-dot", "-SOLID", ".Box", ".Circle", ".dart", ".Ellipse", ".tree"}));
    EXPECT_EQ(grid->Text(3, 5), "7");
    EXPECT_EQ(grid->Text(3, 7), "8");
    dlg->setChosen_Feature(8);
    EXPECT_EQ(selectedRow(), 7);
    EXPECT_EQ(dlg->txtSearch->text(), ".Ellipse");
    dlg->setAddExtraPoints(false);
    EXPECT_EQ(names(), sortedNames);
}

TEST_F(Picker, TheSearchBoxSelectsByPrefixAndEmptyingItKeepsTheSelection) {
    dlg->txtSearch->clear();
    QTest::keyClicks(dlg->txtSearch, "-d");
    // Prefix matching ignores case: "-d" reaches -DASH (number 2), and "-dO" reaches -dot (number
    // 4).
    EXPECT_EQ(selectedRow(), 1);
    EXPECT_EQ(dlg->Chosen_Feature(), 2);
    QTest::keyClicks(dlg->txtSearch, "O");
    EXPECT_EQ(selectedRow(), 2);
    EXPECT_EQ(dlg->Chosen_Feature(), 4);
    // Deleting the text leaves the selection where it is.
    dlg->txtSearch->selectAll();
    QTest::keyClick(dlg->txtSearch, Qt::Key_Backspace);
    EXPECT_EQ(dlg->txtSearch->text(), "");
    EXPECT_EQ(selectedRow(), 2);
    EXPECT_EQ(dlg->Chosen_Feature(), 4);
    // An empty text gives -1, and a text no row matches gives less than 1. With 2 ".TREE" still
    // finds row 6, but with 8 the text must equal a row's lower-cased name, so "-DASH" fails and
    // "-dot" finds row 2.
    EXPECT_EQ(dlg->search("", 2), -1);
    EXPECT_LT(dlg->search(".zz", 2), 1);
    EXPECT_EQ(dlg->search(".TREE", 2), 6);
    EXPECT_LT(dlg->search("-DASH", 8), 1);  // the lower-cased text, exactly
    EXPECT_EQ(dlg->search("-dot", 8), 2);
}

TEST_F(Picker, LeavingTheSearchBoxShowsTheActiveRowsName) {
    dlg->setChosen_Feature(2);  // -DASH, row 1
    // Exactly the active row's name, in upper case: the exact search of the
    // lower-cased text finds nothing and the box keeps its text.
    dlg->txtSearch->setText("-DASH");
    leaveSearchBox();
    EXPECT_EQ(dlg->txtSearch->text(), "-DASH");
    EXPECT_EQ(selectedRow(), 1);
    // Getting the focus selects the whole text.
    QFocusEvent in(QEvent::FocusIn);
    QApplication::sendEvent(dlg->txtSearch, &in);
    QApplication::processEvents();
    EXPECT_EQ(dlg->txtSearch->selectedText(), "-DASH");
    // A prefix typed: the box becomes the selected row's name.
    dlg->txtSearch->setText("-so");
    // Setting the text runs the prefix search at once, selecting -SOLID before any focus change.
    EXPECT_EQ(selectedRow(), 3);
    leaveSearchBox();
    EXPECT_EQ(dlg->txtSearch->text(), "-SOLID");
    EXPECT_EQ(dlg->Chosen_Feature(), 1);
}

TEST_F(Picker, HeaderClicksSortDescendingFirstThenAscending) {
    // Row 0 is the header: the first click on the name column sorts descending, the second
    // ascending.
    emit grid->Click(1, 0);
    EXPECT_EQ(names(), (std::vector<QString>{".tree", ".dart", ".Box", "-SOLID", "-dot", "-DASH"}));
    emit grid->Click(1, 0);
    EXPECT_EQ(names(), sortedNames);
    // A real click on the picture column's header sorts by it (the pictures
    // compare equal, so the order stays).
    dlg->show();
    QApplication::processEvents();
    auto* header = grid->horizontalHeader();
    // The click lands 5 pixels into section 1, the picture column, so the sort key becomes 2.
    QTest::mouseClick(header->viewport(), Qt::LeftButton, {},
                      QPoint(header->sectionViewportPosition(1) + 5, header->height() / 2));
    EXPECT_EQ(grid->SortKey(), 2);
    EXPECT_EQ(grid->SortKeyOrder(), SpreadGrid::SortOrder::Descending);
    EXPECT_EQ(names(), sortedNames);
    // A click on a picture chooses its row.
    QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, grid->visualItemRect(grid->item(3, 1)).center());
    EXPECT_EQ(selectedRow(), 4);
    EXPECT_EQ(dlg->Chosen_Feature(), 3);
    EXPECT_EQ(dlg->txtSearch->text(), ".Box");
    QTest::keyClick(grid, Qt::Key_Down);
    EXPECT_EQ(selectedRow(), 5);
    EXPECT_EQ(dlg->Chosen_Feature(), 5);
    // A double click chooses its row like a click and leaves the window open.
    QTest::mouseDClick(grid->viewport(), Qt::LeftButton, {}, grid->visualItemRect(grid->item(5, 1)).center());
    EXPECT_EQ(dlg->Chosen_Feature(), 6);
    EXPECT_TRUE(dlg->isVisible());
    EXPECT_FALSE(dlg->OK_Pressed());
}

TEST_F(Picker, TypeAheadStepsThroughPointsAndLinesByTheirSecondLetter) {
    dlg->setChosen_Feature(2);  // -DASH, row 1
    std::vector<int> chosen;
    for (int i = 0; i < 3; ++i) {
        // From -DASH in row 1, 'd' goes to the next name whose second letter is d: -dot, then
        // .dart, then it wraps round to -dot.
        QTest::keyClick(grid, 'd');
        chosen.push_back(dlg->Chosen_Feature());
    }
    // -dot below it, then .dart, then round again from row 1.
    EXPECT_EQ(chosen, (std::vector<int>{4, 5, 4}));
    // No name has '#' as its second letter, so the choice stays at 4, while 'T' reaches .tree with
    // case ignored.
    QTest::keyClick(grid, '#');
    EXPECT_EQ(dlg->Chosen_Feature(), 4);
    QTest::keyClick(grid, 'T');
    EXPECT_EQ(dlg->Chosen_Feature(), 6);
    QTest::keyClick(grid, Qt::Key_Home);
    EXPECT_EQ(selectedRow(), 1);
    EXPECT_EQ(dlg->Chosen_Feature(), 2);
    QTest::keyClick(grid, Qt::Key_End);
    EXPECT_EQ(selectedRow(), 6);
    EXPECT_EQ(dlg->txtSearch->text(), ".tree");
    // Keys that reach the window itself act as in the grid.
    QKeyEvent home(QEvent::KeyPress, Qt::Key_Home, Qt::NoModifier);
    // Home and 's' sent to the window itself pick row 1 and -SOLID, as they would in the grid.
    QApplication::sendEvent(dlg.get(), &home);
    EXPECT_EQ(selectedRow(), 1);
    QKeyEvent s(QEvent::KeyPress, Qt::Key_S, Qt::NoModifier, "s");
    QApplication::sendEvent(dlg.get(), &s);
    EXPECT_EQ(dlg->Chosen_Feature(), 1);
}

TEST_F(Picker, OkAndCancelHideTheWindowAndClosingCountsAsCancel) {
    dlg->setChosen_Feature(3);
    // Each onModal callback must be queued before its exec, which blocks until the dialog is
    // hidden.
    onModal<SelectFeatureDlg>([](SelectFeatureDlg* d) { d->OKButton->click(); });
    dlg->exec();
    EXPECT_TRUE(dlg->OK_Pressed());
    EXPECT_EQ(kvr::DialogOK, kvr::vbTrue);
    EXPECT_TRUE(dlg->isHidden());
    EXPECT_EQ(dlg->Chosen_Feature(), 3);

    // The user's request to close is refused and counts as Cancel; the
    // window stays for the caller to read.
    onModal<SelectFeatureDlg>([](SelectFeatureDlg* d) {
        QCloseEvent close;
        // Marked spontaneous so the close looks like the user's request. The dialog refuses it,
        // counts it as Cancel and leaves the chosen feature readable.
        QSpontaneKeyEvent::setSpontaneous(&close);
        static_cast<QObject*>(d)->event(&close);
        EXPECT_FALSE(close.isAccepted());
    });
    dlg->exec();
    EXPECT_FALSE(dlg->OK_Pressed());
    EXPECT_EQ(kvr::DialogOK, kvr::vbFalse);
    EXPECT_EQ(dlg->Chosen_Feature(), 3);

    // Set to true so Cancel's reset to false is visible.
    kvr::DialogOK = kvr::vbTrue;
    onModal<SelectFeatureDlg>([](SelectFeatureDlg* d) { d->CancelButton->click(); });
    dlg->exec();
    EXPECT_FALSE(dlg->OK_Pressed());
    EXPECT_EQ(kvr::DialogOK, kvr::vbFalse);

    // Escape also ends the dialog without OK.
    onModal<SelectFeatureDlg>([](SelectFeatureDlg* d) { QTest::keyClick(d, Qt::Key_Escape); });
    dlg->exec();
    EXPECT_FALSE(dlg->OK_Pressed());
}

TEST(PickerOnTheSampleJob, EverySymbolOfTheSampleSymbolFileShowsItsPicture) {
    FeatFile::FeatureSymbolTables table;
    FeatFile::ReadFeatDataFile(KVR_FIXTURES_DIR "/../../samples/support/FEATDATA.DAT", table);
    // The sample file's 10 definitions plus the two extra points give 12 rows.
    ASSERT_EQ(table.lastfeat, 10);
    SelectFeatureDlg dlg(table);
    dlg.setAddExtraPoints(true);
    SpreadGrid* grid = dlg.fpSpread1;
    ASSERT_EQ(grid->MaxRows(), 12);
    for (int r = 1; r <= grid->MaxRows(); ++r) {
        const QImage picture = grid->Picture(2, r);
        int ink = 0;
        for (int y = 0; y < picture.height(); ++y)
            for (int x = 0; x < picture.width(); ++x) ink += picture.pixelColor(x, y) != QColor(Qt::white);
        // More than 3 non-white pixels per picture shows that each symbol actually drew something.
        EXPECT_GT(ink, 3) << grid->Text(1, r).toStdString();
    }
}
