/*
 * Tests the Modify Feature dialog in three layers: the pure checks of its text boxes, the reading
 * and writing of its six-field annotation tag, and the live dialog. checkFeatureBox gives nothing
 * for an accepted text, or a message with text, style and title. picture() draws the chosen
 * FieldList entry from the strokes the dialog points to. Annotation_Click opens an
 * AnnotatePointDlg modally, so each onModal callback has to be queued before that call. OK and
 * Cancel are reported through the global kvr::DialogOK, and ui() records each message box shown
 * and hands back queued answers.
 */
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTest>

#include "AnnotatePointDlg.h"
#include "DialogState.h"
#include "ModalDriver.h"
#include "ModifyFeatureDlg.h"
#include "PdfCheck.h"
#include "TestSupport.h"
#include "WindowWaits.h"

using namespace features_editor;
using kvr::test::ui;

// Size and rotation texts may be negative or empty, but the annotation size refuses negatives
// while taking "0". "1,5" is refused as an offset, so a comma is not read as a decimal point. The
// two dialogs' messages differ in both style and title.
TEST(ModifyFeatureValues, BoxChecksRefuseWithTheirMessages) {
    using kvr::ui::vbExclamation;
    using kvr::ui::vbQuestion;
    struct Case {
        FeatureBox box;
        const char* text;
        const char* message;  // empty: accepted
        int style;
        const char* title;
    } cases[] = {
        {FeatureBox::Size, "abc", "The feature size must be numeric", vbExclamation, "Modify Feature"},
        {FeatureBox::Size, "-2", "", 0, ""},
        {FeatureBox::Size, "", "", 0, ""},
        {FeatureBox::Rotation, "1x", "The features' rotation must be numeric", vbExclamation, "Modify Feature"},
        {FeatureBox::Rotation, "45.5", "", 0, ""},
        {FeatureBox::AnnotationSize, "-0.5", "Size Must be a positive number", vbQuestion, "Point Annotation"},
        {FeatureBox::AnnotationSize, "big", "Size Must be a positive number", vbQuestion, "Point Annotation"},
        {FeatureBox::AnnotationSize, "", "", 0, ""},
        {FeatureBox::AnnotationSize, "0", "", 0, ""},
        {FeatureBox::OffsetX, "-3", "", 0, ""},
        {FeatureBox::OffsetX, "x", "Offset Must be a number", vbQuestion, "Point Annotation"},
        {FeatureBox::OffsetY, "", "", 0, ""},
        {FeatureBox::OffsetY, "1,5", "Offset Must be a number", vbQuestion, "Point Annotation"},
    };
    for (const Case& c : cases) {
        const auto r = checkFeatureBox(c.box, c.text);
        // An empty message marks a text that must be accepted, so the check must give nothing.
        if (*c.message == 0) {
            EXPECT_FALSE(r) << c.text;
            continue;
        }
        // ASSERT rather than EXPECT, so a missing result never reaches the dereferences below.
        ASSERT_TRUE(r) << c.text;
        EXPECT_EQ(r->text, c.message);
        EXPECT_EQ(r->style, c.style);
        EXPECT_EQ(r->title, c.title);
    }
}

// The start values differ from every expected tag, so a refused read is visible as s left exactly
// as it was. A seventh field is ignored, fewer than six fields refuse the whole tag, and so does a
// first field of 99999.
TEST(ModifyFeatureValues, AnnotationTagsOfSixFieldsOrMoreAreRead) {
    const AnnotationSettings start{0, -1, 0, 7, 8, 9};
    struct Case {
        const char* tag;
        bool read;
        AnnotationSettings expected;
    } cases[] = {
        {"-1,0,-1,2.5,0,1", true, {-1, 0, -1, 2.5, 0, 1}},
        {"-1,-1,-1,1,2,3,extra", true, {-1, -1, -1, 1, 2, 3}},
        {"-1,0,-1,2.5,0", false, start},  // five fields cannot give six values
        {"1,2", false, start},
        {"", false, start},
        {"99999,0,0,1,1,1", false, start},  // a flag beyond 16 bits
    };
    for (const Case& c : cases) {
        // Each case reads into a fresh copy of start, so one case's result cannot leak into the
        // next.
        AnnotationSettings s = start;
        EXPECT_EQ(readAnnotationTag(c.tag, s), c.read) << c.tag;
        EXPECT_EQ(s, c.expected) << c.tag;
    }
    EXPECT_EQ(annotationTag({-1, 0, -1, 2.5, 0, 1}), "-1,0,-1,2.5,0,1");
    // Writing keeps 0.125 and -1.5 as they are, but gives a tiny value in exponent form, "1E-07".
    EXPECT_EQ(annotationTag({0, 0, 0, 0.125, -1.5, 1e-7}), "0,0,0,0.125,-1.5,1E-07");
}

