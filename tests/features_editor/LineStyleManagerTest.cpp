// The Line and Point Styles Manager: the three files under one numbering
// with their kinds, the filters (the used ones over feature items), deleting
// from each kind of file (only the file's own definitions written back,
// descriptions kept, nothing written after a failed removal), and the window
// itself: samples, sorting, type-ahead, Delete, OK and Cancel, and the
// features editor's reload after it.
#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QMenuBar>
#include <QPushButton>
#include <QTableWidget>
#include <QTest>
#include <algorithm>
#include <filesystem>

#include "FeatureDefs.h"
#include "FeaturesEditor.h"
#include "Lib_CADLayers.h"
#include "PresentCadFiles.h"
#include "LineCadFiles.h"
#include "ModalDriver.h"
#include "ProgramSettings.h"
#include "SpreadGrid.h"
#include "StyleManagerRows.h"
#include "SymbolEditorOpener.h"
#include "TestSupport.h"
#include "frmLineStyle_Manager.h"
#include "frmAutocad_Linestyles.h"
#include "WindowWaits.h"
#include <QTreeWidget>

using namespace features_editor;
using namespace kvr::test;
namespace fs = std::filesystem;

namespace {

// The symbol file's own definitions: a dashed line named like a built-in, a
// point symbol and a line style; the CAD point file two blocks, the CAD line
// file two styles with descriptions.
const std::string SymbolFile =
    "\"-DASH\"\r\n2\r\n0,0,0.3,0\r\n0.6,0,0.9,0\r\n\".TREE\"\r\n2\r\n-0.5,0,0.5,0\r\n0,-0.5,0,0.5\r\n"
    "\"-FENCE\"\r\n1\r\n0,0,1,0\r\n";
const std::string PointFile =
    "\".MANHOLE,round cover\"\r\n1\r\n-1,-1,1,1\r\n\".BIN,litter bin\"\r\n1\r\n0,0,0,1\r\n";
const std::string LineFile =
    "\"-KERB,kerb line\"\r\n1\r\n0,0,0.5,0\r\n\"-HEDGE,hedge row\"\r\n2\r\n0,0,0.2,0\r\n0.4,0,0.6,0\r\n";

class StyleFiles : public ::testing::Test {
protected:
    void SetUp() override {
        kvr::ProgramFolder = dir.str() + "/";
        featFile = (dir / "sym.dat").string();
        writeBytes(featFile, SymbolFile);
        PRESENT::CadPointFile = (dir / "points.dat").string();
        writeBytes(PRESENT::CadPointFile, PointFile);
        PRESENT::CadLineFile = (dir / "lines.dat").string();
        writeBytes(PRESENT::CadLineFile, LineFile);
    }
    StyleListing list() const { return listStyles(featFile, PRESENT::CadPointFile, PRESENT::CadLineFile); }
    TempDir dir;
    std::string featFile;
};

}  // namespace

