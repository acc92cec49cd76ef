// The function keys: which program each starts, from where, and what the
// user is told when it cannot be started.
#include <gtest/gtest.h>

#include <QListWidget>
#include <QPushButton>
#include <QTest>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <thread>

#include "FunctionKeyFilter.h"
#include "FunctionKeyLauncher.h"
#include "Multiselector.h"
#include "GeneralMessage.h"
#include "PrivateProfile.h"
#include "TestSupport.h"

namespace fs = std::filesystem;
using kvr::launcher::ProgramStart;

namespace {

class FunctionKeys : public ::testing::Test {
protected:
    void SetUp() override {
        kvr::launcher::setProgramStarter([this](const ProgramStart& s) {
            started.push_back(s);
            return true;
        });
        oldPath = std::getenv("PATH") ? std::getenv("PATH") : "";
        std::error_code ec;
        fs::remove(kvr::ini::winIniPath(), ec);  // each test writes its own profile
    }
    void TearDown() override { setenv("PATH", oldPath.c_str(), 1); }

    // A program file in the test folder.
    fs::path makeProgram(const fs::path& folder, const std::string& name, const std::string& body = "exit 0\n") {
        fs::create_directories(folder);
        const fs::path p = folder / name;
        kvr::test::writeBytes(p, "#!/bin/sh\n" + body);
        fs::permissions(p, fs::perms::owner_all);
        return p;
    }

    void press(int16_t key, int16_t shift) { LIB_DRAW::handleFunctionKeys(key, shift); }

    std::vector<ProgramStart> started;
    std::string oldPath;
    kvr::test::TempDir dir;
};

}  // namespace

TEST_F(FunctionKeys, F8StartsTheSuiteEditorFromTheFolderTheProfileNames) {
    const fs::path exe = makeProgram(dir / "Suite Programs", "UD.EXE");
    // The folder as the suite writes it, with a backslash at its end.
    ASSERT_TRUE(kvr::ini::WriteProfileString("KVR Programs", "ud", (dir / "Suite Programs").string() + "\\"));
    int16_t key = LIB_DRAW::vbKeyF8, shift = 0;
    LIB_DRAW::handleFunctionKeys(key, shift);
    ASSERT_EQ(started.size(), 1u);
    EXPECT_EQ(fs::path(started[0].program), exe);  // found whatever its letter case
    EXPECT_TRUE(started[0].arguments.empty());
    EXPECT_FALSE(started[0].minimised);
    EXPECT_EQ(key, LIB_DRAW::vbKeyF8);  // neither argument changes
    EXPECT_EQ(shift, 0);
    EXPECT_TRUE(kvr::test::ui().shown().empty());
}

TEST_F(FunctionKeys, OtherKeysAndCombinationsDoNothing) {
    makeProgram(dir.path(), "ud.exe");
    ASSERT_TRUE(kvr::ini::WriteProfileString("KVR Programs", "ud", dir.str() + "/"));
    const struct {
        int16_t key, shift;
    } cases[] = {{119, 2}, {119, 4}, {119, 3}, {123, 0}, {123, 2}, {118, 0}, {120, 1}, {13, 0}};
    for (const auto& c : cases) press(c.key, c.shift);
    EXPECT_TRUE(started.empty());
    EXPECT_TRUE(kvr::test::ui().shown().empty());
}

TEST_F(FunctionKeys, F8WithoutAProgramSaysWhy) {
    // No section or key.
    press(LIB_DRAW::vbKeyF8, 0);
    // A folder without the separator at its end names a file that is not there.
    makeProgram(dir.path(), "ud.exe");
    ASSERT_TRUE(kvr::ini::WriteProfileString("KVR Programs", "ud", dir.str()));
    press(LIB_DRAW::vbKeyF8, 0);
    EXPECT_TRUE(started.empty());
    const auto& shown = kvr::test::ui().shown();
    ASSERT_EQ(shown.size(), 2u);
    EXPECT_EQ(shown[0].title, "Start Program");
    EXPECT_NE(shown[0].text.find("\"KVR Programs\""), std::string::npos);
    EXPECT_NE(shown[1].text.find(dir.str() + "ud.exe"), std::string::npos);
}

