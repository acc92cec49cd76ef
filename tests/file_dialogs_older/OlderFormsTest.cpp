// The older open, save and progress forms driven as a caller and a user
// would: names typed into the name box, files clicked, the preview drawn.
#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <filesystem>

#include "FileOpenForm.h"
#include "FileSaveForm.h"
#include "OlderFormsState.h"
#include "ProgressIndicator.h"
#include "RtError.h"
#include "RtNumber.h"
#include "TestSupport.h"
#include "WindowWaits.h"

namespace fs = std::filesystem;
using namespace OlderForms;

namespace {

// Joins the lines, ending each with CRLF.
std::string crlf(std::initializer_list<const char*> lines) {
    std::string s;
    for (const char* l : lines) s += std::string(l) + "\r\n";
    return s;
}

// Each test gets a temporary folder with three .gpf files, an m.tri beside m.gpf, a .txt file, and
// a sub folder holding one .tri. The current folder is saved because choosing a folder in a form
// changes the process's current directory.
class OlderFormDialogs : public ::testing::Test {
protected:
    void SetUp() override {
        saved = QDir::currentPath();
        kvr::test::writeBytes(dir / "a.gpf", crlf({"1001A,10,20,1", "1002A,30,40,2"}));
        kvr::test::writeBytes(dir / "b.gpf", crlf({"1001A,10,20,1"}));
        kvr::test::writeBytes(dir / "m.gpf", crlf({"1001A,0,0,1", "1002A,10,0,1", "1003A,10,10,1"}));
        kvr::test::writeBytes(dir / "m.tri", crlf({"0 1", "1,2,3,0,0,0,-1"}));
        kvr::test::writeBytes(dir / "notes.txt", "x");
        fs::create_directories(dir / "sub");
        kvr::test::writeBytes(dir / "sub" / "c.tri", "0 0\r\n");
    }
    void TearDown() override { QDir::setCurrent(saved); }

    // Types into the name box as a user does.
    static void type(OlderFileForm& form, const char* text) {
        // The box is cleared and then typed key by key, so the form's per-key handling runs;
        // typing a name leaves navigationState at 2.
        form.FileName->setFocus();
        form.FileName->clear();
        QTest::keyClicks(form.FileName, text);
    }
    static void enter(OlderFileForm& form) { QTest::keyClick(form.FileName, Qt::Key_Return); }
    // Exactly one list item must match before its centre is clicked.
    static void clickFile(OlderFileForm& form, const char* name) {
        const auto items = form.FileBox->findItems(name, Qt::MatchExactly);
        ASSERT_EQ(items.size(), 1) << name;
        const QRect r = form.FileBox->visualItemRect(items.first());
        QTest::mouseClick(form.FileBox->viewport(), Qt::LeftButton, {}, r.center());
    }
    // A failed ASSERT here returns only from this helper; the calling test goes on.
    static void show(QDialog& form) {
        form.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&form, kvr::test::WindowSafetyNetMs));
    }

    kvr::test::TempDir dir;
    QString saved;
};

}  // namespace

