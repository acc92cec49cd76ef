// The feature editors' print set-up windows under Xvfb: Grid Setup (its
// checks, the northing-first order, the colour chooser starting from the
// grid colour and keeping it on cancel), Print Features (the choice check)
// and the printing indicator (page, chainage word, Cancel Printing).
#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QColorDialog>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>

#include "DialogState.h"
#include "GridSetup.h"
#include "Interaction.h"
#include "ModalDriver.h"
#include "PrintFeaturesDlg.h"
#include "PrintIndicator.h"
#include "PrinterSetup.h"
#include "PrintingServices.h"
#include "PrintingWindows.h"
#include "TestSupport.h"

using namespace kvr::test;
using kvr::printing::GridSetup;
using kvr::printing::PrintFeaturesDlg;

TEST(GridSetup, OkNeedsOneIntervalAndCancelClosesWithoutAMessage) {
    struct Case {
        const char* east;
        const char* north;
        bool accepted;
    };
    // Each row holds the east and north spacing texts and whether OK should close the dialog. One
    // nonzero spacing is enough: "0","2.5" and "1","0" pass, while "0","0" and two empty boxes are
    // refused.
    const Case cases[] = {{"0", "0", false}, {"", "", false}, {"0", "2.5", true}, {"1", "0", true}, {"1", "2", true}};
    for (const Case& c : cases) {
        // Clearing the recorded messages first means shown() holds only this case's messages, so
        // the size check below counts one press.
        ui().reset();
        GridSetup d;
        d.show();
        d.EFreq->setText(c.east);
        d.NFreq->setText(c.north);
        // DialogOK is cleared before each press so the check after it sees only what this click
        // set, not what an earlier accepted case left.
        kvr::DialogOK = kvr::vbFalse;
        d.OKButton->click();
        EXPECT_EQ(kvr::DialogOK != 0, c.accepted) << c.east << "," << c.north;
        EXPECT_EQ(d.isVisible(), !c.accepted);
        // A refusal keeps the dialog visible and raises exactly one exclamation box. An accepted
        // press closes the dialog and says nothing.
        if (!c.accepted) {
            ASSERT_EQ(ui().shown().size(), 1u);
            EXPECT_EQ(ui().shown()[0].text, "No interval set.");
            EXPECT_EQ(ui().shown()[0].title, "Setup Grid");
            EXPECT_EQ(ui().shown()[0].style, kvr::ui::vbExclamation);
        } else {
            EXPECT_TRUE(ui().shown().empty());
        }
    }
    // Letters in a spacing and Cancel: closed, no message.
    ui().reset();
    GridSetup d;
    d.show();
    // The window is made active, focus is put in the box, and events are run, so the box's check
    // on losing focus is live. Moving focus from "abc" to Cancel must still raise no message.
    QApplication::setActiveWindow(&d);
    d.EFreq->setFocus();
    QApplication::processEvents();
    d.EFreq->setText("abc");
    d.CancelButton->setFocus();
    QApplication::processEvents();
    d.CancelButton->click();
    EXPECT_FALSE(d.isVisible());
    EXPECT_EQ(kvr::DialogOK, kvr::vbFalse);
    EXPECT_TRUE(ui().shown().empty());
}

// NFreq is given a non-number before the dialog shows, so that a check of it on gaining focus
// would show up as a second message.
TEST(GridSetup, ASpacingThatIsNoNumberKeepsTheFocus) {
    GridSetup d;
    d.NFreq->setText("also no number");
    d.show();
    QApplication::setActiveWindow(&d);
    d.EFreq->setFocus();
    QApplication::processEvents();
    d.EFreq->setText("abc");
    d.NFreq->setFocus();
    QApplication::processEvents();
    // The short wait lets posted events run, such as the focus being handed back to the box that
    // failed.
    QTest::qWait(20);
    // Told once; the focus goes back, and the box it leaves is not checked then.
    ASSERT_EQ(ui().shown().size(), 1u);
    EXPECT_EQ(ui().shown()[0].text, "abc is not a valid number.");
    EXPECT_EQ(QApplication::focusWidget(), d.EFreq);
}

