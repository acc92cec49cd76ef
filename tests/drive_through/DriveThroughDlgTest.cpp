// The drive-through dialog: what it shows on load, the checks of its boxes,
// the refusals of Start, the run it starts and its buttons, and the choice
// of a string file.
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QCoreApplication>
#include <QFocusEvent>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QToolButton>
#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "DXDisplay.h"
#include "DriveThroughDlg.h"
#include "FakeTarget.h"
#include "FileOpenDialog.h"
#include "JobSettings.h"
#include "KVR_BearingControl.h"
#include "ProgramSettings.h"
#include "ScriptedFileDialog.h"
#include "StringTable.h"
#include "TestSupport.h"

using namespace drive_test;
namespace fs = std::filesystem;

namespace {

// SetUp gives the dialog the fake display and makes every file dialog a scripted one with its
// answers cleared, so each test scripts its own choices.
class DriveDialog : public ::testing::Test {
protected:
    void SetUp() override {
        dlg.setTarget(target);
        kvr::test::ScriptedFileDialog::reset();
        kvr::setFileOpenDialogMaker([] { return std::make_unique<kvr::test::ScriptedFileDialog>(); });
    }
    // Sends FocusIn, sets the text, then sends FocusOut, as a user moving through the box would;
    // the tests expect a refused value to be replaced by the text the box held before.
    void leave(QLineEdit* box, const QString& typed) {
        QFocusEvent in(QEvent::FocusIn);
        QCoreApplication::sendEvent(box, &in);
        box->setText(typed);
        QFocusEvent out(QEvent::FocusOut);
        QCoreApplication::sendEvent(box, &out);
    }
    // Gathers the texts of every message shown, failing the test for any not titled Drive Through.
    std::vector<std::string> messages() const {
        std::vector<std::string> v;
        for (const auto& s : kvr::test::ui().shown()) {
            EXPECT_EQ(s.title, "Drive Through");
            v.push_back(s.text);
        }
        return v;
    }
    // Writes name.NST under folder as a version 2 string file with two horizontal alignment
    // records, the second built from end; read back, it gives a string from 0 to end with two
    // elements.
    static void writeString(const fs::path& folder, const std::string& name, double end) {
        fs::create_directories(folder);
        std::ofstream(folder / (name + ".NST"), std::ios::binary)
            << "FORMAT - KVR NEW STRING FILE VERSION 2\r\n[HORIZONTAL ALIGNMENT]\r\n0,0,1000,2000,0,0,0\r\n" << end
            << "," << end << ",1000," << 2000 + end << "\r\n";
    }
    std::shared_ptr<FakeTarget> target = std::make_shared<FakeTarget>();
    DriveThroughDlg dlg;
};

TEST_F(DriveDialog, LoadShowsTheDisplaysStringAndItsRange) {
    // The fake display's string is STREET, 0 to 100 long; load shows both ends with two decimals,
    // and of Start, Stop and Record only Start is enabled.
    dlg.load();
    EXPECT_EQ(dlg.StringName->text(), "STREET");
    EXPECT_EQ(dlg.ChStartBox->text(), "0.00");
    EXPECT_EQ(dlg.ChEndBox->text(), "100.00");
    EXPECT_TRUE(dlg.StartButton->isEnabled());
    EXPECT_FALSE(dlg.StopButton->isEnabled());
    EXPECT_FALSE(dlg.RecordButton->isEnabled());
    EXPECT_TRUE(dlg.WalkButton->isHidden());
    EXPECT_EQ(dlg.Lookbrg->text(), "000'00'00.0");

    DriveThroughDlg none;
    auto empty = std::make_shared<FakeTarget>();
    // An empty design string shows as None and leaves Start disabled.
    empty->string = DisplayDesignString{};
    none.setTarget(empty);
    none.load();
    EXPECT_EQ(none.StringName->text(), "None");
    EXPECT_FALSE(none.StartButton->isEnabled());
}

TEST_F(DriveDialog, BoxesRefuseLettersAndGetTheirTextBack) {
    // Each refused box gets back its earlier text (0.5 for the interval, empty for the start
    // chainage, 0 for the offset) with one message each.
    leave(dlg.ChIntBox, "abc");
    EXPECT_EQ(dlg.ChIntBox->text(), "0.5");
    leave(dlg.ChStartBox, "1x");
    EXPECT_EQ(dlg.ChStartBox->text(), "");
    leave(dlg.OffsetBox, "left");
    EXPECT_EQ(dlg.OffsetBox->text(), "0");
    leave(dlg.ChEndBox, "");     // empty is accepted
    leave(dlg.ChEndBox, " 12.5 ");
    leave(dlg.HeightBox, "tall");  // no check on the height
    EXPECT_EQ(messages(), (std::vector<std::string>{"Invalid interval value!", "Invalid chainage value!",
                                                    "Invalid offset value!"}));
    // Spaces round an accepted number stay in the box.
    EXPECT_EQ(dlg.ChEndBox->text(), " 12.5 ");
}

TEST_F(DriveDialog, StartRefusesABadIntervalOrHeightAndRunsNothing) {
    dlg.load();
    // Zero, empty and negative intervals give the same message; 10.5 over the loaded start 0.00
    // and end 10 is too long.
    const std::vector<std::pair<QString, QString>> cases = {{"0", "10"}, {"", "10"}, {"-1", "10"}, {"10.5", "10"}};
    for (const auto& [interval, end] : cases) {
        dlg.ChIntBox->setText(interval);
        dlg.ChEndBox->setText(end);
        dlg.StartButton_Click();
    }
    dlg.ChIntBox->setText("1");
    // With a valid interval the height is checked next; letters there stop the run.
    dlg.HeightBox->setText("tall");
    dlg.StartButton_Click();
    const std::string none = "Please supply a value, greater than 0, for the chainage interval.";
    EXPECT_EQ(messages(), (std::vector<std::string>{none, none, none,
                                                    "Chainage interval value excedes maximum permissible interval.",
                                                    "Invalid height value!"}));
    // None of the refused starts reaches the fake display.
    EXPECT_TRUE(target->moves.empty());
    EXPECT_EQ(dlg.ChIntBox->text(), "1");  // the boxes keep what was typed
}

TEST_F(DriveDialog, RangeOutsideTheStringIsBroughtToItsEnds) {
    dlg.load();
    dlg.ChkLoop->setChecked(false);
    // An empty start becomes 0 and an end of 250 is cut to the string's 100; the boxes are
    // rewritten without decimals.
    dlg.ChStartBox->setText("");
    dlg.ChEndBox->setText("250");
    dlg.ChIntBox->setText("40");
    dlg.StartButton_Click();
    EXPECT_EQ(dlg.ChStartBox->text(), "0");
    EXPECT_EQ(dlg.ChEndBox->text(), "100");
    ASSERT_EQ(target->moves.size(), 1u);
    // With a step of 40 the first stand is 40 m along the northward string.
    EXPECT_NEAR(target->moves[0].camera.n, N0 + 40, 1e-6);
    // Both ends beyond the string: nothing is left to drive.
    target->moves.clear();
    // Both ends are cut to 100, so start equals end and the interval is reported as too long, as
    // checkRunInterval does for StartEqualsEnd.
    dlg.ChStartBox->setText("300");
    dlg.ChEndBox->setText("400");
    dlg.StartButton_Click();
    EXPECT_TRUE(target->moves.empty());
    EXPECT_EQ(messages().back(), "Chainage interval value excedes maximum permissible interval.");
}

TEST_F(DriveDialog, StartRunsWithTheBoxesAndSetsTheButtons) {
    dlg.load();
    dlg.ChkLoop->setChecked(false);
    dlg.HugCheck->setChecked(false);
    dlg.BombCheck->setChecked(true);
    dlg.ChStartBox->setText("10");
    dlg.ChEndBox->setText("13");
    dlg.ChIntBox->setText("1");
    dlg.HeightBox->setText("2.6");  // a whole number: 3
    dlg.OffsetBox->setText("3");    // left of the string
    // From 10 to 13 in steps of 1 the run stands once, at 11; offset 3 on the default side puts
    // the camera at E0 - 3, and the height 2.6 gives z 3.
    dlg.StartButton_Click();
    ASSERT_EQ(target->moves.size(), 1u);
    const auto& m = target->moves[0];
    EXPECT_NEAR(m.camera.e, E0 - 3, 1e-6);
    EXPECT_NEAR(m.camera.n, N0 + 11, 1e-6);
    EXPECT_DOUBLE_EQ(m.camera.z, 3);
    EXPECT_TRUE(m.bomb);
    EXPECT_EQ(dlg.ChainageLabel->text(), "Chainage: 11.000");
    EXPECT_TRUE(dlg.pauseButton->isEnabled());
    EXPECT_TRUE(dlg.StopButton->isEnabled());
    EXPECT_FALSE(dlg.nextButton->isEnabled());

    // The second offset option puts the camera on the other side, at E0 + 3.
    dlg.OffsetOption[1]->setChecked(true);
    dlg.StartButton_Click();
    EXPECT_NEAR(target->moves.back().camera.e, E0 + 3, 1e-6);

    // Pause enables Next and Last for stepping.
    dlg.pauseButton_Click();
    EXPECT_TRUE(dlg.nextButton->isEnabled());
    EXPECT_TRUE(dlg.lastButton->isEnabled());
    // Start while paused only clears the pause.
    dlg.StartButton_Click();
    EXPECT_FALSE(dlg.flags().paused);
    EXPECT_EQ(target->moves.size(), 2u);
    EXPECT_FALSE(dlg.nextButton->isEnabled());

    // Stop disables itself and hides the chainage; unload then ends the fake display's run and
    // leaves abortRun set.
    dlg.StopButton_Click();
    EXPECT_FALSE(dlg.StopButton->isEnabled());
    EXPECT_TRUE(dlg.ChainageLabel->isHidden());
    dlg.unload();
    EXPECT_TRUE(target->ended);
    EXPECT_TRUE(dlg.flags().abortRun);
}

TEST_F(DriveDialog, OpenReadsTheChosenStringFileOnly) {
    kvr::test::TempDir job;
    kvr::JobFolder = job.str();
    writeString(job / "S1", "S1", 12.5);
    writeString(job / "X", "S1", 50);
    // The file in a folder of another name is not read in place of the chosen one.
    kvr::test::ScriptedFileDialog::answers = {(job / "X" / "S1.NST").string(), (job / "S1" / "S1.nst").string()};
    // The first answer lies in folder X; it is refused with a message, the display keeps STREET
    // and Start ends up disabled.
    dlg.load();
    dlg.MNU_Open_Click();
    ASSERT_EQ(kvr::test::ui().shown().size(), 1u);
    EXPECT_EQ(kvr::test::ui().shown()[0].text.rfind("S1 is not a valid string.", 0), 0u);
    EXPECT_EQ(target->string.stringName(), "STREET");
    EXPECT_FALSE(dlg.StartButton->isEnabled());

    // The model sits in Coord under the job, so the dialog's starting folder is the parent of the
    // model's folder.
    target->modelFile = (job / "Coord" / "site.gpf").string();
    // This Open takes the second answer, which names S1.nst in lower case while the file written
    // is S1.NST, and the string still loads.
    dlg.MNU_Open_Click();
    EXPECT_EQ(kvr::test::ScriptedFileDialog::lastFilter, "NST Files (*.nst)|*.NST");
    // The dialog starts in the job, the folder above the model's folder.
    EXPECT_EQ(fs::path(kvr::test::ScriptedFileDialog::lastFolder).lexically_normal(), (job.path() / "").lexically_normal());
    EXPECT_EQ(dlg.StringName->text(), "S1");
    EXPECT_EQ(dlg.ChStartBox->text(), "0");
    EXPECT_EQ(dlg.ChEndBox->text(), "12.5");
    // The new string runs 0 to 12.5 with two elements and is handed to the display; no slot of the
    // string table is left in use.
    EXPECT_TRUE(dlg.StartButton->isEnabled());
    EXPECT_EQ(target->string.stringName(), "S1");
    EXPECT_EQ(target->string.NumberOfStringElements(), 2);
    for (bool used : DesignStrings::table().stringInUse) EXPECT_FALSE(used);
    // A file that is gone.
    kvr::test::ScriptedFileDialog::answers = {(job / "S2" / "S2.NST").string()};
    dlg.MNU_Open_Click();
    EXPECT_EQ(kvr::test::ui().shown().back().text, "S2 is not a valid string.");
    EXPECT_EQ(target->string.stringName(), "S1");
    // Cancel in either file dialog changes nothing.
    const int shown = kvr::test::ScriptedFileDialog::shown;
    dlg.MNU_Open_Click();
    dlg.MNU_MXAlignment_Click();
    EXPECT_EQ(kvr::test::ScriptedFileDialog::shown, shown + 2);
    EXPECT_EQ(target->string.stringName(), "S1");
    EXPECT_EQ(dlg.StringName->text(), "S1");
}

// The older form of Open: the string is read into a slot of the table and
// the display takes the slot's number, keeping its own copy of its string.
TEST_F(DriveDialog, ChooseStringFileLeavesTheStringInItsSlot) {
    kvr::test::TempDir job;
    kvr::JobFolder = job.str();
    writeString(job / "S1", "S1", 12.5);
    writeString(job / "X", "S1", 50);
    dlg.load();
    // The file in folder X is refused as with Open and takes no slot.
    kvr::test::ScriptedFileDialog::answers = {(job / "X" / "S1.NST").string()};
    dlg.chooseStringFile();
    ASSERT_EQ(kvr::test::ui().shown().size(), 1u);
    EXPECT_EQ(kvr::test::ui().shown()[0].text.rfind("S1 is not a valid string.", 0), 0u);
    EXPECT_EQ(dlg.StringName->text(), "STREET");
    for (bool used : DesignStrings::table().stringInUse) EXPECT_FALSE(used);

    // Stop is enabled beforehand so the test can see a successful choice set both buttons back.
    dlg.StartButton->setEnabled(false);
    dlg.StopButton->setEnabled(true);
    kvr::test::ScriptedFileDialog::answers = {(job / "S1" / "S1.NST").string()};
    dlg.chooseStringFile();
    EXPECT_EQ(kvr::test::ScriptedFileDialog::lastFilter, "NST Files (*.nst)|*.NST");
    EXPECT_EQ(dlg.StringName->text(), "S1");
    EXPECT_TRUE(dlg.StartButton->isEnabled());
    EXPECT_FALSE(dlg.StopButton->isEnabled());
    // The display is given the slot's number, and the slot holds S1 with two horizontal elements.
    const int slot = target->string.StringNumber();
    ASSERT_GE(slot, 0);
    EXPECT_EQ(DesignStrings::table().stringName[size_t(slot)], "S1");
    EXPECT_TRUE(DesignStrings::table().stringInUse[size_t(slot)]) << "the slot is not freed";
    EXPECT_EQ(DesignStrings::table().horizontalElementCount[size_t(slot)], 2);
    EXPECT_EQ(target->string.stringName(), "STREET") << "the display keeps its own copy";
    EXPECT_EQ(dlg.ChEndBox->text(), "100.00") << "the range boxes are left as they were";
    // Cancel ends it with nothing changed.
    dlg.chooseStringFile();
    EXPECT_EQ(target->string.StringNumber(), slot);
    EXPECT_EQ(kvr::test::ui().shown().size(), 1u);
}

// The shell's folders for this window, cut at a NUL and within the answer's 1,024 characters.
TEST_F(DriveDialog, SpecialFolderPathGivesTheShellsFolder) {
    kvr::test::TempDir docs;
    const char* kept = std::getenv("XDG_DOCUMENTS_DIR");
    const std::string before = kept ? kept : "";
    // The documents folder comes from XDG_DOCUMENTS_DIR, saved here and restored at the end so
    // later tests see it unchanged.
    setenv("XDG_DOCUMENTS_DIR", docs.str().c_str(), 1);
    dlg.load();
    // Ids 5 and 12 both give the documents folder.
    EXPECT_EQ(dlg.specialFolderPath(5), docs.str());
    EXPECT_EQ(dlg.specialFolderPath(12), docs.str());
    EXPECT_EQ(dlg.specialFolderPath(999), "") << "an id without a folder";
    // 1,101 characters do not fit the 1,024-character answer; 1,023 do, one short of it.
    const std::string longPath = "/" + std::string(1100, 'd');
    setenv("XDG_DOCUMENTS_DIR", longPath.c_str(), 1);
    EXPECT_EQ(dlg.specialFolderPath(5), "") << "too long for the answer";
    const std::string justFits = "/" + std::string(1022, 'd');
    setenv("XDG_DOCUMENTS_DIR", justFits.c_str(), 1);
    EXPECT_EQ(dlg.specialFolderPath(5), justFits);
    if (kept)
        setenv("XDG_DOCUMENTS_DIR", before.c_str(), 1);
    else
        unsetenv("XDG_DOCUMENTS_DIR");
}

// The display writes its overlay text in the dialog's font, a default one
// once the dialog is gone.
TEST(DriveDialogFont, TheOverlayTextTakesTheDialogsFont) {
    auto dlg = std::make_unique<DriveThroughDlg>();
    const QFont chosen("DejaVu Serif", 15, QFont::Bold);
    dlg->setFont(chosen);
    // The overlay font follows each font the dialog is given and goes back to a default QFont once
    // the dialog is destroyed.
    EXPECT_EQ(DXDisplay::overlayFont(), chosen);
    dlg->setFont(QFont("DejaVu Sans", 9));
    EXPECT_EQ(DXDisplay::overlayFont().family(), "DejaVu Sans");
    dlg.reset();
    EXPECT_EQ(DXDisplay::overlayFont(), QFont());
}

TEST(BearingControl, ReadsDegreesMinutesSecondsAndDecimalDegrees) {
    // Radians per degree from pi to 14 decimals; the 1e-12 tolerance covers the gap to the exact
    // value.
    const double deg = 3.14159265358979 / 180;
    // A plain number is decimal degrees, DDD'MM'SS.s and DDD'MM take an optional minus, 75 minutes
    // is refused, and so are words and empty text.
    const std::vector<std::pair<std::string, std::optional<double>>> cases = {
        {"90", 90 * deg},         {"045'30'00.0", 45.5 * deg}, {"-010'30", -10.5 * deg},
        {"12'75'00", std::nullopt}, {"east", std::nullopt},     {"", std::nullopt}};
    for (const auto& [text, value] : cases) {
        const auto v = KVR_BearingControl::parse(text);
        ASSERT_EQ(v.has_value(), value.has_value()) << text;
        if (v) EXPECT_NEAR(*v, *value, 1e-12) << text;
    }
    EXPECT_EQ(KVR_BearingControl::format(45.5 * deg), "045'30'00.0");
    KVR_BearingControl box;
    // Text that does not parse is replaced by a formatted zero once editing finishes, and the
    // value becomes 0.
    box.setText("east");
    emit box.editingFinished();
    EXPECT_EQ(box.text(), "000'00'00.0");
    EXPECT_EQ(box.Value(), 0);
}

}  // namespace
