// The categories editor: types and their default colours, chosen colours
// kept, adding (names compared without regard to case) and deleting, saving,
// and Close, which closes the editor alone after the save question.
#include <gtest/gtest.h>

#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>

#include "AddMatCatDlg.h"
#include "CatEditor.h"
#include "DialogState.h"
#include "ProgramSettings.h"
#include "TestSupport.h"

using MaterialsDatabase::Category;
using kvr::test::ui;

namespace {
// The database holds one material and two categories. Turning off delete-on-close lets close()
// hide the editor without destroying the object the unique_ptr owns.
struct Categories : ::testing::Test {
    kvr::test::TempDir dir;
    std::unique_ptr<CatEditor> editor;
    void SetUp() override {
        kvr::ProgramFolder = dir.str() + "/";
        // Strip's Excavation and Disposal give flags 9. Fill's Compaction alone gives flags 4 and
        // its default colours.
        kvr::test::writeBytes(dir / "DUVODOVE.INI", "[Materials]\r\nClay=; 1\r\n[categories.3d]\r\n"
                                                    "Strip=Excavation, Disposal;  136,  255\r\nFill=Compaction\r\n");
        editor = std::make_unique<CatEditor>();
        editor->setAttribute(Qt::WA_DeleteOnClose, false);
    }
    // Selecting or deselecting a TypeList item ticks or unticks that type for the selected
    // category.
    void tick(int type, bool on) { editor->TypeList->item(type)->setSelected(on); }
};
}  // namespace

TEST_F(Categories, TypesMoveTheDefaultColoursButNotChosenOnes) {
    ASSERT_EQ(editor->MatCatList->count(), 2);
    EXPECT_TRUE(editor->TypeList->item(0)->isSelected());
    // Items 0 and 3 stand for Strip's flags 1 and 8.
    EXPECT_TRUE(editor->TypeList->item(3)->isSelected());
    editor->select(1);
    EXPECT_EQ(editor->categories()[1], (Category{"Fill", 4, 34816, 65280}));
    tick(3, true);
    // Adding type 3 gives 4|8 = 12, and Fill's default colours give way to the defaults 136 and
    // 255.
    EXPECT_EQ(editor->categories()[1], (Category{"Fill", 12, 136, 255}));
    EXPECT_TRUE(editor->changed());
    editor->chooseColours = [](std::vector<int32_t>& c) {
        c = {0, 16777215};
        return true;
    };
    editor->Command1->click();
    tick(3, false);
    // Once colours have been chosen, unticking a type changes only the flags.
    EXPECT_EQ(editor->categories()[1], (Category{"Fill", 4, 0, 16777215}));
    ASSERT_TRUE(editor->save());
    EXPECT_FALSE(editor->changed());
    EXPECT_EQ(MaterialsDatabase::readCategories(),
              (std::vector<Category>{{"Strip", 9, 136, 255}, {"Fill", 4, 0, 16777215}}));
    // Saving categories leaves the materials section intact.
    EXPECT_EQ(MaterialsDatabase::readMaterials().size(), 1u);
}

TEST_F(Categories, AddingAndDeleting) {
    std::vector<std::string> names = {"Te;st", "", "Topsoil heap", "strip"};
    size_t next = 0;
    // The lambda feeds names until the dialog accepts one. "Te;st" is refused for punctuation and
    // the empty name is refused for being empty. Each refusal shows a message, answered by one of
    // the queued OKs.
    editor->showNameDialog = [&](AddMatCatDlg& d) {
        EXPECT_EQ(d.windowTitle().toStdString(), "Add Category");
        for (;;) {
            d.EditMat->setText(QString::fromStdString(names[next++]));
            d.tryAccept();
            if (d.result() == QDialog::Accepted) return true;
            if (next == 2) return false;  // the user gives up after two refusals
        }
    };
    ui().queueAnswer(kvr::ui::vbOK);
    ui().queueAnswer(kvr::ui::vbOK);
    editor->AddButt->click();
    ASSERT_EQ(ui().shown().size(), 2u);
    EXPECT_EQ(ui().shown()[0].text, "Te;st is not a valid name.\r\nIt should not contain punctuation.");
    EXPECT_EQ(ui().shown()[1].text, "You must give a name to the Material.");
    EXPECT_EQ(editor->MatCatList->count(), 2);
    editor->AddButt->click();
    // "Topsoil heap" is accepted with its space, and the new category starts with flags 0 and
    // colours 0.
    EXPECT_EQ(editor->MatCatList->count(), 3);
    EXPECT_EQ(editor->categories()[2], (Category{"Topsoil heap", 0, 0, 0}));
    editor->Mnu_Edit_AddCat->trigger();  // "strip": already there in another case
    EXPECT_EQ(editor->MatCatList->count(), 3);

    editor->select(0);
    ui().queueAnswer(kvr::ui::vbOK);
    editor->DelButt->click();
    EXPECT_EQ(ui().shown().back().text, "Delete Strip Do you want to Continue ?");
    EXPECT_EQ(editor->categories().size(), 2u);
    EXPECT_EQ(editor->categories()[0].name, "Fill");
}

TEST_F(Categories, CloseAsksAndClosesOnlyTheEditor) {
    editor->show();
    editor->close();  // no change: no question
    EXPECT_FALSE(editor->isVisible());
    EXPECT_TRUE(ui().shown().empty());

    editor->show();
    editor->select(1);
    // Ticking type 0 on Fill gives 4|1 = 5, which is what the final save must write.
    tick(0, true);
    ui().queueAnswer(kvr::ui::vbCancel);
    editor->Mnu_File_Close->trigger();
    EXPECT_TRUE(editor->isVisible());
    EXPECT_EQ(ui().shown().back().text, "Save Changes to Categories?");

    // A folder that does not exist makes the write fail. Yes answers the save question and Cancel
    // answers the failure message.
    kvr::ProgramFolder = (dir / "gone").string() + "/";
    ui().queueAnswer(kvr::ui::vbYes);
    ui().queueAnswer(kvr::ui::vbCancel);  // the failed write
    editor->close();
    EXPECT_TRUE(editor->isVisible());  // not saved: stays open

    kvr::ProgramFolder = dir.str() + "/";
    ui().queueAnswer(kvr::ui::vbYes);
    editor->close();
    EXPECT_FALSE(editor->isVisible());
    EXPECT_EQ(MaterialsDatabase::readCategories()[1].flags, 5);
}

// Loading the editor makes it the host of the shared dialogs; the host it
// replaced comes back when it goes, and a host that went meanwhile is not.
TEST_F(Categories, HostsTheSharedDialogsWhileItLives) {
    // Constructing the editor makes it the host.
    EXPECT_EQ(kvr::HostForm, editor.get());
    QWidget main;
    kvr::HostForm = &main;
    auto second = std::make_unique<CatEditor>();
    EXPECT_EQ(kvr::HostForm, second.get());
    second.reset();
    EXPECT_EQ(kvr::HostForm, &main);
    {
        auto gone = std::make_unique<QWidget>();
        kvr::HostForm = gone.get();
        // The widget named gone is destroyed when this block ends, before the second editor goes.
        // The host then becomes null rather than the dead pointer.
        second = std::make_unique<CatEditor>();
    }
    second.reset();
    EXPECT_EQ(kvr::HostForm, nullptr);
}
