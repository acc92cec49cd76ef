// The shared dialogs driven as a user would: captions, buttons, keys and the
// answers their routines and callers read.
#include <gtest/gtest.h>

#include <QApplication>
#include <QColorDialog>
#include <QGroupBox>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>

#include "DialogState.h"
#include "GeneralMessage.h"
#include "InfoDlg.h"
#include "LIB_WND.h"
#include "ModalDriver.h"
#include "Multiselector.h"
#include "OptionDlg.h"
#include "SelectorDlg.h"
#include "TestSupport.h"
#include "TwipsGeometry.h"

using kvr::test::onModal;

namespace {
// Three captions, the first two with the access letters Y and N, shared by the message box tests.
const std::vector<std::string> YesNoCancel{"&Yes", "&No", "Cancel"};
}

TEST(CustomMessageBox, NoButtonsShowsNothing) {
    // With zero buttons the call answers 0 and no modal window is opened.
    EXPECT_EQ(LIB_WND::customMessageBox("T", "P", 0, {}, 0, 0, -1), 0);
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
}

TEST(CustomMessageBox, AnswersWithTheIndexOfTheButtonPressed) {
    GeneralMessage* seen = nullptr;
    // The handler runs on the form while it is held open modally, so seen proves it ran. The sixth
    // argument, 0, makes Yes the default, and the seventh, 2, is the index Cancel answers.
    onModal<GeneralMessage>([&](GeneralMessage* f) {
        seen = f;
        EXPECT_EQ(f->windowTitle(), "Which file?");
        EXPECT_EQ(f->Prompt->text(), "Use the job's file?");
        ASSERT_EQ(f->Button.size(), 3u);
        EXPECT_EQ(f->Button[1]->text(), "&No");
        EXPECT_TRUE(f->Button[0]->isDefault());
        EXPECT_FALSE(f->lastLayout().stacked);
        EXPECT_EQ(f->lastLayout().itemWidth, 1245);  // short captions keep the design width
        // OK belongs to colour mode and stays hidden on a plain message.
        EXPECT_FALSE(f->OKButton->isVisible());
        QTest::mouseClick(f->Button[2], Qt::LeftButton);
    });
    EXPECT_EQ(LIB_WND::customMessageBox("Which file?", "Use the job's file?", 3, YesNoCancel, 0, 0, 2), 2);
    EXPECT_NE(seen, nullptr);
}

TEST(CustomMessageBox, AccessLettersAndEscapeAnswer) {
    // N is the access letter of "&No", so the answer is 1.
    onModal<GeneralMessage>([](GeneralMessage* f) { QTest::keyClick(f, Qt::Key_N); });
    EXPECT_EQ(LIB_WND::customMessageBox("T", "P", 3, YesNoCancel, 0, 0, 2), 1);

    onModal<GeneralMessage>([](GeneralMessage* f) { QTest::keyClick(f, Qt::Key_Escape); });
    EXPECT_EQ(LIB_WND::customMessageBox("T", "P", 3, YesNoCancel, 0, 0, 2), 2);

    // Without a cancel button Escape does nothing; Enter presses the default.
    onModal<GeneralMessage>([](GeneralMessage* f) {
        QTest::keyClick(f, Qt::Key_Escape);
        EXPECT_TRUE(f->isVisible());
        QTest::keyClick(f, Qt::Key_Return);
    });
    // Here the default is index 1 and the cancel index is -1, so Escape leaves the form open and
    // Return answers 1.
    EXPECT_EQ(LIB_WND::customMessageBox("T", "P", 3, YesNoCancel, 0, 1, -1), 1);
}

TEST(ChooseColour, OkHandsBackTheChosenColours) {
    std::vector<int32_t> colours{0x0000FF, 0x000040};
    int16_t ok = 0;
    // chooseColour uses the message form in colour mode: the item buttons are hidden, and each
    // item gets a colour button, with OK and Cancel below.
    onModal<GeneralMessage>([](GeneralMessage* f) {
        EXPECT_EQ(f->Prompt->text(), "Click the item for which you want to change the colour:");
        EXPECT_FALSE(f->Button[0]->isVisible());
        EXPECT_TRUE(f->colourButton[1]->isVisible());
        EXPECT_TRUE(f->OKButton->isVisible());
        EXPECT_TRUE(f->CancelButton->isVisible());
        // pickColour replaces the colour dialog. It is given the item's current colour, 0x000040
        // for the second item, and its answer becomes that colour, while an empty answer keeps the
        // old one.
        f->pickColour = [](int32_t initial, QWidget*) -> std::optional<int32_t> {
            EXPECT_EQ(initial, 0x000040);
            return 0x00FF00;
        };
        QTest::mouseClick(f->colourButton[1], Qt::LeftButton);
        EXPECT_EQ(f->colourButton[1]->colour(), 0x00FF00);
        // A cancelled colour dialog keeps the colour.
        f->pickColour = [](int32_t, QWidget*) -> std::optional<int32_t> { return std::nullopt; };
        QTest::mouseClick(f->colourButton[0], Qt::LeftButton);
        EXPECT_EQ(f->colourButton[0]->colour(), 0x0000FF);
        QTest::mouseClick(f->OKButton, Qt::LeftButton);
    });
    // The colours go in and come back through the same vector, changed only after OK.
    LIB_WND::chooseColour("Colours", 2, {"&Normal", "&Highlight"}, colours, 0, ok);
    EXPECT_EQ(ok, kvr::vbTrue);
    EXPECT_EQ(colours, (std::vector<int32_t>{0x0000FF, 0x00FF00}));
}

