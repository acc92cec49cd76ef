// The main window's borehole commands on a display with a recording device:
// Load Boreholes fills the table and the model's columns and tells what it
// could not draw; the editor's Save writes the files and reloads the columns;
// a cancelled Save As writes nothing; Edit > Boreholes keeps an open editor.
#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QTableWidget>
#include <filesystem>

#include "BoreholeCommands.h"
#include "BoreholeEditor.h"
#include "BoreholeTable.h"
#include "DXDisplay.h"
#include "DirectXModMain.h"
#include "DisplayTestSupport.h"
#include "FileOpenDialog.h"
#include "KVRModel.h"
#include "RenderEngineMain.h"
#include "ScriptedFileDialog.h"
#include "SurveyGridModel.h"
#include "TestSupport.h"

using namespace kvr::test;
namespace fs = std::filesystem;

namespace {

// Fixture giving each test a temporary support folder, a main window whose displays draw to a
// recording Direct3D device and fake windows, one display holding a survey grid, and a
// two-borehole file at site.bhf.
struct Boreholes : ::testing::Test {
    TempDir tmp;
    std::unique_ptr<RenderEngineMain> w;
    std::shared_ptr<RecordingDirect3D8> d3d = std::make_shared<RecordingDirect3D8>();
    // The fixture owns each fake window the factory makes and hands out only its raw pointer, so
    // the windows live as long as the fixture.
    std::vector<std::unique_ptr<FakeDisplayWindow>> windows;
    std::string bhf;

    void SetUp() override {
        fs::create_directories(tmp / "support");
        setSupportFolder((tmp / "support").string());
        writeBytes(tmp / "support" / "DUVODOVE.INI", "[Materials]\r\nClay=Excavation; 255\r\n");
        // Both factories are set before Form_Load and createDisplay, so the display made below
        // draws to the recording device in a 400 by 300 fake window.
        DirectX8::setDirect3DFactory([this] { return d3d; });
        DirectXMod::setWindowFactory([this]() -> DisplayWindow* {
            windows.push_back(std::make_unique<FakeDisplayWindow>(QSize(400, 300)));
            return windows.back().get();
        });
        w = std::make_unique<RenderEngineMain>();
        w->Form_Load();
        w->show();
        // File dialogs become scripted ones whose static answers each test queues; reset clears
        // the static state left by an earlier test.
        kvr::setFileOpenDialogMaker([] { return std::make_unique<ScriptedFileDialog>(); });
        ScriptedFileDialog::reset();
        ASSERT_TRUE(DirectXMod::createDisplay());
        DXDisplay& d = *DirectXMod::currentDisplay();
        addToDisplay(d, surveyGrid(4, 40, 0.5));
        d.InitScene(*DirectXMod::window(DirectXMod::DisplayCount), true);
        // Model 1 is the survey grid just added; model() reads the same index to check that the
        // boreholes reached it.
        DirectXMod::CurrentModel = 1;
        // The grid model finds no feature definitions here and says so; the
        // borehole tests look only at what loading boreholes shows.
        ui().reset();
        bhf = (tmp / "site.bhf").string();
        // Two boreholes, BH1 and BH2, under the one material Clay, each with a single layer line
        // whose last field is a zero depth; the save test later finds it rewritten as 1.500.
        writeBytes(bhf, ";KVR Borehole File V1.0\r\n\r\n[materials]\r\nClay=\r\n\r\n[boreholes]\r\n2,2,1\r\n"
                        "\"BH1\",1,2,3,1,4,False\r\n0,0,0.000\r\n\"BH2\",5,6,7,1,2,True\r\n0,0,0.000\r\n");
    }
    void TearDown() override {
        // The window goes first, while the fake windows in the fixture's vector still exist, and
        // only then is the factory cleared.
        w.reset();
        DirectXMod::setWindowFactory(nullptr);
    }
    std::shared_ptr<KVRModel> model() const { return DirectXMod::currentDisplay()->ModelDetails(1); }
};

}  // namespace

TEST_F(Boreholes, LoadFillsTheTableAndTheColumns) {
    ASSERT_TRUE(w->MNU_Load_Boreholes->isEnabled());
    ScriptedFileDialog::answers = {bhf};
    w->MNU_Load_Boreholes->trigger();
    EXPECT_EQ(ScriptedFileDialog::lastFilter, "Borehole Files|*.bhf");
    EXPECT_EQ(boreholes::table().pointCount(), 2);
    EXPECT_EQ(boreholes::materialList().size(), 1u);
    EXPECT_TRUE(model()->boreholesLoaded());
    EXPECT_EQ(w->boreholeFileName, bhf);
    // Loading a file whose materials are all known raises no message.
    EXPECT_TRUE(ui().shown().empty());

    // A layer whose material is not in the list: drawn, and told.
    writeBytes(bhf, ";KVR Borehole File V1.0\r\n\r\n[materials]\r\nClay=\r\n\r\n[boreholes]\r\n1,1,1\r\n"
                    "\"BH1\",1,2,3,1,4,False\r\n4,0,0.000\r\n");
    // The new layer names material 4, which the one-entry list lacks; OK answers the single
    // message this raises, and the columns still load.
    ui().queueAnswer(kvr::ui::vbOK);
    BoreholeCommands::loadBoreholeFile(*w, bhf);
    ASSERT_EQ(ui().shown().size(), 1u);
    EXPECT_NE(ui().shown()[0].text.find("Borehole BH1, layer 1: material 4"), std::string::npos);
    EXPECT_TRUE(model()->boreholesLoaded());
}

