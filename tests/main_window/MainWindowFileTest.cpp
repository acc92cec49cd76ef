// The main window's File commands that remove and save models and close the
// program, over displays on recording devices and fake render windows.
#include <gtest/gtest.h>

#include <QApplication>
#include <QCloseEvent>
#include <QComboBox>
#include <QMdiArea>
#include <QToolBar>
#include <filesystem>

#include "DisplayTestSupport.h"
#include "KVRModel.h"
#include "LIB_API.h"
#include "ModelSaveServices.h"
#include "PrivateProfile.h"
#include "ProgramSettings.h"
#include "RenderEngineMain.h"
#include "RenderSettingsState.h"
#include "TestSupport.h"

namespace fs = std::filesystem;
using DirectXMod::CurrentDisplay;
using DirectXMod::CurrentModel;
using DirectXMod::DisplayCount;

namespace {

// A modeless window that notes that it was closed.
class OtherWindow : public QWidget {
public:
    int closes = 0;

protected:
    void closeEvent(QCloseEvent* e) override {
        ++closes;
        e->accept();
    }
};

class MainWindowFile : public kvr::test::DisplayFixture {
protected:
    void SetUp() override {
        // Closing the main window and the extra window in the Exit test must not end the
        // application's event loop, which Qt would otherwise do once the last window closes.
        QApplication::setQuitOnLastWindowClosed(false);
        // Settings the program writes, such as render.ini, go into this temporary support folder,
        // where the Exit test reads them back.
        kvr::ProgramFolder = support.str() + "/";
        main = std::make_unique<RenderEngineMain>();
        // Displays on fake windows in place of the render windows.
        DirectXMod::setWindowFactory([this]() -> DisplayWindow* {
            // Every display window is kept in windows, in creation order, so a test can check the
            // first display's window by index, as windows[0]->closeRequests does.
            windows.push_back(std::make_unique<kvr::test::FakeDisplayWindow>(nextSize));
            return windows.back().get();
        });
        ModelSaveServices::setCoordinateFileWriter([this](const std::string& f, const auto&, const std::string&) {
            kvr::test::writeBytes(f, "gpf");
            saved.push_back(f);
            return true;
        });
        // Triangle files are written but not recorded; only the coordinate file's name goes into
        // saved.
        ModelSaveServices::setTriangleFileWriter([](const std::string& f, const auto&, const std::string&) {
            kvr::test::writeBytes(f, "tri");
            return true;
        });
        // The presentation writer's file name is its second string argument, not its first.
        ModelSaveServices::setPresentationFileWriter(
            [](const std::string&, const std::string& f, const auto&, const std::string&, const std::string&) {
                kvr::test::writeBytes(f, "prs");
                return true;
            });
        ModelSaveServices::setSaveAsDialog([this](const std::string& proposed, const std::string&) {
            proposedNames.push_back(proposed);
            return answer;
        });
    }
    // The Exit test may already have reset main; resetting an empty unique_ptr does nothing.
    void TearDown() override { main.reset(); }

    // A display holding models of these names (in the test folder), the last one selected.
    void displayWith(const std::vector<std::string>& names) {
        // A fatal assertion here only leaves this helper, so the calling test goes on after a
        // failed createDisplay.
        ASSERT_TRUE(DirectXMod::createDisplay());
        for (const auto& n : names) {
            auto m = std::make_shared<KVRModel>();
            // Each model carries its full path in dir, while the model list shows only file names,
            // as listed() returns "a.gpf".
            m->setModelname((dir / n).string());
            DirectXMod::currentDisplay()->addBuiltModel(m);
        }
        // Model numbers count from 1, so names.size() selects the last model: with three names
        // CurrentModel becomes 3, model c; populateModelList then rebuilds the combo box from the
        // current display.
        CurrentModel = int(names.size());
        main->populateModelList();
    }
    std::vector<std::string> listed() const {
        std::vector<std::string> out;
        // The combo box texts, in list order, which counts from 0 while model numbers count from
        // 1.
        for (int i = 0; i < main->ModelList->count(); ++i) out.push_back(main->ModelList->itemText(i).toStdString());
        return out;
    }
    std::string modelName(int n) const {
        // n is a 1-based model number of the current display; only the file name part of its model
        // name is returned.
        return fs::path(DirectXMod::currentDisplay()->ModelDetails(n)->modelname()).filename().string();
    }

    // support is the program folder holding render.ini; dir holds the model files named by
    // displayWith.
    kvr::test::TempDir support, dir;
    std::unique_ptr<RenderEngineMain> main;
    std::vector<std::string> saved, proposedNames;
    std::optional<std::string> answer;
};

}  // namespace