TEST(ModifyFeatureDlg, PicturesOfTheChosenEntry) {
    ModifyFeatureDlg dlg;
    // Three strokes: a single point, a horizontal unit line and a vertical unit line, for the
    // entries to scale.
    const std::vector<FeatFile::SymbolStroke> strokes{{0, 0, 0, 0}, {0, 0, 1, 0}, {0, 0, 0, 1}};
    dlg.strokes = &strokes;
    for (const char* e : {"-2,0,255", "-1,0,255", "2,1,255", "1,1,255", "2,2,255"})
        dlg.FeatureIndexList->addItem(e);
    for (const char* f : {"BIG", "SMALL", "NONE", "FLAT", "TALL"}) dlg.FieldList->addItem(f);
    struct Case {
        int entry;
        double width, height;  // of the red drawing, as parts of the picture; 0 for none
    } cases[] = {{0, 0.85, 0.85}, {1, 0.25, 0.25}, {2, 0, 0}, {3, 0.85, 0}, {4, 0, 0.85}};
    for (const Case& c : cases) {
        dlg.FieldList->setCurrentIndex(c.entry);
        const QImage img = dlg.picture();
        const QRect red = kvr::test::boundingBoxOf(img, kvr::test::isRed);
        if (c.width == 0 && c.height == 0) {
            EXPECT_TRUE(red.isEmpty()) << c.entry;
            continue;
        }
        ASSERT_FALSE(red.isEmpty()) << c.entry;
        // Square units: the unit square fills the picture's height (65 x 57 pixels).
        const double unit = img.height();
        // A zero extent still leaves a line one pixel thick, hence the floor of 1.
        EXPECT_NEAR(red.width(), std::max(1.0, c.width * unit), 3) << c.entry;
        EXPECT_NEAR(red.height(), std::max(1.0, c.height * unit), 3) << c.entry;
        EXPECT_NEAR(red.center().x(), img.width() / 2.0, 2) << c.entry;
        EXPECT_NEAR(red.center().y(), img.height() / 2.0, 2) << c.entry;
    }
}

// Setting the tag before show loads it into the dialog's annotation state, as the first assertion
// checks.
TEST(ModifyFeatureDlg, AnnotationDialogShowsTheTagAndCancelKeepsIt) {
    ModifyFeatureDlg dlg;
    dlg.AnnotationTag = "-1,0,-1,2.5,0,1";
    dlg.show();
    ASSERT_EQ(dlg.annotationState(), (AnnotationSettings{-1, 0, -1, 2.5, 0, 1}));
    bool seen = false;
    // The tag's -1 fields show as ticked boxes and 0 as unticked, and the numbers show with three
    // decimals.
    kvr::test::onModal<AnnotatePointDlg>([&](AnnotatePointDlg* a) {
        seen = true;
        EXPECT_EQ(a->windowTitle(), "Point Feature Annotation");
        EXPECT_TRUE(a->Easting->isChecked());
        EXPECT_FALSE(a->Northing->isChecked());
        EXPECT_TRUE(a->Level->isChecked());
        EXPECT_EQ(a->Size->text(), "2.500");
        EXPECT_EQ(a->OffsetX->text(), "0.000");
        EXPECT_EQ(a->OffsetY->text(), "1.000");
        // This change is made and then cancelled, so the tag must come back unchanged.
        a->Northing->setChecked(true);
        a->CancelButton->click();
    });
    dlg.Annotation_Click();
    EXPECT_TRUE(seen);
    EXPECT_EQ(kvr::DialogOK, kvr::vbFalse);
    EXPECT_EQ(dlg.AnnotationTag, "-1,0,-1,2.5,0,1");

    // Easting ticked off gives 0 and Northing ticked on gives -1. Level and OffsetY keep -1 and 1,
    // so the tag becomes "0,-1,-1,3,-1.5,1".
    kvr::test::onModal<AnnotatePointDlg>([](AnnotatePointDlg* a) {
        a->Easting->setChecked(false);
        a->Northing->setChecked(true);
        a->Size->setText("3");
        a->OffsetX->setText("-1.5");
        a->OkButton->click();
    });
    dlg.Annotation_Click();
    EXPECT_EQ(dlg.AnnotationTag, "0,-1,-1,3,-1.5,1");
    EXPECT_EQ(dlg.annotationState(), (AnnotationSettings{0, -1, -1, 3, -1.5, 1}));
}

TEST(ModifyFeatureDlg, BoxesAreCheckedOnLeavingExceptForCancel) {
    ModifyFeatureDlg dlg;
    dlg.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&dlg, kvr::test::WindowSafetyNetMs));
    QApplication::setActiveWindow(&dlg);  // the test's X server has no window manager
    dlg.SizeBox->setFocus();
    // Lets the focus reach SizeBox before its text changes, so the move away below is a real
    // focus-out.
    QApplication::processEvents();
    dlg.SizeBox->setText("abc");
    // The refusal shows a message box, and the queued OK answers it so the test does not block.
    ui().queueAnswer(kvr::ui::vbOK);
    dlg.RotationBox->setFocus();
    // The wait lets the focus-out and its check run before the message box is counted.
    QTest::qWait(20);
    ASSERT_EQ(ui().shown().size(), 1u);
    EXPECT_EQ(ui().shown()[0].text, "The feature size must be numeric");
    EXPECT_EQ(ui().shown()[0].title, "Modify Feature");
    // After the refusal the focus goes back to the refused box.
    EXPECT_TRUE(dlg.SizeBox->hasFocus());
    // Leaving for Cancel checks nothing; Cancel hides with DialogOK false.
    dlg.CancelButton->setFocus();
    QTest::qWait(20);
    EXPECT_EQ(ui().shown().size(), 1u);
    // Set to true first, so the test sees Cancel itself reset it to false.
    kvr::DialogOK = kvr::vbTrue;
    dlg.CancelButton->click();
    EXPECT_EQ(kvr::DialogOK, kvr::vbFalse);
    EXPECT_FALSE(dlg.isVisible());
    // OK hides with DialogOK true; closing the window counts as Cancel.
    dlg.show();
    dlg.OkButton->click();
    EXPECT_EQ(kvr::DialogOK, kvr::vbTrue);
    EXPECT_FALSE(dlg.isVisible());
    dlg.show();
    dlg.close();
    EXPECT_EQ(kvr::DialogOK, kvr::vbFalse);
}