TEST(GridSetup, NorthingFirstPutsTheNorthRowFirst) {
    // NorthingFirst is tried as 0 and as -1, and the test treats -1 as true. Each pass builds a
    // new dialog after setting the global, so the layout is chosen at construction.
    for (int16_t northFirst : {int16_t(0), int16_t(-1)}) {
        kvr::NorthingFirst = northFirst;
        GridSetup d;
        d.show();
        QApplication::processEvents();
        // mapTo gives each box's top edge in dialog coordinates. The smaller y is the higher row.
        const int east = d.EFreq->mapTo(&d, QPoint()).y(), north = d.NFreq->mapTo(&d, QPoint()).y();
        if (northFirst)
            EXPECT_LT(north, east);
        else
            EXPECT_LT(east, north);
        // Tab goes from the first spacing row to the second.
        auto nextTab = [](QWidget* w) {
            // Walks the focus chain from w to the next widget that takes Tab focus and is visible
            // and enabled. It returns w itself if it comes back round to w.
            for (QWidget* n = w->nextInFocusChain(); n != w; n = n->nextInFocusChain())
                if ((n->focusPolicy() & Qt::TabFocus) && n->isVisible() && n->isEnabled()) return n;
            return w;
        };
        // Exactly one of these two holds in each pass: Tab leads from the upper spacing row to the
        // lower one.
        EXPECT_EQ(nextTab(d.NFreq) == d.EFreq, northFirst != 0);
        EXPECT_EQ(nextTab(d.EFreq) == d.NFreq, northFirst == 0);
    }
}

TEST(GridSetup, TheColourChooserStartsFromTheGridColourAndCancelKeepsIt) {
    GridSetup d;
    EXPECT_EQ(d.windowTitle(), "Grid Setup");
    EXPECT_TRUE(d.DisplayOpt[2]->isChecked());
    EXPECT_TRUE(d.GridOriginOption[0]->isChecked());
    EXPECT_TRUE(d.ScaleOpt->isChecked());
    // captionColour keeps red in the low byte. 0x0000FF opens the chooser as QColor(255,0,0), and
    // choosing blue stores 0xFF0000.
    d.setCaptionColour(0x0000FF);  // red
    d.show();
    QColor started;
    // The handler reads the colour the chooser opened with and then rejects it. The captionColour
    // check after the click shows a cancel writes nothing back.
    onModal<QColorDialog>([&](QColorDialog* c) {
        started = c->currentColor();
        c->reject();
    });
    d.ChangeColourButton->click();
    EXPECT_EQ(started, QColor(255, 0, 0));
    EXPECT_EQ(d.captionColour(), 0x0000FF);
    onModal<QColorDialog>([&](QColorDialog* c) {
        c->setCurrentColor(QColor(0, 0, 255));
        c->accept();
    });
    d.ChangeColourButton->click();
    EXPECT_EQ(d.captionColour(), 0xFF0000);
    // On accept, the frame's WindowText colour changes as well as the stored value.
    EXPECT_EQ(d.ColourFrame->palette().color(QPalette::WindowText), QColor(0, 0, 255));
}

TEST(PrintFeaturesDlg, NothingChosenTellsTheUserAndStaysOpen) {
    PrintFeaturesDlg d;
    EXPECT_EQ(d.windowTitle(), "Print Features");
    EXPECT_EQ(kvr::DialogOK, kvr::vbFalse);
    for (const char* n : {".TREE", "-FENCE", ".LAMP"}) d.featureList->addItem(n);
    d.show();
    struct Case {
        bool text, graphic;
        int selected;  // -1 none
        bool accepted;
    };
    // Cases: nothing chosen with both kinds ticked, and a feature chosen with neither kind ticked,
    // are both refused. Text with one feature, or graphic with one feature, is accepted.
    const Case cases[] = {{true, true, -1, false}, {false, false, 1, false}, {true, false, 1, true},
                          {false, true, 2, true}};
    for (const Case& c : cases) {
        ui().reset();
        d.show();
        // None clears the selection left by the previous case before this case picks its own row.
        d.NoneButton->click();
        if (c.selected >= 0) d.featureList->item(c.selected)->setSelected(true);
        d.PrintText->setChecked(c.text);
        d.PrintGraphic->setChecked(c.graphic);
        kvr::DialogOK = kvr::vbFalse;
        if (!c.accepted) {
            // Either answer leads back to the dialog.
            for (int answer : {kvr::ui::vbOK, kvr::ui::vbCancel}) {
                ui().queueAnswer(answer);
                d.OKButton->click();
                EXPECT_TRUE(d.isVisible());
            }
            ASSERT_EQ(ui().shown().size(), 2u);
            EXPECT_EQ(ui().shown()[0].text, "You have not selected anything to print.");
            EXPECT_EQ(ui().shown()[0].title, "Print Features");
            EXPECT_EQ(ui().shown()[0].style, kvr::ui::vbExclamation | kvr::ui::vbOKCancel);
            EXPECT_EQ(kvr::DialogOK, kvr::vbFalse);
            // The settings stay.
            EXPECT_EQ(d.PrintText->isChecked(), c.text);
            EXPECT_EQ(d.featureList->selectedItems().size(), c.selected >= 0 ? 1 : 0);
        } else {
            d.OKButton->click();
            EXPECT_EQ(kvr::DialogOK, kvr::vbTrue);
            EXPECT_FALSE(d.isVisible());
        }
    }
    // Printer Setup runs the printer set-up command.
    int loaded = 0;
    // The factory is swapped for one that only counts calls and returns nullptr. The Printer Setup
    // button is then shown to request the form exactly once.
    CM_MENU::setPrinterSetupForm([&loaded]() -> std::unique_ptr<CM_MENU::PrinterSetupForm> {
        ++loaded;
        return nullptr;
    });
    d.PrintsetupButton->click();
    EXPECT_EQ(loaded, 1);
    d.show();
    d.AllButton->click();
    EXPECT_EQ(d.featureList->selectedItems().size(), 3);
    d.NoneButton->click();
    EXPECT_TRUE(d.featureList->selectedItems().isEmpty());
    d.CancelButton->click();
    EXPECT_FALSE(d.isVisible());
    EXPECT_EQ(kvr::DialogOK, kvr::vbFalse);
}