TEST_F(MainWindowFile, RemoveTakesTheSelectedModelAndSelectsARemainingOne) {
    displayWith({"a.gpf", "b.gpf", "c.gpf"});
    main->MNU_File_Click(3);  // c selected
    // Removing model 3 of 3 leaves two, and the selection moves to the new last model, number 2,
    // which is combo index 1.
    EXPECT_EQ(DirectXMod::currentDisplay()->numModels(), 2);
    EXPECT_EQ(CurrentModel, 2);
    EXPECT_EQ(listed(), (std::vector<std::string>{"a.gpf", "b.gpf"}));
    EXPECT_EQ(main->ModelList->currentIndex(), 1);

    // Selecting model 1, a, and removing it shifts b down to model 1, and b stays selected rather
    // than leaving no model selected.
    CurrentModel = 1;
    main->MNU_File_Click(3);
    EXPECT_EQ(modelName(1), "b.gpf");
    EXPECT_EQ(CurrentModel, 1);  // the remaining model, not none
    EXPECT_EQ(listed(), (std::vector<std::string>{"b.gpf"}));
    EXPECT_EQ(DisplayCount, 1);
    // Offered while a display exists.
    EXPECT_TRUE(main->MNU_Load_Boreholes->isEnabled());

    // Its last model gone, the display closes.
    main->MNU_File_Click(3);
    // The third removal empties the display, so the display closes: DisplayCount and
    // CurrentDisplay both fall to 0, and its fake window gets one close request.
    EXPECT_EQ(DisplayCount, 0);
    EXPECT_EQ(CurrentDisplay, 0);
    EXPECT_EQ(windows[0]->closeRequests, 1);
    EXPECT_EQ(main->ModelList->count(), 0);
    EXPECT_FALSE(main->MNU_Load_Boreholes->isEnabled());
    // Not one of the removals asked a question or showed a message.
    EXPECT_TRUE(kvr::test::ui().shown().empty());
    main->MNU_File_Click(3);  // nothing left: nothing happens
}

TEST_F(MainWindowFile, AModelAddedWithoutAListEntryIsNotLostByRemove) {
    // The list shows only opened.gpf, while the display ends up holding two models after the
    // import below.
    displayWith({"opened.gpf"});
    // An import adds a model without touching the list.
    auto imported = std::make_shared<KVRModel>();
    imported->setModelname((dir / "imported.dxf").string());
    DirectXMod::currentDisplay()->addBuiltModel(imported);
    CurrentModel = 1;
    // Removing model 1 leaves the imported model as model 1, so the display stays open, and the
    // list is rebuilt from the display's models, not from its old entries.
    main->MNU_File_Click(3);
    EXPECT_EQ(DisplayCount, 1);
    EXPECT_EQ(modelName(1), "imported.dxf");
    EXPECT_EQ(listed(), (std::vector<std::string>{"imported.dxf"}));
}

TEST_F(MainWindowFile, WithNoModelSelectedRemoveAsksBeforeClosingADisplayWithModels) {
    displayWith({"a.gpf", "b.gpf"});
    // CurrentModel 0 means no model is selected, and Remove then offers to close the whole
    // display.
    CurrentModel = 0;
    kvr::test::ui().queueAnswer(kvr::ui::vbNo);
    main->MNU_File_Click(3);
    EXPECT_EQ(DisplayCount, 1);
    EXPECT_EQ(DirectXMod::currentDisplay()->numModels(), 2);
    ASSERT_EQ(kvr::test::ui().shown().size(), 1u);
    EXPECT_EQ(kvr::test::ui().shown()[0].title, "Remove Model");
    // The question names the display's model count, here 2; the queued No leaves both models in
    // place.
    EXPECT_NE(kvr::test::ui().shown()[0].text.find("all 2 of its models"), std::string::npos);

    kvr::test::ui().queueAnswer(kvr::ui::vbYes);
    main->MNU_File_Click(3);
    EXPECT_EQ(DisplayCount, 0);

    // An empty display closes without a question.
    ASSERT_TRUE(DirectXMod::createDisplay());
    CurrentModel = 0;
    main->MNU_File_Click(3);
    EXPECT_EQ(DisplayCount, 0);
    // Still the two questions asked above: none was added for the empty display.
    EXPECT_EQ(kvr::test::ui().shown().size(), 2u);
}

