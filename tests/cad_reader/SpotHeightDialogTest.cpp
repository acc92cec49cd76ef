// The "Spot Heights" window under the test X server: the eight keys of
// "kvr.ini" [DXF Options] read in order with their defaults, the check
// states and the enabling they give, the limit boxes' focus check, Cancel
// writing nothing, OK checking the limits of each frame in use before it
// writes the eight keys in order with every other line kept; a settings
// file that cannot be written.
#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <cstdlib>
#include <filesystem>

#include "DWGSHDialog.h"
#include "LayoutCheck.h"
#include "ModalDriver.h"
#include "SaveFaults.h"
#include "SpotHeightSettings.h"
#include "TestSupport.h"
#include "WindowWaits.h"

namespace {

using Lib_DWGImport::DWGSHDialog;
namespace spot = kvr::cad::spot;
namespace fs = std::filesystem;

// Builds one "[DXF Options]" section with CRLF line ends, writing the keys in the order given and
// each as "key=value" with no spaces, so a test controls exactly which keys exist and in what
// order; an empty list yields the header line alone.
std::string section(const std::vector<std::pair<std::string, std::string>>& keys) {
    std::string s = "[DXF Options]\r\n";
    for (const auto& [k, v] : keys) s += k + "=" + v + "\r\n";
    return s;
}

// The first check runs before any file is written, so readSettings on a path that does not exist
// must give the default-constructed settings.
TEST(SpotHeightSettings, TheEightKeysWithTheirDefaults) {
    kvr::test::TempDir dir;
    const std::string ini = (dir / "kvr.ini").string();
    // No file: the defaults.
    EXPECT_EQ(spot::readSettings(ini), spot::SpotHeightSettings{});
    // Each case holds the whole file text and the settings expected back; the expected values list
    // the fields in key order: LevCheck, LowerLimit, UpperLimit, Spots, then the four Block keys.
    const struct {
        const char* name;
        std::string file;
        spot::SpotHeightSettings expected;
    } cases[] = {
        {"all given",
         section({{"LevCheck", "1"},
                  {"LowerLimit", "-5"},
                  {"UpperLimit", "250.5"},
                  {"Spots", "SPOT"},
                  {"Block LevCheck", "2"},
                  {"Block LowerLimit", "1"},
                  {"Block UpperLimit", "2"},
                  {"Block Spots", "BLK"}}),
         {1, "-5", "250.5", "SPOT", 2, "1", "2", "BLK"}},
        // "" and "Not Found" count as missing; letters in a limit give its default.
        {"missing and bad",
         section({{"LevCheck", ""},
                  {"LowerLimit", "abc"},
                  {"UpperLimit", "12.5m"},
                  {"Spots", "Not Found"},
                  {"Block LevCheck", "7"},
                  {"Block LowerLimit", "1,5"},
                  {"Block UpperLimit", "1e400"},
                  {"Block Spots", ""}}),
         {0, "0", "999", "PL", 0, "0", "999", ""}},
        // A code is taken as it stands; keys compare without case.
        {"codes as they stand", "[dxf options]\r\nspots=12 x\r\nlevcheck=1\r\n",
         {1, "0", "999", "12 x", 0, "0", "999", ""}},
    };
    // writeBytes replaces the file each time, so no key from an earlier case is still present when
    // the next case is read.
    for (const auto& c : cases) {
        kvr::test::writeBytes(ini, c.file);
        EXPECT_EQ(spot::readSettings(ini), c.expected) << c.name;
    }
}

// isNumericLimit needs the whole text, spaces aside, to be a finite number, while limitValue takes
// the leading number: "12.5m" is refused but gives 12.5, "1,5" gives 1, and "1e400", being out of
// range, gives 0.
TEST(SpotHeightSettings, NumbersOfTheLimitBoxes) {
    const struct {
        const char* text;
        bool numeric;
        double value;
    } cases[] = {{"12.5", true, 12.5}, {" -3 ", true, -3},   {"1E3", true, 1000}, {"12.5m", false, 12.5},
                 {"1,5", false, 1},    {"-", false, 0},      {"", false, 0},      {"1e400", false, 0},
                 {"abc", false, 0},    {"Not Found", false, 0}};
    for (const auto& c : cases) {
        EXPECT_EQ(spot::isNumericLimit(c.text), c.numeric) << c.text;
        EXPECT_EQ(spot::limitValue(c.text), c.value) << c.text;
    }
    // An empty box is not numeric, yet the focus check lets it pass.
    EXPECT_TRUE(spot::limitBoxPasses(""));
}

// Gives each dialog test its own temporary folder and a settings path in it; the file itself is
// not created here.
struct DialogOnFile {
    kvr::test::TempDir dir;
    std::string ini = (dir / "kvr.ini").string();
};

TEST(SpotHeightDialog, WithoutSettingsBothFramesAndOkAreOff) {
    DialogOnFile f;
    DWGSHDialog d(nullptr, f.ini);
    EXPECT_EQ(d.windowTitle(), "Spot Heights");
    EXPECT_EQ(d.LevCheck->text(), "Text as Sport Heights");
    EXPECT_EQ(d.BlockCheck->text(), "Block Text Attributes");
    EXPECT_EQ(d.Label1[0]->text(), "&Lower Limit");
    EXPECT_EQ(d.Label2[1]->text(), "&Upper Limit");
    EXPECT_EQ(d.Label10[0]->text(), "Code");
    EXPECT_EQ(d.Label6->text(), "(Leave blank for CAD Name)");
    EXPECT_EQ(d.LevCheck->checkState(), Qt::Unchecked);
    EXPECT_EQ(d.BlockCheck->checkState(), Qt::Unchecked);
    // The casts give the brace list one element type so it can be iterated as QWidget pointers.
    for (QWidget* w : {(QWidget*)d.Frame3, (QWidget*)d.Frame1, (QWidget*)d.LowerLimit[0], (QWidget*)d.txtSH[1],
                       (QWidget*)d.Label6, (QWidget*)d.OKButton})
        EXPECT_FALSE(w->isEnabled()) << w->objectName().toStdString();
    EXPECT_EQ(d.LowerLimit[0]->text(), "0");
    EXPECT_EQ(d.UpperLimit[1]->text(), "999");
    EXPECT_EQ(d.txtSH[0]->text(), "PL");
    EXPECT_EQ(d.txtSH[1]->text(), "");
    EXPECT_TRUE(d.OKButton->isDefault());
    // The dialog is shown and events are processed so the layout has been done before layoutFaults
    // inspects it; when KVR_SPOT_DIALOG_SHOT names a path, a picture of the window is saved there.
    d.show();
    QApplication::processEvents();
    EXPECT_EQ(kvr::test::layoutFaults(&d), std::vector<std::string>{});
    if (const char* shot = std::getenv("KVR_SPOT_DIALOG_SHOT")) d.grab().save(shot);
    d.hide();
    // Checking either box enables its frame and OK; unchecking both disables OK.
    d.LevCheck->click();
    EXPECT_TRUE(d.Frame3->isEnabled());
    EXPECT_TRUE(d.LowerLimit[0]->isEnabled());
    EXPECT_FALSE(d.Frame1->isEnabled());
    EXPECT_TRUE(d.OKButton->isEnabled());
    // With the block box checked, Label6 is enabled along with its frame; OK stays enabled while
    // either box is checked.
    d.BlockCheck->click();
    EXPECT_TRUE(d.Label6->isEnabled());
    d.LevCheck->click();
    EXPECT_TRUE(d.OKButton->isEnabled());
    d.BlockCheck->click();
    EXPECT_FALSE(d.OKButton->isEnabled());
    // Opening the dialog and toggling boxes never touches the settings file.
    EXPECT_FALSE(fs::exists(f.ini));
}

TEST(SpotHeightDialog, GreyCountsForTheLimitsButNotForTheFrames) {
    DialogOnFile f;
    kvr::test::writeBytes(f.ini, section({{"LevCheck", "2"}, {"Block LevCheck", "1"}, {"Block LowerLimit", "4"},
                                          {"Block UpperLimit", "8.5"}, {"Block Spots", "B"}}));
    DWGSHDialog d(nullptr, f.ini);
    // The stored value 2 gives the grey state; CheckLimits counts it as on, but the frame it
    // governs stays disabled.
    EXPECT_EQ(d.LevCheck->checkState(), Qt::PartiallyChecked);
    EXPECT_TRUE(d.CheckLimits());
    EXPECT_FALSE(d.Frame3->isEnabled());
    EXPECT_TRUE(d.Frame1->isEnabled());
    EXPECT_TRUE(d.CheckBlockLimits());
    EXPECT_EQ(d.MinVal(1), 4);
    EXPECT_EQ(d.MaxVal(1), 8.5);
    EXPECT_EQ(d.SpotHeightCode(1), "B");
    // A click on the grey box checks it.
    d.LevCheck->click();
    EXPECT_EQ(d.LevCheck->checkState(), Qt::Checked);
    EXPECT_TRUE(d.Frame3->isEnabled());
    d.LevCheck->click();
    EXPECT_EQ(d.LevCheck->checkState(), Qt::Unchecked);
    EXPECT_FALSE(d.CheckLimits());
}

TEST(SpotHeightDialog, ALimitBoxLeftWithLettersSaysSoAndKeepsTheFocus) {
    DialogOnFile f;
    kvr::test::writeBytes(f.ini, section({{"LevCheck", "1"}, {"Block LevCheck", "1"}}));
    DWGSHDialog d(nullptr, f.ini);
    d.show();
    d.activateWindow();
    // The window must be active before focus moves; otherwise the limit boxes would not get the
    // focus changes that run their check.
    EXPECT_TRUE(QTest::qWaitForWindowActive(&d, kvr::test::WindowSafetyNetMs));
    const struct {
        QLineEdit* box;
        const char* text;
        const char* message;
    } cases[] = {{d.LowerLimit[0], "abc", "Lower Limit must be numeric."},
                 {d.UpperLimit[0], "1,5", "Upper Limit must be numeric."},
                 {d.LowerLimit[1], "-", "Lower Limit must be numeric."},
                 {d.UpperLimit[1], "12.5m", "Upper Limit must be numeric."},
                 {d.LowerLimit[0], "", nullptr},
                 {d.UpperLimit[1], "-7.5", nullptr}};
    for (const auto& c : cases) {
        // Each case starts with no recorded messages, and an answer is queued only when a message
        // is expected, so the message box can return without a user.
        kvr::test::ui().reset();
        if (c.message) kvr::test::ui().queueAnswer(kvr::ui::vbOK);
        c.box->setFocus(Qt::TabFocusReason);
        QApplication::processEvents();
        EXPECT_EQ(c.box->selectedText(), c.box->text());  // the whole text selected on entry
        c.box->setText(c.text);
        // Moving the focus out of the limit box is what triggers its numeric check.
        d.txtSH[0]->setFocus(Qt::TabFocusReason);
        QApplication::processEvents();
        // The short wait lets any deferred message and the return of the focus finish before the
        // results are read.
        QTest::qWait(20);
        if (c.message) {
            ASSERT_EQ(kvr::test::ui().shown().size(), 1u) << c.text;
            EXPECT_EQ(kvr::test::ui().shown()[0].text, c.message);
            EXPECT_EQ(kvr::test::ui().shown()[0].title, kvr::ui::ProgramTitle);
            EXPECT_EQ(QApplication::focusWidget(), c.box) << c.text;
        } else {
            EXPECT_TRUE(kvr::test::ui().shown().empty()) << c.text;
        }
        // The box is set back to a valid value so that later focus moves away from it raise no
        // message of their own.
        c.box->setText("1");
    }
    d.reject();
}

TEST(SpotHeightDialog, CancelWritesNothing) {
    DialogOnFile f;
    const std::string before = "; site settings\r\n" + section({{"LevCheck", "1"}, {"Spots", "OLD"}});
    kvr::test::writeBytes(f.ini, before);
    DWGSHDialog d(nullptr, f.ini);
    // onModal runs the lambda once exec has made the dialog modal; Escape closes it as a cancel.
    kvr::test::onModal<DWGSHDialog>([](DWGSHDialog* w) {
        w->txtSH[0]->setText("NEW");
        w->BlockCheck->click();
        QTest::keyClick(w, Qt::Key_Escape);
    });
    d.exec();
    EXPECT_FALSE(d.OK_Pressed());
    EXPECT_FALSE(d.isVisible());
    // The file is byte-for-byte unchanged, the comment line included.
    EXPECT_EQ(kvr::test::readBytes(f.ini), before);
    // The next opening shows the stored values again.
    DWGSHDialog again(nullptr, f.ini);
    EXPECT_EQ(again.txtSH[0]->text(), "OLD");
    EXPECT_EQ(again.BlockCheck->checkState(), Qt::Unchecked);
}

TEST(SpotHeightDialog, OkChecksTheLimitsOfFramesInUseThenWritesTheEightKeysInOrder) {
    DialogOnFile f;
    // The file holds a section before and a section after [DXF Options], plus an unrelated key
    // inside it, to show how writing treats lines it does not own.
    const std::string before = "[jobs]\r\nsite=here\r\n[DXF Options]\r\nUnrelated=keep\r\nSpots=OLD\r\n[After]\r\nx=1\r\n";
    kvr::test::writeBytes(f.ini, before);
    DWGSHDialog d(nullptr, f.ini);
    kvr::test::ui().reset();
    // A single answer is queued because only one refusal message is expected.
    kvr::test::ui().queueAnswer(kvr::ui::vbOK);
    kvr::test::onModal<DWGSHDialog>([](DWGSHDialog* w) {
        w->LevCheck->click();
        w->UpperLimit[0]->setText("12a");
        // The block frame is off: its letters are not checked.
        w->LowerLimit[1]->setText("zz");
        w->OKButton->click();
        // Refused: the message, the focus back in the box, nothing written or hidden.
        EXPECT_TRUE(w->isVisible());
        EXPECT_FALSE(w->OK_Pressed());
        w->UpperLimit[0]->setText("100");
        w->txtSH[0]->setText("SP");
        w->OKButton->click();
    });
    d.exec();
    // Only the upper limit raised a message: "zz" in the disabled block frame was never checked.
    ASSERT_EQ(kvr::test::ui().shown().size(), 1u);
    EXPECT_EQ(kvr::test::ui().shown()[0].text, "Upper Limit must be numeric.");
    EXPECT_TRUE(d.OK_Pressed());
    EXPECT_TRUE(d.CheckLimits());
    EXPECT_FALSE(d.CheckBlockLimits());
    EXPECT_EQ(d.MaxVal(0), 100);
    EXPECT_EQ(d.MinVal(1), 0);
    EXPECT_EQ(d.SpotHeightCode(0), "SP");
    // Spots is rewritten where it stood, Unrelated is kept, and the remaining seven keys are added
    // after it in fixed order before the next section; "zz" is written as typed.
    EXPECT_EQ(kvr::test::readBytes(f.ini),
              "[jobs]\r\nsite=here\r\n[DXF Options]\r\nUnrelated=keep\r\nSpots=SP\r\nLevCheck=1\r\nLowerLimit=0\r\n"
              "UpperLimit=100\r\nBlock LevCheck=0\r\nBlock LowerLimit=zz\r\nBlock UpperLimit=999\r\nBlock Spots=\r\n"
              "[After]\r\nx=1\r\n");
    // Read back, the letters of the frame not in use give the default.
    EXPECT_EQ(spot::readSettings(f.ini), (spot::SpotHeightSettings{1, "0", "100", "SP", 0, "0", "999", ""}));
}

TEST(SpotHeightDialog, OkOnASettingsFileThatCannotBeWrittenSaysSo) {
    DialogOnFile f;
    const fs::path folder = f.dir / "gone";
    // The path's folder is never made, so the save cannot create the file.
    const std::string ini = (folder / "kvr.ini").string();  // its folder does not exist
    DWGSHDialog d(nullptr, ini);
    kvr::test::ui().reset();
    kvr::test::ui().queueAnswer(kvr::ui::vbOK);
    kvr::test::onModal<DWGSHDialog>([](DWGSHDialog* w) {
        w->BlockCheck->click();
        w->OKButton->click();
    });
    d.exec();
    // OK still counts as pressed though the save failed; the failure shows up only as a message.
    EXPECT_TRUE(d.OK_Pressed());
    ASSERT_EQ(kvr::test::ui().shown().size(), 1u);
    // Only part of the message text is matched, so the path it names does not affect the test.
    EXPECT_NE(kvr::test::ui().shown()[0].text.find("could not be saved"), std::string::npos);
    EXPECT_FALSE(fs::exists(ini));
}

TEST(SpotHeightSettingsFaults, TheSettingsFileIsOldOrNew) {
    kvr::test::TempDir dir;
    const std::string file = (dir / "kvr.ini").string();
    const auto prepare = [&] {
        // prepare rewrites the starting file, with a section ahead of [DXF Options] and an old
        // Spots value, so each run of checkSaveUnderFaults begins from the same bytes.
        kvr::test::writeBytes(dir / "kvr.ini", "[when last seen]\r\ncontract=site\r\n[DXF Options]\r\nSpots=OLD\r\n");
    };
    // Every field differs from its default, so a save that wrote only some of the keys would not
    // match the expected new settings.
    const spot::SpotHeightSettings s{1, "2", "30", "SH", 2, "4", "50", "B"};
    kvr::test::checkSaveUnderFaults({dir.path(), {"kvr.ini"}, true, prepare, [&] { return spot::writeSettings(s, file); }});
}

}  // namespace