TEST_F(StyleFiles, ListingNumbersTheThreeFilesInTurnAndKindsFollowTheNumber) {
    const StyleListing l = list();
    struct Row {
        int table, source;
        std::string name, kindText;
    };
    const std::vector<Row> want{
        {1, 1, "-SOLID", "Windows Line Style"}, {2, 2, "-THIN", "Windows Line Style"},
        {3, 3, "-DOT", "Windows Line Style"},   {4, 4, "-DASH", "Windows Line Style"},
        {5, 5, "-DOTDASH", "Windows Line Style"},
        // A definition of the file's own named like a built-in is complex: the number decides.
        {6, 6, "-DASH", "Complex Line Style"},  {7, 7, ".TREE", "KVR Point Style"},
        {8, 8, "-FENCE", "Complex Line Style"}, {9, 0, ".MANHOLE", "CAD Block"},
        {10, 1, ".BIN", "CAD Block"},           {11, 0, "-KERB", "CAD Line Style"},
        {12, 1, "-HEDGE", "CAD Line Style"}};
    ASSERT_EQ(l.entries.size(), want.size());
    for (size_t i = 0; i < want.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(l.entries[i].tableNumber, want[i].table);
        EXPECT_EQ(l.entries[i].sourceIndex, want[i].source);
        EXPECT_EQ(l.entries[i].name, want[i].name);
        EXPECT_EQ(kindText(l.entries[i].kind), want[i].kindText);
    }
    EXPECT_EQ(l.symbolCount, 8);
    EXPECT_EQ(l.cadBlockLast, 1);
    EXPECT_EQ(l.cadLineStyleLast, 1);
    // The CAD entries' strokes are in the table the samples are drawn from.
    ASSERT_EQ(l.combined.lastfeat, 12);
    EXPECT_EQ(l.combined.LinesPerFeatureDef[12], 2);
    EXPECT_EQ(l.combined.FeatureDefLines[size_t(l.combined.firstRow(12) + 1)], (FeatFile::SymbolStroke{0.4f, 0, 0.6f, 0}));
    const std::vector<std::pair<int, StyleSource>> sources{{0, StyleSource::None},         {8, StyleSource::SymbolFile},
                                                           {9, StyleSource::CadPointFile}, {10, StyleSource::CadPointFile},
                                                           {11, StyleSource::CadLineFile}, {13, StyleSource::None}};
    for (const auto& [t, s] : sources) EXPECT_EQ(sourceOf(l, t), s) << t;
}

TEST(StyleManagerFilters, EachFilterShowsItsKindsAndUsedNames) {
    const std::vector<std::string> usedLines{"-Fence"}, usedPoints{".tree"};
    struct Row {
        int32_t kind;
        std::string name;
    };
    const std::vector<Row> rows{{1, "-dash"}, {2, ".tree"}, {3, "-fence"}, {4, "-kerb"}, {5, ".tree"}, {2, ".bin"}};
    // One string per filter: which rows show.
    const std::vector<std::string> want{"111111", "101100", "010011", "001000", "010000", "100000", "001000", "000100"};
    for (int f = 0; f < int(FilterTexts.size()); ++f) {
        std::string shown;
        for (const Row& r : rows) shown += rowShown(f, r.kind, r.name, usedLines, usedPoints) ? '1' : '0';
        EXPECT_EQ(shown, want[size_t(f)]) << FilterTexts[size_t(f)];
    }
}

TEST(StyleManagerFilters, UsedStylesComeFromTheItemsDefinitions) {
    FeatFile::PointFeatureDefTable points(4);
    points[1].CodeReference = ".TREE ";
    points[2].CodeReference = ".BIN";
    points[3].CodeReference = ".TREE";
    FeatFile::LineFeatureDefTable lines(3);
    lines[1].LineStyle = "-FENCE";
    lines[2].LineStyle = "-KERB";
    feature_Render::FeatureItemTables items;
    // Items over more than one page of the paged tables.
    for (int i = 0; i < 150; ++i) items.appendPoint().DefIndex = i == 120 ? 2 : (i % 2 ? 3 : -3);
    items.appendPoint().DefIndex = 9;  // past the definitions
    for (int i = 0; i < 130; ++i) items.appendLine().DefIndex = i < 125 ? 0 : 2;
    EXPECT_EQ(collectUsedPointStyles(items, points, 3), (std::vector<std::string>{".TREE", ".BIN"}));
    EXPECT_EQ(collectUsedLineStyles(items, lines, 2), (std::vector<std::string>{"-KERB"}));
}