TEST_F(MainWindowFile, ClosingADisplayMakesTheLastOneCurrent) {
    displayWith({"first.gpf", "second.gpf"});
    displayWith({"only.gpf"});
    // Displays count from 1, so the second display made is number 2 and current.
    ASSERT_EQ(CurrentDisplay, 2);
    main->MNU_File_Click(3);
    EXPECT_EQ(DisplayCount, 1);
    EXPECT_EQ(CurrentDisplay, 1);
    // Display 1 becomes current after display 2 closes, and the list is refilled with its models.
    EXPECT_EQ(listed(), (std::vector<std::string>{"first.gpf", "second.gpf"}));
}

TEST_F(MainWindowFile, SaveAsSavesTheSelectedModelAndListsItsNewName) {
    displayWith({"one.gpf", "two.gpf"});
    CurrentModel = 2;
    answer = (dir / "renamed.gpf").string();
    main->MNU_File_Click(6);
    ASSERT_EQ(proposedNames.size(), 1u);
    // MNU_File_Click(6) is Save As; the name offered is the path of model 2, the selected one.
    EXPECT_EQ(proposedNames[0], (dir / "two.gpf").string());  // the selected model, not the first
    // The file written and the model's new name both carry the extension in upper case, though the
    // answer gave it in lower case.
    EXPECT_TRUE(fs::exists(dir / "renamed.GPF"));
    EXPECT_EQ(modelName(2), "renamed.GPF");
    EXPECT_EQ(modelName(1), "one.gpf");
    EXPECT_EQ(listed(), (std::vector<std::string>{"one.gpf", "renamed.GPF"}));
    // Model 2 stays selected, at combo index 1.
    EXPECT_EQ(main->ModelList->currentIndex(), 1);

    // Save writes the selected model under its own name.
    CurrentModel = 1;
    saved.clear();
    main->MNU_File_Click(5);
    // MNU_File_Click(5) is Save: it writes once under the model's own name, and the save-as dialog
    // is not shown again.
    EXPECT_EQ(proposedNames.size(), 1u);
    ASSERT_EQ(saved.size(), 1u);
    EXPECT_TRUE(fs::exists(dir / "one.gpf"));
}

TEST_F(MainWindowFile, SaveNeedsADisplayWithASelectedModel) {
    // Without a display, and then with an empty one, Save and Save As do nothing and show nothing.
    main->MNU_File_Click(5);
    main->MNU_File_Click(6);
    ASSERT_TRUE(DirectXMod::createDisplay());
    main->MNU_File_Click(5);
    main->MNU_File_Click(6);
    EXPECT_TRUE(saved.empty());
    EXPECT_TRUE(proposedNames.empty());
    EXPECT_TRUE(kvr::test::ui().shown().empty());

    DirectXMod::currentDisplay()->addBuiltModel(std::make_shared<KVRModel>());
    // A model exists but none is selected, so Save shows this message rather than saving.
    CurrentModel = 0;
    main->MNU_File_Click(5);
    ASSERT_EQ(kvr::test::ui().shown().size(), 1u);
    EXPECT_EQ(kvr::test::ui().shown()[0].text, "Select the model to save in the model list.");
}

TEST_F(MainWindowFile, ExitClosesAsTheCloseBoxDoes) {
    // Reads the whole settings file so that the two passes can be compared byte for byte.
    const auto renderIni = [this] { return kvr::test::readBytes(support / "render.ini"); };
    std::string afterExit, afterCloseBox;
    // The first pass closes by File > Exit, MNU_File_Click(8), and the second by the window's
    // close box, each with the same state set up.
    for (const bool byExit : {true, false}) {
        SCOPED_TRACE(byExit ? "Exit" : "close box");
        // Removing the file first means each pass checks only what its own close wrote.
        fs::remove(support / "render.ini");
        // The first pass resets main at its end, so the second builds a new main window and
        // installs the window factory again, as SetUp did.
        if (!main) {
            main = std::make_unique<RenderEngineMain>();
            DirectXMod::setWindowFactory([this]() -> DisplayWindow* {
                windows.push_back(std::make_unique<kvr::test::FakeDisplayWindow>(nextSize));
                return windows.back().get();
            });
        }
        // These are the settings the close must write: texture path, screen colour, last path and
        // the recent files.
        main->texturePath = (support / "Textures").string();
        DirectXMod::ScreenColour = 0x123456;
        kvr::LastPath = dir.str();
        kvr::LastFiles[1] = "a.gpf";
        kvr::LastFiles[2] = "b.gpf";
        displayWith({"x.gpf"});
        displayWith({"y.gpf", "z.gpf"});
        // A separate top-level window; closing the program must close it exactly once.
        OtherWindow editor;
        editor.show();
        main->show();

        if (byExit)
            main->MNU_File_Click(8);
        else
            main->close();

        EXPECT_EQ(DisplayCount, 0);
        EXPECT_EQ(CurrentDisplay, 0);
        EXPECT_EQ(editor.closes, 1);
        EXPECT_FALSE(main->isVisible());
        // The file's bytes are kept for the final comparison, or an empty string if no profile is
        // found.
        const std::string ini = kvr::ini::locateProfile((support / "render.ini").string()) ? renderIni() : "";
        EXPECT_EQ(LIB_API::getIniString("Displays", "screen colour", (support / "render.ini").string(), "Not Found", 1024),
                  std::to_string(0x123456));
        EXPECT_EQ(LIB_API::getIniString("Files", "File2", (support / "render.ini").string(), "Not Found", 1024), "b.gpf");
        // Only recent files 1 and 2 were set; File4 reads back empty, not the "Not Found" default
        // passed in.
        EXPECT_EQ(LIB_API::getIniString("Files", "File4", (support / "render.ini").string(), "Not Found", 1024), "");
        EXPECT_EQ(LIB_API::getIniString("TexturePath", "TexturePath", (support / "Render.ini").string(), "Not Found",
                                        1024),
                  (support / "Textures").string());
        (byExit ? afterExit : afterCloseBox) = ini;
        // Destroying main here ends this pass; the next pass builds its own.
        main.reset();
    }
    // Exit and the close box leave byte-identical settings files.
    EXPECT_EQ(afterExit, afterCloseBox);
}

