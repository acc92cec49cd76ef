// The borehole editor window: stepping through the boreholes, editing layers
// and the trial-pit flag, the grid's edit commands, the new-material question,
// Save and Save As, and that viewing without edits changes nothing.
#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QPushButton>
#include <QTableWidget>

#include "BoreholeEditor.h"
#include "BoreholeTable.h"
#include "MatEditor.h"
#include "ModalDriver.h"
#include "PrivateProfile.h"
#include "ProgramSettings.h"
#include "TestSupport.h"

using namespace boreholes;
using kvr::test::ui;

namespace {

// Each test runs in a fresh temporary program folder with a two-entry materials file. Its table
// holds a placeholder row 0, two boreholes and one boundary point, so rows are addressed from 1.
struct Editor : ::testing::Test {
    kvr::test::TempDir dir;
    std::unique_ptr<BoreholeEditor> editor;
    void SetUp() override {
        // The folder is given with a trailing separator, so that file names can be appended to it
        // directly.
        kvr::ProgramFolder = dir.str() + "/";
        // The number after each material's categories is its colour. 65280 is 0xFF00, which the
        // picture test expects for a Sand layer.
        kvr::test::writeBytes(dir / "DUVODOVE.INI",
                              "[Materials]\r\nClay=Excavation; 255\r\nSand=Excavation,Deposition; 65280\r\n");
        auto& t = table();
        t.boreholeCount = 2;
        BoreholeRow a;
        a.nameNumber = "12";
        a.nameText = "A";
        a.x = 500010;
        a.y = 6000020.5;
        a.totalDepth = 6.5;
        // The middle field is the material index (1 is Sand, the second entry of the material
        // list). The grid shows it as the name in column 0, the last field in column 1 and the
        // first field, the depth to the top, in column 2.
        a.layers = {{0, 0, 0}, {1.2, 1, 2}, {3.4, 0, 0}};
        BoreholeRow b;
        b.nameText = "BH2";
        b.trialPit = true;
        b.totalDepth = 2;
        b.layers = {{0, 1, 0}};
        BoreholeRow c;
        // Row c lies beyond boreholeCount, so the list shows it as a boundary point rather than a
        // borehole.
        t.rows = {BoreholeRow{}, a, b, c};
        materialList() = {{"Clay", -1}, {"Sand", -1}};
        editor = std::make_unique<BoreholeEditor>();
        // The unique_ptr owns the window, so Qt must not also delete it when a test calls close().
        editor->setAttribute(Qt::WA_DeleteOnClose, false);
        // This fills the borehole list and shows the first entry, borehole 1.
        editor->fillBoreholeList();
    }
    void TearDown() override { editor.reset(); }
    // A missing grid item reads as an empty string, so blank and never-filled cells compare alike.
    std::string cell(int r, int c) const {
        const auto* item = editor->depthsGrid->item(r, c);
        return item ? item->text().toStdString() : std::string();
    }
};

}  // namespace

// Names join the number and text parts ("12" + "A" gives "12A"). Points after the boreholes are
// counted from 1 again, so row 3 shows as "Boundary point 1". Up moves to the next row and Down to
// the previous one.
TEST_F(Editor, StepsThroughTheBoreholesShowingFullNames) {
    auto& list = *editor->BoreholeList;
    ASSERT_EQ(list.count(), 3);
    EXPECT_EQ(list.itemText(0).toStdString(), "12A");
    EXPECT_EQ(list.itemText(1).toStdString(), "BH2");
    EXPECT_EQ(list.itemText(2).toStdString(), "Boundary point 1");
    // currentBorehole is the table row: list index 0 is row 1.
    EXPECT_EQ(editor->currentBorehole(), 1);
    EXPECT_EQ(editor->boreholeCoords->text().toStdString(), "( 500010, 6000020.5)");
    EXPECT_FALSE(editor->downButton->isEnabled());
    EXPECT_EQ(cell(1, 0), "Sand");
    EXPECT_EQ(cell(1, 1), "2");
    EXPECT_EQ(cell(1, 2), "1.2");
    // Three layers plus one blank row gives 4.
    EXPECT_EQ(editor->depthsGrid->rowCount(), 4);  // the layers and a blank row to extend into
    editor->upButton->click();
    EXPECT_EQ(editor->currentBorehole(), 2);
    EXPECT_TRUE(editor->chkTPit->isChecked());
    EXPECT_TRUE(editor->downButton->isEnabled());
    editor->upButton->click();
    EXPECT_FALSE(editor->upButton->isEnabled());
    // The boundary point has no layers, so its first grid row is the blank one.
    EXPECT_EQ(cell(0, 0), "");
    editor->downButton->click();
    EXPECT_EQ(editor->currentBorehole(), 2);
}