TEST(ChooseColour, CancelKeepsTheCallersColours) {
    std::vector<int32_t> colours{0x0000FF, 0x000040};
    int16_t ok = kvr::vbTrue;
    onModal<GeneralMessage>([](GeneralMessage* f) {
        // A colour picked before Cancel is dropped: the vector is untouched, and ok is cleared
        // from its true start.
        f->pickColour = [](int32_t, QWidget*) -> std::optional<int32_t> { return 0x123456; };
        QTest::mouseClick(f->colourButton[0], Qt::LeftButton);
        QTest::mouseClick(f->CancelButton, Qt::LeftButton);
    });
    LIB_WND::chooseColour("Colours", 2, {"Normal", "Highlight"}, colours, 0, ok);
    EXPECT_EQ(ok, kvr::vbFalse);
    EXPECT_EQ(colours, (std::vector<int32_t>{0x0000FF, 0x000040}));
}

TEST(ChooseColour, TheColourDialogChoosesTheColour) {
    std::vector<int32_t> colours{0xFFFFFF};
    int16_t ok = 0;
    onModal<GeneralMessage>([](GeneralMessage* f) {
        // With no pickColour set the real QColorDialog opens, so a second handler, nested here,
        // answers it while the message form is still open.
        onModal<QColorDialog>([](QColorDialog* d) {
            EXPECT_EQ(d->currentColor(), QColor(255, 255, 255));
            d->setCurrentColor(QColor(0x10, 0x20, 0x30));
            d->accept();
        });
        // The item's access letter opens its colour dialog too.
        QTest::keyClick(f, Qt::Key_G);
        QTest::mouseClick(f->OKButton, Qt::LeftButton);
    });
    LIB_WND::chooseColour("Colours", 1, {"&Ground"}, colours, 0, ok);
    EXPECT_EQ(ok, kvr::vbTrue);
    // The stored value holds red in its lowest byte, so red 0x10, green 0x20 and blue 0x30 come
    // back as 0x302010.
    EXPECT_EQ(colours[0], 0x302010);
}

TEST(ChooseOption, OkAnswersTheSelectedOption) {
    // Option 1, Radians, starts checked, and OK answers its index.
    onModal<OptionDlg>([](OptionDlg* f) {
        EXPECT_EQ(f->windowTitle(), "Bearing Format");
        EXPECT_EQ(f->CaptionLabel->text(), "Bearings in the file are:");
        ASSERT_GE(f->Option.size(), 3u);
        EXPECT_EQ(f->Option[2]->text(), "Grads");
        EXPECT_TRUE(f->Option[1]->isChecked());
        QTest::mouseClick(f->OKButton, Qt::LeftButton);
    });
    const std::vector<std::string> units{"Degrees", "Radians", "Grads"};
    EXPECT_EQ(LIB_WND::chooseOption("Bearing Format", "Bearings in the file are:", 2, units, 1, 0), 1);
    // The shared DialogOK flag reads false after chooseOption, even after OK.
    EXPECT_EQ(kvr::DialogOK, kvr::vbFalse);

    onModal<OptionDlg>([](OptionDlg* f) {
        // The click lands 6 pixels in from the option's left edge, at half its height.
        QTest::mouseClick(f->Option[2], Qt::LeftButton, {}, QPoint(6, f->Option[2]->height() / 2));
        QTest::mouseClick(f->OKButton, Qt::LeftButton);
    });
    EXPECT_EQ(LIB_WND::chooseOption("Bearing Format", "Bearings in the file are:", 2, units, 0, 0), 2);

    onModal<OptionDlg>([](OptionDlg* f) { QTest::mouseClick(f->CancelButton, Qt::LeftButton); });
    // Cancel answers -1.
    EXPECT_EQ(LIB_WND::chooseOption("Bearing Format", "Bearings in the file are:", 2, units, 0, 0), -1);
}

