/*
 * Drives a real FeaturesEditor window over a features file written to a temporary program folder.
 * Codes are added and deleted through the menu, the buttons and the navigator, then saved and read
 * back as a model reads them. The fixture writes FEATDATA.DAT and features.ini, loads the file,
 * shows the window and activates the form; helpers read grid cells and navigator entries. Tab 0
 * holds lines and break lines, and tab 1 holds points. Questions are answered from ui() queues
 * filled before each action.
 */
#include <gtest/gtest.h>

#include <QAction>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTableWidget>
#include <QTest>
#include <QToolButton>

#include "DefaultFeatureAttributes.h"
#include "FeatureDialogTexts.h"
#include "FeaturesEditor.h"
#include "ModalDriver.h"
#include "FeaturesFileReader.h"
#include "LIB_API.h"
#include "LIB_STRG.h"
#include "ProgramSettings.h"
#include "TestSupport.h"
#include "WindowWaits.h"

using namespace features_editor;
using kvr::test::ui;
using kvr::test::writeBytes;

namespace {

// Three points, two plain lines and one break line. WALL appears in both line sections, so the
// line tab starts with three rows.
const char* const Codes =
    "[Points]\r\n"
    "A1=SQR,255,1,-1,0,0,0.5,0,0,0.6,0.6,0.2,0,\"\",Drainage,3,Arial,,0,0,,0,1,,0,\r\n"
    "B2=.CIRCLE,0,1,-1,0,0,0.5,0,0,0.45,0.3,0.25,0,\"\",Walls,3,Arial,,0,0,,0,0,,0,\r\n"
    "C3=-DASH,65535,1,0,0,0,0.5,0,0,0.3,0.3,2,0,\"\",Trees,3,Arial,,0,0,,0,0,,0,\r\n"
    "[Lines]\r\n"
    "FE#=-DASH,8421504,1,-1,0,0,0.5,0,0,0,0,0,0,0.2,0,\"\",Fences,3,Arial,0,0,0,,1.2,,,0,,,0,0\r\n"
    "WALL=-SOLID,255,1,-1,0,0,0.5,0,0,0,0,0,0,0.2,0,\"\",Walls,3,Arial,0,0,0,,0,,,0,,,0,0\r\n"
    "[Break Lines]\r\n"
    "WALL=-SOLID,255,1,-1,0,0,0.5,0,0,0,0,0,1,0,0.2,0,\"\",Walls,3,Arial,0,0,0,,0,,,0,,,0,0\r\n";

class CodeListWindow : public ::testing::Test {
protected:
    // ProgramFolder points at the temporary folder holding FEATDATA.DAT before the editor is
    // built. Form_Activate runs only after the window is exposed, and the test fails if exposure
    // does not happen within WindowSafetyNetMs.
    void open(const char* content = Codes) {
        kvr::ProgramFolder = dir.str() + "/";
        writeBytes(dir / "FEATDATA.DAT", "\"-FENCE\"\r\n1\r\n0,0,1,0\r\n");
        features = (dir / "features.ini").string();
        writeBytes(features, content);
        e = std::make_unique<FeaturesEditor>();
        e->setLoadRequest(LoadRequest::parse(features));
        e->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(e.get(), kvr::test::WindowSafetyNetMs));
        e->Form_Activate();
    }
    // Returns an empty string for a cell with no item, so blank and absent cells compare alike.
    std::string cellAt(int tab, int row, int col) const {
        auto* it = e->grids[size_t(tab)]->item(row, col);
        return it ? it->text().toStdString() : std::string();
    }
    std::vector<std::string> column0(int tab) const {
        std::vector<std::string> c;
        for (int r = 0; r < e->grids[size_t(tab)]->rowCount(); ++r) c.push_back(cellAt(tab, r, 0));
        return c;
    }
    // The entries of the tab's code combo, in order.
    std::vector<std::string> navigator(int tab) const {
        std::vector<std::string> c;
        for (int i = 0; i < e->FieldCodeCombo[size_t(tab)]->count(); ++i)
            c.push_back(e->FieldCodeCombo[size_t(tab)]->itemText(i).toStdString());
        return c;
    }
    // Deleting acts on the current tab and row, so the tests pick both here first.
    void showRow(int tab, int row) {
        e->gridsTab->setCurrentIndex(tab);
        e->grids[size_t(tab)]->setCurrentCell(row, 1);
    }
    kvr::test::TempDir dir;
    std::string features;
    std::unique_ptr<FeaturesEditor> e;
};

}  // namespace