// Switching entries stores the grid back into the table each time. Every row, including the
// boundary point, must come back equal to what was loaded.
TEST_F(Editor, ViewingWithoutEditsChangesNothing) {
    const auto before = table().rows;
    for (int i = 0; i < 3; ++i) editor->BoreholeList->setCurrentIndex(i);
    editor->BoreholeList->setCurrentIndex(0);
    editor->close();
    EXPECT_EQ(table().rows, before);
}

// Typing into the blank row 3 appends a fourth layer at 5 and a new blank row. The picture gets
// one box per layer, from its top to the next top, and the last box ends at the total depth: tops
// 0, 1.2, 3.4, 5 with total depth 7 give [1.2, 3.4] in Sand's 0xFF00 and [5, 7].
TEST_F(Editor, EditsReachTheTableAndThePicture) {
    editor->setCell(3, 0, "Clay");
    editor->setCell(3, 2, "5");
    EXPECT_EQ(editor->depthsGrid->rowCount(), 5);  // a new blank row below
    editor->totaldepthBox->setText("7");
    const auto boxes = editor->pictureBoxes();
    ASSERT_EQ(boxes.size(), 4u);
    EXPECT_EQ(boxes[1], (PictureBox{1.2, 3.4, 0xFF00}));
    EXPECT_DOUBLE_EQ(boxes[3].bottom, 7);
    editor->chkTPit->setChecked(true);
    // Leaving borehole 1 stores its grid, so the checks below read the table rather than the grid.
    editor->BoreholeList->setCurrentIndex(1);
    const auto& row = table().row(1);
    ASSERT_EQ(row.layers.size(), 4u);
    EXPECT_DOUBLE_EQ(row.layers[3].depth, 5);
    EXPECT_DOUBLE_EQ(row.totalDepth, 7);
    EXPECT_TRUE(row.trialPit);
    EXPECT_DOUBLE_EQ(row.layers[2].depth, 3.4);
}

// Copy puts the selected cells on the clipboard tab-separated, and Paste writes them from the
// current cell on. Insert at row 0 pushes Clay down to row 1. Deleting rows 0 and 1 removes the
// blank row and Clay, leaving Sand first. Cut copies as well as clearing. Select All followed by
// Clear leaves no layers, so nothing is drawn.
TEST_F(Editor, TheGridsEditCommands) {
    const kvr::test::ClipboardTurn clipboard;  // the test reads back what it puts there
    auto* grid = editor->depthsGrid;
    grid->setCurrentCell(1, 0);
    grid->setRangeSelected(QTableWidgetSelectionRange(1, 0, 1, 2), true);
    editor->MNU_Edit_Copy->trigger();
    EXPECT_EQ(QApplication::clipboard()->text().toStdString(), "Sand\t2\t1.2");
    grid->clearSelection();
    grid->setCurrentCell(3, 0);
    editor->MNU_Edit_Paste->trigger();
    EXPECT_EQ(cell(3, 0), "Sand");
    EXPECT_EQ(cell(3, 2), "1.2");
    grid->setCurrentCell(0, 0);
    editor->MNU_Edit_Insert->trigger();
    EXPECT_EQ(cell(0, 0), "");
    EXPECT_EQ(cell(1, 0), "Clay");
    grid->clearSelection();
    grid->setCurrentCell(0, 0);
    grid->setRangeSelected(QTableWidgetSelectionRange(0, 0, 1, 2), true);
    editor->MNU_Edit_Delete->trigger();
    EXPECT_EQ(cell(0, 0), "Sand");
    grid->clearSelection();
    grid->setRangeSelected(QTableWidgetSelectionRange(0, 0, 0, 2), true);
    editor->MNU_Edit_cut->trigger();
    EXPECT_EQ(cell(0, 0), "");
    EXPECT_EQ(QApplication::clipboard()->text().toStdString(), "Sand\t2\t1.2");
    editor->MNU_Edit_SelectAll->trigger();
    editor->MNU_Edit_Clear->trigger();
    EXPECT_TRUE(editor->pictureBoxes().empty());
}