TEST_F(FunctionKeys, ShiftF8AndShiftF12StartProgramsOnTheSearchPath) {
    const fs::path calc = makeProgram(dir / "bin", "calc");
    const fs::path weaver = makeProgram(dir / "bin", "weaver.exe");
    setenv("PATH", (dir / "bin").c_str(), 1);
    press(LIB_DRAW::vbKeyF8, 1);
    press(LIB_DRAW::vbKeyF12, 1);
    ASSERT_EQ(started.size(), 2u);
    EXPECT_EQ(fs::path(started[0].program), calc);
    EXPECT_FALSE(started[0].minimised);
    EXPECT_EQ(fs::path(started[1].program), weaver);
    EXPECT_TRUE(started[1].minimised);

    setenv("PATH", (dir / "nothing").c_str(), 1);
    press(LIB_DRAW::vbKeyF12, 1);
    EXPECT_EQ(started.size(), 2u);
    ASSERT_EQ(kvr::test::ui().shown().size(), 1u);
    EXPECT_EQ(kvr::test::ui().shown()[0].text, "weaver.exe was not found on the search path.");
}

TEST_F(FunctionKeys, AProgramThatFailsToStartIsReported) {
    makeProgram(dir.path(), "ud.exe");
    ASSERT_TRUE(kvr::ini::WriteProfileString("KVR Programs", "ud", dir.str() + "/"));
    kvr::launcher::setProgramStarter([](const ProgramStart&) { return false; });
    press(LIB_DRAW::vbKeyF8, 0);
    ASSERT_EQ(kvr::test::ui().shown().size(), 1u);
    EXPECT_NE(kvr::test::ui().shown()[0].text.find("could not be started"), std::string::npos);
}

TEST_F(FunctionKeys, TheProgramRunsWithoutAShell) {
    // A folder name that a shell would split and run as two commands.
    const fs::path folder = dir / "odd folder; touch shell-ran";
    const fs::path marker = dir / "started";
    // The program writes its marker aside and renames it into place, so the
    // marker is whole once it is there; the test waits for it, however slowly
    // a loaded machine starts the program (a minute's safety net).
    makeProgram(folder, "ud.exe",
                "echo \"$#\" > \"" + marker.string() + ".part\" && mv \"" + marker.string() + ".part\" \"" +
                    marker.string() + "\"\n");
    kvr::launcher::setProgramStarter(kvr::launcher::startDetached);
    ASSERT_TRUE(kvr::ini::WriteProfileString("KVR Programs", "ud", folder.string() + "/"));
    press(LIB_DRAW::vbKeyF8, 0);
    const auto giveUp = std::chrono::steady_clock::now() + std::chrono::minutes(1);
    while (!fs::exists(marker) && std::chrono::steady_clock::now() < giveUp)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    ASSERT_TRUE(fs::exists(marker));
    EXPECT_EQ(kvr::test::readBytes(marker), "0\n");  // no arguments
    EXPECT_FALSE(fs::exists(fs::current_path() / "shell-ran"));
    EXPECT_TRUE(kvr::test::ui().shown().empty());
}

TEST_F(FunctionKeys, DialogsPassTheirKeysOnOnce) {
    makeProgram(dir.path(), "ud.exe");
    ASSERT_TRUE(kvr::ini::WriteProfileString("KVR Programs", "ud", dir.str() + "/"));
    Multiselector form;
    form.ItemList->addItem("one");
    form.show();
    QTest::keyClick(form.ItemList, Qt::Key_F8);  // the list has the key first
    EXPECT_EQ(started.size(), 1u);
    QTest::keyClick(form.ItemList, Qt::Key_F8, Qt::ControlModifier);
    EXPECT_EQ(started.size(), 1u);

    // The message form acts on the key's release.
    GeneralMessage message;
    message.show();
    QTest::keyPress(message.Button[0], Qt::Key_F8);
    EXPECT_EQ(started.size(), 1u);
    QTest::keyRelease(message.Button[0], Qt::Key_F8);
    EXPECT_EQ(started.size(), 2u);
}

TEST(KeyCodes, QtKeysTranslateToTheProgramsKeyCodes) {
    EXPECT_EQ(kvr::vbKeyCode(Qt::Key_F8), 119);
    EXPECT_EQ(kvr::vbKeyCode(Qt::Key_F12), 123);
    EXPECT_EQ(kvr::vbKeyCode(Qt::Key_F1), 112);
    EXPECT_EQ(kvr::vbKeyCode(Qt::Key_N), 78);
    EXPECT_EQ(kvr::vbShiftMask(Qt::ShiftModifier | Qt::AltModifier), 5);
}