TEST(ChooseOption, ABadRequestFailsWithoutAWindow) {
    const std::vector<std::string> two{"A", "B"};
    // Each refused call answers -2: an initial option of 2 or -1 with two options, and a third
    // argument of 2, which three options accept but two do not.
    EXPECT_EQ(LIB_WND::chooseOption("T", "P", 1, two, 2, 0), -2);
    EXPECT_EQ(LIB_WND::chooseOption("T", "P", 1, two, -1, 0), -2);
    EXPECT_EQ(LIB_WND::chooseOption("T", "P", 2, two, 0, 0), -2);
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
}

TEST(InputNumber, ReadsANumberAndAsksAgainAfterText) {
    int16_t ok = 0;
    // queueInput supplies what the user types into each input box, in turn.
    kvr::test::ui().queueInput("12.5");
    EXPECT_EQ(LIB_WND::inputNumber("Chainage:", "Initial Chainage", 100.0, false, ok), 12.5);
    EXPECT_EQ(ok, kvr::vbTrue);

    kvr::test::ui().reset();
    kvr::test::ui().queueInput("abc");
    kvr::test::ui().queueInput("7");
    // With the flag set, the default 2.6 is shown rounded as 3. Text that is not a number brings a
    // message naming it and then the same box again, so three windows are recorded.
    EXPECT_EQ(LIB_WND::inputNumber("Distance:", "Snap", 2.6, true, ok), 7);
    const auto& shown = kvr::test::ui().shown();
    ASSERT_EQ(shown.size(), 3u);
    EXPECT_EQ(shown[0].defaultText, "3");  // "#0"
    EXPECT_EQ(shown[1].text, "abc is not a valid number.");
    EXPECT_EQ(shown[2].defaultText, "3");  // the same text again
    // The box is placed on the screen, at a left of 0 or more.
    EXPECT_GE(shown[0].left, 0);
}

TEST(InputNumber, ABlankIsZeroAndCancelIsNotOk) {
    int16_t ok = 0;
    kvr::test::ui().queueInput(" ");
    // A blank answer reads as 0 and still counts as OK; without the flag, 1.5 is shown as it is.
    EXPECT_EQ(LIB_WND::inputNumber("P", "T", 1.5, false, ok), 0);
    EXPECT_EQ(ok, kvr::vbTrue);
    EXPECT_EQ(kvr::test::ui().shown()[0].defaultText, "1.5");  // the general number form

    // Cancelling the box answers 0 and clears ok.
    kvr::test::ui().queueInput(std::nullopt);
    EXPECT_EQ(LIB_WND::inputNumber("P", "T", 1.5, false, ok), 0);
    EXPECT_EQ(ok, kvr::vbFalse);
    kvr::test::ui().queueInput("");
    // An empty answer also clears ok, unlike the blank one; ok is set true first so the test can
    // see the call clear it.
    ok = kvr::vbTrue;
    LIB_WND::inputNumber("P", "T", 1.5, false, ok);
    EXPECT_EQ(ok, kvr::vbFalse);
}

TEST(Selector, PicksAnItemWithOkOrADoubleClick) {
    SelectorDlg form;
    EXPECT_EQ(form.windowTitle(), "Select");
    EXPECT_EQ(form.Prompt->text(), "&Select an item:");
    form.setWindowTitle("Restore History Backup");
    form.Prompt->setText("Select Backup to restore:");
    form.ItemList->addItems({"History.bak1", "History.bak2"});
    // A double-click on an item closes the form as OK does, hides it and leaves that item current;
    // the widths match a list dialog at the 2000 item width.
    onModal<SelectorDlg>([](SelectorDlg* f) {
        EXPECT_EQ(f->lastLayout().formWidth, 4030);
        EXPECT_EQ(f->lastLayout().buttonsLeft, 2545);
        QListWidgetItem* item = f->ItemList->item(1);
        f->ItemList->setCurrentItem(item);
        emit f->ItemList->itemDoubleClicked(item);
    });
    form.exec();
    EXPECT_EQ(kvr::DialogOK, kvr::vbTrue);
    EXPECT_FALSE(form.isVisible());
    EXPECT_EQ(form.ItemList->currentItem()->text(), "History.bak2");

    onModal<SelectorDlg>([](SelectorDlg* f) { QTest::mouseClick(f->CancelButton, Qt::LeftButton); });
    form.exec();
    // Cancel leaves DialogOK false.
    EXPECT_EQ(kvr::DialogOK, kvr::vbFalse);
}