TEST_F(CodeListWindow, NewRefAppendsARowOnEitherTabAndSaveWritesIt) {
    open();
    // Both menu items and both buttons are enabled once a file is loaded.
    for (QAction* a : e->MNU_Edit_InsertDelete) EXPECT_TRUE(a->isEnabled());
    EXPECT_EQ(e->MNU_Edit_InsertDelete[0]->shortcut(), QKeySequence("Ctrl+I"));
    EXPECT_EQ(e->MNU_Edit_InsertDelete[1]->shortcut(), QKeySequence("Ctrl+D"));
    EXPECT_TRUE(e->AddReference->isEnabled());
    EXPECT_TRUE(e->DeleteReference->isEnabled());

    // On the points tab, NEW becomes a fourth row with the new-code cells. It is selected at the
    // colour column and is the last navigator entry.
    e->gridsTab->setCurrentIndex(1);
    ui().queueInput("NEW");
    e->AddReference->click();
    QTableWidget* p = e->grids[1];
    ASSERT_EQ(p->rowCount(), 4);
    std::vector<std::string> cells;
    for (int c = 0; c < p->columnCount(); ++c) cells.push_back(cellAt(1, 3, c));
    EXPECT_EQ(cells, (std::vector<std::string>{"NEW", "", "", "Miscellaneous", ".2", "Yes"}));
    EXPECT_EQ(e->gridRows(1)[3].colour, 1);
    EXPECT_EQ(p->currentRow(), 3);
    EXPECT_EQ(p->currentColumn(), ColourCol);
    EXPECT_EQ(navigator(1).back(), "NEW");
    EXPECT_EQ(e->FieldCodeCombo[1]->currentIndex(), 3);
    // pointDefCount rises from 3 to 4 and the document is marked as changed.
    EXPECT_EQ(e->doc().pointDefCount, 4);
    EXPECT_TRUE(e->doc().dataChanged);

    // Lines: a code standing once as a plain line comes again as a break line.
    e->gridsTab->setCurrentIndex(0);
    // fe# differs from FE# only in case, and FE# exists only as a plain line. The Yes answer adds
    // fe# as a break line and checks the break-line kind button.
    ui().queueInput("fe#");
    ui().queueAnswer(kvr::ui::vbYes);
    e->MNU_Edit_InsertDelete[0]->trigger();
    EXPECT_EQ(ui().shown().back().text,
              "This Line style already exists." + LIB_STRG::LineBreak + "Create it as a Break line");
    ASSERT_EQ(e->grids[0]->rowCount(), 4);
    EXPECT_EQ(cellAt(0, 3, 0), "fe#");
    EXPECT_EQ(cellAt(0, 3, KindCol), "Break Line");
    EXPECT_TRUE(e->kindButtons[1]->isChecked());
    // A code standing twice, and one the file could not hold, add nothing.
    ui().queueInput("Wall");
    e->MNU_Edit_InsertDelete[0]->trigger();
    EXPECT_EQ(ui().shown().back().text, "This Line style already exists.");
    // A;B holds a ; and is refused; the last thing shown still has the New Reference title. The
    // grid keeps four rows and four line definitions.
    ui().queueInput("A;B");
    e->AddReference->click();
    EXPECT_EQ(ui().shown().back().title, "New Reference");
    EXPECT_EQ(e->grids[0]->rowCount(), 4);
    EXPECT_EQ(e->doc().lineDefCount, 4);

    // Saving clears dataChanged. The file must then hold NEW under Points with its Miscellaneous
    // layer, and an FE# key under both Lines and Break Lines.
    e->MNU_File_Save->trigger();
    EXPECT_FALSE(e->doc().dataChanged);
    EXPECT_NE(LIB_API::getIniString("Points", "NEW", features, "", 300).find("Miscellaneous"), std::string::npos);
    EXPECT_NE(LIB_API::getIniString("Break Lines", "FE#", features, "", 300), "");
    EXPECT_NE(LIB_API::getIniString("Lines", "FE#", features, "", 300), "");
}

TEST_F(CodeListWindow, AnEmptyGridGivesItsRowToTheFirstCode) {
    // An empty features file leaves each grid with one blank row, and the first code takes that
    // row rather than adding another.
    open("");
    e->gridsTab->setCurrentIndex(1);
    ui().queueInput("FIRST");
    e->MNU_Edit_InsertDelete[0]->trigger();
    EXPECT_EQ(e->grids[1]->rowCount(), 1);
    EXPECT_EQ(column0(1), std::vector<std::string>{"FIRST"});
    EXPECT_EQ(e->doc().pointDefCount, 1);
    // Deleting it leaves the one empty row.
    ui().queueAnswer(kvr::ui::vbYes);
    e->MNU_Edit_InsertDelete[1]->trigger();
    EXPECT_EQ(e->grids[1]->rowCount(), 1);
    EXPECT_EQ(column0(1), std::vector<std::string>{""});
    EXPECT_EQ(e->FieldCodeCombo[1]->count(), 0);
    EXPECT_EQ(e->doc().pointDefCount, 0);
    // Nothing left to delete: nothing is asked.
    e->DeleteReference->click();
    // Only two messages in all, the input box and the delete question; the click on the blank row
    // shows nothing more.
    EXPECT_EQ(ui().shown().size(), 2u);
}

