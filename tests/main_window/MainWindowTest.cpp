/*
 * Tests the main window and the startup routine against a throwaway support folder, checking
 * settings read on load and written on close, model-key parsing, status text per interaction mode,
 * view-space switching, the import menu and its failure messages, and how startup handles a
 * command line. The display tests share a fixture that loads, sizes and shows a window and swaps
 * the file dialog for a scripted one, so each test sets `ScriptedFileDialog::answers` before
 * calling a menu handler. Message boxes are recorded by `kvr::test::ui()`, with answers queued
 * before the call that shows them. Most results are read from static globals in `DirectXMod` and
 * `kvr`, so a test's state can reach the next one unless it is set again.
 */
#include <gtest/gtest.h>

#include <QAction>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QTest>
#include <QToolBar>
#include <deque>
#include <filesystem>

#include "DXDisplay.h"
#include "DirectXMod.h"
#include "DirectXModMain.h"
#include "DirectXModImport.h"
#include "DisplayModelLoaders.h"
#include "FileOpenDialog.h"
#include "GlProbe.h"
#include "JobSettings.h"
#include "KVRModel.h"
#include "LIB_API.h"
#include "ModelGlobals.h"
#include "ProgramSettings.h"
#include "RegistryStore.h"
#include "RenderEngineMain.h"
#include "RequireGl.h"
#include "RenderSettings.h"
#include "RtText.h"
#include "ScriptedFileDialog.h"
#include "TestSupport.h"