TEST_F(Boreholes, SaveWritesTheFilesAndACancelledSaveAsWritesNothing) {
    BoreholeCommands::loadBoreholeFile(*w, bhf);
    BoreholeEditor* editor = BoreholeCommands::editBoreholes(*w);
    ASSERT_NE(editor, nullptr);
    editor->setCell(1, 0, "Clay");
    editor->setCell(1, 2, "1.5");
    editor->MNU_File_Save->trigger();
    const std::string written = readBytes(bhf);
    EXPECT_NE(written.find("0,0,1.500\r\n"), std::string::npos);
    EXPECT_TRUE(model()->boreholesLoaded());

    // An empty answer stands for a cancelled dialog: it was shown once, the file name and bytes
    // stay, and the folder still holds only the support folder and site.bhf.
    ScriptedFileDialog::answers = {""};  // cancelled
    editor->MNU_File_SaveAs->trigger();
    EXPECT_EQ(ScriptedFileDialog::shown, 1);
    EXPECT_EQ(w->boreholeFileName, bhf);
    EXPECT_EQ(readBytes(bhf), written);
    EXPECT_EQ(std::distance(fs::directory_iterator(tmp.path()), fs::directory_iterator{}), 2);

    // A completed Save As writes the same bytes to the copy and makes it the main window's
    // borehole file.
    const std::string copy = (tmp / "copy.bhf").string();
    ScriptedFileDialog::answers = {copy};
    editor->MNU_File_SaveAs->trigger();
    EXPECT_EQ(w->boreholeFileName, copy);
    EXPECT_EQ(readBytes(copy), written);
    editor->close();
}

TEST_F(Boreholes, EditBoreholesKeepsTheOpenEditorsEdits) {
    BoreholeCommands::loadBoreholeFile(*w, bhf);
    w->MNU_Edit_Boreholes->trigger();
    BoreholeEditor* editor = BoreholeCommands::openEditor();
    ASSERT_NE(editor, nullptr);
    EXPECT_EQ(editor->BoreholeList->itemText(1).toStdString(), "BH2");
    editor->setCell(0, 2, "0.25");
    // Triggering the command again hands back the same editor, with the unsaved 0.25 still in its
    // grid.
    w->MNU_Edit_Boreholes->trigger();
    EXPECT_EQ(BoreholeCommands::openEditor(), editor);
    EXPECT_EQ(editor->depthsGrid->item(0, 2)->text().toStdString(), "0.25");
    editor->close();
    // Once the close has been handled, the edited depth has reached the first layer of the table's
    // row 1.
    QApplication::processEvents();
    EXPECT_DOUBLE_EQ(boreholes::table().row(1).layers[0].depth, 0.25);
}

TEST_F(Boreholes, LoadingAnotherFileWhileTheEditorIsOpenShowsTheNewBoreholes) {
    BoreholeCommands::loadBoreholeFile(*w, bhf);
    BoreholeEditor* editor = BoreholeCommands::editBoreholes(*w);
    editor->setCell(0, 2, "0.75");
    const std::string other = (tmp / "other.bhf").string();
    writeBytes(other, ";KVR Borehole File V1.0\r\n\r\n[materials]\r\nSand=\r\n\r\n[boreholes]\r\n1,1,1\r\n"
                      "\"TP9\",1,2,3,1,4,True\r\n0,0,0.500\r\n");
    // Loading another file refreshes the open editor's list and grid to TP9 and Sand, and the 0.75
    // typed into the old grid never reaches the table, which holds the file's 0.5.
    BoreholeCommands::loadBoreholeFile(*w, other);
    ASSERT_EQ(editor->BoreholeList->count(), 1);
    EXPECT_EQ(editor->BoreholeList->itemText(0).toStdString(), "TP9");
    EXPECT_DOUBLE_EQ(boreholes::table().row(1).layers[0].depth, 0.5);  // the old grid went nowhere
    EXPECT_EQ(editor->depthsGrid->item(0, 0)->text().toStdString(), "Sand");
    editor->close();
}