TEST_F(CodeListWindow, DeleteRefKeepsRowsNavigatorAndDefinitionsInStep) {
    open();
    // Answered No: nothing goes.
    showRow(1, 1);
    ui().queueAnswer(kvr::ui::vbNo);
    e->DeleteReference->click();
    EXPECT_EQ(ui().shown().back().text, "Do you really want to delete the feature code " + LIB_STRG::LineBreak + "B2?");
    EXPECT_EQ(e->doc().pointDefCount, 3);
    // The No answer also leaves the document unchanged.
    EXPECT_FALSE(e->doc().dataChanged);

    // The last of three: the second entry is selected.
    showRow(1, 2);
    ui().queueAnswer(kvr::ui::vbYes);
    e->DeleteReference->click();
    EXPECT_EQ(column0(1), (std::vector<std::string>{"A1", "B2"}));
    EXPECT_EQ(navigator(1), (std::vector<std::string>{"A1", "B2"}));
    EXPECT_EQ(e->FieldCodeCombo[1]->currentIndex(), 1);
    EXPECT_EQ(e->grids[1]->currentRow(), 1);
    EXPECT_EQ(e->doc().pointDefCount, 2);
    EXPECT_TRUE(e->doc().dataChanged);

    // The first: the row now shows the former second code.
    showRow(1, 0);
    ui().queueAnswer(kvr::ui::vbYes);
    e->MNU_Edit_InsertDelete[1]->trigger();
    EXPECT_EQ(column0(1), std::vector<std::string>{"B2"});
    EXPECT_EQ(e->grids[1]->currentRow(), 0);
    // The definitions moved up with the rows: index 1 now holds B2 with its own SizeX of 0.45.
    EXPECT_EQ(e->doc().pointDefs[1].Code.value(), "B2");
    EXPECT_EQ(e->doc().pointDefs[1].SizeX, 0.45f);

    // Lines: after row 2 goes, entry 1 of the navigator is the code now in row 2.
    showRow(0, 1);
    ui().queueAnswer(kvr::ui::vbYes);
    e->DeleteReference->click();
    EXPECT_EQ(column0(0), (std::vector<std::string>{"FE#", "WALL"}));
    EXPECT_EQ(cellAt(0, 1, KindCol), "Break Line");
    EXPECT_EQ(navigator(0), (std::vector<std::string>{"FE#", "WALL"}));
    // The break-line WALL moved from definition 3 to 2 and keeps its break kind.
    EXPECT_EQ(e->doc().lineDefs[2].BreakKind, 1);
    // Activating navigator entry 1 selects grid row 1 and shows that row's kind on the buttons.
    e->FieldCodeCombo[0]->activated(1);
    EXPECT_EQ(e->grids[0]->currentRow(), 1);
    EXPECT_TRUE(e->kindButtons[1]->isChecked());
}

namespace {

// A features file read as a model reads it: sorted by code, from an empty layer list.
struct ModelRead {
    explicit ModelRead(const std::string& file) {
        const bool sorted = FeatFile::FeatureDefsSorted;
        // FeatureDefsSorted is switched on only for this read and restored afterwards, so other
        // tests see their own setting.
        FeatFile::FeatureDefsSorted = true;
        FeatFile::ReadFeaturesFile(file, points, pointCount, lines, lineCount, standard, standardLayers, texts, layers,
                                   layerCount);
        FeatFile::FeatureDefsSorted = sorted;
    }
    // The definition with its layer number replaced by the layer's name.
    template <class Def>
    std::pair<Def, std::string> byName(Def d) const {
        // A layer number out of range gives an empty name. Zeroing LayerNo lets two files whose
        // layer lists differ compare equal by name.
        const std::string name = d.LayerNo > 0 && d.LayerNo < int(layers.size()) ? layers[size_t(d.LayerNo)] : "";
        d.LayerNo = 0;
        return {d, name};
    }
    FeatFile::PointFeatureDefTable points;
    int pointCount = 0;
    FeatFile::LineFeatureDefTable lines;
    int lineCount = 0;
    FeatFile::StandardSymbolSettings standard{};
    FeatFile::StandardSymbolLayers standardLayers{};
    std::vector<std::string> texts;
    FeatFile::FeatureLayerList layers;
    int layerCount = 0;
};

}  // namespace