TEST_F(StyleFiles, DeletingWritesOnlyTheFilesOwnDefinitionsAndKeepsDescriptions) {
    struct Case {
        int table;
        fs::path file;
        std::string bytes;
    };
    const std::vector<Case> cases{
        {7, "sym.dat", "\"-DASH\"\r\n2\r\n0,0,0.3,0\r\n0.6,0,0.9,0\r\n\"-FENCE\"\r\n1\r\n0,0,1,0\r\n"},
        // A built-in is no definition of the file: the file stays as it was.
        {2, "sym.dat", SymbolFile},
        {9, "points.dat", "\".BIN,litter bin\"\r\n1\r\n0,0,0,1\r\n"},
        {11, "lines.dat", "\"-HEDGE,hedge row\"\r\n2\r\n0,0,0.2,0\r\n0.4,0,0.6,0\r\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.table);
        SetUp();
        const StyleListing l = list();
        EXPECT_TRUE(deleteStyle(l, l.entries[size_t(c.table - 1)], featFile, PRESENT::CadPointFile, PRESENT::CadLineFile));
        EXPECT_EQ(readBytes(dir / c.file), c.bytes);
        EXPECT_TRUE(ui().shown().empty());
    }
}

// The delete reads the file with the reader that listed it, so it removes
// exactly the chosen entry's bytes: with a lone CR inside a stroke line, with
// two entries of one name, with entries the listing passes over.
TEST_F(StyleFiles, DeletingRemovesExactlyTheChosenEntry) {
    struct Case {
        const char* name;
        std::string file;
        int listed;  // the CAD line entry chosen, from 0
        std::vector<std::string> left;
        std::string bytes;  // the file afterwards
    };
    const std::string a = "\"-A,a\"\r\n1\r\n0,0\r\"-Z\",1\r\n0,0,3,0\r\n";
    const std::string b = "\"-B,b\"\r\n1\r\n0,0,2,0\r\n";
    const std::string twin1 = "\"-T,first\"\r\n1\r\n0,0,1,0\r\n", twin2 = "\"-T,second\"\r\n2\r\n0,0,4,0\r\n5,0,6,0\r\n";
    const std::string skipped = "\"-GONE,no strokes\"\r\n0\r\n\"- ,blank\"\r\n1\r\n0,0,1,0\r\n";
    const std::vector<Case> cases{
        {"lone CR", a + b, 1, {"-A"}, a},
        {"second of two names", twin1 + twin2 + b, 1, {"-T", "-B"}, twin1 + b},
        {"first of two names", twin1 + twin2, 0, {"-T"}, twin2},
        {"past entries not listed", skipped + twin1 + skipped + b, 1, {"-T"}, skipped + twin1 + skipped},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        writeBytes(PRESENT::CadLineFile, c.file);
        const StyleListing l = list();
        const auto chosen = std::find_if(l.entries.begin(), l.entries.end(), [&](const StyleListEntry& e) {
            return e.kind == CadLineStyle && e.sourceIndex == c.listed;
        });
        ASSERT_NE(chosen, l.entries.end());
        const std::vector<Lib_Autocad::LineCadEntry> before = [&] {
            std::vector<Lib_Autocad::LineCadEntry> e;
            std::string bytes;
            Lib_Autocad::ReadLineCadEntries(PRESENT::CadLineFile, e, bytes);
            std::erase_if(e, [](const auto& x) { return !x.kept; });
            return e;
        }();
        EXPECT_TRUE(deleteStyle(l, *chosen, featFile, PRESENT::CadPointFile, PRESENT::CadLineFile));
        EXPECT_EQ(readBytes(PRESENT::CadLineFile), c.bytes);
        EXPECT_EQ(list().cadLineStyleNames, c.left);
        // Every entry left keeps its own strokes.
        std::vector<Lib_Autocad::LineCadEntry> after;
        std::string bytes;
        ASSERT_TRUE(Lib_Autocad::ReadLineCadEntries(PRESENT::CadLineFile, after, bytes));
        std::erase_if(after, [](const auto& x) { return !x.kept; });
        ASSERT_EQ(after.size() + 1, before.size());
        for (size_t i = 0, j = 0; i < before.size(); ++i)
            if (int(i) != c.listed) EXPECT_EQ(after[j++].strokes, before[i].strokes) << i;
        EXPECT_TRUE(ui().shown().empty());
    }
}

// A damaged file whose chosen entry starts part way along a line: taking its
// bytes out leaves a file that no longer reads whole. The delete is refused
// and the file stays as it was.
TEST_F(StyleFiles, ADeleteThatLeavesAFileThatCannotBeReadIsRefused) {
    const std::string damaged = readBytes(fixture("style_manager/entry-begins-mid-line.dat"));
    writeBytes(PRESENT::CadLineFile, damaged);
    const StyleListing l = list();
    ASSERT_EQ(l.cadLineStyleNames.size(), 1u);
    const auto chosen = std::find_if(l.entries.begin(), l.entries.end(),
                                     [](const StyleListEntry& e) { return e.kind == CadLineStyle; });
    ASSERT_NE(chosen, l.entries.end());
    ui().reset();
    // The read-back's own error, then the refused save: each box cancelled.
    ui().queueAnswer(kvr::ui::vbCancel);
    ui().queueAnswer(kvr::ui::vbCancel);
    EXPECT_FALSE(deleteStyle(l, *chosen, featFile, PRESENT::CadPointFile, PRESENT::CadLineFile));
    EXPECT_EQ(readBytes(PRESENT::CadLineFile), damaged);
    EXPECT_EQ(ui().shown().size(), 2u);
    EXPECT_EQ(ui().pendingAnswers(), 0u);
}

// The same damaged file with Retry answered: the read-back fails alike
// again, a failure of the data that no retry cures, so the save ends without
// asking a second time. Boxes: the read-back's own error, the refused save
// (Retry), the read-back's own error once more; nothing after.
TEST_F(StyleFiles, ARetriedDeleteThatCannotReadBackEndsAfterOneRetry) {
    const std::string damaged = readBytes(fixture("style_manager/entry-begins-mid-line.dat"));
    writeBytes(PRESENT::CadLineFile, damaged);
    const StyleListing l = list();
    const auto chosen = std::find_if(l.entries.begin(), l.entries.end(),
                                     [](const StyleListEntry& e) { return e.kind == CadLineStyle; });
    ASSERT_NE(chosen, l.entries.end());
    ui().reset();
    ui().queueAnswer(kvr::ui::vbOK);
    ui().queueAnswer(kvr::ui::vbRetry);
    ui().queueAnswer(kvr::ui::vbOK);
    EXPECT_FALSE(deleteStyle(l, *chosen, featFile, PRESENT::CadPointFile, PRESENT::CadLineFile));
    EXPECT_EQ(readBytes(PRESENT::CadLineFile), damaged);
    ASSERT_EQ(ui().shown().size(), 3u);
    EXPECT_NE(ui().shown()[1].text.find("did not read back as they were"), std::string::npos) << ui().shown()[1].text;
    EXPECT_EQ(ui().pendingAnswers(), 0u);
}

TEST_F(StyleFiles, NothingIsWrittenWhenTheRemovalOrTheWriteFails) {
    // The file lost definitions since it was listed: the entry's number is past its end.
    const StyleListing l = list();
    const std::string shorter = "\".TREE\"\r\n1\r\n0,0,1,1\r\n";
    writeBytes(featFile, shorter);
    EXPECT_FALSE(deleteStyle(l, l.entries[7], featFile, PRESENT::CadPointFile, PRESENT::CadLineFile));
    EXPECT_EQ(readBytes(featFile), shorter);
    // A style gone from the CAD file is not looked for elsewhere.
    writeBytes(PRESENT::CadLineFile, "\"-OTHER,x\"\r\n1\r\n0,0,1,0\r\n");
    EXPECT_FALSE(deleteStyle(l, l.entries[10], featFile, PRESENT::CadPointFile, PRESENT::CadLineFile));
    EXPECT_EQ(readBytes(PRESENT::CadLineFile), "\"-OTHER,x\"\r\n1\r\n0,0,1,0\r\n");
    // A write-protected symbol file: the message names it and the file stays.
    writeBytes(featFile, SymbolFile);
    fs::permissions(featFile, fs::perms::owner_read, fs::perm_options::replace);
    ui().queueAnswer(kvr::ui::vbCancel);
    EXPECT_FALSE(deleteStyle(l, l.entries[6], featFile, PRESENT::CadPointFile, PRESENT::CadLineFile));
    fs::permissions(featFile, fs::perms::owner_all, fs::perm_options::replace);
    ASSERT_EQ(ui().shown().size(), 1u);
    EXPECT_NE(ui().shown()[0].title.find("Save Featdata File"), std::string::npos);
    EXPECT_NE(ui().shown()[0].title.find("sym.dat"), std::string::npos);
    EXPECT_EQ(readBytes(featFile), SymbolFile);
}

namespace {

class ManagerWindow : public StyleFiles {
protected:
    void SetUp() override {
        StyleFiles::SetUp();
        m = std::make_unique<frmLineStyle_Manager>();
        m->setFeatFile(featFile);
        m->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(m.get(), kvr::test::WindowSafetyNetMs));
    }
    kvr::ui::SpreadGrid& grid() { return *m->fpSpread1; }
    std::vector<std::string> shownNames() {
        std::vector<std::string> out;
        for (int r = 1; r <= grid().MaxRows(); ++r)
            if (!grid().RowHiddenAt(r)) out.push_back(grid().Text(1, r).toStdString());
        return out;
    }
    // Pixels of a sample that are neither white nor grey, and of the colour given.
    static int pixelsOf(const QImage& image, QRgb colour) {
        int n = 0;
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x)
                if ((image.pixel(x, y) & 0xFFFFFF) == (colour & 0xFFFFFF)) ++n;
        return n;
    }
    std::unique_ptr<frmLineStyle_Manager> m;
};

}  // namespace

