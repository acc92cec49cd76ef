// The suite's function keys in the main window, its controls and its render
// windows: real key events start each program once, through the launcher.
#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QPushButton>
#include <QTest>
#include <filesystem>

#include "DXDisplay.h"
#include "DirectXMod.h"
#include "FunctionKeyLauncher.h"
#include "InfoDlg.h"
#include "PrivateProfile.h"
#include "RenderEngineMain.h"
#include "RenderWindow.h"
#include "RequireGl.h"
#include "TestSupport.h"
#include "WindowWaits.h"

namespace fs = std::filesystem;
using kvr::launcher::ProgramStart;

namespace {

// Each test gets a temporary support folder, a launcher that records starts instead of running
// them, three dummy programs and a shown main window. TearDown closes the window and restores
// PATH.
class WindowFunctionKeys : public ::testing::Test {
protected:
    void SetUp() override {
        REQUIRE_GL();
        kvr::test::setSupportFolder(dir.str());
        // Each ProgramStart is recorded and reported as a success, so no process runs and the
        // starts per key can be counted.
        kvr::launcher::setProgramStarter([this](const ProgramStart& s) {
            started.push_back(s);
            return true;
        });
        // The suite editor where the profile says, the other two on the search path.
        program(dir / "suite", "ud.exe");
        program(dir / "bin", "calc");
        program(dir / "bin", "weaver");
        // The profile write must succeed, or the F8 cases would fail over a missing setting rather
        // than the key handling.
        ASSERT_TRUE(kvr::ini::WriteProfileString("KVR Programs", "ud", (dir / "suite").string() + "/"));
        // getenv gives null when PATH is unset. An empty string is kept then, and TearDown sets
        // PATH to it.
        oldPath = std::getenv("PATH") ? std::getenv("PATH") : "";
        setenv("PATH", (dir / "bin").c_str(), 1);

        main = std::make_unique<RenderEngineMain>();
        main->Form_Load();
        main->resize(1000, 700);
        main->show();
        // Key events are sent only after the window is exposed.
        ASSERT_TRUE(QTest::qWaitForWindowExposed(main.get(), kvr::test::WindowSafetyNetMs));
    }
    void TearDown() override {
        if (main) main->close();
        main.reset();
        setenv("PATH", oldPath.c_str(), 1);
    }

    void program(const fs::path& folder, const std::string& name) {
        fs::create_directories(folder);
        kvr::test::writeBytes(folder / name, "#!/bin/sh\nexit 0\n");
        // owner_all gives the owner execute rights on the script, which only exits 0.
        fs::permissions(folder / name, fs::perms::owner_all);
    }
    // The file names of the programs started so far.
    std::vector<std::string> names() const {
        std::vector<std::string> out;
        // The " min" suffix marks a program started minimised, so "weaver min" below means weaver
        // was started minimised.
        for (const auto& s : started) out.push_back(fs::path(s.program).filename().string() + (s.minimised ? " min" : ""));
        return out;
    }

    kvr::test::TempDir dir;
    std::string oldPath;
    std::vector<ProgramStart> started;
    std::unique_ptr<RenderEngineMain> main;
};

}  // namespace

TEST_F(WindowFunctionKeys, TheMainWindowAndItsControlsStartEachProgramOnce) {
    const struct {
        Qt::Key key;
        Qt::KeyboardModifiers modifiers;
        const char* starts;  // empty: nothing
    } cases[] = {
        {Qt::Key_F8, Qt::NoModifier, "ud.exe"},
        {Qt::Key_F8, Qt::ShiftModifier, "calc"},
        {Qt::Key_F12, Qt::ShiftModifier, "weaver min"},
        {Qt::Key_F12, Qt::NoModifier, ""},
        {Qt::Key_F8, Qt::ControlModifier, ""},
        {Qt::Key_F8, Qt::ShiftModifier | Qt::ControlModifier, ""},
        {Qt::Key_F7, Qt::NoModifier, ""},
    };
    // The same keys go to the main window and to its model list. A key that reaches the window
    // through a child control must still start its program only once.
    for (QWidget* target : {static_cast<QWidget*>(main.get()), static_cast<QWidget*>(main->ModelList)}) {
        for (const auto& c : cases) {
            // Starts are cleared per case, so each expected list holds one key's starts only.
            started.clear();
            QTest::keyClick(target, c.key, c.modifiers);
            const std::vector<std::string> expected =
                *c.starts ? std::vector<std::string>{c.starts} : std::vector<std::string>{};
            EXPECT_EQ(names(), expected) << target->metaObject()->className() << " " << c.key << " " << c.modifiers;
        }
    }
    // No key, including those that start nothing, left anything in the test UI's shown list.
    EXPECT_TRUE(kvr::test::ui().shown().empty());
}

TEST_F(WindowFunctionKeys, EveryRenderWindowStartsEachProgramOnce) {
    main->MNU_File_Click(0);
    main->MNU_File_Click(0);
    // Two calls of MNU_File_Click(0) must leave two displays, numbered 1 and 2 as
    // DirectXMod::window takes them.
    ASSERT_EQ(DirectXMod::DisplayCount, 2);
    for (int n = 1; n <= 2; ++n) {
        auto* w = dynamic_cast<RenderWindow*>(DirectXMod::window(n));
        ASSERT_TRUE(w);
        started.clear();
        QTest::keyClick(w, Qt::Key_F8);
        QTest::keyClick(w, Qt::Key_F8);
        QTest::keyClick(w, Qt::Key_F8, Qt::ShiftModifier);
        QTest::keyClick(w, Qt::Key_F12, Qt::ShiftModifier);
        QTest::keyClick(w, Qt::Key_F12);
        QTest::keyClick(w, Qt::Key_F8, Qt::AltModifier);
        // F8 twice starts ud.exe twice, one start per press. Alt+F8 and a bare F12 start nothing.
        EXPECT_EQ(names(), (std::vector<std::string>{"ud.exe", "ud.exe", "calc", "weaver min"})) << "window " << n;
    }

    // The 3D keys still move the view: an arrow pitches the model view.
    auto* w = dynamic_cast<RenderWindow*>(DirectXMod::window(1));
    const D3DMATRIX before = DirectXMod::display(1)->camera().rotationMatrix;
    QTest::keyPress(w, Qt::Key_Up);
    QTest::keyRelease(w, Qt::Key_Up);
    // Runs events so the window handles the key before the camera is read again.
    QApplication::processEvents();
    const D3DMATRIX after = DirectXMod::display(1)->camera().rotationMatrix;
    bool moved = false;
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c) moved = moved || before(r, c) != after(r, c);
    EXPECT_TRUE(moved);
}

TEST_F(WindowFunctionKeys, ADialogOverTheMainWindowStartsAProgramOnce) {
    InfoDlg info(main.get());
    info.show();
    // The key goes to a button of a dialog over the main window, and it must still reach the
    // launcher exactly once.
    QTest::keyClick(info.OKButton, Qt::Key_F8);
    EXPECT_EQ(names(), (std::vector<std::string>{"ud.exe"}));
    info.hide();
}
