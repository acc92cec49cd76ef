// The String Graphics Settings window as its caller uses it: the settings
// shown for the defaults and each string, edits kept on copies until OK,
// refused entries put back, "Set To Limits" from the string's alignment,
// the strings' ticks and the lines frame of the second mode.
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTest>
#include <filesystem>
#include <fstream>

#include "JobSettings.h"
#include "KVRStringSettings.h"
#include "ModalDriver.h"
#include "StringSetupDlg.h"
#include "StringTable.h"
#include "TestSupport.h"

namespace fs = std::filesystem;
using kvr::test::ui;

namespace {

struct StringSetupWindow : ::testing::Test {
    void SetUp() override {
        KVRStringSettings d;
        d.Name = "Default";
        d.isDefault = true;
        d.ChainageEnd = 500;
        d.TextFont = "Serif";
        d.DrawOrigins = true;
        stringSettingsCollection()["Default"] = d;
        KVRStringSettings a;
        a.Name = "A1";
        a.isDefault = true;
        stringSettingsCollection()["A1"] = a;
        KVRStringSettings b;
        b.Name = "B2";
        b.ChainageEnd = 42;
        // Bits 0 and 2 are set, which the window shows as the first and third kinds selected in
        // ItemList, as the first test checks.
        b.LinesToDraw = 0b101;
        b.TextFont = "Arial";
        stringSettingsCollection()["B2"] = b;
        // Snapshot of the three stored settings, so a test can tell whether anything was written
        // to the collection.
        before = stringSettingsCollection();
    }
    // Filled as the caller fills it.
    void prepare(StringSetupDlg& w) {
        // "C3" gets a row but no entry in the collection, so choosing it shows the defaults until
        // something on it is edited.
        for (const char* row : {"Default", "A1", "B2", "C3"}) {
            auto* it = new QListWidgetItem(QString::fromUtf8(row), w.StringList);
            it->setFlags(it->flags() | Qt::ItemIsUserCheckable);
            it->setCheckState(Qt::Unchecked);
        }
        w.StringList->item(2)->setCheckState(Qt::Checked);
        // Seven kinds, so selecting all of them gives LinesToDraw 127, the seven low bits set.
        for (int i = 0; i < 7; ++i) w.ItemList->addItem(QStringLiteral("kind %1").arg(i));
        w.cmbFontStyle->addItems({QStringLiteral("Arial"), QStringLiteral("Serif")});
    }
    // Typing key by key and then signalling editingFinished mirrors a user leaving the box, which
    // is when the window takes the text.
    static void type(QLineEdit* box, const QString& text) {
        box->clear();
        QTest::keyClicks(box, text);
        emit box->editingFinished();
    }
    StringSettingsCollection before;
};

}  // namespace

TEST_F(StringSetupWindow, EditsGoToTheShownStringAndReachTheCollectionOnlyOnOk) {
    DesignStrings::table().stringName[0] = "MAIN";
    StringSetupDlg w;
    prepare(w);
    kvr::test::onModal<StringSetupDlg>([&](StringSetupDlg* d) {
        EXPECT_EQ(d->windowTitle(), "String Graphics Settings - MAIN");
        EXPECT_EQ(d->txtChEnd->text(), "500") << "no row chosen: the defaults";
        // Command1 is the "Set To Limits" button the third test clicks; with no string chosen it
        // stays disabled.
        EXPECT_FALSE(d->Command1->isEnabled());
        d->StringList->setCurrentRow(2);
        EXPECT_EQ(d->txtChEnd->text(), "42");
        EXPECT_TRUE(d->ItemList->item(0)->isSelected());
        EXPECT_FALSE(d->ItemList->item(1)->isSelected());
        EXPECT_TRUE(d->ItemList->item(2)->isSelected());
        // A1 has isDefault set, so it shows the defaults' 500 and Serif rather than values of its
        // own.
        d->StringList->setCurrentRow(1);  // follows the defaults
        EXPECT_EQ(d->txtChEnd->text(), "500");
        EXPECT_EQ(d->cmbFontStyle->currentText(), "Serif");
        EXPECT_TRUE(d->Command1->isEnabled());
        // Editing a string that follows the defaults gives it a copy of them with the change, so
        // after OK A1 holds 750, isDefault false and the defaults' DrawOrigins.
        type(d->txtChEnd, "750");
        d->StringList->setCurrentRow(3);  // no object of its own
        EXPECT_EQ(d->txtChEnd->text(), "500");
        // Ticking a box while C3 is shown creates C3's own settings with DrawSection set, while
        // the defaults keep DrawSection off.
        d->sectionCheck->click();
        d->StringList->setCurrentRow(0);
        EXPECT_EQ(stringSettingsCollection(), before) << "nothing reaches the collection before OK";
        d->OKButton->click();
    });
    w.exec();
    EXPECT_TRUE(w.OK());
    const auto& c = stringSettingsCollection();
    EXPECT_EQ(c.at("A1").ChainageEnd, 750);
    EXPECT_FALSE(c.at("A1").isDefault);
    EXPECT_TRUE(c.at("A1").DrawOrigins) << "the defaults' other values become its own";
    ASSERT_EQ(c.count("C3"), 1u) << "a string without settings gets its own when edited";
    EXPECT_TRUE(c.at("C3").DrawSection);
    EXPECT_EQ(c.at("Default").ChainageEnd, 500);
    EXPECT_FALSE(c.at("Default").DrawSection);
    EXPECT_EQ(c.at("B2"), before.at("B2"));
}

