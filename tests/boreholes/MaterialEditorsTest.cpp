// The materials editor and the reclassification priorities: the list from the
// database, uses and colours, adding (names compared without regard to case),
// deleting, OK writing the section, a failed write keeping the editor open;
// the priorities' default list, moves, drops on the row under the pointer,
// adding, removing and storing.
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QApplication>
#include <QComboBox>
#include <QGroupBox>
#include <QListWidget>
#include <QPrinter>
#include <QPushButton>

#include "MatEditor.h"
#include "MaterialHierarchyDlg.h"
#include "ModalDriver.h"
#include "PdfCheck.h"
#include "PrinterObject.h"
#include "ProgramSettings.h"
#include "TestSupport.h"

using MaterialsDatabase::Material;
using kvr::test::readBytes;
using kvr::test::ui;

namespace {
// Clay is used for Deposition only and Sand for Excavation only. As flags these read as Fill = 2
// and Excavation = 1.
struct Editors : ::testing::Test {
    kvr::test::TempDir dir;
    void SetUp() override {
        kvr::ProgramFolder = dir.str() + "/";
        kvr::test::writeBytes(dir / "DUVODOVE.INI",
                              "[Materials]\r\nClay=Deposition; 255\r\nSand=Excavation; 65280\r\n");
    }
    std::vector<std::string> names(QListWidget* list) const {
        std::vector<std::string> out;
        for (int i = 0; i < list->count(); ++i) out.push_back(list->item(i)->text().toStdString());
        return out;
    }
};
}  // namespace

TEST_F(Editors, MaterialsShowTheirUsesAndOkWritesThemBack) {
    MatEditor m;
    // The colour frame stays hidden until the tag "colours" is set.
    EXPECT_FALSE(m.colourFrame->isVisibleTo(&m));
    m.setTag("colours");
    EXPECT_TRUE(m.colourFrame->isVisibleTo(&m));
    ASSERT_EQ(m.MatCatList->count(), 2);
    EXPECT_FALSE(m.cutCheck->isChecked());
    EXPECT_TRUE(m.FillCheck->isChecked());
    m.cutCheck->setChecked(true);
    // The cut tick set for Clay stays with Clay. Selecting Sand shows Sand's own uses.
    m.select(1);
    EXPECT_TRUE(m.cutCheck->isChecked());
    EXPECT_FALSE(m.FillCheck->isChecked());
    // The picker returns the initial colour plus one, so Sand goes from 65280 to 65281. A picker
    // that returns nullopt leaves the colour as it was.
    m.pickColour = [](int32_t initial, QWidget*) -> std::optional<int32_t> { return initial + 1; };
    m.ColourButton->click();
    m.pickColour = [](int32_t, QWidget*) -> std::optional<int32_t> { return std::nullopt; };
    m.ColourButton->click();  // cancelled: unchanged
    m.OKButton->click();
    EXPECT_EQ(m.result(), QDialog::Accepted);
    EXPECT_EQ(MaterialsDatabase::readMaterials(),
              (std::vector<Material>{{"Clay", 3, 255}, {"Sand", 1, 65281}}));
}

TEST_F(Editors, AddingRefusesPunctuationAndNamesInAnotherCase) {
    MatEditor m;
    ui().queueInput(std::string("Pe,at"));
    ui().queueAnswer(kvr::ui::vbOK);
    ui().queueInput(std::string("Peat"));
    m.AddButt->click();
    ASSERT_EQ(ui().shown().size(), 3u);
    // shown[0] is the first name prompt and shown[1] is the refusal. shown[2] asks again with the
    // refused text as its default.
    EXPECT_EQ(ui().shown()[1].text, "Pe,at is not a valid material name.\r\nIt must not contain punctuation.");
    EXPECT_EQ(ui().shown()[2].defaultText, "Pe,at");
    EXPECT_EQ(names(m.MatCatList), (std::vector<std::string>{"Clay", "Sand", "Peat"}));
    EXPECT_EQ(m.selected(), 2);
    ui().queueInput(std::string("CLAY"));
    m.Mnu_Edit_Add->trigger();
    EXPECT_EQ(m.MatCatList->count(), 3);
    // "CLAY" matches Clay whatever the case, so Clay is selected instead of being added.
    EXPECT_EQ(m.selected(), 0);
    for (int i = 0; i < 6; ++i) {
        ui().queueInput("M" + std::to_string(i));
        m.addMaterial();
        // Each new material is selected, so the tick applies to it. The last one therefore has
        // flags 1.
        m.cutCheck->setChecked(true);
    }
    EXPECT_EQ(m.materials().size(), 9u);
    EXPECT_EQ(m.materials().back().flags, 1);
    // An empty optional stands for a cancelled input box.
    ui().queueInput(std::optional<std::string>());
    m.addMaterial();  // cancelled
    EXPECT_EQ(m.materials().size(), 9u);
}

TEST_F(Editors, DeletingAsksAndAFailedWriteKeepsTheEditorOpen) {
    MatEditor m;
    ui().queueAnswer(kvr::ui::vbCancel);
    m.DelButt->click();
    EXPECT_EQ(m.MatCatList->count(), 2);
    EXPECT_EQ(ui().shown()[0].text, "Are you sure you want to delete Clay?");
    EXPECT_EQ(ui().shown()[0].title, "Delete Material");
    ui().queueAnswer(kvr::ui::vbOK);
    m.Mnu_Edit_Delete->trigger();
    EXPECT_EQ(names(m.MatCatList), (std::vector<std::string>{"Sand"}));
    EXPECT_EQ(m.materials().front().colour, 65280);
    // After a delete nothing is selected, so the next delete asks nothing.
    EXPECT_EQ(m.selected(), -1);
    m.DelButt->click();  // nothing selected: nothing asked
    EXPECT_EQ(ui().shown().size(), 2u);

    kvr::ProgramFolder = (dir / "gone").string() + "/";
    ui().queueAnswer(kvr::ui::vbCancel);
    // The write fails in the missing folder. Cancel answers its message and the dialog is not
    // accepted.
    EXPECT_FALSE(m.save());
    EXPECT_NE(m.result(), QDialog::Accepted);
    kvr::ProgramFolder = dir.str() + "/";
    EXPECT_TRUE(m.save());
    // A successful save rewrites the whole file with only the remaining material.
    EXPECT_EQ(readBytes(dir / "DUVODOVE.INI"), "[Materials]\r\nSand=Excavation; 65280\r\n");
}