TEST_F(ManagerWindow, ListsEveryStyleWithItsSampleAndKind) {
    EXPECT_EQ(m->windowTitle(), "Line and Point Styles Manager");
    ASSERT_EQ(grid().MaxRows(), 12);
    EXPECT_EQ(grid().Text(1, 6).toStdString(), "-dash");
    EXPECT_EQ(grid().Text(3, 6).toStdString(), "Complex Line Style");
    EXPECT_EQ(grid().Text(3, 9).toStdString(), "CAD Block");
    for (int c = 4; c <= 7; ++c) EXPECT_TRUE(grid().ColHidden(c));
    EXPECT_FALSE(m->mnuNew->isEnabled());
    EXPECT_FALSE(m->mnuEdit->isEnabled());
    EXPECT_FALSE(m->mnuNew->statusTip().isEmpty());
    // Line samples in blue, point samples in red, CAD entries from their own strokes.
    for (int row : {6, 8, 11, 12}) EXPECT_GT(pixelsOf(grid().Picture(2, row), qRgb(0, 0, 255)), 10) << row;
    for (int row : {7, 9, 10}) EXPECT_GT(pixelsOf(grid().Picture(2, row), qRgb(255, 0, 0)), 5) << row;
    EXPECT_EQ(pixelsOf(grid().Picture(2, 9), qRgb(0, 0, 255)), 0);
}