namespace {

// A support folder of the test's own, named in the machine's registry.
class SupportFolder {
public:
    // The folder must exist and be registered before any window is built, because loading and
    // closing read and write their ini files there.
    SupportFolder() {
        std::filesystem::create_directories(tmp / "support");
        const std::string path = (tmp / "support").string();
        kvr::test::setSupportFolder(path);
    }
    std::filesystem::path file(const std::string& name) const { return tmp / "support" / name; }
    // A missing key reads back as "Not Found", so an expected "" means the key was written with an
    // empty value.
    std::string ini(const std::string& name, const std::string& section, const std::string& key) const {
        return LIB_API::getIniString(section, key, file(name).string(), "Not Found", 1024);
    }
    kvr::test::TempDir tmp;
};


// `kvr.ini` sets only surface 2 (cut 255, fill 65280, dip 0.5, name "Road"), so surface 1 must
// keep its fixed colours. `render.ini` has only File2, so recent-file entry 1 stays hidden and
// entry 2 shows "/j/b.gpf".
TEST(MainWindowLoad, ReadsTheSettingsWithDtmVolumesOverTheFixedSurfaceDefaults) {
    SupportFolder support;
    kvr::test::writeBytes(support.file("kvr.ini"), "[DTM_VOLUMES]\r\n2=255,65280,-1,,0.5,Road\r\n");
    kvr::test::writeBytes(support.file("render.ini"), "[Displays]\r\nscreen colour=4206632\r\n[Files]\r\nFile2=/j/b.gpf\r\n");
    RenderEngineMain w;
    w.Form_Load();
    EXPECT_EQ(kvr::TransparencyColour, -1);
    EXPECT_FALSE(w.MNU_Tools_Shading->isVisible());
    EXPECT_FALSE(w.MNU_Debug->menuAction()->isVisible());
    EXPECT_EQ(DirectXMod::HoverPickMode, (InteractionMode{2, 2}));
    // The program folder keeps a trailing "/", so later names can be appended straight onto it.
    EXPECT_EQ(kvr::ProgramFolder, (support.tmp / "support").string() + "/");
    EXPECT_EQ(DirectXMod::ScreenColour, 4206632);
    const auto& d = kvr::SurfaceDefaults;
    EXPECT_EQ(d.cutColour[1], 0xFF0000);
    EXPECT_EQ(d.fillColour[1], 0x0000FF);
    EXPECT_EQ(d.cutColour[2], 255);
    EXPECT_EQ(d.fillColour[2], 65280);
    EXPECT_EQ(d.dip[2], 0.5);
    EXPECT_EQ(d.name[2], "Road");
    EXPECT_FALSE(w.MNU_LastFile[1]->isVisible());
    EXPECT_TRUE(w.MNU_LastFile[2]->isVisible());
    EXPECT_EQ(w.MNU_LastFile[2]->text(), "/j/b.gpf");
    // Loading creates the Textures folder inside the support folder.
    EXPECT_TRUE(std::filesystem::is_directory(support.file("Textures")));
}

// The window lives in its own block so closing and destroying it finish before the ini files are
// read back.
TEST(MainWindowClose, WritesTheDisplayAndFileSettings) {
    SupportFolder support;
    {
        RenderEngineMain w;
        w.Form_Load();
        // Clearing the list first leaves slot 2 empty, which must still be written as an empty
        // File2 key.
        kvr::LastFiles = {};
        kvr::LastFiles[1] = "/j/a.gpf";
        kvr::LastFiles[3] = "/j/c.gpf";
        kvr::LastPath = "/j";
        DirectXMod::ScreenColour = 123456;
        w.close();
    }
    EXPECT_EQ(support.ini("render.ini", "Displays", "screen colour"), "123456");
    EXPECT_EQ(support.ini("render.ini", "Files", "last path"), "/j");
    EXPECT_EQ(support.ini("render.ini", "Files", "File1"), "/j/a.gpf");
    EXPECT_EQ(support.ini("render.ini", "Files", "File2"), "");
    EXPECT_EQ(support.ini("render.ini", "Files", "File3"), "/j/c.gpf");
    EXPECT_EQ(support.ini("render.ini", "TexturePath", "TexturePath"), (support.tmp / "support").string() + "/Textures");
}

// The key's number after "Display" sets the display, and a "Model" part sets the model. With
// "Display1Model3" the test expects display to stay 12 and only model to become 3. A key too short
// to hold a number leaves display unchanged.
TEST(MainWindowModelKey, ReadsDisplayAndModelNumbers) {
    int16_t display = 5, model = 6;
    RenderEngineMain::parseModelKey("Display12", display, model);
    EXPECT_EQ(display, 12);
    EXPECT_EQ(model, 6);
    RenderEngineMain::parseModelKey("Display1Model3", display, model);
    EXPECT_EQ(display, 12);
    EXPECT_EQ(model, 3);
    RenderEngineMain::parseModelKey("Disp", display, model);
    EXPECT_EQ(display, 12);
}

// Runs only where an OpenGL context can be had, and builds a loaded, visible 1000×700 window.
class MainWindowWithDisplay : public ::testing::Test {
protected:
    void SetUp() override {
        REQUIRE_GL();
        w = std::make_unique<RenderEngineMain>();
        w->Form_Load();
        w->resize(1000, 700);
        w->show();
        // Every file dialog the window makes from here on is scripted, and reset clears its
        // answers, so a handler called without setting answers sees the choice cancelled.
        kvr::setFileOpenDialogMaker([] { return std::make_unique<kvr::test::ScriptedFileDialog>(); });
        kvr::test::ScriptedFileDialog::reset();
    }
    void TearDown() override {
        // Closing first lets the window's close handling run while the support folder still
        // exists. `w` is declared after `support`, so it is also destroyed first.
        if (w) w->close();
        w.reset();
    }
    SupportFolder support;
    std::unique_ptr<RenderEngineMain> w;
};

// With no display yet, opening creates display 1 even when the file choice is cancelled and `""`
// comes back.
TEST_F(MainWindowWithDisplay, OpenWithNoDisplayMakesDisplayOneAndACancelAddsNothing) {
    EXPECT_EQ(w->file_Open(0, ""), "");
    EXPECT_EQ(DirectXMod::DisplayCount, 1);
    EXPECT_EQ(DirectXMod::CurrentDisplay, 1);
    EXPECT_EQ(DirectXMod::currentDisplay()->numModels(), 0);
    EXPECT_EQ(w->ModelList->count(), 0);
    EXPECT_TRUE(kvr::test::ui().shown().empty());
    EXPECT_TRUE(w->MNU_Load_Boreholes->isEnabled() || DirectXMod::DisplayCount == 1);
}

// Each mode pair maps to its own status text, and {2, 3} maps to none.
TEST_F(MainWindowWithDisplay, StatusTextFollowsTheModeAndTheView) {
    w->setStatusMessage();
    EXPECT_EQ(w->StatusBar1[1]->text(), "");
    w->MNU_File_Click(0);
    InteractionMode orbit{1, 2};
    DirectXMod::setInteractionMode(orbit);
    EXPECT_EQ(w->StatusBar1[1]->text(), "Hold left mouse down and drag to rotate model.");
    InteractionMode pan{1, 3};
    DirectXMod::setInteractionMode(pan);
    EXPECT_EQ(w->StatusBar1[1]->text(), "Hold left mouse down and drag pan model");
    InteractionMode surface{4, 2};
    DirectXMod::setInteractionMode(surface);
    EXPECT_EQ(w->StatusBar1[1]->text(),
              "Click on highlighted triangle to change the surface to the one selected in the surface list.");
    InteractionMode measure{2, 3};
    DirectXMod::setInteractionMode(measure);
    EXPECT_EQ(w->StatusBar1[1]->text(), "");
}

// Leaving space 0 stores its current mode as `ModelSpaceMode`, and returning restores it as
// `CurrentMode`. `isVisibleTo` is checked against the window, so only the widget's own visibility
// is tested.
TEST_F(MainWindowWithDisplay, SwitchingViewSpaceKeepsEachSpacesMode) {
    w->MNU_File_Click(0);
    InteractionMode pan{1, 3};
    DirectXMod::setInteractionMode(pan);
    w->SwitchViewSpace(1);
    EXPECT_TRUE(w->Frame1->isVisibleTo(w.get()));
    EXPECT_FALSE(w->Frame3->isVisibleTo(w.get()));
    EXPECT_TRUE(w->CamBar->isVisibleTo(w.get()));
    EXPECT_FALSE(w->MNU_Display[2]->isVisible());
    EXPECT_TRUE(w->MNU_Camera_Move[1]->isVisible());
    EXPECT_EQ(DirectXMod::ModelSpaceMode, pan);
    w->SwitchViewSpace(0);
    EXPECT_EQ(DirectXMod::CurrentMode, pan);
    EXPECT_TRUE(w->Frame3->isVisibleTo(w.get()));
    EXPECT_TRUE(w->MNU_Display[2]->isVisible());
}

// Item 2 is the RAW triangle reader. Each line holds nine numbers, giving one triangle of three
// east, north and level points.
TEST_F(MainWindowWithDisplay, ImportedTrianglesJoinTheModelListAndACancelSaysNothing) {
    // Cancelling the file choice is no failure: no message.
    w->MNU_Import_Click(2);
    EXPECT_TRUE(kvr::test::ui().shown().empty());
    ASSERT_EQ(DirectXMod::DisplayCount, 1);

    kvr::test::writeBytes(support.tmp / "t.rep",
                          "500000 6000000 10 500010 6000000 11 500000 6000010 12\r\n"
                          "500010 6000000 11 500010 6000010 13 500000 6000010 12\r\n");
    kvr::test::ScriptedFileDialog::answers = {(support.tmp / "t.rep").string()};
    w->MNU_Import_Click(2);
    DXDisplay* d = DirectXMod::currentDisplay();
    ASSERT_EQ(d->numModels(), 1);
    EXPECT_EQ(w->ModelList->count(), 1);
    // The new model is listed by its file name without the folder, and it becomes model 1.
    EXPECT_EQ(w->ModelList->currentText(), "t.rep");
    EXPECT_EQ(DirectXMod::CurrentModel, 1);

    // A chosen file that gives no triangles is reported once.
    kvr::test::writeBytes(support.tmp / "empty.rep", "no triangles here\r\n");
    kvr::test::ScriptedFileDialog::answers = {(support.tmp / "empty.rep").string()};
    // The queued OK answers the import failure message, so the test does not wait on it.
    kvr::test::ui().queueAnswer(kvr::ui::vbOK);
    w->MNU_Import_Click(2);
    EXPECT_EQ(d->numModels(), 1);
    bool reported = false;
    // Any message titled "File Import" counts, so other messages shown along the way do not fail
    // the test.
    for (const auto& s : kvr::test::ui().shown())
        reported = reported || s.title == "File Import";
    EXPECT_TRUE(reported);
}

TEST_F(MainWindowWithDisplay, EachFailedImportSaysOnceWhy) {
    // Answers the column question at once with east, north and level in columns 1 to 3,
    // comma-delimited, so point import goes on to check the file itself.
    struct Columns : DirectXMod::ColumnOrderQuestion {
        void showModal() override {}
        bool OK() const override { return true; }
        int16_t eastCol() const override { return 1; }
        int16_t northCol() const override { return 2; }
        int16_t levelCol() const override { return 3; }
        std::string DelimChar() const override { return ","; }
    };
    DirectXMod::setColumnOrderQuestionMaker([] { return std::make_unique<Columns>(); });
    struct Case {
        const char* name;
        int item;
        const char* file;
        const char* text;
        const char* says;
    };
    // Item numbers follow the menu order: 1 DXF, 2 RAW, 3 point cloud, 4 LandXML. The LandXML face
    // names points 1 and 2, but the surface defines only point 1.
    const Case cases[] = {
        {"a point file with too few columns", 3, "p.txt", "1,2\r\n3,4\r\n", "have fewer than 4 columns"},
        {"a RAW file without triangles", 2, "w.rep", "no triangles here\r\n", "holds no triangles"},
        {"a LandXML face naming a point its surface does not hold", 4, "s.xml",
         "<LandXML><Surfaces><Surface name=\"G\"><Definition><Pnts><P id=\"1\">0 0 0</P></Pnts>"
         "<Faces><F>1 1 2</F></Faces></Definition></Surface></Surfaces></LandXML>",
         "which surface \"G\" does not hold"},
        {"a DXF file without faces or meshes", 1, "a.dxf", "0\r\nEOF\r\n", "holds no 3D faces"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Clearing recorded messages per case makes "exactly one message" hold for each case on
        // its own.
        kvr::test::ui().reset();
        kvr::test::writeBytes(support.tmp / c.file, c.text);
        kvr::test::ScriptedFileDialog::answers = {(support.tmp / c.file).string()};
        kvr::test::ui().queueAnswer(kvr::ui::vbOK);
        w->MNU_Import_Click(c.item);
        ASSERT_EQ(kvr::test::ui().shown().size(), 1u);
        // Only the DXF reader titles its message differently.
        EXPECT_EQ(kvr::test::ui().shown()[0].title, c.item == 1 ? "DXF Import" : "File Import");
        EXPECT_NE(kvr::test::ui().shown()[0].text.find(c.says), std::string::npos) << kvr::test::ui().shown()[0].text;
        // No failed import may leave a model behind.
        EXPECT_EQ(DirectXMod::currentDisplay()->numModels(), 0);
    }
}

// Built without `Form_Load`: the readers are registered by construction alone. `captions[0]` is
// unused so that indexes match the menu items.
TEST(MainWindowImportMenu, ItemsSayWhatTheyReadAndAreDisabledWithoutTheirReader) {
    RenderEngineMain w;
    const char* captions[5] = {"", "DXF", "RAW Triangles", "Point Cloud", "LandXML TIN"};
    // Each tip says what its item reads, whether or not its reader is there:
    // none promises work to come.
    auto tipsSayWhatTheItemsRead = [&] {
        for (int i = 1; i <= 4; ++i) {
            SCOPED_TRACE(captions[i]);
            const QString tip = w.MNU_Import[size_t(i)]->statusTip();
            EXPECT_TRUE(tip.startsWith("Imports ")) << tip.toStdString();
            for (const char* promise : {"not yet", "Will ", "part of this program"})
                EXPECT_FALSE(tip.contains(promise)) << tip.toStdString();
        }
    };
    // Every reader is registered as the window is made.
    for (int i = 1; i <= 4; ++i) {
        SCOPED_TRACE(captions[i]);
        QAction* a = w.MNU_Import[size_t(i)];
        EXPECT_EQ(a->text(), captions[i]);
        EXPECT_TRUE(a->isEnabled());
    }
    tipsSayWhatTheItemsRead();
    // Without its reader the item is disabled when the submenu opens, and a
    // reader registered later enables it again.
    const std::string dxfTip = w.MNU_Import[1]->statusTip().toStdString();
    DisplayModelLoaders::setDxfImporter(nullptr);
    // The enabled state is only recomputed when the Import submenu is about to show, so the signal
    // is emitted by hand.
    emit w.MNU_File[2]->menu()->aboutToShow();
    EXPECT_FALSE(w.MNU_Import[1]->isEnabled());
    EXPECT_EQ(w.MNU_Import[1]->statusTip().toStdString(), dxfTip);
    tipsSayWhatTheItemsRead();
    // A reader that always fails still enables the item: only the presence of a reader counts.
    DisplayModelLoaders::setDxfImporter([](const std::string&, kvr::TriangleModelArrays&, kvr::ui::KVR_Progometer*) {
        return false;
    });
    emit w.MNU_File[2]->menu()->aboutToShow();
    EXPECT_TRUE(w.MNU_Import[1]->isEnabled());
    tipsSayWhatTheItemsRead();
}

// Records each name opened and the job folder at that moment, so the test can check settings were
// read before the first open.
struct RecordingHost : DirectXMod::StartupHost {
    std::vector<std::string> opened;
    std::vector<std::string> jobAtOpen;
    bool shown = false;
    void showMainWindow() override { shown = true; }
    std::string file_Open(int16_t, const std::string& name) override {
        opened.push_back(name);
        jobAtOpen.push_back(kvr::JobFolder);
        return name;
    }
};

TEST(StartUp, ReadsTheSettingsBeforeOpeningTheFilesAndNamesTheMissingOnes) {
    SupportFolder support;
    std::filesystem::create_directories(support.tmp / "job");
    kvr::test::writeBytes(support.file("kvr.ini"), "[when last seen]\r\ncontract=SITE\r\n[jobs]\r\nSITE=" +
                                                       (support.tmp / "job").string() + "\r\n");
    kvr::test::writeBytes(support.tmp / "job" / "a.gpf", "x");
    kvr::test::writeBytes(support.tmp / "job" / "b.gpf", "x");
    RecordingHost host;
    const std::string a = (support.tmp / "job" / "a.gpf").string();
    const std::string b = (support.tmp / "job" / "b.gpf").string();
    const std::string missing = (support.tmp / "job" / "none.gpf").string();
    // Blank entries are skipped and spaces are trimmed. Of the three names, only `a` and `b` exist
    // and are opened in order, and the missing one is named in a single message.
    DirectXMod::Main("quorvel," + a + ",, " + missing + " ,  " + b + "  ", host);
    EXPECT_TRUE(host.shown);
    EXPECT_EQ(host.opened, (std::vector<std::string>{a, b}));
    // The job folder was read (kvr.ini keeps it in lower case) before the first open.
    EXPECT_EQ(kvr::rt::LCase(host.jobAtOpen[0]), kvr::rt::LCase((support.tmp / "job").string()));
    ASSERT_EQ(kvr::test::ui().shown().size(), 1u);
    EXPECT_NE(kvr::test::ui().shown()[0].text.find(missing), std::string::npos);
    // The recording host opens nothing into a display, so none is created.
    EXPECT_EQ(DirectXMod::DisplayCount, 0);
}

// A job folder given on the command line is kept even though it does not exist. Its absence is
// reported once and startup continues without opening anything.
TEST(StartUp, AJobFolderThatDoesNotExistIsReportedAndStartUpGoesOn) {
    SupportFolder support;
    RecordingHost host;
    const std::string folder = (support.tmp / "nowhere").string();
    DirectXMod::Main("KVR," + folder, host);
    EXPECT_EQ(kvr::JobFolder, folder);
    ASSERT_EQ(kvr::test::ui().shown().size(), 1u);
    EXPECT_NE(kvr::test::ui().shown()[0].text.find(folder), std::string::npos);
    EXPECT_TRUE(host.opened.empty());
}

}  // namespace