TEST_F(Editors, AMissingDatabaseIsToldAndOkCreatesIt) {
    std::filesystem::remove(dir / "DUVODOVE.INI");
    ui().queueAnswer(kvr::ui::vbOK);
    MatEditor m;
    ASSERT_EQ(ui().shown().size(), 1u);
    EXPECT_EQ(ui().shown()[0].text, "The File DUVODOVE.INI was not found.");
    EXPECT_EQ(ui().shown()[0].style, kvr::ui::vbCritical | kvr::ui::vbOKCancel);
    EXPECT_EQ(m.MatCatList->count(), 0);
    // Passing true ticks cut, so Chalk is saved with flags 1 and colour 0. Saving creates the
    // missing file.
    m.addOrSelect("Chalk", true);
    EXPECT_TRUE(m.save());
    EXPECT_EQ(MaterialsDatabase::readMaterials(), (std::vector<Material>{{"Chalk", 1, 0}}));
}

TEST_F(Editors, PrioritiesMoveAddRemoveAndStore) {
    MatEditor editor;
    bool opened = false;
    // onModal handles the dialog opened by the menu item. It checks the title and that the add
    // list holds the editor's two materials, then rejects the dialog to end it.
    kvr::test::onModal<MaterialHierarchyDlg>([&](MaterialHierarchyDlg* d) {
        opened = d->windowTitle() == "Reclassification Priorities" && d->AddList->count() == 2;
        d->reject();
    });
    editor.MNU_Edit_Hierarchy->trigger();
    EXPECT_TRUE(opened);

    MaterialHierarchyDlg d({"Clay", "Sand"});
    auto* list = d.MaterialList;
    // The list starts with the 15 default priorities.
    ASSERT_EQ(list->count(), 15);
    list->setCurrentRow(0);
    EXPECT_FALSE(d.UpButton->isEnabled());
    // The current row moves down with its item.
    d.DownButton->click();
    EXPECT_EQ(names(list)[1], "Filter Material");
    EXPECT_EQ(list->currentRow(), 1);
    d.UpButton->click();
    EXPECT_EQ(names(list)[0], "Filter Material");
    list->setCurrentRow(14);
    EXPECT_FALSE(d.DownButton->isEnabled());

    d.AddButton->click();
    EXPECT_TRUE(d.AddList->isVisibleTo(&d));
    d.AddOKButton->click();  // nothing chosen: the add controls stay
    EXPECT_TRUE(d.AddList->isVisibleTo(&d));
    d.AddList->setCurrentIndex(1);
    list->setCurrentRow(1);
    // The chosen material, Sand at index 1, goes in at the current row and takes row 1. The list
    // grows to 16 rows and the add controls hide.
    d.AddOKButton->click();
    EXPECT_FALSE(d.AddList->isVisibleTo(&d));
    EXPECT_EQ(names(list)[1], "Sand");
    EXPECT_EQ(list->currentRow(), 1);

    list->setCurrentRow(15);
    // Removing the last row, row 15, leaves 15 rows with the row above current.
    d.RemoveButton->click();
    EXPECT_EQ(list->count(), 15);
    EXPECT_EQ(list->currentRow(), 14);
    ASSERT_TRUE(d.store());
    EXPECT_EQ(MaterialsDatabase::readHierarchy().size(), 15u);
    EXPECT_EQ(MaterialsDatabase::readHierarchy()[1], "Sand");
}

TEST_F(Editors, ADropLandsOnTheRowUnderThePointerWhereverTheListIsScrolled) {
    MaterialHierarchyDlg d({});
    d.resize(300, 200);
    d.show();
    auto* list = d.MaterialList;
    list->scrollToBottom();
    QApplication::processEvents();
    const QPoint onLast = list->visualItemRect(list->item(14)).center();
    // dropRow maps a point to the row beneath it while the list is scrolled to the bottom. A point
    // off the list gives -1.
    const int target = d.dropRow(onLast);
    EXPECT_EQ(target, 14);
    list->setCurrentRow(0);
    d.moveItem(0, target);
    EXPECT_EQ(list->item(14)->text().toStdString(), "Filter Material");
    EXPECT_EQ(list->currentRow(), 14);
    EXPECT_EQ(d.dropRow(QPoint(-500, -500)), -1);
}

TEST_F(Editors, PrintListsEachMaterialWithItsUses) {
    kvr::OperatorName = "Ann Surveyor";
    const auto pdf = dir / "materials.pdf";
    // Sending the shared printer to a PDF file lets the printed text be read back.
    kvr::ui::Printer().qprinter().setOutputFileName(QString::fromStdString(pdf.string()));
    MatEditor m;
    m.Mnu_File_Print->trigger();
    const std::string text = kvr::test::pdfText(pdf);
    // The text must hold the operator line, the heading, each name, "Used For" and the uses.
    for (const char* expected : {"Operator: Ann Surveyor", "Materials", "Clay", "Sand", "Used For", "Fill", "Excavation"})
        EXPECT_NE(text.find(expected), std::string::npos) << expected << " in\n" << text;
}