TEST_F(ManagerWindow, FiltersSortsAndTypeAhead) {
    m->cboShow->setCurrentIndex(PointStyles);
    EXPECT_EQ(shownNames(), (std::vector<std::string>{".tree", ".manhole", ".bin"}));
    m->cboShow->setCurrentIndex(CadLines);
    EXPECT_EQ(shownNames(), (std::vector<std::string>{"-kerb", "-hedge"}));
    feature_Render::FeatureItemTables items;
    items.appendPoint().DefIndex = 1;
    FeatFile::PointFeatureDefs.resize(2);
    FeatFile::PointFeatureDefs[1].CodeReference = ".MANHOLE";
    FeatFile::PointFeatureDefCount = 1;
    setLoadedItemsSource([&items] { return &items; });
    m->cboShow->setCurrentIndex(UsedPointStyles);
    EXPECT_TRUE(shownNames().empty());  // a CAD block is never a used point style
    FeatFile::PointFeatureDefs[1].CodeReference = ".TREE";
    m->cboShow->setCurrentIndex(AllStyles);
    m->cboShow->setCurrentIndex(UsedPointStyles);
    EXPECT_EQ(shownNames(), (std::vector<std::string>{".tree"}));
    m->cboShow->setCurrentIndex(AllStyles);

    // The same header three times: ascending, descending, ascending.
    for (const char* first : {"-dash", ".tree", "-dash"}) {
        emit grid().Click(1, 0);
        EXPECT_EQ(grid().Text(1, 1).toStdString().substr(0, 5), std::string(first).substr(0, 5));
    }
    // Sorted by name: -dash -dash -dot -dotdash -fence -hedge -kerb -solid -thin .bin .manhole .tree
    struct Key {
        int active;
        int key;
        int row;
    };
    const std::vector<Key> keys{{1, 'd', 2}, {2, 'd', 3}, {1, 'b', 10}, {11, 'b', 10}, {12, 'h', 6},
                                {5, 'T', 9}, {1, '#', 1}, {4, ' ', 4}};
    for (const Key& k : keys) {
        m->SelectRow(k.active);
        int key = k.key;
        emit grid().KeyPress(key);
        EXPECT_EQ(grid().ActiveRow(), k.row) << char(k.key) << " from " << k.active;
    }
    int home = 36, end = 35;
    emit grid().KeyDown(end, 0);
    EXPECT_EQ(grid().ActiveRow(), 12);
    emit grid().KeyDown(home, 0);
    EXPECT_EQ(grid().ActiveRow(), 1);
}