// After a No the unknown name stays in the cell; after a Cancel the cell is emptied. Names are
// matched regardless of letter case.
TEST_F(Editor, AMaterialNotInTheListIsAskedAbout) {
    ui().queueAnswer(kvr::ui::vbNo);
    editor->setCell(3, 0, "Peat");
    ASSERT_EQ(ui().shown().size(), 1u);
    EXPECT_EQ(ui().shown()[0].text, "Peat does not exist.\r\nDo you want to add it to the materials database?");
    EXPECT_EQ(ui().shown()[0].title, "New Material");
    EXPECT_EQ(cell(3, 0), "Peat");
    ui().queueAnswer(kvr::ui::vbCancel);
    editor->setCell(3, 0, "Loam");
    EXPECT_EQ(cell(3, 0), "");
    editor->setCell(3, 0, "clay");  // known in any letter case: no question
    // The count is still 2, so "clay" raised no question.
    EXPECT_EQ(ui().shown().size(), 2u);

    // Yes opens the materials editor on the new name, ticked as excavation.
    bool seen = false;
    // The handler must be registered before the setCell that opens the modal materials editor, and
    // it has to click OK to let that call return. It records whether the new name came up selected
    // with the excavation flag 1.
    kvr::test::onModal<MatEditor>([&](MatEditor* m) {
        seen = m->MatCatList->currentItem() && m->MatCatList->currentItem()->text() == "Gravel" &&
               m->materials().back().flags == 1 && m->Tag() == "colours";
        m->OKButton->click();
    });
    ui().queueAnswer(kvr::ui::vbYes);
    editor->setCell(3, 0, "Gravel");
    EXPECT_TRUE(seen);
    ASSERT_EQ(editor->gridMaterials().size(), 3u);
    EXPECT_EQ(editor->gridMaterials()[2].name, "Gravel");
}

// Save stores the grid into the table before it emits dataChanged, which is why the handler
// already sees 4 layers. Save As emits only SaveAs, so saves stays at 1.
TEST_F(Editor, SaveAndSaveAsStoreTheGridFirst) {
    int saves = 0, saveAs = 0;
    QObject::connect(editor.get(), &BoreholeEditor::dataChanged, [&] {
        ++saves;
        EXPECT_EQ(table().row(1).layers.size(), 4u);
    });
    QObject::connect(editor.get(), &BoreholeEditor::SaveAs, [&] { ++saveAs; });
    editor->setCell(3, 0, "Clay");
    editor->setCell(3, 2, "5");
    editor->MNU_File_Save->trigger();
    editor->MNU_File_SaveAs->trigger();
    EXPECT_EQ(saves, 1);
    EXPECT_EQ(saveAs, 1);
}