TEST(PrintIndicator, ShowsThePageAndTheChainageWordAndCancels) {
    // Runs once with a chainage word and once with an empty one. The label is always the word
    // followed by a colon, so an empty word gives ":".
    for (const char* word : {"Chainage", ""}) {
        kvr::ChainageWord = word;
        kvr::printing::PrintIndicator w;
        EXPECT_EQ(w.windowTitle(), "Printing");
        EXPECT_EQ(w.Label1->text().toStdString(), std::string(word) + ":");
        EXPECT_EQ(w.ChainageValue->text(), "000000.000");
        EXPECT_EQ(w.PageValue->text(), "1");
        EXPECT_EQ(w.CancelButton->text(), "Cancel Printing");
        w.show();
        QApplication::setActiveWindow(&w);
        QApplication::processEvents();
        // CancelTag starts empty. Cancel sets it to "cancel" and hides the window, and the
        // window's next activation clears it again.
        EXPECT_EQ(w.CancelTag, "");
        w.CancelButton->click();
        EXPECT_FALSE(w.isVisible());
        EXPECT_EQ(w.CancelTag, "cancel");
        // Activated again: the request is cleared.
        w.show();
        w.activateWindow();
        QApplication::setActiveWindow(&w);
        // Activation arrives through the window system: wait for it (a busy
        // machine can take far longer than a few milliseconds).
        for (int waited = 0; w.CancelTag != "" && waited < 60000; waited += 20) QTest::qWait(20);
        EXPECT_EQ(w.CancelTag, "");
    }
}

TEST(PrintIndicator, TheReportsDriveItThroughThePrintingWindows) {
    // After registration, loadPrintIndicator returns a handle and creates a PrintIndicator
    // top-level window that stays hidden. The handle's calls drive that window, and dropping the
    // handle removes it.
    kvr::printing::registerPrintingWindows();
    ASSERT_TRUE(PrintingWindows::available());
    std::unique_ptr<PrintingWindows::PrintIndicator> loaded = PrintingWindows::services()->loadPrintIndicator();
    ASSERT_TRUE(loaded);
    kvr::printing::PrintIndicator* window = nullptr;
    // The window is found by its type among all top-level widgets. If several match, the last one
    // is kept.
    for (QWidget* w : QApplication::topLevelWidgets())
        if (auto* i = qobject_cast<kvr::printing::PrintIndicator*>(w)) window = i;
    ASSERT_TRUE(window);
    EXPECT_FALSE(window->isVisible());  // loaded, not shown
    loaded->hideChainage();
    loaded->setPage(3);
    // The page number reaches the label once refresh runs, and hideChainage hides both the
    // chainage label and its value.
    loaded->refresh();
    EXPECT_EQ(window->PageValue->text(), "3");
    EXPECT_TRUE(window->Label1->isHidden());
    EXPECT_TRUE(window->ChainageValue->isHidden());
    loaded.reset();
    // Once the handle is reset, no PrintIndicator remains among the top-level widgets.
    for (QWidget* w : QApplication::topLevelWidgets()) EXPECT_FALSE(qobject_cast<kvr::printing::PrintIndicator*>(w));
}