// The editor writes each code's layer as its place in the editor's layer
// list and the rows in the grid's order; the name beside it is what a reader
// takes, so the sample read back means the same to a model.
TEST_F(CodeListWindow, SavingTheSampleKeepsEveryCodesLayerAndValues) {
    // The sample lies under samples/job/Coord, three folders above the fixture's folder.
    const std::filesystem::path sample =
        kvr::test::fixture("x").parent_path().parent_path().parent_path() / "samples" / "job" / "Coord" / "FEATURES.INI";
    open(kvr::test::readBytes(sample).c_str());
    e->MNU_Settings_Sort[2]->trigger();  // by layer: rows away from the file's order
    // Nothing was edited, so the flag is set by hand before saving; the save is expected to clear
    // it.
    e->doc().dataChanged = true;
    e->MNU_File_Save->trigger();
    ASSERT_FALSE(e->doc().dataChanged);
    const ModelRead before(sample.string()), after(features);
    // Both files are read sorted by code, so definition i matches across them even though the rows
    // were saved in layer order.
    ASSERT_EQ(after.pointCount, before.pointCount);
    ASSERT_EQ(after.lineCount, before.lineCount);
    ASSERT_GT(before.pointCount, 0);
    for (int i = 1; i <= before.pointCount; ++i)
        EXPECT_EQ(after.byName(after.points[size_t(i)]), before.byName(before.points[size_t(i)])) << i;
    for (int i = 1; i <= before.lineCount; ++i)
        EXPECT_EQ(after.byName(after.lines[size_t(i)]), before.byName(before.lines[size_t(i)])) << i;
    for (size_t k = 0; k < 3; ++k) {
        EXPECT_EQ(after.standard[k].Size, before.standard[k].Size);
        EXPECT_EQ(after.standard[k].Colour, before.standard[k].Colour);
        // Standard layers are compared by name, each through its own file's layer list.
        EXPECT_EQ(after.layers[size_t(after.standardLayers[k])], before.layers[size_t(before.standardLayers[k])]);
    }
}

// Long texts and codes at the edge of what a definition holds go through the
// file whole, and the fields after them keep their values: a pasted text of
// 10,000 characters is kept to what the file can read back.
TEST_F(CodeListWindow, LongTextsAndCodesSurviveTheFile) {
    open();
    const std::string pasted(10000, 'n');
    // pasted is longer than MaxAnnotationTextLength; only text, that many characters, is expected
    // back.
    const std::string text(size_t(MaxAnnotationTextLength), 'n');
    // 32 Ks plus one #, read back below as HashCount 1.
    const std::string code = std::string(32, 'K') + "#";
    e->gridsTab->setCurrentIndex(1);
    ui().queueInput(code);
    e->AddReference->click();
    ASSERT_EQ(e->doc().pointDefCount, 4);
    // Sets what to do once the attributes dialog opens: paste the long text and press OK.
    kvr::test::onModal<DefaultFeatureAttributes>([&](DefaultFeatureAttributes* d) {
        d->additionalTextBox->setText(QString::fromStdString(pasted));
        d->OKButton->click();
    });
    // The text pasted here is expected back on A1.
    e->showDefaultAttributes(1, 1);
    e->MNU_File_Save->trigger();
    ASSERT_FALSE(e->doc().dataChanged);
    const ModelRead back(features);
    ASSERT_EQ(back.pointCount, 4);
    int found = 0;
    for (int i = 1; i <= back.pointCount; ++i) {
        const auto& d = back.points[size_t(i)];
        if (d.Code.value() == "A1") {
            ++found;
            ASSERT_GT(d.TextPosition, 0);
            ASSERT_LT(size_t(d.AnnotationIndex), back.texts.size());
            // The comparison goes through EXPECT_TRUE, so a failure prints only the length instead
            // of two 10000-character strings.
            EXPECT_TRUE(back.texts[size_t(d.AnnotationIndex)] == text) << back.texts[size_t(d.AnnotationIndex)].size();
            // The fields after the text (layer, font and decimal places) keep A1's values from
            // Codes.
            EXPECT_EQ(back.layers[size_t(d.LayerNo)], "Drainage");
            EXPECT_EQ(d.Font, "Arial");
            EXPECT_EQ(d.DecimalPlaces, 3);
        }
        if (d.Code.value() == std::string(32, 'K')) {
            ++found;
            // HashCount 1 and a thickness of 0.2 show that the new code kept its # and its
            // new-code default.
            EXPECT_EQ(d.HashCount, 1);
            EXPECT_EQ(back.layers[size_t(d.LayerNo)], "Miscellaneous");
            EXPECT_FLOAT_EQ(d.Thickness, 0.2f);
        }
    }
    // Both codes must be found in the file that was read back.
    EXPECT_EQ(found, 2);
}