// The hidden Settings menu: the Depth column shows the layers' thicknesses
// and back; whatever it shows, the table keeps the tops, and the display the
// editor closes with is written to "surface depth".
TEST_F(Editor, TheSettingsMenuSwitchesTheDepthDisplay) {
    // The expected thicknesses come from the tops 0, 1.2 and 3.4 with total depth 6.5: 1.2, 3.4 -
    // 1.2 = 2.2 and 6.5 - 3.4 = 3.1.
    const auto before = table().rows;
    EXPECT_FALSE(editor->MNU_Settings->menuAction()->isVisible());
    EXPECT_EQ(editor->MNU_Settings_Depths[0]->text(), "&Absolute Depth to Top");
    EXPECT_EQ(editor->MNU_Settings_Depths[1]->text(), "Depth of &Material");
    EXPECT_TRUE(editor->MNU_Settings_Depths[0]->isChecked());
    const auto picture = editor->pictureBoxes();

    editor->MNU_Settings_Depths[1]->trigger();
    EXPECT_TRUE(editor->MNU_Settings_Depths[1]->isChecked());
    EXPECT_FALSE(editor->MNU_Settings_Depths[0]->isChecked());
    EXPECT_EQ(editor->depthsGrid->horizontalHeaderItem(2)->text(), "Material Depth");
    EXPECT_EQ(cell(0, 2), "1.2");
    EXPECT_EQ(cell(1, 2), "2.2");
    EXPECT_EQ(cell(2, 2), "3.1");
    EXPECT_EQ(cell(3, 2), "") << "the blank row to extend into stays blank";
    // The picture is drawn from the tops, so it does not change with the display.
    EXPECT_EQ(editor->pictureBoxes(), picture);
    editor->MNU_Settings_Depths[1]->trigger();  // the item with the mark: nothing
    EXPECT_TRUE(editor->MNU_Settings_Depths[1]->isChecked());
    EXPECT_EQ(cell(1, 2), "2.2");

    // Another borehole shows as thicknesses too; viewing stores the tops unchanged.
    editor->BoreholeList->setCurrentIndex(1);
    // Borehole 2 has a single layer at 0 and total depth 2, so its thickness is 2.
    EXPECT_EQ(cell(0, 2), "2");
    editor->BoreholeList->setCurrentIndex(0);
    EXPECT_EQ(cell(2, 2), "3.1");
    EXPECT_EQ(table().rows, before);

    // A thickness edited: the layer below moves down.
    editor->setCell(1, 2, "3.2");
    editor->saveGrid();
    ASSERT_EQ(table().row(1).layers.size(), 3u);
    EXPECT_DOUBLE_EQ(table().row(1).layers[2].depth, 4.4);
    EXPECT_DOUBLE_EQ(table().row(1).layers[1].depth, 1.2);

    editor->close();
    std::string value;
    // Closing the editor wrote 1, the thickness display.
    kvr::ini::GetPrivateProfileString("borehole editor", "surface depth", "", value, 16, "quorvel.ini");
    EXPECT_STREQ(value.c_str(), "1");

    // This editor lives on the stack, so delete-on-close is switched off before close() is called
    // below.
    BoreholeEditor again;
    again.fillBoreholeList();
    again.setDepthDisplay(1);
    again.setDepthDisplay(0);
    EXPECT_EQ(again.depthsGrid->horizontalHeaderItem(2)->text(), "Depth from Top");
    // In the top display a top of 0 shows as a blank cell.
    EXPECT_EQ(again.depthsGrid->item(0, 2)->text().toStdString(), "");
    EXPECT_EQ(again.depthsGrid->item(1, 2)->text().toStdString(), "1.2");
    EXPECT_EQ(again.depthsGrid->item(2, 2)->text().toStdString(), "4.4");
    again.setAttribute(Qt::WA_DeleteOnClose, false);
    again.close();
    kvr::ini::GetPrivateProfileString("borehole editor", "surface depth", "", value, 16, "quorvel.ini");
    EXPECT_STREQ(value.c_str(), "0");
}