TEST_F(ManagerWindow, DeleteAsksThenRewritesTheFileAndRefreshes) {
    ASSERT_GT(m->search(".tree", kvr::ui::SpreadGrid::SearchPrefixIgnoreCase), 0);
    ui().queueAnswer(kvr::ui::vbNo);
    m->mnuDelete->trigger();
    EXPECT_EQ(readBytes(featFile), SymbolFile);
    ASSERT_EQ(ui().shown().size(), 1u);
    EXPECT_EQ(ui().shown()[0].text, "Delete  .TREE  definition ?");
    EXPECT_EQ(ui().shown()[0].title, "Delete Definition");
    ui().queueAnswer(kvr::ui::vbYes);
    m->mnuDelete->trigger();
    EXPECT_EQ(readBytes(featFile), "\"-DASH\"\r\n2\r\n0,0,0.3,0\r\n0.6,0,0.9,0\r\n\"-FENCE\"\r\n1\r\n0,0,1,0\r\n");
    EXPECT_EQ(grid().MaxRows(), 11);
    EXPECT_TRUE(grid().selectedRowNumbers().empty());
    EXPECT_TRUE(m->reselectName.empty());

    m->search("-kerb", kvr::ui::SpreadGrid::SearchPrefixIgnoreCase);
    ui().queueAnswer(kvr::ui::vbYes);
    m->Command1[1]->click();
    EXPECT_EQ(readBytes(PRESENT::CadLineFile), "\"-HEDGE,hedge row\"\r\n2\r\n0,0,0.2,0\r\n0.4,0,0.6,0\r\n");
    EXPECT_EQ(grid().MaxRows(), 10);
}

TEST_F(ManagerWindow, OkAndCancelOnlyTellTheCaller) {
    m->hide();
    onModal<frmLineStyle_Manager>([](frmLineStyle_Manager* d) { d->btnOK->click(); });
    m->exec();
    EXPECT_TRUE(m->OK_Pressed());
    onModal<frmLineStyle_Manager>([](frmLineStyle_Manager* d) { d->close(); });
    m->exec();
    EXPECT_FALSE(m->OK_Pressed());
    EXPECT_EQ(readBytes(featFile), SymbolFile);
}

TEST(StyleManagerMissingFiles, NoSymbolFileAndNoCadFilesLeaveTheListEmpty) {
    TempDir dir;
    kvr::ProgramFolder = dir.str() + "/";
    frmLineStyle_Manager m;
    m.setFeatFile((dir / "none.dat").string());
    EXPECT_EQ(m.fpSpread1->MaxRows(), 0);
    ASSERT_EQ(ui().shown().size(), 1u);
    EXPECT_EQ(ui().shown()[0].text.rfind("Cannot find file ", 0), 0u);
    EXPECT_TRUE(m.fpSpread1->ReDraw());
    // An empty symbol file still lists the five built-ins.
    writeBytes(dir / "empty.dat", "");
    m.setFeatFile((dir / "empty.dat").string());
    ASSERT_EQ(m.fpSpread1->MaxRows(), 5);
    EXPECT_EQ(m.fpSpread1->Text(3, 5).toStdString(), "Windows Line Style");
}