TEST_F(OlderFormDialogs, SaveFormCompletesTypedNamesAndChecksThem) {
    struct Case {
        const char* pattern;
        const char* typed;
        const char* name;    // the name box afterwards
        bool accepted;       // the form hid
        const char* listed;  // the file list's pattern afterwards
        int messages;
    };
    // Worked cases: "site" under *.gpf completes to site.gpf and is accepted. Under *.*, "site"
    // becomes the pattern site.* and is not accepted. "a|b" and a name with the wrong extension
    // each show one "Invalid Filename" message, empty the name and restore the pattern.
    const Case cases[] = {
        {"*.gpf", "site", "site.gpf", true, "site.gpf", 0},
        {"*.gpf", "SITE", "SITE.GPF", true, "SITE.GPF", 0},
        {"*.*", "site", "site.*", false, "site.*", 0},
        {"*.gpf", "a|b", "", false, "*.gpf", 1},
        {"*.gpf", "site.txt", "", false, "*.gpf", 1},
    };
    for (const auto& k : cases) {
        FileSaveForm form;
        form.DirsBox->setPath(dir.str());
        FilePattern = k.pattern;
        show(form);
        EXPECT_EQ(form.FileBox->Pattern(), k.pattern) << "the pattern is applied when the form shows";
        // One OK is queued for each expected message before typing, so no message box waits for a
        // user.
        for (int i = 0; i < k.messages; ++i) kvr::test::ui().queueAnswer(kvr::ui::vbOK);
        type(form, k.typed);
        EXPECT_EQ(form.navigationState(), 2);
        form.OKButton_Click();
        EXPECT_EQ(form.FileName->text().toStdString(), k.name) << k.typed;
        EXPECT_EQ(form.isVisible(), !k.accepted) << k.typed;
        EXPECT_EQ(form.FileBox->Pattern(), k.listed) << k.typed;
        if (k.messages) EXPECT_EQ(kvr::test::ui().shown().back().title, "Invalid Filename");
        // Clears the shown messages and queued answers, so each case is checked on its own.
        kvr::test::ui().reset();
    }
}

TEST_F(OlderFormDialogs, EnterOnAFolderOrAPatternChangesTheListInstead) {
    FileSaveForm form;
    form.DirsBox->setPath(dir.str());
    FilePattern = "*.gpf";
    show(form);
    // Three of the folder's files match *.gpf.
    EXPECT_EQ(form.FileBox->count(), 3);
    type(form, "*.tri");
    enter(form);
    EXPECT_TRUE(form.isVisible());
    EXPECT_EQ(form.FileBox->Pattern(), "*.tri");
    EXPECT_EQ(form.FileBox->count(), 1);
    // After *.tri, typing a folder name moves both lists into sub, and the state drops to 1.
    type(form, "sub");
    enter(form);
    EXPECT_TRUE(form.isVisible());
    EXPECT_EQ(form.FileBox->Path(), (dir.path() / "sub").string());
    EXPECT_EQ(form.DirsBox->Path(), (dir.path() / "sub").string()) << "the folder list follows the file list";
    EXPECT_EQ(form.FileBox->count(), 1);
    EXPECT_EQ(form.navigationState(), 1);
    // OK in state 1 moves into the highlighted folder and empties the name.
    form.DirsBox->setCurrentRow(form.DirsBox->count() - 2);
    form.OKButton_Click();
    EXPECT_EQ(form.DirsBox->Path(), dir.str());
    EXPECT_EQ(QDir::currentPath().toStdString(), dir.str()) << "the chosen folder becomes the current folder";
    EXPECT_TRUE(form.FileName->text().isEmpty());
    EXPECT_TRUE(form.isVisible());
}

TEST_F(OlderFormDialogs, DoubleClickAcceptsInTheSaveFormButOnlyCopiesInTheOpenForm) {
    FilePattern = "*.gpf";
    FileSaveForm save;
    save.DirsBox->setPath(dir.str());
    show(save);
    clickFile(save, "b.gpf");
    EXPECT_EQ(save.navigationState(), 0);
    const auto item = save.FileBox->findItems("b.gpf", Qt::MatchExactly).first();
    // In the save form, a double-click on a file accepts the name and hides the form.
    QTest::mouseDClick(save.FileBox->viewport(), Qt::LeftButton, {}, save.FileBox->visualItemRect(item).center());
    EXPECT_FALSE(save.isVisible());
    EXPECT_EQ(save.FileName->text(), "b.gpf");

    FileOpenForm open;
    open.DirsBox->setPath(dir.str());
    show(open);
    clickFile(open, "a.gpf");
    // The single click copies the name; clearing it shows that the double-click copies it again.
    open.FileName->clear();
    const auto item2 = open.FileBox->findItems("b.gpf", Qt::MatchExactly).first();
    clickFile(open, "b.gpf");
    open.FileName->clear();
    QTest::mouseDClick(open.FileBox->viewport(), Qt::LeftButton, {}, open.FileBox->visualItemRect(item2).center());
    EXPECT_TRUE(open.isVisible());
    EXPECT_EQ(open.FileName->text(), "b.gpf");
    // OK after choosing in the list accepts.
    open.OKButton_Click();
    EXPECT_FALSE(open.isVisible());
    EXPECT_EQ(open.FileName->text(), "b.gpf");
}