// Load Boreholes is offered only while a display exists: not at start-up,
// and no longer once the last display has gone by its window's close box
// (which removes the display without a File command).
TEST_F(MainWindowFile, LoadBoreholesFollowsTheDisplaysHoweverTheyComeAndGo) {
    // There is no display at start-up, so the command is off.
    EXPECT_FALSE(main->MNU_Load_Boreholes->isEnabled());
    ASSERT_TRUE(DirectXMod::createDisplay());
    EXPECT_TRUE(main->MNU_Load_Boreholes->isEnabled());
    ASSERT_TRUE(DirectXMod::createDisplay());
    // deleteDisplay removes a display by its number without any File command; removing display 2
    // of 2 leaves one, so the command stays on.
    DirectXMod::deleteDisplay(2);
    EXPECT_TRUE(main->MNU_Load_Boreholes->isEnabled());
    DirectXMod::deleteDisplay(1);
    EXPECT_EQ(DisplayCount, 0);
    EXPECT_FALSE(main->MNU_Load_Boreholes->isEnabled());
}

// File > Remove and its tool button follow the displays as Load Boreholes
// does: off at start-up, on with a display, off again once Remove has closed
// the last one or its close box has.
TEST_F(MainWindowFile, RemoveFollowsTheDisplaysAsLoadBoreholesDoes) {
    // The tool bar's second action, at index 1, is the tool button for Remove.
    QAction* button = main->Toolbar1->actions()[1];
    // Checks that the File > Remove item, its tool button and Load Boreholes all agree, and
    // returns their shared state.
    const auto offered = [&] {
        EXPECT_EQ(main->MNU_File[3]->isEnabled(), main->MNU_Load_Boreholes->isEnabled());
        EXPECT_EQ(button->isEnabled(), main->MNU_File[3]->isEnabled());
        return main->MNU_File[3]->isEnabled();
    };
    EXPECT_FALSE(offered());
    ASSERT_TRUE(DirectXMod::createDisplay());
    EXPECT_TRUE(offered());
    CurrentModel = 0;
    main->MNU_File_Click(3);  // no model selected: the display closes
    EXPECT_EQ(DisplayCount, 0);
    EXPECT_FALSE(offered());
    ASSERT_TRUE(DirectXMod::createDisplay());
    EXPECT_TRUE(offered());
    DirectXMod::deleteDisplay(1);
    EXPECT_FALSE(offered());
}

// Removing the last model of the current display closes it; the display that
// becomes current shows its first model in the side panel at once.
TEST_F(MainWindowFile, AfterADisplayIsClosedByRemoveTheNextShowsItsFirstModel) {
    displayWith({"a.gpf", "b.gpf"});
    displayWith({"c.gpf"});
    // Display 2, holding only c, is current; removing its only model closes it.
    CurrentModel = 1;
    main->MNU_File_Click(3);
    EXPECT_EQ(DisplayCount, 1);
    EXPECT_EQ(CurrentDisplay, 1);
    EXPECT_EQ(CurrentModel, 1);
    EXPECT_EQ(listed(), (std::vector<std::string>{"a.gpf", "b.gpf"}));
    // Display 1 becomes current with its first model selected, model 1 at combo index 0, not its
    // last model.
    EXPECT_EQ(main->ModelList->currentIndex(), 0);
}