// "Strings" lets a short item keep the narrower 3305 form and the lower-case usage does not; a
// 200-character item widens the form, with the list 200 wider than minimumItemWidth().
TEST(Selector, WidthFollowsTheLongestItemAndTheStringsUsage) {
    SelectorDlg form;
    form.setUsage("Strings");
    form.ItemList->addItem("ab");
    form.sizeToItems();
    EXPECT_EQ(form.lastLayout().formWidth, 3305);
    form.setUsage("strings");
    form.sizeToItems();
    EXPECT_EQ(form.lastLayout().formWidth, 4030);
    form.ItemList->addItem(QString(200, QLatin1Char('W')));
    form.sizeToItems();
    EXPECT_GT(form.lastLayout().formWidth, 4030);
    EXPECT_EQ(form.lastLayout().listWidth, form.minimumItemWidth() + 200);
}

TEST(Multiselect, AllNoneOkAndCancel) {
    Multiselector form;
    EXPECT_EQ(form.windowTitle(), "Multi-select");
    EXPECT_EQ(form.Prompt->text(), "&Select items:");
    form.setWindowTitle("History");
    form.Prompt->setText("Select Columns to Display");
    form.ItemList->addItems({"Date", "Event", "File"});
    form.ItemList->item(2)->setSelected(true);
    // None clears the preselected third item, All selects every item, and a click selects only the
    // item clicked. OK sets DialogOK, and the form keeps the selection afterwards; the options
    // button stays hidden unless it is shown.
    onModal<Multiselector>([](Multiselector* f) {
        EXPECT_EQ(f->lastLayout().formWidth, 4030);
        EXPECT_EQ(f->lastLayout().noneLeft, 3205);
        EXPECT_FALSE(f->cmdOptions->isVisible());
        QTest::mouseClick(f->AllButton, Qt::LeftButton);
        EXPECT_EQ(f->selection(), (std::vector<bool>{true, true, true}));
        QTest::mouseClick(f->NoneButton, Qt::LeftButton);
        QTest::mouseClick(f->ItemList->viewport(), Qt::LeftButton, {},
                          f->ItemList->visualItemRect(f->ItemList->item(1)).center());
        QTest::mouseClick(f->OKButton, Qt::LeftButton);
    });
    form.exec();
    EXPECT_EQ(kvr::DialogOK, kvr::vbTrue);
    EXPECT_EQ(form.selection(), (std::vector<bool>{false, true, false}));

    onModal<Multiselector>([](Multiselector* f) {
        QTest::mouseClick(f->AllButton, Qt::LeftButton);
        // Escape closes the form with DialogOK false.
        QTest::keyClick(f, Qt::Key_Escape);
    });
    form.exec();
    EXPECT_EQ(kvr::DialogOK, kvr::vbFalse);
}

TEST(Multiselect, GsiExportOffersTwoFormatsOnce) {
    Multiselector form;
    form.setUsage("GSI Export");
    // activate builds the two format options once, and a second call adds none; the two sit 300
    // twips apart, checked in pixels.
    form.activate();
    form.activate();
    ASSERT_EQ(form.opt.size(), 2u);
    EXPECT_EQ(form.opt[0]->text(), "GSI 8");
    EXPECT_EQ(form.opt[1]->text(), "GSI 16");
    EXPECT_TRUE(form.opt[0]->isChecked());
    EXPECT_EQ(form.opt[1]->y() - form.opt[0]->y(), kvr::twips::toPixelsY(300));
}

TEST(Multiselect, TheOptionsButtonAnswersOnlyForShowString) {
    Multiselector form;
    form.cmdOptions->show();
    form.setWindowTitle("Convert DOS string");
    // The options button is clicked without the form being open. Only the title "Show String",
    // with its surrounding spaces ignored, sets DialogOK and the tag.
    form.cmdOptions->click();
    EXPECT_EQ(kvr::DialogOK, kvr::vbFalse);
    EXPECT_TRUE(form.cmdOptionsTag.isEmpty());
    form.setWindowTitle("  Show String ");
    form.cmdOptions->click();
    EXPECT_EQ(kvr::DialogOK, kvr::vbTrue);
    EXPECT_EQ(form.cmdOptionsTag, "Options Button was clicked.");
}

TEST(Information, ShowsTheMeasurementAndOkHidesIt) {
    InfoDlg form;
    EXPECT_EQ(form.windowTitle(), "Information");
    EXPECT_EQ(form.Pt1Frame->title(), "Point 1");
    EXPECT_EQ(form.Frame2->title(), "Point 2");
    form.East[0]->setText("500000.000");
    form.HzDist->setText("12.345");
    onModal<InfoDlg>([](InfoDlg* f) {
        // Once shown, the first easting box is at least as wide as its text needs.
        EXPECT_GE(f->East[0]->width(), f->East[0]->sizeHint().width());
        QTest::mouseClick(f->OKButton, Qt::LeftButton);
    });
    form.exec();
    // OK hides the form.
    EXPECT_FALSE(form.isVisible());
}