TEST_F(StyleFiles, EditorReloadsItsStyleListsAfterTheManagerAndKeepsItsCodes) {
    const std::string features = (dir / "features.ini").string();
    writeBytes(features, "[Points]\r\nMH=.TREE,255,1,-1,0,0,0.5,0,0,0.6,0.6,0.2,0,\"\",Drainage,3,Arial,,0,0,,0,1,,0,\r\n"
                         "[Lines]\r\nFE=-FENCE,255,1,-1,0,0,0.5,0,0,0,0,0,0,0.2,0,\"\",Fences,3,Arial,0,0,0,,1.2,,,0,,,0,0\r\n");
    FeaturesEditor e;
    e.setLoadRequest(LoadRequest::parse(features));
    e.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&e, kvr::test::WindowSafetyNetMs));
    e.Form_Activate();
    e.doc().featDataFileName = featFile;
    e.reloadStyleLists();
    auto listsTree = [&e] {
        for (int i = 0; i < e.codeList[1]->count(); ++i)
            if (e.codeList[1]->itemText(i) == ".TREE") return true;
        return false;
    };
    ASSERT_TRUE(listsTree());
    e.grids[1]->item(0, 0)->setText("EDITED");
    e.doc().dataChanged = true;
    ASSERT_TRUE(e.MNU_LineStylesManager->isEnabled());

    // Cancel: nothing read again even though the file changed.
    onModal<frmLineStyle_Manager>([](frmLineStyle_Manager* d) {
        d->search(".tree", 2);
        kvr::test::ui().queueAnswer(kvr::ui::vbYes);
        d->DeleteSelectedStyle();
        d->btnCancel->click();
    });
    e.MNU_LineStylesManager->trigger();
    EXPECT_TRUE(listsTree());
    onModal<frmLineStyle_Manager>([](frmLineStyle_Manager* d) { d->btnOK->click(); });
    e.MNU_LineStylesManager->trigger();
    EXPECT_FALSE(listsTree());
    EXPECT_EQ(e.grids[1]->item(0, 0)->text().toStdString(), "EDITED");
    EXPECT_TRUE(e.doc().dataChanged);
}

TEST_F(ManagerWindow, ImportOpensTheLinetypeImportOnTheCadLineFile) {
    std::string importedInto;
    onModal<frmAutocad_Linestyles>([&](frmAutocad_Linestyles* d) {
        importedInto = d->doc.cadFileName();
        EXPECT_EQ(d->Existing_List->topLevelItemCount(), 2);  // the CAD line file's styles
        d->CancelButton->click();
    });
    m->mnuImport->trigger();
    EXPECT_EQ(importedInto, PRESENT::CadLineFile);
    EXPECT_EQ(grid().MaxRows(), 12);
    EXPECT_EQ(readBytes(PRESENT::CadLineFile), LineFile);
}