TEST_F(OlderFormDialogs, OpenFormWarnsAboutAnEmptyNameAndCompletesTheExtension) {
    FileOpenForm open;
    open.DirsBox->setPath(dir.str());
    FilePattern = "*.gpf";
    show(open);
    type(open, "x");
    // Typing and then deleting leaves a name box that was edited but is empty, which OK answers
    // with one message.
    QTest::keyClick(open.FileName, Qt::Key_Backspace);
    kvr::test::ui().queueAnswer(kvr::ui::vbOK);
    open.OKButton_Click();
    ASSERT_EQ(kvr::test::ui().shown().size(), 1u);
    EXPECT_EQ(kvr::test::ui().shown()[0].text, "You must select an existing file.");
    EXPECT_EQ(kvr::test::ui().shown()[0].title, "Open File");
    EXPECT_TRUE(open.isVisible());
    // A typed "a" is completed to a.gpf and narrows the list to that file.
    type(open, "a");
    open.OKButton_Click();
    EXPECT_EQ(open.FileName->text(), "a.gpf");
    EXPECT_TRUE(open.isVisible()) << "a typed name lists the file; the open form does not accept it by itself";
    EXPECT_EQ(open.FileBox->count(), 1);
    // Cancel hides the form and empties the name.
    open.CancelButton_Click();
    EXPECT_FALSE(open.isVisible());
    EXPECT_TRUE(open.FileName->text().isEmpty());
}

TEST_F(OlderFormDialogs, PreviewOfPointsOrTrianglesWithTheTrackingLabels) {
    FileOpenForm open;
    open.DirsBox->setPath(dir.str());
    FilePattern = "*.gpf";
    show(open);
    EXPECT_FALSE(open.Check1->isChecked()) << "the preview starts off";
    const QImage blank = open.ObsPic->picture().image().copy();
    clickFile(open, "a.gpf");
    // Kind 0 means nothing is drawn; kind 1 means points, and kind 2 means triangles.
    EXPECT_EQ(open.lastPreviewKind(), 0);
    EXPECT_EQ(open.ObsPic->picture().image(), blank);
    EXPECT_EQ(open.ModifiedOn->text(), "Modified on: not known") << "the tracking labels are filled";
    // The selected path is reported in lower case.
    EXPECT_EQ(open.selectedPath(), QString::fromStdString((dir.path() / "a.gpf").string()).toLower().toStdString());

    open.Check1->click();
    EXPECT_TRUE(open.Check1->isChecked());
    EXPECT_EQ(open.lastPreviewKind(), 1) << "the points of a.gpf";
    EXPECT_NE(open.ObsPic->picture().image(), blank);
    // The points are drawn in the points colour (red), the picture scaled to them.
    const QImage& img = open.ObsPic->picture().image();
    int red = 0;
    for (int y = 0; y < img.height(); ++y)
        for (int x = 0; x < img.width(); ++x) red += qRed(img.pixel(x, y)) > 200 && qGreen(img.pixel(x, y)) < 80;
    // The extent fills the picture exactly (no margin): the point at the far
    // corner lies on the picture's edge, just outside its last pixel.
    EXPECT_EQ(red, 1);

    clickFile(open, "m.gpf");
    EXPECT_EQ(open.lastPreviewKind(), 2) << "m.gpf has m.tri beside it: its triangles";
    open.Check1->click();
    EXPECT_EQ(open.ObsPic->picture().image(), blank) << "cleared with the box";
    // With the box off, a click draws nothing.
    clickFile(open, "b.gpf");
    EXPECT_EQ(open.lastPreviewKind(), 0);
    EXPECT_EQ(open.ObsPic->picture().image(), blank);
}