TEST_F(StringSetupWindow, CancelKeepsTheCollectionAndRefusedEntriesReturn) {
    StringSetupDlg w;
    prepare(w);
    w.show();
    w.StringList->setCurrentRow(2);
    type(w.txtChStart, "-");
    EXPECT_EQ(w.txtChStart->text(), "-") << "a lone minus may start a negative chainage";
    type(w.txtOffsetLeft, "2.5");
    ui().queueAnswer(kvr::ui::vbOK);
    // Interval takes "0" but refuses a lone "-", unlike the start chainage; the queued vbOK
    // answers the one message box that refusal shows.
    w.txtInterval->setText("0");
    w.txtInterval->setText("-");
    ASSERT_EQ(ui().shown().size(), 1u);
    EXPECT_EQ(ui().shown()[0].title, "Invalid Entry for Interval.");
    EXPECT_EQ(ui().shown()[0].text, "Input must be a valid numeric entry.");
    EXPECT_EQ(w.txtInterval->text(), "0") << "the box's own last accepted text";
    ui().queueAnswer(kvr::ui::vbOK);
    // The start chainage goes back to "-", its own last accepted text, not to the stored value.
    w.txtChStart->setText("-1x");
    EXPECT_EQ(w.txtChStart->text(), "-");
    EXPECT_EQ(ui().shown().back().title, "Invalid Entry for Start Chainage.");
    // Cancel after these edits leaves the collection equal to the snapshot, so everything typed
    // above stayed on the window's copies.
    w.CancelButton->click();
    EXPECT_FALSE(w.OK());
    EXPECT_FALSE(w.isVisible());
    EXPECT_EQ(stringSettingsCollection(), before);
}

TEST_F(StringSetupWindow, SetToLimitsTakesTheAlignmentsEndsIntoTheStringsOwnSettings) {
    kvr::test::TempDir job;
    // The alignment is read from JobFolder/A1/A1.NST, so the job folder is pointed at a temporary
    // directory.
    kvr::JobFolder = job.str();
    fs::create_directories(job / "A1");
    // The alignment rows start with chainages 12.5, 100 and 387.25; Set To Limits takes the first
    // row's 12.5 as the start and the last row's 387.25 as the end. Binary mode keeps the CRLF
    // line ends as written.
    std::ofstream(job / "A1" / "A1.NST", std::ios::binary)
        << "FORMAT - KVR NEW STRING FILE VERSION 2\r\n[HORIZONTAL ALIGNMENT]\r\n"
           "12.5,0,1000,2000,0.5,0,0\r\n100,100,1050,2086.6,0.5,0,0\r\n387.25,280,1150,2230,1.0,0,0\r\n";
    StringSetupDlg w;
    prepare(w);
    w.show();
    // A1 follows the defaults, so the limits go into a new copy of its own while Default keeps its
    // end of 500.
    w.StringList->setCurrentRow(1);
    w.Command1->click();
    EXPECT_EQ(w.txtChStart->text(), "12.5");
    EXPECT_EQ(w.txtChEnd->text(), "387.25");
    w.OKButton->click();
    const auto& c = stringSettingsCollection();
    EXPECT_EQ(c.at("A1").ChainageStart, 12.5);
    EXPECT_EQ(c.at("A1").ChainageEnd, 387.25);
    EXPECT_FALSE(c.at("A1").isDefault);
    EXPECT_EQ(c.at("Default").ChainageEnd, 500) << "the defaults keep their range";
}

TEST_F(StringSetupWindow, StringTicksSpareRowZeroAndTheSecondModeShowsTheLines) {
    StringSetupDlg w;
    prepare(w);
    // With row 2 already ticked by prepare, the ticks start as "x.x.".
    w.StringList->item(0)->setCheckState(Qt::Checked);
    auto ticks = [&w] {
        std::string s;
        for (int r = 0; r < w.StringList->count(); ++r) s += w.StringList->item(r)->checkState() == Qt::Checked ? 'x' : '.';
        return s;
    };
    // SelectButton[2] inverts rows 1 to 3 ("x.x." becomes "xx.x"), [1] clears them and [0] ticks
    // every row; row 0 stays ticked through each.
    w.SelectButton[2]->click();
    EXPECT_EQ(ticks(), "xx.x");
    w.SelectButton[1]->click();
    EXPECT_EQ(ticks(), "x...");
    w.SelectButton[0]->click();
    EXPECT_EQ(ticks(), "xxxx");

    // The second mode shows the lines frame, moves the markers to its right and places OK in the
    // left half and Cancel in the right.
    w.setSetMode(true);
    w.show();
    EXPECT_TRUE(w.linesFrame->isVisible());
    EXPECT_TRUE(w.linesFrame->isEnabled());
    EXPECT_GT(w.markerFrame->x(), w.linesFrame->x() + w.linesFrame->width()) << "the markers move beside the lines";
    EXPECT_LT(w.OKButton->x(), w.width() / 2);
    EXPECT_GT(w.CancelButton->x(), w.width() / 2);
    w.StringList->setCurrentRow(1);
    // allButton selects all seven kinds, stored for A1 as 127.
    w.allButton->click();
    w.OKButton->click();
    EXPECT_EQ(stringSettingsCollection().at("A1").LinesToDraw, 127);
}