// With the symbol editor registered, New and Edit open it: New on the
// symbol file for a new definition, Edit on the selected definition's own
// file (a CAD entry with its caption), its name without the kind prefix;
// a double click on a built-in style opens nothing.
TEST_F(StyleFiles, NewAndEditOpenTheRegisteredSymbolEditor) {
    std::vector<features_editor::SymbolEditorRequest> requests;
    features_editor::setSymbolEditorOpener(
        [&](QWidget*, const features_editor::SymbolEditorRequest& r) { requests.push_back(r); });
    auto m = std::make_unique<frmLineStyle_Manager>();
    m->setFeatFile(featFile);
    m->show();
    EXPECT_TRUE(m->mnuNew->isEnabled());
    EXPECT_TRUE(m->mnuEdit->isEnabled());
    m->mnuNew->trigger();
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(requests[0].symbolFile, featFile);
    EXPECT_EQ(requests[0].initialValue, "Init with New Feature");
    EXPECT_TRUE(requests[0].caption.empty());
    ASSERT_GT(m->search(".tree", kvr::ui::SpreadGrid::SearchPrefixIgnoreCase), 0);
    m->mnuEdit->trigger();
    ASSERT_EQ(requests.size(), 2u);
    EXPECT_EQ(requests[1].symbolFile, featFile);
    EXPECT_EQ(requests[1].initialValue, "tree");
    int cadBlock = 0;
    for (int r = 1; r <= m->fpSpread1->MaxRows(); ++r)
        if (m->fpSpread1->Text(3, r) == "CAD Block") cadBlock = r;
    ASSERT_GT(cadBlock, 0);
    m->SelectRow(cadBlock);
    m->mnuEdit->trigger();
    ASSERT_EQ(requests.size(), 3u);
    EXPECT_EQ(requests[2].symbolFile, PRESENT::CadPointFile);
    EXPECT_EQ(requests[2].caption, "Edit CAD Point Features");
    ASSERT_GT(m->search("-dash", kvr::ui::SpreadGrid::SearchPrefixIgnoreCase), 0);
    emit m->fpSpread1->DblClick(1, m->fpSpread1->ActiveRow());
    EXPECT_EQ(requests.size(), 3u);
    features_editor::setSymbolEditorOpener({});
}

// A boxed point style in a selected row: the same picture as unselected (all
// four edges of the box), only its background turned to the selection
// colour.
TEST_F(StyleFiles, ASelectedRowShowsTheSamePictureOnTheSelectionColour) {
    writeBytes(featFile, "\".BOX\"\r\n4\r\n-1,-1,1,-1\r\n1,-1,1,1\r\n1,1,-1,1\r\n-1,1,-1,-1\r\n");
    frmLineStyle_Manager m;
    m.setFeatFile(featFile);
    m.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&m, kvr::test::WindowSafetyNetMs));
    kvr::ui::SpreadGrid& g = *m.fpSpread1;
    int row = 0;
    for (int r = 1; r <= g.MaxRows(); ++r)
        if (g.Text(1, r) == ".box") row = r;
    ASSERT_GT(row, 0);
    g.clearRowSelection();
    const auto cell = [&] {
        QApplication::processEvents();
        const QRect rect = g.visualRect(g.model()->index(row - 1, 1)).adjusted(0, 0, -1, -1);
        return g.viewport()->grab(rect).toImage().convertToFormat(QImage::Format_RGB32);
    };
    const QImage plain = cell();
    m.SelectRow(row);
    ASSERT_EQ(g.selectedRowNumbers(), std::vector<int>{row});
    const QImage selected = cell();
    ASSERT_EQ(plain.size(), selected.size());
    ASSERT_FALSE(plain.isNull());

    const QRgb red = qRgb(255, 0, 0);
    const auto inkRows = [&](const QImage& image) {
        std::vector<int> counts(size_t(image.height()), 0);
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x) counts[size_t(y)] += image.pixel(x, y) == red;
        return counts;
    };
    // The box's top and bottom edges: rows of the picture that are mostly ink.
    const std::vector<int> rows = inkRows(plain);
    const int longest = *std::max_element(rows.begin(), rows.end());
    EXPECT_GE(std::count(rows.begin(), rows.end(), longest), 2);
    EXPECT_GE(longest, 8);
    EXPECT_EQ(inkRows(selected), rows);

    const QRgb selection = selected.pixel(0, 0);
    EXPECT_NE(selection, plain.pixel(0, 0));
    EXPECT_TRUE(selection == g.palette().color(QPalette::Active, QPalette::Highlight).rgb() ||
                selection == g.palette().color(QPalette::Inactive, QPalette::Highlight).rgb());
    int mismatches = 0;
    for (int y = 0; y < plain.height(); ++y)
        for (int x = 0; x < plain.width(); ++x) {
            const QRgb want = plain.pixel(x, y) == red ? red : selection;
            mismatches += selected.pixel(x, y) != want;
        }
    EXPECT_EQ(mismatches, 0);
}