TEST_F(OlderFormDialogs, TheFileTypeListSetsThePatternAndTheFolder) {
    // FileTypeFolders and FileTypePatterns are indexed in step with the list's entries, so entry 1
    // selects sub and *.tri.
    kvr::FileTypeFolders = {dir.str(), (dir.path() / "sub").string()};
    kvr::FileTypePatterns = {"*.gpf", "*.tri"};
    FileSaveForm save;
    save.fileTypeList->addItems({"Coordinates", "Models"});
    show(save);
    save.fileTypeList->setCurrentIndex(1);
    save.fileTypeList_Click();
    EXPECT_EQ(FilePattern, "*.tri");
    EXPECT_EQ(save.DirsBox->Path(), (dir.path() / "sub").string());
    EXPECT_EQ(save.FileBox->count(), 1);
}

TEST_F(OlderFormDialogs, ProgressIndicatorStepsUntilDoneOrCancel) {
    struct Case {
        const char* name;
        int cancelAt;  // the step at which the user presses Cancel; 0 never
        int steps;     // steps pressed
        int meter;     // the meter at the end
    };
    // Each press sets the button's Tag to pressed × 20, and to "done" on the fifth, so the meter
    // ends at the last number: 4 × 20 = 80, or 3 × 20 = 60 when Cancel comes at step 3.
    const Case cases[] = {{"runs to done", 0, 5, 80}, {"cancelled at the third step", 3, 3, 60}};
    for (const auto& k : cases) {
        ProgressIndicator window;
        StepButton button;
        int pressed = 0;
        button.onClick = [&](StepButton& b) {
            ++pressed;
            b.Tag = pressed >= 5 ? "done" : kvr::rt::CStr(pressed * 20);
            if (pressed == k.cancelAt) QTest::mouseClick(window.CancelButton, Qt::LeftButton);
        };
        // The window presses this global button on its own once it is shown, so the button must be
        // set before show.
        ProgressStepButton = &button;
        window.show();
        // The window hides itself when it is done or cancelled; this waits up to 5000 ms for that.
        QTRY_VERIFY_WITH_TIMEOUT(!window.isVisible(), 5000);
        EXPECT_EQ(pressed, k.steps) << k.name;
        EXPECT_EQ(window.MeterPanel->value(), k.meter) << k.name;
        EXPECT_EQ(window.CancelTag, k.cancelAt ? "cancel" : "") << k.name;
    }
}

TEST_F(OlderFormDialogs, ProgressIndicatorReportsAFailingStep) {
    ProgressIndicator window;
    StepButton button;
    int pressed = 0;
    // A non-numeric Tag still counts as a step. Error 5 on the fourth press shows a message titled
    // with "Progress Indicator".
    button.onClick = [&](StepButton& b) {
        ++pressed;
        if (pressed == 2) kvr::rt::raise(402);  // passed over
        if (pressed == 3) b.Tag = "not a number, still a step";
        if (pressed == 4) kvr::rt::raise(5);
        b.Tag = "50";
    };
    ProgressStepButton = &button;
    // Cancel answers the error message, which ends the run with CancelTag set to "cancel" after 4
    // presses.
    kvr::test::ui().queueAnswer(kvr::ui::vbCancel);
    window.show();
    QTRY_VERIFY_WITH_TIMEOUT(!window.isVisible(), 5000);
    EXPECT_EQ(pressed, 4);
    EXPECT_EQ(window.CancelTag, "cancel");
    ASSERT_FALSE(kvr::test::ui().shown().empty());
    EXPECT_NE(kvr::test::ui().shown().back().title.find("Progress Indicator"), std::string::npos);
}
